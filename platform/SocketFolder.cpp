#include "platform/SocketFolder.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <sys/stat.h>

#include "platform/FolderToWriteIn.h"

namespace kv {
namespace {

// Nobody else may put or remove files in it, and a link leads only to the
// user's own folder made for the purpose: anyone else's link could be pointed
// elsewhere at any time.
constexpr FolderRule kSocketFolder{FolderLink::UsersToOwnPrivateFolder, true};

std::string WhyRefused(const FolderVerdict& verdict) {
    switch (verdict.fault) {
    case FolderFault::NotAFolder:
        return "is not a folder";
    case FolderFault::IsALink:
        return "is a link";
    case FolderFault::OfAnotherUser:
        return "belongs to another user";
    case FolderFault::NotPrivate:
        return "is not private: others may write to it";
    case FolderFault::LinkOfAnotherUser:
        return "is a link that belongs to another user";
    case FolderFault::LinkLeadsNowhere:
        return "is a link that leads nowhere";
    case FolderFault::LinkToNotAFolder:
        return "is a link to something that is not a folder";
    case FolderFault::LinkToAnotherUsersFolder:
        return "is a link to a folder that belongs to another user";
    case FolderFault::LinkToFolderNotPrivate:
        return "is a link to a folder that is not the user's alone (mode 0700)";
    case FolderFault::LinkCannotBeFollowed:
        return "is a link that cannot be followed: " + std::string(std::strerror(verdict.error));
    case FolderFault::CannotLook:
        return "cannot be looked at: " + std::string(std::strerror(verdict.error));
    case FolderFault::CannotMake:
        return "cannot be made: " + std::string(std::strerror(verdict.error));
    case FolderFault::None:
        break;
    }
    return {};
}

// Throws unless the folder, named as which, was made or opened under the rule.
void RefuseUnlessKept(const std::string& which, const std::filesystem::path& folder,
                      const OpenedFolder& opened) {
    if (opened.verdict.fault != FolderFault::None)
        throw std::runtime_error(which + " " + folder.string() + " " + WhyRefused(opened.verdict));
}

// The folders missing on the way to folder, made as any program makes them
// (0777 less the umask); those there are taken as the path reaches them.
void MakeMissingFolders(const std::filesystem::path& folder) {
    struct stat there {};
    if (folder.empty() || ::stat(folder.c_str(), &there) == 0 || errno != ENOENT)
        return;
    MakeMissingFolders(folder.parent_path());
    RefuseUnlessKept("the folder", folder,
                     MakeFolderToWriteIn(AT_FDCWD, folder.c_str(), 0777, FolderRule{}));
}

} // namespace

void PrepareSocketFolder(const std::filesystem::path& folder) {
    if (folder.empty())
        return;
    MakeMissingFolders(folder.parent_path());
    RefuseUnlessKept("the socket's folder", folder,
                     MakeFolderToWriteIn(AT_FDCWD, folder.c_str(), S_IRWXU, kSocketFolder));
}

} // namespace kv
