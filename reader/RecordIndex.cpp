#include "reader/RecordIndex.h"

#include "platform/ChunkedList.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <stdexcept>

namespace kv {

namespace {

// The record ID of a plain decimal key ("0" or digits without a leading zero,
// at most 4294967295); nothing for any other text.
std::optional<std::uint32_t> PlainNumber(std::string_view key) {
    if (key.empty() || key.size() > 10 || (key.size() > 1 && key.front() == '0'))
        return std::nullopt;
    std::uint64_t value = 0;
    auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), value);
    if (error != std::errc() || end != key.data() + key.size() ||
        value > std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

std::uint32_t Hash(std::uint32_t id) {
    std::uint64_t h = id * 0x9E3779B97F4A7C15ull;
    return static_cast<std::uint32_t>(h >> 32);
}

} // namespace

// Keys that are all plain numbers: (ID, data position) pairs in insertion order,
// in chunks so that a long list never needs a copy as it grows: the chunks
// double from 1,024 entries up to a large page. While the IDs rise, a look-up halves the list; the
// first ID out of order builds an open-addressing hash of positions, kept from then on.
class RecordIndex::Numeric {
  public:
    struct Entry {
        std::uint32_t id;
        std::uint32_t dataPosition;
    };

    std::size_t Count() const { return entries_.size(); }
    const Entry& At(std::size_t position) const { return entries_[position]; }

    std::optional<std::size_t> PositionOf(std::uint32_t id) const {
        if (!hash_.empty()) {
            for (std::size_t slot = Hash(id) & mask_; hash_[slot] != 0; slot = (slot + 1) & mask_)
                if (At(hash_[slot] - 1).id == id)
                    return hash_[slot] - 1;
            return std::nullopt;
        }
        const std::size_t count = entries_.size();
        if (count == 0 || id < At(0).id || id > At(count - 1).id)
            return std::nullopt;
        // Rising IDs are at least one apart: the ID lies no further from the
        // first (or last) entry than their IDs do, and where the IDs have no
        // gaps, exactly that far. Halve [low, high) between those bounds.
        const std::size_t fromFirst = id - At(0).id, fromLast = At(count - 1).id - id;
        std::size_t low = count - 1 - std::min<std::size_t>(fromLast, count - 1);
        std::size_t high = std::min<std::size_t>(fromFirst, count - 1) + 1;
        if (At(high - 1).id == id)
            return high - 1;
        while (low < high) {
            std::size_t middle = low + (high - low) / 2;
            if (At(middle).id < id)
                low = middle + 1;
            else
                high = middle;
        }
        if (low < count && At(low).id == id)
            return low;
        return std::nullopt;
    }

    void Set(std::uint32_t id, std::uint32_t dataPosition) {
        bool rising = hash_.empty() && (entries_.empty() || At(entries_.size() - 1).id < id);
        if (!rising) {
            if (auto position = PositionOf(id)) {
                entries_[*position].dataPosition = dataPosition;
                return;
            }
        }
        entries_.emplace_back(Entry{id, dataPosition});
        if (!rising)
            AddToHash(entries_.size() - 1);
    }

    std::size_t MemoryBytes() const {
        return entries_.MemoryBytes() + hash_.capacity() * sizeof(std::uint32_t);
    }

  private:
    // Adds the entry at position to the hash, building the hash on first use.
    void AddToHash(std::size_t position) {
        const std::size_t count = entries_.size();
        if (hash_.empty() || (count + 1) * 4 > hash_.size() * 3) {
            std::size_t size = 64;
            while (size * 3 < (count + 1) * 4 * 2)
                size *= 2;
            hash_.assign(size, 0);
            mask_ = size - 1;
            for (std::size_t i = 0; i < count; ++i)
                Place(i);
            return;
        }
        Place(position);
    }

