#pragma once
// The one dictionary of the program: text keys compared without regard to
// letter case, entries kept in insertion order, key and value by position in
// O(1). An entry costs its key and value and 6 to 11 bytes more, so the run's
// indexes of a million cards or items stay small.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "platform/CaseBlindIndex.h"
#include "platform/ChunkedList.h"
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

    bool HasKey(std::string_view key) const { return index_.Find(key, KeyAt()).has_value(); }

    // Sets the value; a key already present keeps its position and its first spelling.
    void Set(std::string_view key, V value) {
        const std::uint64_t hash = HashCaseBlind(key);
        if (const auto position = index_.Find(hash, key, KeyAt()))
            entries_[*position].second = std::move(value);
        else
            Append(hash, key, std::move(value));
    }

    // Adds the key with the value when absent. Answers the key's position and
    // whether it was added: one look-up where Find and Set would take two.
    std::pair<std::size_t, bool> TryAdd(std::string_view key, V value) {
        const std::uint64_t hash = HashCaseBlind(key);
        if (const auto position = index_.Find(hash, key, KeyAt()))
            return {*position, false};
        Append(hash, key, std::move(value));
        return {entries_.size() - 1, true};
    }

    const V& Value(std::string_view key) const { return entries_[Position(key)].second; }
    V& Value(std::string_view key) { return entries_[Position(key)].second; }

    // The value, or the fallback when the key is absent.
    V Lookup(std::string_view key, V fallback = V()) const {
        const V* value = Find(key);
        return value ? *value : fallback;
    }

    const V* Find(std::string_view key) const {
        const auto position = index_.Find(key, KeyAt());
        return position ? &entries_[*position].second : nullptr;
    }
    V* Find(std::string_view key) {
        const auto position = index_.Find(key, KeyAt());
        return position ? &entries_[*position].second : nullptr;
    }

    const std::string& Key(std::size_t position) const { return entries_.at(position).first; }
    const V& ValueAt(std::size_t position) const { return entries_.at(position).second; }
    V& ValueAt(std::size_t position) { return entries_.at(position).second; }

    // Removes a key; later entries move up one place. O(n).
    bool Remove(std::string_view key) {
        const auto position = index_.Find(key, KeyAt());
        if (!position)
            return false;
        entries_.erase(*position);
        index_.Reindex(entries_.size(), KeyAt());
        return true;
    }

    void Clear() {
        entries_.clear();
        index_.Clear();
    }

    void Reserve(std::size_t count) { index_.Reserve(count, KeyAt()); }

    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

  private:
    void Append(std::uint64_t hash, std::string_view key, V&& value) {
        entries_.emplace_back(std::string(key), std::move(value));
        try {
            index_.Add(hash, KeyAt());
        } catch (...) {
            entries_.pop_back();
            throw;
        }
    }

    auto KeyAt() const {
        return
            [this](std::size_t position) -> std::string_view { return entries_[position].first; };
    }

    std::size_t Position(std::string_view key) const {
        const auto position = index_.Find(key, KeyAt());
        if (!position)
            throw MissingKeyError(key);
        return *position;
    }

    ChunkedList<std::pair<std::string, V>> entries_;
    CaseBlindIndex index_; // positions in entries_ by key
};

using TextDict = OrderedDict<std::string>;

} // namespace kv
