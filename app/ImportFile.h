#pragma once
// One import file being written: tab-separated UTF-8 rows with "\n" line ends.

#include <fstream>
#include <string>
#include <vector>

namespace kv {

class ImportFile {
  public:
    explicit ImportFile(const std::string& path);
    bool IsOpen() const { return out_.is_open() && out_.good(); }
    const std::string& Path() const { return path_; }

    // One row: each cell's TAB, CR and LF become blanks, cells are joined by tabs.
    void WriteRow(const std::vector<std::string>& cells);
    // A line written as it is (a header already in tab form).
    void WriteLine(const std::string& line);
    void Close();

    // A cell as every import file holds it: TAB, CR and LF become blanks.
    static std::string Cell(std::string text);

  private:
    std::string path_;
    std::ofstream out_;
};

} // namespace kv
