#include "platform/SocketFolder.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace kv {
namespace {

[[noreturn]] void Refuse(const std::filesystem::path& folder, const std::string& why) {
    throw std::runtime_error("the socket's folder " + folder.string() + " " + why);
}

[[noreturn]] void RefuseForErrno(const std::filesystem::path& folder, const std::string& what) {
    Refuse(folder, what + ": " + std::strerror(errno));
}

// The folder itself, not a link: the user's or root's, and nobody else may
// put or remove files in it.
void CheckFolder(const std::filesystem::path& folder, const struct stat& info) {
    if (!S_ISDIR(info.st_mode))
        Refuse(folder, "is not a folder");
    if (info.st_uid != ::getuid() && info.st_uid != 0)
        Refuse(folder, "belongs to another user");
    const bool sticky = (info.st_mode & S_ISVTX) != 0;
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0 && !sticky)
        Refuse(folder, "is not private: others may write to it");
}

// A link: the user's own, leading to a folder that is the user's alone.
// Anyone else's link could be pointed elsewhere at any time.
void CheckLinkedFolder(const std::filesystem::path& folder, const struct stat& link) {
    if (link.st_uid != ::getuid())
        Refuse(folder, "is a link that belongs to another user");
    struct stat target {};
    if (::stat(folder.c_str(), &target) != 0) {
        if (errno == ENOENT)
            Refuse(folder, "is a link that leads nowhere");
        RefuseForErrno(folder, "is a link that cannot be followed");
    }
    if (!S_ISDIR(target.st_mode))
        Refuse(folder, "is a link to something that is not a folder");
    if (target.st_uid != ::getuid())
        Refuse(folder, "is a link to a folder that belongs to another user");
    if ((target.st_mode & 07777) != S_IRWXU)
        Refuse(folder, "is a link to a folder that is not the user's alone (mode 0700)");
}

} // namespace

void PrepareSocketFolder(const std::filesystem::path& folder) {
    if (folder.empty())
        return;
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0) {
        if (errno != ENOENT)
            RefuseForErrno(folder, "cannot be looked at");
        if (folder.has_parent_path())
            std::filesystem::create_directories(folder.parent_path());
        // Someone may make it first: then it is looked at as any that was there.
        if (::mkdir(folder.c_str(), S_IRWXU) != 0 && errno != EEXIST)
            RefuseForErrno(folder, "cannot be made");
        if (::lstat(folder.c_str(), &info) != 0)
            RefuseForErrno(folder, "cannot be looked at");
    }
    if (S_ISLNK(info.st_mode))
        CheckLinkedFolder(folder, info);
    else
        CheckFolder(folder, info);
}

} // namespace kv
