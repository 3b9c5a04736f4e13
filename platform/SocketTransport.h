#pragma once
// Requests to Korvane over a Unix domain socket. Korvane (or its stand-in)
// listens on "<runtime folder>/<signature>.sock", the runtime folder being
// $XDG_RUNTIME_DIR, else /tmp/korvane-<effective uid>; KORVANE_SOCKET or the
// constructor names another socket, for tests. A request frame goes out and
// its reply frame comes back on a connection that is kept for the next
// request.

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>

#include "platform/AppleEvent.h"

namespace kv {

// The user's runtime folder for Korvane's socket (not created here).
std::string KorvaneRuntimeFolder();
// Where the target with this signature listens: KORVANE_SOCKET when set,
// else the runtime folder + "/" + signature + ".sock".
std::string SocketPathFor(const std::string& signature);

class SocketTransport : public RequestTransport {
  public:
    // How long a Limited request waits for its reply: generous, Korvane may be busy.
    static constexpr std::chrono::milliseconds kDefaultReplyLimit{60'000};

    // An empty socket path means: the path for each request's target signature.
    explicit SocketTransport(std::string socketPath = {},
                             std::chrono::milliseconds replyLimit = kDefaultReplyLimit);
    ~SocketTransport() override;
    SocketTransport(const SocketTransport&) = delete;
    SocketTransport& operator=(const SocketTransport&) = delete;

    // Sends on the kept connection, or on a new one when there is none or
    // Korvane closed it before any byte of this request went out: no request
    // is ever sent twice. A connection is kept only after a whole reply, so a
    // late reply can never pass for the next request's. Requests from several
    // threads go one after another.
    EventReply Send(const EventRequest& request, ReplyWait wait) override;
    // How many connections were made so far.
    std::uint64_t ConnectionsMade() const;

  private:
    // Puts the frame on the wire; false when it could not be sent whole.
    bool Deliver(const std::string& path, const std::string& frame);
    bool Connect(const std::string& path);
    void Drop();

    std::string socketPath_;
    std::chrono::milliseconds replyLimit_;
    mutable std::mutex mutex_;
    int kept_ = -1;
    std::string keptPath_;
    std::uint64_t connectionsMade_ = 0;
};

} // namespace kv
