#pragma once
// A hash index over a list of texts that its owner keeps: it holds only the
// texts' positions (4 bytes a slot, 5 to 11 bytes a text) and finds the
// position of a text with letter case ignored. The owner appends to its list
// and hands each call a function that answers the text at a position; the
// index covers positions 0 .. Count() - 1. Below 16 million texts a slot also
// holds 8 bits of the text's hash, so a search reads hardly any text but the
// one it looks for.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/LargePages.h"
#include "platform/Text.h"

namespace kv {

class CaseBlindIndex {
  public:
    CaseBlindIndex() = default;
    CaseBlindIndex(const CaseBlindIndex&) = default;
    CaseBlindIndex& operator=(const CaseBlindIndex&) = default;
    // A moved-from index is empty, as its owner's moved-from list is: it must
    // not go on counting texts that are no longer there.
    CaseBlindIndex(CaseBlindIndex&& other) noexcept
        : slots_(std::exchange(other.slots_, {})), count_(std::exchange(other.count_, 0)),
          positionBits_(std::exchange(other.positionBits_, kTaggedPositionBits)) {}
    CaseBlindIndex& operator=(CaseBlindIndex&& other) noexcept {
        slots_ = std::exchange(other.slots_, {});
        count_ = std::exchange(other.count_, 0);
        positionBits_ = std::exchange(other.positionBits_, kTaggedPositionBits);
        return *this;
    }

    std::size_t Count() const { return count_; }

    // The position of the text equal to key, letter case ignored; hash is
    // HashCaseBlind(key).
    template <class KeyAt>
    std::optional<std::size_t> Find(std::uint64_t hash, std::string_view key,
                                    const KeyAt& keyAt) const {
        if (slots_.empty())
            return std::nullopt;
        const std::uint64_t tag = Tag(hash);
        for (std::size_t slot = Home(hash); slots_[slot] != kEmpty; slot = Following(slot)) {
            const std::uint64_t held = slots_[slot];
            if (held >> positionBits_ != tag)
                continue;
            const std::size_t position = (held & PositionMask()) - 1;
            if (EqualsCaseBlind(keyAt(position), key))
                return position;
        }
        return std::nullopt;
    }
    template <class KeyAt>
    std::optional<std::size_t> Find(std::string_view key, const KeyAt& keyAt) const {
        return Find(HashCaseBlind(key), key, keyAt);
    }

    // Takes in the owner's next position, Count(), whose text hashes to hash
    // and is not in the index yet.
    template <class KeyAt> void Add(std::uint64_t hash, const KeyAt& keyAt) {
        if (count_ >= kMaxCount)
            throw std::length_error("more texts than an index holds");
        if (slots_.empty() || (count_ + 1) * kLoadDenominator > slots_.size() * kLoadNumerator)
            Rebuild(count_, CapacityFor(count_ + count_ / 2 + 1), keyAt);
        Place(hash, count_);
        ++count_;
    }

    // Room for count texts without growing again.
    template <class KeyAt> void Reserve(std::size_t count, const KeyAt& keyAt) {
        if (CapacityFor(count) > slots_.size())
            Rebuild(count_, CapacityFor(count), keyAt);
    }

    // Indexes the owner's positions 0 .. count - 1 afresh (after the owner
    // removed a text and moved the later ones up).
    template <class KeyAt> void Reindex(std::size_t count, const KeyAt& keyAt) {
        Rebuild(count, std::max(slots_.size(), CapacityFor(count)), keyAt);
    }

    void Clear() {
        slots_.clear();
        count_ = 0;
    }

  private:
    // A slot holds position + 1, under a tag of the hash while positions take
    // no more than kTaggedPositionBits.
    static constexpr std::uint32_t kEmpty = 0;
    static constexpr int kTaggedPositionBits = 24;
    // Slots are at most 3/4 full: few slots a text, and the tags keep the
    // probes of a search within a cache line or two.
    static constexpr std::size_t kLoadNumerator = 3, kLoadDenominator = 4;
    static constexpr std::uint64_t kMaxSlots = std::uint64_t{1} << 32;
    static constexpr std::size_t kMaxCount = kMaxSlots * kLoadNumerator / kLoadDenominator;

    static std::size_t CapacityFor(std::size_t count) {
        const std::uint64_t wanted = std::uint64_t{count} * kLoadDenominator / kLoadNumerator + 1;
        return static_cast<std::size_t>(std::clamp<std::uint64_t>(wanted, 8, kMaxSlots));
    }
    // The top 32 bits of the hash spread over the slots (at most 2^32 of them).
    std::size_t Home(std::uint64_t hash) const {
        return static_cast<std::size_t>(((hash >> 32) * slots_.size()) >> 32);
    }
    std::uint64_t Tag(std::uint64_t hash) const {
        return positionBits_ == kTaggedPositionBits ? hash & 0xFF : 0; // bits Home does not use
    }
    std::uint64_t PositionMask() const { return (std::uint64_t{1} << positionBits_) - 1; }
    std::size_t Following(std::size_t slot) const {
        return slot + 1 == slots_.size() ? 0 : slot + 1;
    }
    void Place(std::uint64_t hash, std::size_t position) {
        std::size_t slot = Home(hash);
        while (slots_[slot] != kEmpty)
            slot = Following(slot);
        slots_[slot] = static_cast<std::uint32_t>(Tag(hash) << positionBits_ | (position + 1));
    }
    template <class KeyAt>
    void Rebuild(std::size_t count, std::size_t capacity, const KeyAt& keyAt) {
        slots_.assign(capacity, kEmpty);
        const bool tagged = capacity * kLoadNumerator / kLoadDenominator <
                            (std::size_t{1} << kTaggedPositionBits) - 1;
        positionBits_ = tagged ? kTaggedPositionBits : 32;
        for (std::size_t position = 0; position < count; ++position)
            Place(HashCaseBlind(keyAt(position)), position);
        count_ = count;
    }

    std::vector<std::uint32_t, LargePageAllocator<std::uint32_t>> slots_;
    std::size_t count_ = 0;
    int positionBits_ = kTaggedPositionBits;
};

} // namespace kv
