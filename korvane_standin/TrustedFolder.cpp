#include "korvane_standin/TrustedFolder.h"

#include <cerrno>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "korvane_standin/FileInPlace.h"

namespace kv::standin {
namespace {

struct stat Status(const std::filesystem::path& folder, bool followLink) {
    struct stat status {};
    if ((followLink ? ::stat(folder.c_str(), &status) : ::lstat(folder.c_str(), &status)) != 0)
        throw FileError("cannot look at " + folder.string() + ": " +
                        std::system_category().message(errno));
    return status;
}

} // namespace

void CheckTrustedFolder(const std::filesystem::path& folder) {
    struct stat status = Status(folder, false);
    if (S_ISLNK(status.st_mode)) {
        if (status.st_uid != ::geteuid())
            throw FileError(folder.string() + " is a link of another user (" +
                            std::to_string(status.st_uid) + "); nothing is written through it");
        status = Status(folder, true);
    }
    if (!S_ISDIR(status.st_mode))
        throw FileError(folder.string() + " is not a folder");
    if (status.st_uid != ::geteuid() && status.st_uid != 0)
        throw FileError(folder.string() + " belongs to another user (" +
                        std::to_string(status.st_uid) + "); nothing is written into it");
}

} // namespace kv::standin
