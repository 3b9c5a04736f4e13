#pragma once
// A client of the request socket that sends whatever bytes a test gives it:
// the peer that sends nothing, stops half-way or sends a damaged frame.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "platform/AppleEvent.h"

namespace kv::test {

class RawClient {
  public:
    // Connects without waiting: when the listener's queue of pending
    // connections is full, Connected() is false.
    explicit RawClient(const std::string& socketPath);
    ~RawClient();
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool Connected() const { return connected_; }
    // False when the connection broke before all of it went out.
    bool Send(std::string_view bytes);
    // Shuts the sending side only: the peer reads the end, replies still come.
    void StopSending();
    // The next reply frame; nothing when the connection closed first, the
    // frame cannot be read or the limit passed.
    std::optional<EventReply> Reply(std::chrono::milliseconds limit = std::chrono::seconds(10));
    // The next bytes, up to count of them: fewer when the connection closed
    // or the limit passed first.
    std::string Receive(std::size_t count,
                        std::chrono::milliseconds limit = std::chrono::seconds(10));
    // True when the listener closes the connection within the limit (bytes
    // that come first are read past).
    bool ClosedWithin(std::chrono::milliseconds limit);
    // Neither closed nor holding anything to read, right now.
    bool Open() const;

  private:
    int socket_ = -1;
    bool connected_ = false;
};

} // namespace kv::test
