#pragma once
// A reply frame written to a non-blocking socket as the peer takes it,
// straight from the reply's own texts: however large its answer, a reply is
// not copied on its way to the socket, and queueing one takes no memory.

#include <cstddef>
#include <memory>
#include <string>

#include "platform/AppleEvent.h"
#include "platform/EventFrame.h"

namespace kv {

class OutgoingReply {
  public:
    enum class Progress {
        Done,    // the whole frame went out
        Partial, // the peer has not taken the rest yet
        Failed   // the peer went away or the socket failed
    };

    OutgoingReply() = default;
    // Throws FrameError, the reply left as it was, when it is longer than a frame carries.
    explicit OutgoingReply(EventReply&& reply);
    // A reply with no error text whose direct object is shared with whoever
    // keeps it (an answer kept for the next request), so it is never copied.
    OutgoingReply(std::int64_t error, std::shared_ptr<const std::string> directObject);

    Progress Write(int socket);
    std::size_t Sent() const { return sent_; }

  private:
    ReplyFraming framing_{};
    std::shared_ptr<const std::string> directObject_;
    std::string errorText_;
    std::size_t sent_ = 0;
};

} // namespace kv
