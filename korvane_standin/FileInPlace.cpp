/*
 * Wraps the platform's whole-file writing in path-based calls that throw FileError. Each call
 * first opens the path's folder, then makes or writes the file through that open folder by the
 * path's last part. FileBeingMade keeps the folder open for as long as its temporary file lives.
 * Every WriteOutcome is turned into a message that names the path, or the temporary path when its
 * mode could not be set. A file new at a name gets 0666, narrowed by the umask.
 */
#include "korvane_standin/FileInPlace.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <system_error>

namespace kv::standin {
namespace {

// A file new at its path: 0666 less the umask, as any program makes one.
constexpr mode_t kNewFileMode = 0666;

std::string Because(int error) {
    return std::system_category().message(error);
}

// The folder the file at path goes in, reached as the path reaches it.
Descriptor FolderOf(const std::filesystem::path& path) {
    // A bare name such as out.txt has no parent, so its folder is "."; a/b.txt opens a, relative
    // to the working folder.
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    Descriptor opened(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!opened.IsOpen())
        throw FileError("cannot make a file beside " + path.string() + ": " + Because(errno));
    return opened;
}

// Throws a FileError saying why the file at path, made under temporary, was
// not written; nothing when it was.
void ThrowUnlessWritten(const WriteOutcome& outcome, const std::filesystem::path& path,
                        const std::filesystem::path& temporary) {
    const std::string at = path.string();
    switch (outcome.fault) {
    case WriteFault::None:
        return;
    case WriteFault::CannotLook:
        throw FileError("cannot look at " + at + ": " + Because(outcome.error));
    case WriteFault::NoFreeTemporaryName:
        throw FileError("no free temporary name beside " + at + " after " +
                        std::to_string(kMostTemporaryNames) + " tries");
    case WriteFault::CannotMake:
        throw FileError("cannot make a file beside " + at + ": " + Because(outcome.error));
    case WriteFault::CannotWrite:
        throw FileError("cannot write " + at + ": " + Because(outcome.error));
    case WriteFault::IsALink:
        throw FileError("a link is at " + at + "; nothing is written through a link");
    case WriteFault::NotAFile:
    case WriteFault::NotUsersFile:
        throw FileError("not a file to write to: " + at);
    case WriteFault::CannotOpen:
        throw FileError("cannot open " + at + ": " + Because(outcome.error));
    case WriteFault::ReplacedWhileOpened:
        throw FileError(at + " was replaced while it was opened");
    case WriteFault::CannotGiveOwner:
        throw FileError("cannot give the owner of " + at + ": " + Because(outcome.error));
    // Only this message names the temporary path; callers that have no temporary file pass an
    // empty one.
    case WriteFault::CannotSetMode:
        throw FileError("cannot set the mode of " + temporary.string() + ": " +
                        Because(outcome.error));
    case WriteFault::CannotName:
    case WriteFault::CannotReplace:
        throw FileError("cannot put the new file in place at " + at + ": " +
                        Because(outcome.error));
    }
}

} // namespace

// Builds path_, then folder_ from it, then the temporary file inside that folder, in declaration
// order. A failed make throws from the body after file_ exists, so file_ and folder_ are both
// destroyed on the way out.
FileBeingMade::FileBeingMade(std::filesystem::path path)
    : path_(std::move(path)), folder_(FolderOf(path_)),
      file_(folder_.Get(), path_.filename().string()) {
    ThrowUnlessWritten(file_.Made(), path_, {});
}

// Joins the temporary name to the path's own folder text, so the result is relative when path is.
std::filesystem::path FileBeingMade::TemporaryPath() const {
    return path_.parent_path() / file_.TemporaryName();
}

void FileBeingMade::PutInPlace() {
    ThrowUnlessWritten(file_.PutInPlace(AtTheName::FileKept, kNewFileMode), path_, TemporaryPath());
}

// The Descriptor from FolderOf is a temporary, so it lives until the write returns.
void WriteWholeFile(const std::filesystem::path& path, std::string_view bytes) {
    WriteWholeFileIn(FolderOf(path).Get(), path, bytes);
}

void WriteWholeFileIn(int folder, const std::filesystem::path& path, std::string_view bytes) {
    // Only the last part of path is used inside folder; the whole path appears only in a
    // FileError.
    ThrowUnlessWritten(WriteWholeFile(folder, path.filename().string(), AtTheName::FileKept,
                                      kNewFileMode, [bytes](std::ostream& out) { out << bytes; }),
                       path, {});
}

} // namespace kv::standin
