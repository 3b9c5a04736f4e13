#include "korvane_standin/CodeSet.h"

#include "korvane_standin/NoCase.h"

namespace kv::standin {
namespace {

// Folds the text into folded and answers its hash (FNV-1a, then mixed so the
// low bits choose the slot well); never 0.
std::uint32_t FoldAndHash(std::string_view text, std::string& folded) {
    folded.assign(text);
    std::uint64_t hash = 0xCBF29CE484222325ULL;
    for (char& c : folded) {
        c = NoCaseFolded(c);
        hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001B3ULL;
    }
    hash ^= hash >> 29;
    hash *= 0xBF58476D1CE4E5B9ULL;
    // Not "| 1": the low bits choose the home slot, and a fixed low bit would
    // leave half the slots without a text at home.
    const auto high = static_cast<std::uint32_t>(hash >> 32);
    return high != 0 ? high : 1;
}

std::uint64_t SlotValue(std::uint32_t hash, std::size_t number) {
    return static_cast<std::uint64_t>(hash) << 32 | static_cast<std::uint32_t>(number + 1);
}

std::uint32_t HashOf(std::uint64_t slot) {
    return static_cast<std::uint32_t>(slot >> 32);
}

} // namespace

std::size_t CodeSet::SlotOf(std::string_view folded, std::uint32_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const std::uint64_t held = slots_[slot];
        if (held == 0)
            return slot;
        if (HashOf(held) != hash)
            continue;
        const Entry& entry = entries_[static_cast<std::uint32_t>(held) - 1];
        if (std::string_view(texts_).substr(entry.start, entry.length) == folded)
            return slot;
    }
}

void CodeSet::Grow() {
    std::vector<std::uint64_t> old = std::move(slots_);
    slots_.assign(old.empty() ? 64 : old.size() * 2, 0);
    const std::size_t mask = slots_.size() - 1;
    for (std::uint64_t held : old)
        if (held != 0) {
            std::size_t slot = HashOf(held) & mask;
            while (slots_[slot] != 0)
                slot = (slot + 1) & mask;
            slots_[slot] = held;
        }
}

void CodeSet::Insert(std::string_view text) {
    // At most half full, so a search meets an empty slot soon.
    if (2 * (entries_.size() + 1) > slots_.size())
        Grow();
    const std::uint32_t hash = FoldAndHash(text, folded_);
    const std::size_t slot = SlotOf(folded_, hash);
    if (slots_[slot] != 0)
        return;
    entries_.push_back(
        {static_cast<std::uint32_t>(texts_.size()), static_cast<std::uint32_t>(folded_.size())});
    texts_ += folded_;
    slots_[slot] = SlotValue(hash, entries_.size() - 1);
}

bool CodeSet::Contains(std::string_view text) const {
    if (entries_.empty())
        return false;
    // Nothing leaves the set: a text found once stays found.
    if (!lastFound_.empty() && text == lastFound_)
        return true;
    const std::uint32_t hash = FoldAndHash(text, folded_);
    if (slots_[SlotOf(folded_, hash)] == 0)
        return false;
    lastFound_.assign(text);
    return true;
}

} // namespace kv::standin
