#pragma once
// The one dictionary of the program: text keys compared without regard to
// letter case, entries kept in insertion order, key and value by position in O(1).

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Text.h"

namespace kv {

// A lookup of a key the dictionary does not hold. The run catches it at the
// step boundary; it never ends the program.
class MissingKeyError : public std::runtime_error {
  public:
    explicit MissingKeyError(std::string_view key)
        : std::runtime_error("missing key \"" + std::string(key) + "\""), key_(key) {}
    const std::string& Key() const { return key_; }

  private:
    std::string key_;
};

template <class V> class OrderedDict {
  public:
    std::size_t Count() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }

    bool HasKey(std::string_view key) const { return Position(key) != kNone; }

    // Sets the value; a key already present keeps its position and its first spelling.
    void Set(std::string_view key, V value) {
        Slot& slot = SlotFor(key);
        if (slot.entry == kFree)
            Add(slot, key, std::move(value));
        else
            entries_[slot.entry].second = std::move(value);
    }

    // Adds the key with the value when absent. Answers the key's position and
    // whether it was added: one look-up where Find and Set would take two.
    std::pair<std::size_t, bool> TryAdd(std::string_view key, V value) {
        Slot& slot = SlotFor(key);
        const bool added = slot.entry == kFree;
        if (added)
            Add(slot, key, std::move(value));
        return {slot.entry, added};
    }

    const V& Value(std::string_view key) const { return entries_[Existing(key)].second; }
    V& Value(std::string_view key) { return entries_[Existing(key)].second; }

    // The value, or the fallback when the key is absent.
    V Lookup(std::string_view key, V fallback = V()) const {
        const std::size_t position = Position(key);
        return position == kNone ? fallback : entries_[position].second;
    }

    const V* Find(std::string_view key) const {
        const std::size_t position = Position(key);
        return position == kNone ? nullptr : &entries_[position].second;
    }
    V* Find(std::string_view key) {
        const std::size_t position = Position(key);
        return position == kNone ? nullptr : &entries_[position].second;
    }

    const std::string& Key(std::size_t position) const { return entries_.at(position).first; }
    const V& ValueAt(std::size_t position) const { return entries_.at(position).second; }
    V& ValueAt(std::size_t position) { return entries_.at(position).second; }

    // Removes a key; later entries move up one place. O(n).
    bool Remove(std::string_view key) {
        const std::size_t position = Position(key);
        if (position == kNone)
            return false;
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(position));
        Rehash(slots_.size());
        return true;
    }

    void Clear() {
        entries_.clear();
        slots_.clear();
    }

    void Reserve(std::size_t count) {
        entries_.reserve(count);
        Grow(count);
    }

    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

  private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    static constexpr std::uint32_t kFree = UINT32_MAX;

    // One place of the open-addressed index: an entry's position and the low
    // half of its key's hash, so most mismatches need no key comparison.
    struct Slot {
        std::uint32_t entry = kFree;
        std::uint32_t hash = 0;
    };

    // The slot that holds the key, or the free slot where it would go. The
    // index is never more than half full, so the walk ends.
    std::size_t Probe(std::string_view key, std::uint64_t hash) const {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t at = static_cast<std::uint32_t>(hash) & mask;; at = (at + 1) & mask) {
            const Slot& slot = slots_[at];
            if (slot.entry == kFree || (slot.hash == static_cast<std::uint32_t>(hash) &&
                                        EqualsCaseBlind(entries_[slot.entry].first, key)))
                return at;
        }
    }

    // The key's slot, or the free slot where it goes, with room for one more entry.
    Slot& SlotFor(std::string_view key) {
        Grow(entries_.size() + 1);
        const std::uint64_t hash = CaseBlindHash(key);
        Slot& slot = slots_[Probe(key, hash)];
        if (slot.entry == kFree)
            slot.hash = static_cast<std::uint32_t>(hash);
        return slot;
    }

    void Add(Slot& slot, std::string_view key, V&& value) {
        slot.entry = static_cast<std::uint32_t>(entries_.size());
        entries_.emplace_back(std::string(key), std::move(value));
    }

    // Room for count entries with the index at most half full.
    void Grow(std::size_t count) {
        if (count * 2 <= slots_.size())
            return;
        std::size_t size = 16;
        while (size < count * 2)
            size *= 2;
        Rehash(size);
    }

    std::size_t Position(std::string_view key) const {
        if (slots_.empty())
            return kNone;
        const Slot& slot = slots_[Probe(key, CaseBlindHash(key))];
        return slot.entry == kFree ? kNone : slot.entry;
    }

    std::size_t Existing(std::string_view key) const {
        const std::size_t position = Position(key);
        if (position == kNone)
            throw MissingKeyError(key);
        return position;
    }

    // Builds the index anew with size slots (a power of two).
    void Rehash(std::size_t size) {
        slots_.assign(size, Slot{});
        const std::size_t mask = size - 1;
        for (std::size_t position = 0; position < entries_.size(); ++position) {
            const auto hash = static_cast<std::uint32_t>(CaseBlindHash(entries_[position].first));
            std::size_t at = hash & mask;
            while (slots_[at].entry != kFree)
                at = (at + 1) & mask;
            slots_[at] = {static_cast<std::uint32_t>(position), hash};
        }
    }

    std::vector<std::pair<std::string, V>> entries_;
    std::vector<Slot> slots_; // empty, or a power of two at least twice the entries
};

using TextDict = OrderedDict<std::string>;

} // namespace kv
