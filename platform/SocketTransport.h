#pragma once
// Requests to Korvane over a Unix domain socket. Korvane (or its stand-in)
// listens on "<runtime folder>/<signature>.sock", the runtime folder being
// $XDG_RUNTIME_DIR, else /tmp/korvane-<uid>; KORVANE_SOCKET or the constructor
// names another socket, for tests. One connection carries one request frame
// and its reply frame.

#include <chrono>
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

    EventReply Send(const EventRequest& request, ReplyWait wait) override;

  private:
    std::string socketPath_;
    std::chrono::milliseconds replyLimit_;
};

} // namespace kv
