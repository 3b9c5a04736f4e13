/*
 * Owns one descriptor, closing it when destroyed or overwritten by a move, and writes a whole
 * buffer, resuming after partial and interrupted writes.
 */
#include "platform/Descriptor.h"

#include <cerrno>
#include <unistd.h>

namespace kv {

Descriptor::~Descriptor() {
    Close();
}

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
    if (this != &other) {
        Close();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

bool Descriptor::Close() {
    if (fd_ < 0)
        return true;
    // Cleared before close, so the destructor never closes the same number twice.
    const int fd = std::exchange(fd_, -1);
    return ::close(fd) == 0;
}

int WriteAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written > 0)
            bytes.remove_prefix(static_cast<std::size_t>(written));
        else if (written == 0)
            return EIO; // nothing taken: no progress would ever be made
        else if (errno != EINTR)
            return errno;
    }
    return 0;
}

} // namespace kv
