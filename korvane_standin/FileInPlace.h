#pragma once
// Files that a reader only ever finds whole, written through no link. A new
// file is made under a temporary name in the folder it goes to, readable by
// its owner only while it is made, and takes its name once it is complete,
// replacing what was there in one step; a file that fails half-way is
// removed, and whatever had the name stays as it was.

#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <sys/stat.h>

namespace kv::standin {

class FileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class FileBeingMade {
  public:
    // Makes an empty file of mode 0600 under a fresh temporary name beside
    // path, never through a link; tries a bounded number of names (FileError
    // when the folder takes no new file).
    explicit FileBeingMade(std::filesystem::path path);
    // Removes the file unless it was put in place.
    ~FileBeingMade();
    FileBeingMade(const FileBeingMade&) = delete;
    FileBeingMade& operator=(const FileBeingMade&) = delete;

    const std::filesystem::path& TemporaryPath() const { return temporary_; }
    // The file, open for reading and writing until it is put in place or goes.
    int Descriptor() const { return descriptor_; }
    // Gives the file its name, replacing what had it (FileError when it
    // cannot). It takes the mode of a file it replaces (and its owner, where
    // the user may give files away); a file new at that name gets 0666 less
    // the umask. Closes the descriptor first, which drops the locks this
    // process holds on the file: whatever else opened it (SQLite) must have
    // closed it by then.
    void PutInPlace();

  private:
    std::filesystem::path path_;
    std::filesystem::path temporary_;
    int descriptor_ = -1;
    bool placed_ = false;
};

// Writes bytes as the whole of the file at path, checked to the end: every
// byte written, the file flushed to the disk and closed. A FileError says why
// it failed. A regular file (or none yet) is made as a FileBeingMade, but one
// with other names (hard links) is written over in place, so that every name
// keeps it; a character device (a terminal, /dev/null) is written straight;
// a link, a folder, a pipe or any other kind of file is refused.
void WriteWholeFile(const std::filesystem::path& path, std::string_view bytes);

} // namespace kv::standin
