#pragma once
// An open file descriptor that closes when it goes, and the one loop that
// writes every byte to a descriptor.

#include <string_view>
#include <utility>

namespace kv {

class Descriptor {
  public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor();
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept;
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int Get() const { return fd_; }
    bool IsOpen() const { return fd_ >= 0; }
    // Closes now; false when closing reported an error (a write that never
    // reached the disk).
    bool Close();

  private:
    int fd_ = -1;
};

// Writes every byte at the descriptor's offset, going on after an interrupted
// write: 0, or the errno of the write that failed.
int WriteAll(int descriptor, std::string_view bytes);

} // namespace kv
