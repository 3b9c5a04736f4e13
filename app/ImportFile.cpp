#include "app/ImportFile.h"

#include <algorithm>

namespace kv {

namespace {

void BlankSeparators(std::string::iterator first, std::string::iterator last) {
    std::replace_if(
        first, last, [](char c) { return c == '\t' || c == '\r' || c == '\n'; }, ' ');
}

} // namespace

std::string ImportCell(std::string text) {
    BlankSeparators(text.begin(), text.end());
    return text;
}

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
        BlankSeparators(row.begin() + static_cast<std::ptrdiff_t>(start), row.end());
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
    out_ << line << '\n';
}

void ImportFile::Close() {
    if (out_.is_open())
        out_.close();
}

} // namespace kv
