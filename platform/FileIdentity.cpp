/*
 * Finds a file's device and inode by path (fstatat, the last link kept or followed) or by open
 * descriptor (fstat); any failed look gives none.
 */
#include "platform/FileIdentity.h"

#include <fcntl.h>

namespace kv {

std::optional<FileIdentity> IdentityAt(const std::filesystem::path& path, LastLink link) {
    struct stat status {};
    const int flags = link == LastLink::Kept ? AT_SYMLINK_NOFOLLOW : 0;
    if (::fstatat(AT_FDCWD, path.c_str(), &status, flags) != 0)
        return std::nullopt;
    return FileIdentity::Of(status);
}

std::optional<FileIdentity> IdentityOf(int descriptor) {
    struct stat status {};
    if (::fstat(descriptor, &status) != 0)
        return std::nullopt;
    return FileIdentity::Of(status);
}

bool SameFileAt(const std::filesystem::path& a, const std::filesystem::path& b, LastLink link) {
    const std::optional<FileIdentity> first = IdentityAt(a, link);
    // Checking first alone stops two missing paths, both none and so equal, from counting as one
    // file.
    return first && first == IdentityAt(b, link);
}

} // namespace kv
