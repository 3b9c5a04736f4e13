#include "app/ImportFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>

#include "app/ImportFileFolder.h"

namespace kv {

namespace {

// TAB, CR and LF become blanks; every other byte stays.
char Cleaned(char c) {
    return c == '\t' || c == '\r' || c == '\n' ? ' ' : c;
}

// The cells, cleaned, with a TAB between them, added to row: one pass that
// copies and cleans, into room made once.
void AppendRow(std::string& row, const std::vector<std::string>& cells) {
    if (cells.empty())
        return;
    std::size_t length = cells.size() - 1;
    for (const std::string& cell : cells)
        length += cell.size();
    const std::size_t start = row.size();
    row.resize(start + length);
    char* out = row.data() + start;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i)
            *out++ = '\t';
        out = std::transform(cells[i].begin(), cells[i].end(), out, Cleaned);
    }
}

// Rows go to the disk in large pieces: a step writes up to millions of them.
constexpr std::size_t kWriteBuffer = 1 << 18;

} // namespace

std::string ImportCell(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), Cleaned);
    return text;
}

std::string ImportRow(const std::vector<std::string>& cells) {
    std::string row;
    AppendRow(row, cells);
    return row;
}

ImportFile::ImportFile(std::string baseName, std::string path, Descriptor file,
                       ImportFileFolder* folder)
    : baseName_(std::move(baseName)), path_(std::move(path)), folder_(folder),
      exceptionsAtMaking_(std::uncaught_exceptions()), buffer_(std::move(file), kWriteBuffer),
      out_(&buffer_) {}

ImportFile::~ImportFile() {
    Close();
    if (folder_ && std::uncaught_exceptions() > exceptionsAtMaking_)
        folder_->RemoveFile(std::filesystem::path(path_).filename().string());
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

std::string ImportFile::WriteFailure() const {
    // Nothing written and no error: the file was never open to write to.
    return std::strerror(buffer_.Error() != 0 ? buffer_.Error() : EBADF);
}

void ImportFile::Close() {
    if (!buffer_.IsOpen())
        return;
    out_.flush();
    if (!buffer_.Close())
        out_.setstate(std::ios::badbit);
}

} // namespace kv
