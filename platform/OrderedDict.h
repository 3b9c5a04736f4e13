#pragma once
// The one dictionary of the program: text keys compared without regard to
// letter case, entries kept in insertion order, key and value by position in O(1).

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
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

    bool HasKey(std::string_view key) const { return index_.count(FoldCase(key)) != 0; }

    // Sets the value; a key already present keeps its position and its first spelling.
    void Set(std::string_view key, V value) {
        auto [it, inserted] = index_.try_emplace(FoldCase(key), entries_.size());
        if (inserted)
            entries_.emplace_back(std::string(key), std::move(value));
        else
            entries_[it->second].second = std::move(value);
    }

    const V& Value(std::string_view key) const { return entries_[Position(key)].second; }
    V& Value(std::string_view key) { return entries_[Position(key)].second; }

    // The value, or the fallback when the key is absent.
    V Lookup(std::string_view key, V fallback = V()) const {
        auto it = index_.find(FoldCase(key));
        return it == index_.end() ? fallback : entries_[it->second].second;
    }

    const V* Find(std::string_view key) const {
        auto it = index_.find(FoldCase(key));
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    V* Find(std::string_view key) {
        auto it = index_.find(FoldCase(key));
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }

    const std::string& Key(std::size_t position) const { return entries_.at(position).first; }
    const V& ValueAt(std::size_t position) const { return entries_.at(position).second; }
    V& ValueAt(std::size_t position) { return entries_.at(position).second; }

    // Removes a key; later entries move up one place. O(n).
    bool Remove(std::string_view key) {
        auto it = index_.find(FoldCase(key));
        if (it == index_.end())
            return false;
        std::size_t position = it->second;
        index_.erase(it);
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(position));
        for (auto& slot : index_)
            if (slot.second > position)
                --slot.second;
        return true;
    }

    void Clear() {
        entries_.clear();
        index_.clear();
    }

    void Reserve(std::size_t count) {
        entries_.reserve(count);
        index_.reserve(count);
    }

    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

  private:
    std::size_t Position(std::string_view key) const {
        auto it = index_.find(FoldCase(key));
        if (it == index_.end())
            throw MissingKeyError(key);
        return it->second;
    }

    std::vector<std::pair<std::string, V>> entries_;
    std::unordered_map<std::string, std::size_t> index_;
};

using TextDict = OrderedDict<std::string>;

} // namespace kv
