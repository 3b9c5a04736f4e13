/*
 * Reads one length-prefixed frame in pieces from a non-blocking socket. Receive makes one recv
 * that never waits. Read fills the prefix first and then the body, and stops when the frame is
 * whole, nothing has arrived yet, the peer is gone, or `most` bytes are taken. TakeBody hands the
 * body over and resets the counts, so the next Read starts a new frame.
 */
#include "platform/IncomingFrame.h"

#include <algorithm>
#include <cerrno>
#include <sys/socket.h>

namespace kv {
namespace {

enum class Got { Bytes, NoneYet, Closed };

Got Receive(int socket, char* out, std::size_t size, std::size_t& count) {
    for (;;) {
        const ssize_t got = ::recv(socket, out, size, MSG_DONTWAIT);
        if (got > 0) {
            count = static_cast<std::size_t>(got);
            return Got::Bytes;
        }
        if (got == 0)
            return Got::Closed;
        if (errno == EINTR)
            continue;
        // Any error other than would-block, such as a reset connection, counts as the peer gone.
        return errno == EAGAIN || errno == EWOULDBLOCK ? Got::NoneYet : Got::Closed;
    }
}

} // namespace

IncomingFrame::Progress IncomingFrame::Read(int socket, std::size_t most) {
    for (std::size_t taken = 0; taken < most;) {
        std::size_t count = 0;
        Got got;
        if (prefixRead_ < kFrameLengthSize) {
            got = Receive(socket, prefix_ + prefixRead_,
                          std::min(kFrameLengthSize - prefixRead_, most - taken), count);
            if (got == Got::Bytes) {
                prefixRead_ += count;
                if (prefixRead_ == kFrameLengthSize) {
                    length_ = DecodeFrameLength(prefix_);
                    if (length_ > kMaxFrameBody)
                        return Progress::TooLong;
                }
            }
        } else {
            // The body grows a chunk past the bytes that came once they fill it,
            // not on every read: a peer sending in small pieces costs no more.
            if (bodyRead_ == body_.size())
                body_.resize(bodyRead_ +
                             std::min<std::size_t>(length_ - bodyRead_, kFrameReadChunk));
            got = Receive(socket, body_.data() + bodyRead_,
                          std::min(body_.size() - bodyRead_, most - taken), count);
            if (got == Got::Bytes)
                bodyRead_ += count;
        }
        // This is checked before got, so a zero-length frame is whole as soon as its prefix is in.
        if (prefixRead_ == kFrameLengthSize && bodyRead_ == length_)
            return Progress::Whole;
        if (got == Got::NoneYet)
            return Progress::Partial;
        if (got == Got::Closed)
            return Progress::Closed;
        taken += count;
    }
    return Progress::Partial;
}

std::string IncomingFrame::TakeBody() {
    std::string body = std::move(body_);
    // The moved-from string is cleared, so the next frame's body starts empty whatever the move
    // left.
    body_.clear();
    bodyRead_ = 0;
    prefixRead_ = 0;
    length_ = 0;
    return body;
}

} // namespace kv
