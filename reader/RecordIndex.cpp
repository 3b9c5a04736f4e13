#include "reader/RecordIndex.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdlib>
#include <limits>
#include <new>
#include <stdexcept>
#include <sys/mman.h>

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
// double from 1,024 entries up to 2 MB, which the kernel may back with one
// large page. While the IDs rise, a look-up halves the list; the first ID out
// of order builds an open-addressing hash of positions, kept from then on.
class RecordIndex::Numeric {
  public:
    struct Entry {
        std::uint32_t id;
        std::uint32_t dataPosition;
    };

    std::size_t Count() const { return count_; }
    const Entry& At(std::size_t position) const {
        auto [chunk, offset] = Locate(position);
        return chunks_[chunk][offset];
    }

    std::optional<std::size_t> PositionOf(std::uint32_t id) const {
        if (!hash_.empty()) {
            for (std::size_t slot = Hash(id) & mask_; hash_[slot] != 0; slot = (slot + 1) & mask_)
                if (At(hash_[slot] - 1).id == id)
                    return hash_[slot] - 1;
            return std::nullopt;
        }
        if (count_ == 0 || id < At(0).id || id > At(count_ - 1).id)
            return std::nullopt;
        // Rising IDs are at least one apart: the ID lies no further from the
        // first (or last) entry than their IDs do, and where the IDs have no
        // gaps, exactly that far. Halve [low, high) between those bounds.
        const std::size_t fromFirst = id - At(0).id, fromLast = At(count_ - 1).id - id;
        std::size_t low = count_ - 1 - std::min<std::size_t>(fromLast, count_ - 1);
        std::size_t high = std::min<std::size_t>(fromFirst, count_ - 1) + 1;
        if (At(high - 1).id == id)
            return high - 1;
        while (low < high) {
            std::size_t middle = low + (high - low) / 2;
            if (At(middle).id < id)
                low = middle + 1;
            else
                high = middle;
        }
        if (low < count_ && At(low).id == id)
            return low;
        return std::nullopt;
    }

    void Set(std::uint32_t id, std::uint32_t dataPosition) {
        bool rising = hash_.empty() && (count_ == 0 || At(count_ - 1).id < id);
        if (!rising) {
            if (auto position = PositionOf(id)) {
                EntryAt(*position).dataPosition = dataPosition;
                return;
            }
        }
        Append(Entry{id, dataPosition});
        if (!rising)
            AddToHash(count_ - 1);
    }

    std::size_t MemoryBytes() const {
        std::size_t bytes = chunks_.capacity() * sizeof(chunks_[0]);
        for (std::size_t chunk = 0; chunk < chunks_.size(); ++chunk)
            bytes += ChunkSize(chunk) * sizeof(Entry);
        return bytes + hash_.capacity() * sizeof(std::uint32_t);
    }

  private:
    static constexpr std::size_t kFirstChunk = 1024;
    static constexpr std::size_t kLargeChunk = 2u << 20; // bytes: one large page
    static constexpr std::size_t kMaxChunk = kLargeChunk / sizeof(Entry);
    static constexpr std::size_t kGrowingChunks = 8; // 1,024 .. 131,072 entries
    static constexpr std::size_t kGrowingEntries = kFirstChunk * ((1u << kGrowingChunks) - 1);
    static_assert(kFirstChunk << kGrowingChunks == kMaxChunk);

    struct FreeChunk {
        void operator()(Entry* chunk) const { std::free(chunk); }
    };
    using Chunk = std::unique_ptr<Entry[], FreeChunk>;

    static std::size_t ChunkSize(std::size_t chunk) {
        return chunk < kGrowingChunks ? kFirstChunk << chunk : kMaxChunk;
    }
    static std::pair<std::size_t, std::size_t> Locate(std::size_t position) {
        if (position >= kGrowingEntries) {
            std::size_t past = position - kGrowingEntries;
            return {kGrowingChunks + past / kMaxChunk, past % kMaxChunk};
        }
        std::size_t chunk =
            static_cast<std::size_t>(std::bit_width(position / kFirstChunk + 1)) - 1;
        return {chunk, position - kFirstChunk * ((std::size_t{1} << chunk) - 1)};
    }
    static Chunk NewChunk(std::size_t entries) {
        std::size_t bytes = entries * sizeof(Entry);
        void* memory =
            bytes == kLargeChunk ? std::aligned_alloc(kLargeChunk, bytes) : std::malloc(bytes);
        if (!memory)
            throw std::bad_alloc();
        if (bytes == kLargeChunk)
            ::madvise(memory, bytes, MADV_HUGEPAGE);
        return Chunk(static_cast<Entry*>(memory));
    }

    Entry& EntryAt(std::size_t position) {
        auto [chunk, offset] = Locate(position);
        return chunks_[chunk][offset];
    }

    void Append(Entry entry) {
        auto [chunk, offset] = Locate(count_);
        if (chunk == chunks_.size())
            chunks_.push_back(NewChunk(ChunkSize(chunk)));
        chunks_[chunk][offset] = entry;
        ++count_;
    }

    // Adds the entry at position to the hash, building the hash on first use.
    void AddToHash(std::size_t position) {
        if (hash_.empty() || (count_ + 1) * 4 > hash_.size() * 3) {
            std::size_t size = 64;
            while (size * 3 < (count_ + 1) * 4 * 2)
                size *= 2;
            hash_.assign(size, 0);
            mask_ = size - 1;
            for (std::size_t i = 0; i < count_; ++i)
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

    std::vector<Chunk> chunks_;
    std::size_t count_ = 0;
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
    for (const auto& [key, value] : *texts_)
        bytes += sizeof(key) + sizeof(value) + key.capacity() + 48; // entry and its hash node
    return bytes;
}

} // namespace kv
