#include "platform/SocketFolder.h"

#include <cerrno>
#include <cstring>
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

[[noreturn]] void Refuse(const std::filesystem::path& folder, const std::string& why) {
    throw std::runtime_error("the socket's folder " + folder.string() + " " + why);
}

[[noreturn]] void RefuseForError(const std::filesystem::path& folder, const std::string& what,
                                 int error) {
    Refuse(folder, what + ": " + std::strerror(error));
}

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
    case FolderFault::None:
        break;
    }
    return {};
}

} // namespace

void PrepareSocketFolder(const std::filesystem::path& folder) {
    if (folder.empty())
        return;
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0) {
        if (errno != ENOENT)
            RefuseForError(folder, "cannot be looked at", errno);
        if (folder.has_parent_path())
            std::filesystem::create_directories(folder.parent_path());
        // Someone may make it first: then it is looked at as any that was there.
        if (::mkdir(folder.c_str(), S_IRWXU) != 0 && errno != EEXIST)
            RefuseForError(folder, "cannot be made", errno);
    }
    const FolderVerdict verdict = JudgeFolderAt(folder, kSocketFolder);
    if (verdict.fault != FolderFault::None)
        Refuse(folder, WhyRefused(verdict));
}

} // namespace kv
