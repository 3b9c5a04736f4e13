#pragma once
// A reply frame written to a non-blocking socket as the peer takes it,
// straight from the reply's own texts: however large its answer, a reply is
// not copied on its way to the socket, and queueing one takes no memory.

#include <cstddef>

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

    Progress Write(int socket);
    std::size_t Sent() const { return sent_; }

  private:
    ReplyFraming framing_{};
    EventReply reply_;
    std::size_t sent_ = 0;
};

} // namespace kv
