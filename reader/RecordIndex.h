#pragma once
// A table copy's record list: record-ID text to data position, in the order of
// the index walk, a later record with the same ID text replacing the earlier
// position. Record IDs are nearly always plain decimal numbers, rising with the
// index order; those lists are kept as 8 bytes a record (ID and position) and
// searched by halving. Lists whose IDs fall out of order get a hash index, and
// lists with other ID texts fall back to the ordered dictionary.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/OrderedDict.h"

namespace kv {

class RecordIndex {
  public:
    RecordIndex();
    ~RecordIndex();
    RecordIndex(const RecordIndex&) = delete;
    RecordIndex& operator=(const RecordIndex&) = delete;

    // Adds key with the data position, or gives an existing key the new position.
    void Set(std::string_view key, std::int64_t dataPosition);
    // The same for the key that is the decimal text of id.
    void SetID(std::uint32_t id, std::int64_t dataPosition);

    std::size_t Count() const;
    bool HasKey(std::string_view key) const;
    // The data position under key; nothing when the key is absent.
    std::optional<std::int64_t> Find(std::string_view key) const;
    std::optional<std::int64_t> FindID(std::int64_t id) const;
    // The data position under key; kv::MissingKeyError when absent.
    std::int64_t Value(std::string_view key) const;
    // Key and data position by position 0 .. Count() - 1 (std::out_of_range outside).
    std::string Key(std::size_t position) const;
    std::int64_t ValueAt(std::size_t position) const;

    // Bytes held, for the memory budget of large files.
    std::size_t MemoryBytes() const;

  private:
    class Numeric;
    std::unique_ptr<Numeric> numeric_;                 // while every key is a plain number
    std::unique_ptr<OrderedDict<std::int64_t>> texts_; // after the first other key
};

} // namespace kv
