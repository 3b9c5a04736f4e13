#pragma once
// Files that a reader only ever finds whole, written through no link, by the
// rules of platform/WholeFile.h: a file already at the path is kept as the
// file it is (its mode, its owner, its other names), as Korvane keeps a file
// it writes where it is told.

#include <filesystem>
#include <stdexcept>
#include <string_view>

#include "platform/Descriptor.h"
#include "platform/WholeFile.h"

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
    FileBeingMade(const FileBeingMade&) = delete;
    FileBeingMade& operator=(const FileBeingMade&) = delete;

    std::filesystem::path TemporaryPath() const;
    // Gives the file its name, replacing what had it (FileError when it
    // cannot, or when a link or something other than a file has the name).
    // It takes the mode of a file it replaces (and its owner, where the user
    // may give files away); a file new at that name gets 0666 less the umask.
    // Closes the file first, which drops the locks this process holds on it:
    // whatever else opened it (SQLite) must have closed it by then.
    void PutInPlace();

  private:
    std::filesystem::path path_;
    Descriptor folder_;
    kv::FileBeingMade file_; // goes before the folder it is made in
};

// Writes bytes as the whole of the file at path, checked to the end: every
// byte written, the file flushed to the disk and closed. A FileError says why
// it failed. A regular file (or none yet) is made as a FileBeingMade, but one
// with other names (hard links) is written over in place, so that every name
// keeps it; a character device (a terminal, /dev/null) is written straight;
// a link, a folder, a pipe or any other kind of file is refused.
void WriteWholeFile(const std::filesystem::path& path, std::string_view bytes);
// The same in folder, an open folder that path leads into: the file is made
// at path's last part in it, and path names it in a FileError.
void WriteWholeFileIn(int folder, const std::filesystem::path& path, std::string_view bytes);

} // namespace kv::standin
