#pragma once
// One field of one table copy: its name, type code and length from the file's
// field definitions, and its value in the record read last. Callers keep the
// object and read FieldValue()/FieldValInt() again after every record read.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Date.h"

namespace kv {

class MYOBTable;
class ByteSource;

class MYOBField {
  public:
    MYOBField(std::string name, MYOBTable* table);

    std::string FieldName;
    std::int64_t FieldType = 0;   // field type code
    std::int64_t FieldLength = 0; // bytes
    // 0: a NUL-ended text is one value; N > 0: exactly N tab-separated columns.
    std::int64_t MultiLine = 0;
    MYOBTable* ParentTable = nullptr;

    // The decoded value text of the record read last ("" before any read).
    const std::string& FieldValue() const {
        if (Stale())
            Refresh();
        return value_;
    }
    // The integer value for the codes that set one; other codes leave it as it was.
    std::int64_t FieldValInt() const {
        if (Stale())
            Refresh();
        return valInt_;
    }

    // Decodes the field at the file's read position and moves the position past it.
    void Read();
    // The date whose Julian day number is FieldValInt(), at the current time of day.
    Date MYOBDate() const;
    std::shared_ptr<MYOBField> clone() const;

    // Two upper-case hexadecimal digits a byte, separated by single blanks.
    static std::string StringToHex(std::string_view bytes);
    // The first n characters of s, or s padded on the left with pad to n characters.
    static std::string padl(std::string_view s, std::int64_t n, std::string_view pad);
    static std::string Replicate(std::string_view s, std::int64_t n);

  private:
    friend class MYOBTable;

    // Decodes the bytes at offset into value_/valInt_; answers the bytes consumed.
    std::int64_t DecodeAt(const ByteSource& bytes, std::int64_t offset) const;
    std::int64_t DecodeFlags(const ByteSource& bytes, std::int64_t offset) const;
    // Bytes this field takes in the record whose copy of it starts at offset.
    std::int64_t ConsumedWidth(const ByteSource& bytes, std::int64_t offset) const;
    bool Stale() const { return ownerReads_ && shownRead_ != *ownerReads_; }
    void Refresh() const;

    mutable std::string value_;
    mutable std::int64_t valInt_ = 0;
    // Index in the owning table copy's Fields; -1 for a field no record fills.
    std::int64_t index_ = -1;
    // The table copy whose reads fill this field (decoded on first look), and
    // the read of it that value_ shows.
    MYOBTable* owner_ = nullptr;
    const std::uint64_t* ownerReads_ = nullptr; // the owner's count of reads
    mutable std::uint64_t shownRead_ = 0;
};

} // namespace kv
