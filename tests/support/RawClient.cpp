/*
 * Drives a Unix-domain stream socket directly. It connects once at construction, then lets a test
 * write raw bytes, close its sending side, read one framed reply, read a fixed number of raw
 * bytes, or watch for the peer closing. Every read is bounded by a limit measured on the steady
 * clock, so a silent peer ends the read instead of blocking the test. The socket is created
 * non-blocking for the connect and made blocking once connected.
 */
#include "RawClient.h"

#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/EventFrame.h"

namespace kv::test {

RawClient::RawClient(const std::string& socketPath)
    : socket_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copies at most sizeof-1 bytes, and the zeroed address keeps the last byte a terminator, so a
    // longer path is cut short.
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof(address.sun_path) - 1);
    connected_ = socket_ >= 0 &&
                 ::connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    if (connected_)
        ::fcntl(socket_, F_SETFL, ::fcntl(socket_, F_GETFL) & ~O_NONBLOCK);
}

RawClient::~RawClient() {
    if (socket_ >= 0)
        ::close(socket_);
}

bool RawClient::Send(std::string_view bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a closed peer into an error return instead of SIGPIPE. Partial sends
        // continue from where they stopped.
        const ssize_t sent = ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

void RawClient::StopSending() {
    ::shutdown(socket_, SHUT_WR);
}

std::optional<EventReply> RawClient::Reply(std::chrono::milliseconds limit) {
    std::string body;
    if (ReadFrame(socket_, body, std::chrono::steady_clock::now() + limit) != FrameRead::Complete)
        return std::nullopt;
    try {
        return DecodeReply(body);
    } catch (const FrameError&) {
        return std::nullopt;
    }
}

// Returns whatever arrived before the deadline, end of stream or an error, so the result may be
// shorter than count.
std::string RawClient::Receive(std::size_t count, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::string bytes(count, '\0');
    std::size_t received = 0;
    while (received < count) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd entry{socket_, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&entry, 1, static_cast<int>(left.count())) <= 0)
            break;
        const ssize_t got = ::recv(socket_, bytes.data() + received, count - received, 0);
        if (got <= 0)
            break;
        received += static_cast<std::size_t>(got);
    }
    bytes.resize(received);
    return bytes;
}

// Reads and discards incoming data until recv reports end of stream or an error, which counts as
// closed. It returns false once the time runs out.
bool RawClient::ClosedWithin(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd entry{socket_, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&entry, 1, static_cast<int>(left.count())) <= 0)
            return false;
        char bytes[4096];
        if (::recv(socket_, bytes, sizeof(bytes), 0) <= 0)
            return true;
    }
}

// True only when poll finds nothing readable at once: no pending data and no end of stream.
bool RawClient::Open() const {
    pollfd entry{socket_, POLLIN, 0};
    return ::poll(&entry, 1, 0) == 0;
}

} // namespace kv::test
