#pragma once
// Memory for long lists and tables. A block of a large page or more lies on
// large pages, which the system maps with one fault where small pages take
// 512: a run index of a million entries costs a few dozen faults, not tens of
// thousands (each of which can cost microseconds in a virtual machine). Only
// whole large pages of a block are advised, so a block's tail costs no more
// than it holds.

#include <cstddef>

namespace kv {

inline constexpr std::size_t kLargePage = std::size_t{2} << 20;

// A block of bytes; std::bad_alloc when there is no memory.
void* AllocateBlock(std::size_t bytes);
// Gives back a block from AllocateBlock with its size.
void FreeBlock(void* block, std::size_t bytes) noexcept;

// The allocator of a container whose storage can grow large (a hash table's slots).
template <class T> struct LargePageAllocator {
    using value_type = T;
    LargePageAllocator() = default;
    template <class U> LargePageAllocator(const LargePageAllocator<U>&) {}
    T* allocate(std::size_t count) { return static_cast<T*>(AllocateBlock(count * sizeof(T))); }
    void deallocate(T* block, std::size_t count) noexcept { FreeBlock(block, count * sizeof(T)); }
    template <class U> bool operator==(const LargePageAllocator<U>&) const { return true; }
};

} // namespace kv
