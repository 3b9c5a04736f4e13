#pragma once
// Tells when another process waits to write a database file for its readers
// to go: it holds SQLite's reserved and pending locks. The descriptor stays
// open while the watch lives, since closing it would drop every lock this
// process holds on the file.

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <thread>
#include <unistd.h>

namespace kv::standin::test {

class WriterWaitingWatch {
  public:
    explicit WriterWaitingWatch(const std::filesystem::path& file)
        : descriptor_(::open(file.c_str(), O_RDWR | O_CLOEXEC)) {}
    ~WriterWaitingWatch() { ::close(descriptor_); }
    WriterWaitingWatch(const WriterWaitingWatch&) = delete;
    WriterWaitingWatch& operator=(const WriterWaitingWatch&) = delete;

    // False when no writer came to wait within a bound that only guards against a hang.
    bool AwaitWriter() const {
        for (int i = 0; i < 120'000; ++i) {
            if (LockedElsewhere(kPendingByte) && LockedElsewhere(kReservedByte))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

  private:
    // Where SQLite's file locks lie in a database file.
    static constexpr off_t kPendingByte = 0x40000000;
    static constexpr off_t kReservedByte = kPendingByte + 1;

    bool LockedElsewhere(off_t byte) const {
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = byte;
        lock.l_len = 1;
        return ::fcntl(descriptor_, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    }

    int descriptor_;
};

} // namespace kv::standin::test
