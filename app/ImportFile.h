#pragma once
// What a step hands Korvane to import: an import file beside the MYOB file,
// written row by row (UTF-8, "\n" line ends), or a one-line text imported
// without a file. Both clean their cells the same way, here and nowhere else.

#include <ostream>
#include <string>
#include <vector>

#include "platform/SafeFiles.h"

namespace kv {

// A cell as every import holds it: its TAB, CR and LF turned into blanks.
std::string ImportCell(std::string text);
// Cells joined by TABs, each cell cleaned as ImportCell does; no line end.
std::string ImportRow(const std::vector<std::string>& cells);

class ImportFileFolder;

// One import file. App::makeFile makes it in the run's import folder;
// App::KorvaneImport and App::deleteFile find it by its path.
class ImportFile {
  public:
    // Writes to file, already made at path. When a step fails with an error
    // while the file is open, the file goes from the folder: nobody imports it.
    ImportFile(std::string baseName, std::string path, Descriptor file,
               ImportFileFolder* folder = nullptr);
    ~ImportFile();
    ImportFile(const ImportFile&) = delete;
    ImportFile& operator=(const ImportFile&) = delete;

    bool IsOpen() const { return buffer_.IsOpen() && out_.good(); }
    // The name the step gives it ("KVChoat"), which the run log shows.
    const std::string& BaseName() const { return baseName_; }
    const std::string& Path() const { return path_; }

    void WriteRow(const std::vector<std::string>& cells);
    // A line written as it is (a header already in tab form).
    void WriteLine(const std::string& line);
    void Close();
    // Whether every row reached the file: false once a write failed (a full
    // disk shows when Close empties the buffer), so that no shortened file
    // passes for the whole one.
    bool Written() const { return !out_.fail(); }
    // Why it is not whole, as the system says it ("No space left on device").
    std::string WriteFailure() const;

  private:
    std::string baseName_;
    std::string path_;
    ImportFileFolder* folder_;
    int exceptionsAtMaking_;
    DescriptorOutBuf buffer_;
    std::ostream out_;
    std::string line_; // the row being written
};

// A one-line text imported as data, without a file (the StockAdj and Misc
// product texts).
struct OneLineText {
    std::vector<std::string> cells;

    // What Korvane gets and the run log names.
    std::string Data() const { return ImportRow(cells); }
};

} // namespace kv
