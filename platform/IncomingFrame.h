#pragma once
// One frame read from a non-blocking socket as its bytes arrive, so a peer
// that sends slowly or stops half-way holds up nobody. The body grows with
// the bytes that came, not with the length the prefix claims, and nothing
// past the frame's end is read: the next frame stays in the socket.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/EventFrame.h"

namespace kv {

class IncomingFrame {
  public:
    enum class Progress {
        Partial, // more bytes are to come
        Whole,   // the body is in hand
        Closed,  // the peer went away (or the socket failed) before the frame was whole
        TooLong  // the length prefix is above kMaxFrameBody
    };

    // Reads what has arrived, up to the frame's end and at most `most` bytes.
    Progress Read(int socket, std::size_t most = SIZE_MAX);
    // Bytes held, prefix and body.
    std::size_t Held() const { return prefixRead_ + bodyRead_; }
    // Hands out the whole body and starts the next frame.
    std::string TakeBody();

  private:
    char prefix_[kFrameLengthSize] = {};
    std::size_t prefixRead_ = 0;
    std::uint32_t length_ = 0;
    std::string body_; // at most a chunk longer than the bytes read into it
    std::size_t bodyRead_ = 0;
};

} // namespace kv
