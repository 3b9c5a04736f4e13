#pragma once
// The FAFA list: every FAFA mark of the MYOB file (two consecutive bytes
// 0xFA; marks overlap) with its number, offset and distance from the mark
// before. A file can hold hundreds of thousands of marks, so the list keeps
// the offsets only and makes each row's texts when they are shown.

#include <cstdint>
#include <string>
#include <vector>

#include "inspector/view/PeekRows.h"

namespace kv {
class MYOBFile;
}

namespace kv::inspector {

class FafaMarks : public PeekRows {
  public:
    // Scans the bytes from offset 0 up to the length the file announces, but
    // never past the file's real end.
    static FafaMarks Scan(const MYOBFile& file);
    // The same over bytes already in hand.
    static FafaMarks ScanBytes(std::string_view bytes);

    std::size_t RowCount() const override { return offsets_.size(); }
    // Columns: the mark's number (from 1), its offset as eight hexadecimal
    // digits and in decimal, the distance from the end of the mark before.
    std::string Cell(std::size_t row, int column) const override;

    std::int64_t Offset(std::size_t row) const { return offsets_.at(row); }
    // Bytes from the end of the previous mark (from offset 0 for the first)
    // to the end of this one.
    std::int64_t Distance(std::size_t row) const;

  private:
    // Offsets fit 32 bits: the file's own byte-count is a 32-bit value.
    std::vector<std::uint32_t> offsets_;
};

// "12 fafa blocks"
std::string FafaLabel(std::size_t count);

} // namespace kv::inspector
