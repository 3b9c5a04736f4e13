#include "korvane_standin/TrustedFolder.h"

#include <string>
#include <system_error>

#include "korvane_standin/FileInPlace.h"
#include "platform/FolderToWriteIn.h"

namespace kv::standin {
namespace {

// A link the user made is followed.
constexpr FolderRule kTrustedFolder{FolderLink::UsersFollowed, false};

std::string WhyRefused(const std::filesystem::path& folder, const FolderVerdict& verdict) {
    switch (verdict.fault) {
    case FolderFault::LinkOfAnotherUser:
        return folder.string() + " is a link of another user (" + std::to_string(verdict.owner) +
               "); nothing is written through it";
    case FolderFault::OfAnotherUser:
        return folder.string() + " belongs to another user (" + std::to_string(verdict.owner) +
               "); nothing is written into it";
    case FolderFault::CannotLook:
    case FolderFault::LinkLeadsNowhere:
    case FolderFault::LinkCannotBeFollowed:
        return "cannot look at " + folder.string() + ": " +
               std::system_category().message(verdict.error);
    default:
        return folder.string() + " is not a folder";
    }
}

} // namespace

void CheckTrustedFolder(const std::filesystem::path& folder) {
    const FolderVerdict verdict = JudgeFolderAt(folder, kTrustedFolder);
    if (verdict.fault != FolderFault::None)
        throw FileError(WhyRefused(folder, verdict));
}

} // namespace kv::standin
