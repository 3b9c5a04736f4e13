#pragma once
// Which file a path or a descriptor names, as the file system tells one file
// from another: its device and its inode. Two names, or a name and an open
// descriptor, are one file exactly when their identities are equal.

#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <sys/types.h>

namespace kv {

struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;

    static FileIdentity Of(const struct stat& status) { return {status.st_dev, status.st_ino}; }
};

// Whether a link at the end of a path is looked at itself or followed.
enum class LastLink { Kept, Followed };

// The file at path (nothing opened, no device woken); none when nothing is
// there or it cannot be looked at.
std::optional<FileIdentity> IdentityAt(const std::filesystem::path& path,
                                       LastLink link = LastLink::Kept);
// The file an open descriptor holds; none when it cannot be looked at.
std::optional<FileIdentity> IdentityOf(int descriptor);
// Whether both paths name one file that is there.
bool SameFileAt(const std::filesystem::path& a, const std::filesystem::path& b, LastLink link);

} // namespace kv
