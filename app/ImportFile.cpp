#include "app/ImportFile.h"

namespace kv {

ImportFile::ImportFile(const std::string& path)
    : path_(path), out_(path, std::ios::binary | std::ios::trunc) {}

std::string ImportFile::Cell(std::string text) {
    for (char& c : text)
        if (c == '\t' || c == '\r' || c == '\n')
            c = ' ';
    return text;
}

void ImportFile::WriteRow(const std::vector<std::string>& cells) {
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i)
            line += '\t';
        line += Cell(cells[i]);
    }
    WriteLine(line);
}

void ImportFile::WriteLine(const std::string& line) {
    out_ << line << '\n';
}

void ImportFile::Close() {
    if (out_.is_open())
        out_.close();
}

} // namespace kv
