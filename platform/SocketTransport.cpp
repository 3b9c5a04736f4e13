#include "platform/SocketTransport.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/EventFrame.h"
#include "platform/PollBriefly.h"

namespace kv {
namespace {

EventReply AutomationError(std::int64_t number, std::string message) {
    EventReply reply;
    reply.error = number;
    reply.errorText = std::move(message);
    return reply;
}

EventReply SendFailed() {
    return AutomationError(kEventSendFailed, "AppleEvent send failed");
}

enum class Sent {
    Whole,
    Nothing, // the peer had closed the connection before taking any byte
    Partly   // the connection broke inside the frame
};

Sent SendFrame(int socket, std::string_view frame) {
    std::size_t done = 0;
    while (done < frame.size()) {
        const ssize_t sent = ::send(socket, frame.data() + done, frame.size() - done, MSG_NOSIGNAL);
        if (sent >= 0) {
            done += static_cast<std::size_t>(sent);
        } else if (errno != EINTR) {
            return done == 0 && (errno == EPIPE || errno == ECONNRESET) ? Sent::Nothing
                                                                        : Sent::Partly;
        }
    }
    return Sent::Whole;
}

// A kept connection between requests has nothing to read: a hang-up, an
// error or bytes nobody asked for all mean it is no longer fit to carry one.
bool StillOpen(int socket) {
    pollfd entry{socket, POLLIN, 0};
    return ::poll(&entry, 1, 0) == 0;
}

} // namespace

std::string KorvaneRuntimeFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/')
        return runtime;
    return "/tmp/korvane-" + std::to_string(::geteuid());
}

std::string SocketPathFor(const std::string& signature) {
    const char* overridden = std::getenv("KORVANE_SOCKET");
    if (overridden != nullptr && overridden[0] != '\0')
        return overridden;
    return KorvaneRuntimeFolder() + "/" + signature + ".sock";
}

SocketTransport::SocketTransport(std::string socketPath, std::chrono::milliseconds replyLimit)
    : socketPath_(std::move(socketPath)), replyLimit_(replyLimit) {}

SocketTransport::~SocketTransport() {
    Drop();
}

EventReply SocketTransport::Send(const EventRequest& request, ReplyWait wait) {
    std::string frame;
    try {
        const std::string body = EncodeRequest(request);
        if (body.size() > kMaxFrameBody)
            return SendFailed();
        frame = Framed(body);
    } catch (const FrameError& error) {
        return AutomationError(kEventMalformed, error.what());
    }
    const std::string path = socketPath_.empty() ? SocketPathFor(request.target) : socketPath_;
    const std::lock_guard lock(mutex_);
    if (!Deliver(path, frame))
        return SendFailed();
    pollfd replyReady{kept_, POLLIN, 0};
    PollBriefly(&replyReady, 1); // a quick reply is taken without sleeping

    std::optional<std::chrono::steady_clock::time_point> deadline;
    if (wait == ReplyWait::Limited)
        deadline = std::chrono::steady_clock::now() + replyLimit_;
    std::string replyBody;
    const FrameRead read = ReadFrame(kept_, replyBody, deadline);
    if (read != FrameRead::Complete)
        Drop(); // a reply may still come on it, for this request and not the next
    switch (read) {
    case FrameRead::Complete:
        break;
    case FrameRead::TimedOut:
        return AutomationError(kEventTimedOut, "AppleEvent timed out");
    case FrameRead::Closed:
        return AutomationError(kEventNoReply, "Korvane closed the connection without a reply");
    case FrameRead::Damaged:
        return AutomationError(kEventMalformed, "Korvane's reply is too long");
    }
    try {
        // The text beside Korvane's error number is its reason, not an automation
        // error: only the transport's own failures come back as those.
        EventReply reply = DecodeReply(replyBody);
        reply.reason = std::move(reply.errorText);
        reply.errorText.clear();
        return reply;
    } catch (const FrameError& error) {
        Drop();
        return AutomationError(kEventMalformed,
                               std::string("Korvane's reply cannot be read: ") + error.what());
    }
}

std::uint64_t SocketTransport::ConnectionsMade() const {
    const std::lock_guard lock(mutex_);
    return connectionsMade_;
}

bool SocketTransport::Deliver(const std::string& path, const std::string& frame) {
    if (kept_ >= 0 && (keptPath_ != path || !StillOpen(kept_)))
        Drop();
    if (kept_ >= 0) {
        const Sent sent = SendFrame(kept_, frame);
        if (sent == Sent::Whole)
            return true;
        Drop();
        if (sent == Sent::Partly)
            return false;
        // Korvane closed the kept connection before it took any byte of this
        // request (at its idle limit): a new connection carries it.
    }
    if (!Connect(path))
        return false;
    if (SendFrame(kept_, frame) == Sent::Whole)
        return true;
    Drop();
    return false;
}

bool SocketTransport::Connect(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return false;
    // Requests carry paths and data: only a listener of the same user gets
    // them (the effective uid, on both sides).
    ucred peer{};
    socklen_t size = sizeof(peer);
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        ::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 ||
        peer.uid != ::geteuid()) {
        ::close(socket);
        return false;
    }
    kept_ = socket;
    keptPath_ = path;
    ++connectionsMade_;
    return true;
}

void SocketTransport::Drop() {
    if (kept_ >= 0)
        ::close(kept_);
    kept_ = -1;
}

} // namespace kv
