#include "korvane_standin/TrustedFolder.h"

#include <fcntl.h>
#include <string>
#include <system_error>

#include "korvane_standin/FileInPlace.h"
#include "platform/FolderToWriteIn.h"

namespace kv::standin {
namespace {

// A link the user made is followed.
constexpr FolderRule kTrustedFolder{FolderLink::UsersFollowed, false};

// A folder the stand-in makes is made as any program makes one.
constexpr mode_t kMadeFolderMode = 0777;

// The owner appears in the message as the number held in verdict.owner. Any fault not named below
// is reported as "not a folder".
std::string WhyRefused(const std::filesystem::path& folder, const FolderVerdict& verdict) {
    switch (verdict.fault) {
    case FolderFault::LinkOfAnotherUser:
        return folder.string() + " is a link of another user (" + std::to_string(verdict.owner) +
               "); nothing is written through it";
    case FolderFault::OfAnotherUser:
        return folder.string() + " belongs to another user (" + std::to_string(verdict.owner) +
               "); nothing is written into it";
    case FolderFault::CannotMake:
        return "cannot make " + folder.string() + ": " +
               std::system_category().message(verdict.error);
    // These three faults share one message, which carries the system's text for verdict.error.
    case FolderFault::CannotLook:
    case FolderFault::LinkLeadsNowhere:
    case FolderFault::LinkCannotBeFollowed:
        return "cannot look at " + folder.string() + ": " +
               std::system_category().message(verdict.error);
    default:
        return folder.string() + " is not a folder";
    }
}

// The folder opened, or a FileError saying why it is refused.
Descriptor Kept(OpenedFolder opened, const std::filesystem::path& folder) {
    if (opened.verdict.fault != FolderFault::None)
        throw FileError(WhyRefused(folder, opened.verdict));
    return std::move(opened.folder);
}

} // namespace

Descriptor OpenTrustedFolder(const std::filesystem::path& folder) {
    // With AT_FDCWD, a relative folder path is taken from the current working directory.
    return Kept(OpenFolderToWriteIn(AT_FDCWD, folder.c_str(), kTrustedFolder), folder);
}

Descriptor MakeTrustedFolder(int parent, const std::filesystem::path& path) {
    // Only the last part of path is made and opened, and it is looked up relative to parent. So
    // parent must already be path's parent folder, opened.
    return Kept(
        MakeFolderToWriteIn(parent, path.filename().c_str(), kMadeFolderMode, kTrustedFolder),
        path);
}

} // namespace kv::standin
