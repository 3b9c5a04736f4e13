#pragma once
// A hash index over a list of texts that its owner keeps: it holds only the
// texts' positions (4 bytes a slot, 7 to 14 bytes a text) and finds the
// position of a text with letter case ignored. The owner appends to its list
// and hands each call a function that answers the text at a position; the
// index covers positions 0 .. Count() - 1.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "platform/Text.h"

namespace kv {

class CaseBlindIndex {
  public:
    std::size_t Count() const { return count_; }

    // The position of the text equal to key, letter case ignored; hash is
    // HashCaseBlind(key).
    template <class KeyAt>
    std::optional<std::size_t> Find(std::uint64_t hash, std::string_view key,
                                    const KeyAt& keyAt) const {
        if (slots_.empty())
            return std::nullopt;
        for (std::size_t slot = Home(hash); slots_[slot] != kEmpty; slot = Following(slot)) {
            const std::size_t position = slots_[slot] - 1;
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
            Rebuild(count_, CapacityFor(2 * (count_ + 1)), keyAt);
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
    static constexpr std::uint32_t kEmpty = 0; // a slot holds position + 1
    // Slots are at most 3/5 full: short probes, few slots a text.
    static constexpr std::size_t kLoadNumerator = 3, kLoadDenominator = 5;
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
    std::size_t Following(std::size_t slot) const {
        return slot + 1 == slots_.size() ? 0 : slot + 1;
    }
    void Place(std::uint64_t hash, std::size_t position) {
        std::size_t slot = Home(hash);
        while (slots_[slot] != kEmpty)
            slot = Following(slot);
        slots_[slot] = static_cast<std::uint32_t>(position + 1);
    }
    template <class KeyAt>
    void Rebuild(std::size_t count, std::size_t capacity, const KeyAt& keyAt) {
        slots_.assign(capacity, kEmpty);
        for (std::size_t position = 0; position < count; ++position)
            Place(HashCaseBlind(keyAt(position)), position);
        count_ = count;
    }

    std::vector<std::uint32_t> slots_;
    std::size_t count_ = 0;
};

} // namespace kv
