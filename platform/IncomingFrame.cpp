#include "platform/IncomingFrame.h"

#include <algorithm>
#include <cerrno>
#include <sys/socket.h>

namespace kv {
namespace {

// Bytes asked for in one read of a body: the body grows by at most this much
// ahead of what has arrived.
constexpr std::size_t kReadChunk = 64 * 1024;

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
            const std::size_t had = body_.size();
            const std::size_t chunk = std::min({length_ - had, kReadChunk, most - taken});
            body_.resize(had + chunk);
            got = Receive(socket, body_.data() + had, chunk, count);
            body_.resize(had + (got == Got::Bytes ? count : 0));
        }
        if (prefixRead_ == kFrameLengthSize && body_.size() == length_)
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
    body_.clear();
    prefixRead_ = 0;
    length_ = 0;
    return body;
}

} // namespace kv
