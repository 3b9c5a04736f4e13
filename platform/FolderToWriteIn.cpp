#include "platform/FolderToWriteIn.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace kv {
namespace {

// The user whose files the program makes.
bool IsUsers(uid_t owner) {
    return owner == ::geteuid();
}

FolderVerdict JudgeFollowedLink(int parent, const char* name, const struct stat& link,
                                FolderRule rule) {
    if (!IsUsers(link.st_uid))
        return {FolderFault::LinkOfAnotherUser, link.st_uid};
    struct stat target {};
    if (::fstatat(parent, name, &target, 0) != 0) {
        const int error = errno;
        return {error == ENOENT ? FolderFault::LinkLeadsNowhere : FolderFault::LinkCannotBeFollowed,
                0, error};
    }
    if (rule.link == FolderLink::UsersFollowed)
        return JudgeFolder(target, rule.mustBePrivate);
    if (!S_ISDIR(target.st_mode))
        return {FolderFault::LinkToNotAFolder};
    if (!IsUsers(target.st_uid))
        return {FolderFault::LinkToAnotherUsersFolder, target.st_uid};
    if ((target.st_mode & 07777) != S_IRWXU)
        return {FolderFault::LinkToFolderNotPrivate};
    return {};
}

} // namespace

FolderVerdict JudgeFolder(const struct stat& folder, bool mustBePrivate) {
    if (!S_ISDIR(folder.st_mode))
        return {FolderFault::NotAFolder};
    if (!IsUsers(folder.st_uid) && folder.st_uid != 0)
        return {FolderFault::OfAnotherUser, folder.st_uid};
    const bool sticky = (folder.st_mode & S_ISVTX) != 0;
    if (mustBePrivate && (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0 && !sticky)
        return {FolderFault::NotPrivate};
    return {};
}

FolderVerdict JudgeFolderAt(int parent, const char* name, FolderRule rule) {
    struct stat found {};
    if (::fstatat(parent, name, &found, AT_SYMLINK_NOFOLLOW) != 0)
        return {FolderFault::CannotLook, 0, errno};
    if (!S_ISLNK(found.st_mode))
        return JudgeFolder(found, rule.mustBePrivate);
    if (rule.link == FolderLink::Refused)
        return {FolderFault::IsALink};
    return JudgeFollowedLink(parent, name, found, rule);
}

FolderVerdict JudgeFolderAt(const std::filesystem::path& path, FolderRule rule) {
    return JudgeFolderAt(AT_FDCWD, path.c_str(), rule);
}

} // namespace kv
