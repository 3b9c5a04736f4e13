/*
 * Small requests go to malloc; a block of a large page or more gets its own anonymous mapping,
 * trimmed so it starts on a large-page boundary and advised for huge pages. FreeBlock picks the
 * same path from the size, so it must get the size given at allocation.
 */
#include "platform/LargePages.h"

#include <cstdint>
#include <cstdlib>
#include <new>
#include <sys/mman.h>
#include <unistd.h>

namespace kv {

namespace {

std::size_t RoundUp(std::size_t bytes, std::size_t unit) {
    return (bytes + unit - 1) / unit * unit;
}

std::size_t MappedSize(std::size_t bytes) {
    return RoundUp(bytes, static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)));
}

} // namespace

void* AllocateBlock(std::size_t bytes) {
    if (bytes < kLargePage) {
        if (void* block = std::malloc(bytes == 0 ? 1 : bytes))
            return block;
        throw std::bad_alloc();
    }
    // Mapped at a large page's start and exactly as long as the block, so
    // that no large page reaches past the block.
    const std::size_t size = MappedSize(bytes);
    // One extra large page leaves room to slide the start up to a boundary; the slack before and
    // after the block is unmapped below.
    void* mapped = ::mmap(nullptr, size + kLargePage, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = RoundUp(start, kLargePage);
    if (aligned > start)
        ::munmap(mapped, aligned - start);
    if (const std::size_t after = start + size + kLargePage - (aligned + size))
        ::munmap(reinterpret_cast<void*>(aligned + size), after);
    void* block = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
    ::madvise(block, size, MADV_HUGEPAGE);
#endif
    return block;
}

void FreeBlock(void* block, std::size_t bytes) noexcept {
    if (bytes < kLargePage)
        std::free(block);
    else
        ::munmap(block, MappedSize(bytes));
}

} // namespace kv
