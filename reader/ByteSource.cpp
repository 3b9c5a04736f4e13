#include "reader/ByteSource.h"

#include <cstddef>
#include <cstdlib>
#include <fcntl.h>
#include <limits>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Descriptor.h"

namespace kv {

namespace {

constexpr std::size_t kLargePage = 2u << 20;

// The whole file in memory. A large file lies on 2 MB boundaries, which the
// kernel may back with large pages: a walk that hops from record to record over
// hundreds of megabytes then misses the address cache far less than with a map
// of the file's 4 KB cache pages. Nothing when the file ends before size: it
// shrank while it was read.
std::shared_ptr<const void> ReadWhole(int fd, std::size_t size) {
    const bool large = size >= kLargePage;
    const std::size_t alignment = large ? kLargePage : alignof(std::max_align_t);
    const std::size_t rounded = (size + alignment - 1) / alignment * alignment;
    void* memory = std::aligned_alloc(alignment, rounded);
    if (!memory)
        return nullptr;
    std::shared_ptr<const void> owner(memory,
                                      [](const void* p) { std::free(const_cast<void*>(p)); });
    if (large)
        ::madvise(memory, rounded, MADV_HUGEPAGE);
    auto* bytes = static_cast<char*>(memory);
    std::size_t done = 0;
    while (done < size) {
        ssize_t got = ::pread(fd, bytes + done, size - done, static_cast<off_t>(done));
        if (got <= 0)
            return nullptr;
        done += static_cast<std::size_t>(got);
    }
    return owner;
}

} // namespace

FileBytes ByteSource::FromPath(const std::string& path) {
    // Not blocking, so that a FIFO no one writes to is found out, not waited on.
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!file.IsOpen())
        return {};
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode))
        return {std::nullopt, true};
    ByteSource source;
    source.size_ = static_cast<std::size_t>(info.st_size);
    if (source.size_ == 0)
        return {source, false};
    source.owner_ = ReadWhole(file.Get(), source.size_);
    if (!source.owner_)
        return {std::nullopt, true};
    source.data_ = static_cast<const std::uint8_t*>(source.owner_.get());
    return {source, false};
}

ByteSource ByteSource::FromBuffer(std::string_view bytes) {
    auto copy = std::make_shared<std::string>(bytes);
    ByteSource source;
    source.size_ = copy->size();
    source.data_ = reinterpret_cast<const std::uint8_t*>(copy->data());
    source.owner_ = std::shared_ptr<const void>(copy, copy->data());
    return source;
}

void ByteSource::CopyTo(std::int64_t offset, std::int64_t count, std::string& out) const {
    out.assign(static_cast<std::size_t>(count > 0 ? count : 0), '\0');
    if (out.empty())
        return;
    // The part of [offset, offset + count) that lies inside the file.
    std::int64_t end = Add(offset, static_cast<std::int64_t>(out.size()));
    std::int64_t from = offset < 0 ? 0 : offset;
    std::int64_t to = end < Length() ? end : Length();
    if (from < to)
        std::memcpy(out.data() + (from - offset), data_ + from,
                    static_cast<std::size_t>(to - from));
}

std::string_view ByteSource::Tail(std::int64_t offset) const {
    if (offset < 0 || offset >= Length())
        return {};
    return {reinterpret_cast<const char*>(data_) + offset,
            size_ - static_cast<std::size_t>(offset)};
}

std::int64_t ByteSource::FindZero(std::int64_t offset) const {
    std::string_view tail = Tail(offset);
    if (tail.empty())
        return offset; // outside the file every byte reads as 0
    const void* zero = std::memchr(tail.data(), 0, tail.size());
    return zero ? offset + (static_cast<const char*>(zero) - tail.data()) : Length();
}

} // namespace kv
