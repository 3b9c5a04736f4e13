#include "app/ImportFile.h"

#include <algorithm>

namespace kv {

std::string ImportRow(const std::vector<std::string>& cells) {
    std::size_t length = cells.size();
    for (const std::string& cell : cells)
        length += cell.size();
    std::string row;
    row.reserve(length);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i)
            row += '\t';
        const std::size_t start = row.size();
        row += cells[i];
        // A cell as every import holds it: TAB, CR and LF become blanks.
        std::replace_if(
            row.begin() + static_cast<std::ptrdiff_t>(start), row.end(),
            [](char c) { return c == '\t' || c == '\r' || c == '\n'; }, ' ');
    }
    return row;
}

ImportFile::ImportFile(std::string baseName, std::string path)
    : baseName_(std::move(baseName)), path_(std::move(path)),
      out_(path_, std::ios::binary | std::ios::trunc) {}

void ImportFile::WriteRow(const std::vector<std::string>& cells) {
    WriteLine(ImportRow(cells));
}

void ImportFile::WriteLine(const std::string& line) {
    out_.write(line.data(), static_cast<std::streamsize>(line.size()));
    out_.put('\n');
}

void ImportFile::Close() {
    if (out_.is_open())
        out_.close();
}

} // namespace kv
