/*
 * Sends a reply frame as four gathered pieces (head, direct object, error-text length, error text)
 * with sendmsg, counting the bytes that went out so that the next Write resumes where the socket
 * stopped taking them.
 */
#include "platform/OutgoingReply.h"

#include <array>
#include <cerrno>
#include <sys/socket.h>
#include <sys/uio.h>

namespace kv {

OutgoingReply::OutgoingReply(EventReply&& reply)
    : framing_(FramingOf(reply)),
      directObject_(std::make_shared<const std::string>(std::move(reply.directObject))),
      errorText_(std::move(reply.errorText)) {}

OutgoingReply::OutgoingReply(std::int64_t error, std::shared_ptr<const std::string> directObject)
    : framing_(FramingOf(error, directObject->size(), 0)), directObject_(std::move(directObject)) {}

OutgoingReply::Progress OutgoingReply::Write(int socket) {
    // A default-constructed reply has no direct object and sends that piece as empty.
    static const std::string kNone;
    const std::string& directObject = directObject_ ? *directObject_ : kNone;
    for (;;) {
        std::array<iovec, 4> pieces = {{
            {framing_.head.data(), framing_.head.size()},
            {const_cast<char*>(directObject.data()), directObject.size()},
            {framing_.errorTextLength.data(), framing_.errorTextLength.size()},
            {errorText_.data(), errorText_.size()},
        }};
        // The pieces not yet sent, the first of them cut to what is left of it.
        std::size_t first = 0;
        // Skips whole pieces already sent: with sent_ at 10 and an 8-byte head, the second piece
        // starts 2 bytes in.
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
        // MSG_NOSIGNAL turns a vanished peer into an error, reported as Failed, rather than a
        // signal; EINTR just retries.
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
