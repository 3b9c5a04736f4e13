#include "platform/SocketTransport.h"

#include <cstdlib>
#include <cstring>
#include <optional>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/EventFrame.h"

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

// Closes the descriptor on every way out of Send.
class SocketHandle {
  public:
    explicit SocketHandle(int fd) : fd_(fd) {}
    ~SocketHandle() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    SocketHandle(const SocketHandle&) = delete;
    SocketHandle& operator=(const SocketHandle&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

bool Connect(int fd, const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
        return false;
    // Requests carry paths and data: only a listener of the same user gets them.
    ucred peer{};
    socklen_t size = sizeof(peer);
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid();
}

} // namespace

std::string KorvaneRuntimeFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/')
        return runtime;
    return "/tmp/korvane-" + std::to_string(::getuid());
}

std::string SocketPathFor(const std::string& signature) {
    const char* overridden = std::getenv("KORVANE_SOCKET");
    if (overridden != nullptr && overridden[0] != '\0')
        return overridden;
    return KorvaneRuntimeFolder() + "/" + signature + ".sock";
}

SocketTransport::SocketTransport(std::string socketPath, std::chrono::milliseconds replyLimit)
    : socketPath_(std::move(socketPath)), replyLimit_(replyLimit) {}

EventReply SocketTransport::Send(const EventRequest& request, ReplyWait wait) {
    std::string body;
    try {
        body = EncodeRequest(request);
    } catch (const FrameError& error) {
        return AutomationError(kEventMalformed, error.what());
    }
    SocketHandle socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (socket.get() < 0)
        return SendFailed();
    const std::string path = socketPath_.empty() ? SocketPathFor(request.target) : socketPath_;
    if (!Connect(socket.get(), path) || !WriteFrame(socket.get(), body))
        return SendFailed();

    std::optional<std::chrono::steady_clock::time_point> deadline;
    if (wait == ReplyWait::Limited)
        deadline = std::chrono::steady_clock::now() + replyLimit_;
    std::string replyBody;
    switch (ReadFrame(socket.get(), replyBody, deadline)) {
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
        // Korvane's reply carries a number only: a text beside it is not read, so
        // only the transport's own failures come back as automation errors.
        EventReply reply = DecodeReply(replyBody);
        reply.errorText.clear();
        return reply;
    } catch (const FrameError& error) {
        return AutomationError(kEventMalformed,
                               std::string("Korvane's reply cannot be read: ") + error.what());
    }
}

} // namespace kv
