#pragma once
// A list that grows without moving its elements: they live in chunks that
// double from kFirst elements up to a large page (platform/LargePages.h), so a
// long list never holds two copies of itself nor takes a fault per small page,
// and an element keeps its place (and references to it) while the list grows.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <iterator>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/LargePages.h"

namespace kv {

template <class T, std::size_t kFirst = 16> class ChunkedList {
    static_assert(alignof(T) <= alignof(std::max_align_t));

  public:
    ChunkedList() = default;
    ChunkedList(const ChunkedList& other) {
        try {
            for (const T& element : other)
                emplace_back(element);
        } catch (...) {
            clear(); // the destructor of a list half made does not run
            throw;
        }
    }
    ChunkedList(ChunkedList&& other) noexcept
        : chunks_(std::exchange(other.chunks_, {})), count_(std::exchange(other.count_, 0)) {}
    ChunkedList& operator=(ChunkedList other) noexcept {
        std::swap(chunks_, other.chunks_);
        std::swap(count_, other.count_);
        return *this;
    }
    ~ChunkedList() { clear(); }

    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }

    T& operator[](std::size_t position) {
        const auto [chunk, offset] = Locate(position);
        return chunks_[chunk].get()[offset];
    }
    const T& operator[](std::size_t position) const {
        const auto [chunk, offset] = Locate(position);
        return chunks_[chunk].get()[offset];
    }
    T& at(std::size_t position) { return (*this)[Checked(position)]; }
    const T& at(std::size_t position) const { return (*this)[Checked(position)]; }

    template <class... Args> T& emplace_back(Args&&... args) {
        const auto [chunk, offset] = Locate(count_);
        if (chunk == chunks_.size())
            chunks_.push_back(NewChunk(ChunkSize(chunk)));
        T* element = new (chunks_[chunk].get() + offset) T(std::forward<Args>(args)...);
        ++count_;
        return *element;
    }
    void pop_back() {
        (*this)[count_ - 1].~T();
        --count_;
    }
    // Removes the element at position; the later ones move up one place. O(n).
    void erase(std::size_t position) {
        for (std::size_t next = position + 1; next < count_; ++next)
            (*this)[next - 1] = std::move((*this)[next]);
        pop_back();
    }
    void clear() {
        while (count_ > 0)
            pop_back();
        chunks_.clear();
    }

    // Bytes held by the chunks.
    std::size_t MemoryBytes() const {
        std::size_t bytes = chunks_.capacity() * sizeof(Chunk);
        for (std::size_t chunk = 0; chunk < chunks_.size(); ++chunk)
            bytes += ChunkSize(chunk) * sizeof(T);
        return bytes;
    }

    class const_iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;

        const_iterator() = default;
        const_iterator(const ChunkedList* list, std::size_t position)
            : list_(list), position_(position) {}
        const T& operator*() const { return (*list_)[position_]; }
        const T* operator->() const { return &(*list_)[position_]; }
        const_iterator& operator++() {
            ++position_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++position_;
            return before;
        }
        bool operator==(const const_iterator& other) const { return position_ == other.position_; }

      private:
        const ChunkedList* list_ = nullptr;
        std::size_t position_ = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, count_}; }

  private:
    struct FreeChunk {
        std::size_t bytes;
        void operator()(T* chunk) const { FreeBlock(chunk, bytes); }
    };
    using Chunk = std::unique_ptr<T, FreeChunk>; // raw memory: elements are made in place

    // Elements of a full chunk: as many as a large page holds.
    static constexpr std::size_t kFull = std::max(kFirst, kLargePage / sizeof(T));
    // Chunks that double from kFirst before they are full, and their elements.
    static constexpr std::size_t kGrowing = [] {
        std::size_t chunks = 0;
        while ((kFirst << chunks) < kFull)
            ++chunks;
        return chunks;
    }();
    static constexpr std::size_t kGrowingElements = kFirst * ((std::size_t{1} << kGrowing) - 1);

    static std::size_t ChunkSize(std::size_t chunk) {
        return chunk < kGrowing ? kFirst << chunk : kFull;
    }
    static std::pair<std::size_t, std::size_t> Locate(std::size_t position) {
        if (position >= kGrowingElements) {
            const std::size_t past = position - kGrowingElements;
            return {kGrowing + past / kFull, past % kFull};
        }
        const auto chunk = static_cast<std::size_t>(std::bit_width(position / kFirst + 1)) - 1;
        return {chunk, position - kFirst * ((std::size_t{1} << chunk) - 1)};
    }
    static Chunk NewChunk(std::size_t elements) {
        // A full chunk takes a whole large page, which it nearly fills.
        const std::size_t bytes =
            elements == kFull ? std::max(kLargePage, kFull * sizeof(T)) : elements * sizeof(T);
        return Chunk(static_cast<T*>(AllocateBlock(bytes)), FreeChunk{bytes});
    }
    std::size_t Checked(std::size_t position) const {
        if (position >= count_)
            throw std::out_of_range("position past the end of the list");
        return position;
    }

    std::vector<Chunk> chunks_;
    std::size_t count_ = 0;
};

} // namespace kv
