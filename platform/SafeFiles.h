#pragma once
// Files the program writes among a user's own: never through a link, never
// over a file that is not the user's, never into a folder that someone else
// owns. Everything works on opened folders, so a name swapped for a link after
// the check is not followed either.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <sys/types.h>

#include "platform/Descriptor.h"

namespace kv {

// A folder opened to make files in, or the reason it may not be used.
struct FolderToWrite {
    Descriptor folder;
    std::string refusal; // empty when opened
};

// The folder at path: a folder (not a link to one) owned by the user or root.
FolderToWrite OpenFolderToWrite(const std::filesystem::path& path);
// A folder the user chose (the MYOB file's), reached the way the user reached
// it, links in its path and all, then held to the same rule.
FolderToWrite OpenChosenFolderToWrite(const std::filesystem::path& path);
// The folder name inside parent under the same rule, made with mode when
// nothing is there.
FolderToWrite OpenSubfolderToWrite(int parent, const std::string& name, mode_t modeWhenMade);

// Makes name in folder as a new file with mode: nothing when anything, a link
// too, is already there (errno tells what).
Descriptor CreateNewFile(int folder, const std::string& name, mode_t mode);

// Writes the file name in folder whole (see WholeFile.h), replacing nothing
// but a regular file of the user's, by a file of mode less the umask. Answers
// the reason when it was not written (empty when it was).
std::string WriteFileInPlace(int folder, const std::string& name, mode_t mode,
                             const std::function<void(std::ostream&)>& write);

// A stream buffer that writes to a descriptor, in large pieces.
class DescriptorOutBuf : public std::streambuf {
  public:
    // Owns the descriptor: Close closes it.
    DescriptorOutBuf(Descriptor file, std::size_t bufferSize);
    // Writes to a descriptor its owner keeps open.
    DescriptorOutBuf(int file, std::size_t bufferSize);
    bool IsOpen() const { return file_ >= 0; }
    // Writes what is buffered and closes a descriptor it owns; false when any
    // write failed.
    bool Close();
    // The errno of the first write that failed; 0 while none did.
    int Error() const { return error_; }

  protected:
    int_type overflow(int_type c) override;
    int sync() override;

  private:
    bool Flush();

    Descriptor owned_;
    int file_;
    std::unique_ptr<char[]> buffer_;
    std::size_t size_;
    int error_ = 0;
};

} // namespace kv
