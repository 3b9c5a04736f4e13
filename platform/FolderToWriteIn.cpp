#include "platform/FolderToWriteIn.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace kv {
namespace {

constexpr int kOpenFolder = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// The user whose files the program makes.
bool IsUsers(uid_t owner) {
    return owner == ::geteuid();
}

// A folder reached by no link.
FolderVerdict JudgeFolder(const struct stat& folder, FolderRule rule) {
    if (!S_ISDIR(folder.st_mode))
        return {FolderFault::NotAFolder};
    if (!IsUsers(folder.st_uid) && folder.st_uid != 0)
        return {FolderFault::OfAnotherUser, folder.st_uid};
    const bool sticky = (folder.st_mode & S_ISVTX) != 0;
    if (rule.mustBePrivate && (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0 && !sticky)
        return {FolderFault::NotPrivate};
    return {};
}

// The folder a link of the user's led to.
FolderVerdict JudgeLinkedFolder(const struct stat& target, FolderRule rule) {
    if (rule.link == FolderLink::UsersFollowed)
        return JudgeFolder(target, rule);
    if (!IsUsers(target.st_uid))
        return {FolderFault::LinkToAnotherUsersFolder, target.st_uid};
    if ((target.st_mode & 07777) != S_IRWXU)
        return {FolderFault::LinkToFolderNotPrivate};
    return {};
}

// The folder opened, kept when judge finds nothing against it.
OpenedFolder Judged(Descriptor folder, FolderVerdict (*judge)(const struct stat&, FolderRule),
                    FolderRule rule) {
    struct stat opened {};
    if (::fstat(folder.Get(), &opened) != 0)
        return {{}, {FolderFault::CannotLook, 0, errno}};
    const FolderVerdict verdict = judge(opened, rule);
    if (verdict.fault != FolderFault::None)
        return {{}, verdict};
    return {std::move(folder), {}};
}

// Through the link at name, found as link.
OpenedFolder OpenThroughLink(int parent, const char* name, const struct stat& link,
                             FolderRule rule) {
    if (!IsUsers(link.st_uid))
        return {{}, {FolderFault::LinkOfAnotherUser, link.st_uid}};
    Descriptor folder(::openat(parent, name, kOpenFolder));
    if (!folder.IsOpen()) {
        const int error = errno;
        if (error == ENOENT)
            return {{}, {FolderFault::LinkLeadsNowhere, 0, error}};
        if (error == ENOTDIR)
            return {{}, {FolderFault::LinkToNotAFolder}};
        return {{}, {FolderFault::LinkCannotBeFollowed, 0, error}};
    }
    return Judged(std::move(folder), JudgeLinkedFolder, rule);
}

// The folder just made at name removed again, for the reason given.
OpenedFolder Unmade(int parent, const char* name, int error) {
    ::unlinkat(parent, name, AT_REMOVEDIR);
    return {{}, {FolderFault::CannotMake, 0, error}};
}

} // namespace

OpenedFolder OpenFolderToWriteIn(int parent, const char* name, FolderRule rule) {
    Descriptor folder(::openat(parent, name, kOpenFolder | O_NOFOLLOW));
    if (folder.IsOpen())
        return Judged(std::move(folder), JudgeFolder, rule);
    // What has the name, looked at to tell why it did not open: a link is
    // followed only as the rule allows, and judged on what it leads to, opened.
    const int notOpened = errno;
    struct stat found {};
    if (::fstatat(parent, name, &found, AT_SYMLINK_NOFOLLOW) != 0)
        return {{}, {FolderFault::CannotLook, 0, errno}};
    if (S_ISLNK(found.st_mode)) {
        if (rule.link == FolderLink::Refused)
            return {{}, {FolderFault::IsALink}};
        return OpenThroughLink(parent, name, found, rule);
    }
    const FolderVerdict verdict = JudgeFolder(found, rule);
    if (verdict.fault != FolderFault::None)
        return {{}, verdict};
    return {{}, {FolderFault::CannotLook, 0, notOpened}};
}

OpenedFolder MakeFolderToWriteIn(int parent, const char* name, mode_t mode, FolderRule rule) {
    if (::mkdirat(parent, name, mode) != 0) {
        if (errno != EEXIST)
            return {{}, {FolderFault::CannotMake, 0, errno}};
        return OpenFolderToWriteIn(parent, name, rule);
    }
    OpenedFolder made = OpenFolderToWriteIn(parent, name, rule);
    if (made.verdict.fault == FolderFault::CannotLook)
        return Unmade(parent, name, made.verdict.error);
    // Something else in its place already (only where others may change the
    // parent) is judged as found, and left.
    if (made.verdict.fault != FolderFault::None)
        return made;
    // The owner's bits given back where the umask took any; the others' and
    // the rest as mkdir left them.
    struct stat info {};
    if (::fstat(made.folder.Get(), &info) != 0)
        return Unmade(parent, name, errno);
    const mode_t owners = mode & S_IRWXU;
    if ((info.st_mode & owners) != owners &&
        ::fchmod(made.folder.Get(), (info.st_mode & 07777) | owners) != 0)
        return Unmade(parent, name, errno);
    made.made = true;
    return made;
}

} // namespace kv
