#pragma once
// The MYOB file's bytes, read once into memory, and the one place every read
// of them goes through. A read never leaves the bytes: whatever lies before
// offset 0 or at and past the real end reads as 0.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kv {

struct FileBytes;

class ByteSource {
  public:
    ByteSource() = default;
    // The file at path, opened read-only and read whole.
    static FileBytes FromPath(const std::string& path);
    // A copy of the given bytes.
    static ByteSource FromBuffer(std::string_view bytes);

    std::int64_t Length() const { return static_cast<std::int64_t>(size_); }
    // offset + by, held at the largest offset instead of overflowing.
    static std::int64_t Add(std::int64_t offset, std::int64_t by) {
        if (by > 0 && offset > std::numeric_limits<std::int64_t>::max() - by)
            return std::numeric_limits<std::int64_t>::max();
        if (by < 0 && offset < std::numeric_limits<std::int64_t>::min() - by)
            return std::numeric_limits<std::int64_t>::min();
        return offset + by;
    }
    // A hint that the bytes at offset will be read soon.
    void Prefetch(std::int64_t offset) const {
        if (InRange(offset, 1))
            __builtin_prefetch(data_ + offset);
    }

    std::uint8_t U8(std::int64_t offset) const {
        return InRange(offset, 1) ? data_[offset] : std::uint8_t{0};
    }
    std::uint16_t U16(std::int64_t offset) const { return Load<std::uint16_t>(offset); }
    std::uint32_t U32(std::int64_t offset) const { return Load<std::uint32_t>(offset); }
    std::uint64_t U64(std::int64_t offset) const { return Load<std::uint64_t>(offset); }
    double F64(std::int64_t offset) const {
        std::uint64_t bits = U64(offset);
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    float F32(std::int64_t offset) const {
        std::uint32_t bits = U32(offset);
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    // count bytes from offset into out (resized to count), zeros outside the file.
    void CopyTo(std::int64_t offset, std::int64_t count, std::string& out) const;
    // The bytes from offset up to the real end of the file (empty outside it).
    std::string_view Tail(std::int64_t offset) const;
    // Offset of the first byte 0 at or after offset; the real length when none.
    std::int64_t FindZero(std::int64_t offset) const;

  private:
    bool InRange(std::int64_t offset, std::size_t width) const {
        return offset >= 0 && width <= size_ && static_cast<std::uint64_t>(offset) <= size_ - width;
    }
    // Little-endian load; bytes outside the file count as 0.
    template <class T> T Load(std::int64_t offset) const {
        if (InRange(offset, sizeof(T))) {
            T value;
            std::memcpy(&value, data_ + offset, sizeof(T));
            return value;
        }
        T value = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i)
            value |= static_cast<T>(static_cast<T>(U8(Add(offset, static_cast<std::int64_t>(i))))
                                    << (8 * i));
        return value;
    }

    std::shared_ptr<const void> owner_; // keeps the map or the copy alive
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

// What reading a file gave.
struct FileBytes {
    std::optional<ByteSource> bytes; // nothing when the file was not read
    // The file was there but is not a regular file (a FIFO is never waited
    // on), or could not be read whole (it shrank while it was read).
    bool unreadable = false;
};

} // namespace kv
