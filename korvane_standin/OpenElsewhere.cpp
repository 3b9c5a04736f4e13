#include "korvane_standin/OpenElsewhere.h"

#include <algorithm>
#include <climits>
#include <string>
#include <unistd.h>

namespace kv::standin {
namespace {

bool IsProcessFolder(const std::string& name) {
    return !name.empty() &&
           std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// What the descriptor's link in /proc names: the path the process opened the
// file by, as the system resolved it; empty when it cannot be read.
std::string NameOfDescriptor(const std::filesystem::path& link) {
    char name[PATH_MAX];
    const ssize_t length = ::readlink(link.c_str(), name, sizeof name);
    return length > 0 ? std::string(name, static_cast<std::size_t>(length)) : std::string();
}

// Whether one of the descriptors listed in the folder (/proc/<pid>/fd) is the
// file; a folder that cannot be read (the process is gone, or not ours to see)
// holds none. Only a descriptor that names the file's own path is looked at:
// looking at any other could wait on another file system (a hung network or
// FUSE mount) with no bound.
bool HoldsFile(const std::filesystem::path& descriptors, const std::string& name,
               const FileIdentity& file) {
    std::error_code error;
    for (std::filesystem::directory_iterator entry(descriptors, error), end; !error && entry != end;
         entry.increment(error)) {
        if (NameOfDescriptor(entry->path()) == name &&
            IdentityAt(entry->path(), LastLink::Followed) == file)
            return true;
    }
    return false;
}

} // namespace

bool OpenInAnotherProcess(const std::filesystem::path& name, const FileIdentity& file) {
    std::error_code error;
    const std::string self = std::to_string(::getpid());
    for (std::filesystem::directory_iterator process("/proc", error), end; !error && process != end;
         process.increment(error)) {
        const std::string id = process->path().filename().string();
        if (IsProcessFolder(id) && id != self && HoldsFile(process->path() / "fd", name, file))
            return true;
    }
    return false;
}

} // namespace kv::standin
