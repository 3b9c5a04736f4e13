#include "app/ImportFile.h"

namespace kv {

namespace {

// A cell as every import holds it: TAB, CR and LF become blanks.
std::string Cell(std::string text) {
    for (char& c : text)
        if (c == '\t' || c == '\r' || c == '\n')
            c = ' ';
    return text;
}

} // namespace

std::string ImportRow(const std::vector<std::string>& cells) {
    std::string row;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i)
            row += '\t';
        row += Cell(cells[i]);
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
