#include "platform/OutgoingReply.h"

#include <array>
#include <cerrno>
#include <sys/socket.h>
#include <sys/uio.h>

namespace kv {

OutgoingReply::OutgoingReply(EventReply&& reply)
    : framing_(FramingOf(reply)), reply_(std::move(reply)) {}

OutgoingReply::Progress OutgoingReply::Write(int socket) {
    for (;;) {
        std::array<iovec, 4> pieces = {{
            {framing_.head.data(), framing_.head.size()},
            {reply_.directObject.data(), reply_.directObject.size()},
            {framing_.errorTextLength.data(), framing_.errorTextLength.size()},
            {reply_.errorText.data(), reply_.errorText.size()},
        }};
        // The pieces not yet sent, the first of them cut to what is left of it.
        std::size_t first = 0;
        std::size_t into = sent_;
        while (first < pieces.size() && into >= pieces[first].iov_len)
            into -= pieces[first++].iov_len;
        if (first == pieces.size())
            return Progress::Done;
        pieces[first].iov_base = static_cast<char*>(pieces[first].iov_base) + into;
        pieces[first].iov_len -= into;

        msghdr message{};
        message.msg_iov = pieces.data() + first;
        message.msg_iovlen = pieces.size() - first;
        const ssize_t sent = ::sendmsg(socket, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0)
            sent_ += static_cast<std::size_t>(sent);
        else if (errno == EAGAIN || errno == EWOULDBLOCK)
            return Progress::Partial;
        else if (errno != EINTR)
            return Progress::Failed;
    }
}

} // namespace kv
