#include "platform/ListeningSocket.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/SocketFolder.h"

namespace kv {
namespace {

sockaddr_un AddressOf(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof(address.sun_path))
        throw std::runtime_error("socket path too long or empty: " + path);
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

bool SomeoneListens(const sockaddr_un& address) {
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0)
        return false;
    const bool answered =
        ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(probe);
    return answered;
}

// The peer's uid is its effective one, as the system records it: the same
// user as the one whose files the program makes.
bool PeerIsSameUser(int socket) {
    ucred peer{};
    socklen_t size = sizeof(peer);
    return ::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           peer.uid == ::geteuid();
}

} // namespace

ListeningSocket::ListeningSocket(std::string path) : path_(std::move(path)) {
    const sockaddr_un address = AddressOf(path_);
    PrepareSocketFolder(std::filesystem::path(path_).parent_path());
    struct stat existing {};
    if (::lstat(path_.c_str(), &existing) == 0) {
        if (!S_ISSOCK(existing.st_mode))
            throw std::runtime_error("not a socket: " + path_);
        if (SomeoneListens(address))
            throw std::runtime_error("another listener serves " + path_);
        ::unlink(path_.c_str());
    }
    socket_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (socket_ < 0)
        throw std::runtime_error("cannot make a socket: " + std::string(std::strerror(errno)));
    // Owner-only from the moment the socket file exists.
    const mode_t previous = ::umask(0077);
    const bool bound =
        ::bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::umask(previous);
    if (!bound || ::listen(socket_, SOMAXCONN) != 0) {
        const std::string reason = std::strerror(errno);
        ::close(socket_);
        socket_ = -1;
        throw std::runtime_error("cannot listen on " + path_ + ": " + reason);
    }
    bound_ = IdentityAt(path_);
}

ListeningSocket::~ListeningSocket() {
    Close();
}

void ListeningSocket::Close() {
    if (socket_ < 0)
        return;
    // The path is removed only while it names the socket bound here: another
    // listener may have taken it since, or someone put a file there. Looked at
    // before the socket closes, as its file cannot go, nor its inode be taken
    // by another file, while the socket is open.
    if (bound_ && IdentityAt(path_) == bound_)
        ::unlink(path_.c_str());
    ::close(socket_);
    socket_ = -1;
}

ListeningSocket::Accepted ListeningSocket::AcceptPending() {
    while (socket_ >= 0) {
        const int peer = ::accept4(socket_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (peer < 0) {
            // A connection that failed on its way in is that peer's loss only.
            if (errno == EINTR || errno == ECONNABORTED || errno == EPROTO || errno == EPERM)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return {};
            return {-1, errno};
        }
        if (PeerIsSameUser(peer))
            return {peer, 0};
        ::close(peer);
    }
    return {};
}

} // namespace kv
