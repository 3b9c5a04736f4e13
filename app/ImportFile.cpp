#include "app/ImportFile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace kv {

namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101ULL;

// Whether one of the eight bytes of word is a TAB, CR or LF: a byte equal to c
// makes its (word ^ c) byte zero, which the zero-byte test finds.
bool HoldsSeparator(std::uint64_t word) {
    auto hasZeroByte = [](std::uint64_t v) { return (v - kOnes) & ~v & (kOnes << 7); };
    return hasZeroByte(word ^ (kOnes * '\t')) | hasZeroByte(word ^ (kOnes * '\r')) |
           hasZeroByte(word ^ (kOnes * '\n'));
}

void BlankEach(std::string::iterator first, std::string::iterator last) {
    std::replace_if(
        first, last, [](char c) { return c == '\t' || c == '\r' || c == '\n'; }, ' ');
}

// TAB, CR and LF become blanks. Cells hardly ever hold one: eight bytes are
// looked at together, and only a group that holds one byte by byte.
void BlankSeparators(std::string::iterator first, std::string::iterator last) {
    for (; last - first >= 8; first += 8) {
        std::uint64_t word;
        std::memcpy(&word, &*first, sizeof word);
        if (HoldsSeparator(word))
            BlankEach(first, first + 8);
    }
    BlankEach(first, last);
}

// The cells, cleaned, with a TAB between them, added to row.
void AppendRow(std::string& row, const std::vector<std::string>& cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i)
            row += '\t';
        const std::size_t start = row.size();
        row += cells[i];
        BlankSeparators(row.begin() + static_cast<std::ptrdiff_t>(start), row.end());
    }
}

// Rows go to the disk in large pieces: a step writes up to millions of them.
constexpr std::size_t kWriteBuffer = 1 << 18;

} // namespace

std::string ImportCell(std::string text) {
    BlankSeparators(text.begin(), text.end());
    return text;
}

std::string ImportRow(const std::vector<std::string>& cells) {
    std::string row;
    AppendRow(row, cells);
    return row;
}

ImportFile::ImportFile(std::string baseName, std::string path)
    : baseName_(std::move(baseName)), path_(std::move(path)),
      buffer_(std::make_unique<char[]>(kWriteBuffer)) {
    out_.rdbuf()->pubsetbuf(buffer_.get(), kWriteBuffer);
    out_.open(path_, std::ios::binary | std::ios::trunc);
}

void ImportFile::WriteRow(const std::vector<std::string>& cells) {
    line_.clear(); // keeps its room for the next row
    AppendRow(line_, cells);
    line_ += '\n';
    out_.write(line_.data(), static_cast<std::streamsize>(line_.size()));
}

void ImportFile::WriteLine(const std::string& line) {
    out_ << line << '\n';
}

void ImportFile::Close() {
    if (out_.is_open())
        out_.close();
}

} // namespace kv