    void Place(std::size_t position) {
        std::size_t slot = Hash(At(position).id) & mask_;
        while (hash_[slot] != 0)
            slot = (slot + 1) & mask_;
        hash_[slot] = static_cast<std::uint32_t>(position + 1);
    }

    ChunkedList<Entry, 1024> entries_;
    std::vector<std::uint32_t> hash_; // position + 1 per slot; 0 is free
    std::size_t mask_ = 0;
};

RecordIndex::RecordIndex() : numeric_(std::make_unique<Numeric>()) {}
RecordIndex::~RecordIndex() = default;

void RecordIndex::Set(std::string_view key, std::int64_t dataPosition) {
    if (numeric_) {
        auto id = PlainNumber(key);
        bool fits = dataPosition >= 0 && dataPosition <= std::numeric_limits<std::uint32_t>::max();
        if (id && fits) {
            numeric_->Set(*id, static_cast<std::uint32_t>(dataPosition));
            return;
        }
        // The first key that is not a plain number: move to the dictionary.
        texts_ = std::make_unique<OrderedDict<std::int64_t>>();
        texts_->Reserve(numeric_->Count() + 1);
        for (std::size_t i = 0; i < numeric_->Count(); ++i)
            texts_->Set(std::to_string(numeric_->At(i).id), numeric_->At(i).dataPosition);
        numeric_.reset();
    }
    texts_->Set(key, dataPosition);
}

void RecordIndex::SetID(std::uint32_t id, std::int64_t dataPosition) {
    if (numeric_ && dataPosition >= 0 && dataPosition <= std::numeric_limits<std::uint32_t>::max())
        numeric_->Set(id, static_cast<std::uint32_t>(dataPosition));
    else
        Set(std::to_string(id), dataPosition);
}

std::size_t RecordIndex::Count() const {
    return numeric_ ? numeric_->Count() : texts_->Count();
}

bool RecordIndex::HasKey(std::string_view key) const {
    return Find(key).has_value();
}

std::optional<std::int64_t> RecordIndex::Find(std::string_view key) const {
    if (!numeric_) {
        const std::int64_t* value = texts_->Find(key);
        return value ? std::optional<std::int64_t>(*value) : std::nullopt;
    }
    auto id = PlainNumber(key);
    if (!id)
        return std::nullopt;
    auto position = numeric_->PositionOf(*id);
    if (!position)
        return std::nullopt;
    return numeric_->At(*position).dataPosition;
}

std::optional<std::int64_t> RecordIndex::FindID(std::int64_t id) const {
    if (numeric_ && id >= 0 && id <= std::numeric_limits<std::uint32_t>::max()) {
        auto position = numeric_->PositionOf(static_cast<std::uint32_t>(id));
        if (!position)
            return std::nullopt;
        return numeric_->At(*position).dataPosition;
    }
    return Find(std::to_string(id));
}

std::int64_t RecordIndex::Value(std::string_view key) const {
    auto value = Find(key);
    if (!value)
        throw MissingKeyError(key);
    return *value;
}

std::string RecordIndex::Key(std::size_t position) const {
    if (!numeric_)
        return texts_->Key(position);
    if (position >= numeric_->Count())
        throw std::out_of_range("record list position");
    return std::to_string(numeric_->At(position).id);
}

std::int64_t RecordIndex::ValueAt(std::size_t position) const {
    if (!numeric_)
        return texts_->ValueAt(position);
    if (position >= numeric_->Count())
        throw std::out_of_range("record list position");
    return numeric_->At(position).dataPosition;
}

std::size_t RecordIndex::MemoryBytes() const {
    if (numeric_)
        return sizeof(*this) + sizeof(Numeric) + numeric_->MemoryBytes();
    std::size_t bytes = sizeof(*this);
    // Each entry, its text, and its index slot (slots at most three quarters full).
    for (const auto& entry : *texts_)
        bytes += sizeof(entry) + entry.first.capacity() + 6;
    return bytes;
}

} // namespace kv
