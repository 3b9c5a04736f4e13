#pragma once
// Files that a reader only ever finds whole. A new file is made under a
// temporary name in the folder it goes to and takes its name once it is
// complete, replacing what was there in one step; a file that fails half-way
// is removed, and whatever had the name stays as it was.

#include <filesystem>
#include <stdexcept>
#include <string_view>

namespace kv::standin {

class FileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class FileBeingMade {
  public:
    // Makes an empty file under a fresh temporary name beside path (FileError
    // when the folder takes no new file).
    explicit FileBeingMade(std::filesystem::path path);
    // Removes the file unless it was put in place.
    ~FileBeingMade();
    FileBeingMade(const FileBeingMade&) = delete;
    FileBeingMade& operator=(const FileBeingMade&) = delete;

    const std::filesystem::path& TemporaryPath() const { return temporary_; }
    // Gives the file its name, replacing what had it (FileError when it cannot).
    void PutInPlace();

  private:
    std::filesystem::path path_;
    std::filesystem::path temporary_;
    bool placed_ = false;
};

// Writes bytes as the whole of the file at path, checked to the end: every
// byte written, the file flushed to the disk and closed. A FileError says why
// it failed. A regular file (or none yet) is made as a FileBeingMade; a
// character device (a terminal, /dev/null) is written straight; a folder, a
// pipe or any other kind of file is refused.
void WriteWholeFile(const std::filesystem::path& path, std::string_view bytes);

} // namespace kv::standin
