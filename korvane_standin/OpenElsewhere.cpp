#include "korvane_standin/OpenElsewhere.h"

#include <algorithm>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace kv::standin {
namespace {

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool IsProcessFolder(const std::string& name) {
    return !name.empty() &&
           std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Whether one of the descriptors listed in the folder (/proc/<pid>/fd) is the
// file; a folder that cannot be read (the process is gone, or not ours to see)
// holds none.
bool HoldsFile(const std::filesystem::path& descriptors, const struct stat& file) {
    std::error_code error;
    for (std::filesystem::directory_iterator entry(descriptors, error), end; !error && entry != end;
         entry.increment(error)) {
        struct stat held {};
        if (::stat(entry->path().c_str(), &held) == 0 && SameFile(held, file))
            return true;
    }
    return false;
}

} // namespace

bool OpenInAnotherProcess(const std::filesystem::path& path) {
    struct stat file {};
    if (::stat(path.c_str(), &file) != 0)
        return false;
    const std::string self = std::to_string(::getpid());
    std::error_code error;
    for (std::filesystem::directory_iterator process("/proc", error), end; !error && process != end;
         process.increment(error)) {
        const std::string name = process->path().filename().string();
        if (IsProcessFolder(name) && name != self && HoldsFile(process->path() / "fd", file))
            return true;
    }
    return false;
}

} // namespace kv::standin
