#pragma once
// A file that a reader only ever finds whole, written through no link. A new
// file is made under a temporary name beside the file, private to its owner
// while it is made, written, flushed to the disk, and takes the name once it
// is complete, in one step; a file that fails half-way, or whose writer
// throws, is removed, and whatever had the name stays as it was. Temporary
// names are tried a bounded number of times, a taken one passed over.
//
// What becomes of a file already at the name is the one thing that differs
// between the files the converter makes and those the stand-in writes where a
// request tells it, as Korvane does: see AtTheName.

#include <functional>
#include <ostream>
#include <string>
#include <sys/types.h>

#include "platform/Descriptor.h"

namespace kv {

enum class AtTheName {
    // Only a regular file of the user's is replaced, by a new file of the
    // user's with the mode asked: the converter's own files, never over
    // another's and no more open than their data.
    UsersFileReplaced,
    // Any regular file is kept as the file it is, its content new: its mode,
    // its owner (where the user may give files away) and its other names (a
    // file with hard links is written over in place). A character device (a
    // terminal, /dev/null) is written straight.
    FileKept,
};

enum class WriteFault {
    None,
    CannotLook,          // at what has the name
    NoFreeTemporaryName, // every name tried was taken
    CannotMake,          // the temporary file
    CannotWrite,         // a write, the flush to the disk or the closing failed
    IsALink,
    NotAFile,     // a folder, a pipe or another kind of file the rule does not write
    NotUsersFile, // another user's, under UsersFileReplaced
    CannotOpen,   // the file written over
    ReplacedWhileOpened,
    CannotGiveOwner,
    CannotSetMode,
    CannotName,    // the new file, where nothing had the name
    CannotReplace, // what had the name, by the new file
};

struct WriteOutcome {
    WriteFault fault = WriteFault::None;
    int error = 0; // errno, where the system said why
    bool Written() const { return fault == WriteFault::None; }
};

// How many temporary names are tried: a folder full of taken ones, or a name
// the system reads otherwise than it was made, fails the making instead of
// holding the writer for ever.
inline constexpr int kMostTemporaryNames = 100;

// A new file being made under a temporary name in folder (which must stay
// open while this lives), to take name. Removed unless put in place.
class FileBeingMade {
  public:
    FileBeingMade(int folder, std::string name);
    ~FileBeingMade();
    FileBeingMade(const FileBeingMade&) = delete;
    FileBeingMade& operator=(const FileBeingMade&) = delete;

    // Why no file was made; Written() when one was.
    const WriteOutcome& Made() const { return made_; }
    const std::string& TemporaryName() const { return temporary_; }
    // The file, open for writing until it is put in place.
    int File() const { return file_.Get(); }
    // Gives the file its name under the rule, flushed to the disk and closed
    // first (which drops this process's locks on it: whatever else opened it
    // must have closed it by then). A file new at the name gets newMode less
    // the umask.
    WriteOutcome PutInPlace(AtTheName rule, mode_t newMode);

  private:
    int folder_;
    std::string name_;
    std::string temporary_;
    Descriptor file_;
    WriteOutcome made_;
    bool ours_ = false; // a file of this maker's has the temporary name
};

// Writes what write puts out as the whole of the file name in folder, under
// the rule; a writer that throws leaves no temporary file, and the exception
// goes on.
WriteOutcome WriteWholeFile(int folder, const std::string& name, AtTheName rule, mode_t newMode,
                            const std::function<void(std::ostream&)>& write);

} // namespace kv
