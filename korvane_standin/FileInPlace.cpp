#include "korvane_standin/FileInPlace.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "platform/Descriptor.h"
#include "platform/FileIdentity.h"

namespace kv::standin {
namespace {

// Names taken by other files are passed over this many times at most: a
// folder full of them, or a name the system reads otherwise than it was made,
// fails the making instead of holding the stand-in for ever.
constexpr int kMostTemporaryNames = 100;

[[noreturn]] void Fail(const std::string& what, const std::filesystem::path& path, int error) {
    throw FileError(what + " " + path.string() + ": " + std::system_category().message(error));
}

// ".Name.new-<process>-<count>": hidden, and never the name of another maker's
// file. The name is cut short as far as the rest needs, so that a temporary
// name fits wherever the file's own name does.
std::filesystem::path TemporaryName(const std::filesystem::path& path) {
    static std::atomic<unsigned> made{0};
    const std::string tail = ".new-" + std::to_string(::getpid()) + "-" + std::to_string(made++);
    const std::string name = path.filename().string();
    return path.parent_path() / ("." + name.substr(0, NAME_MAX - 1 - tail.size()) + tail);
}

// The stand-in makes files from one thread only, so reading the umask by
// setting it changes no file made meanwhile.
mode_t Umask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// Closes the descriptor; throws naming path when error, or the close, says the
// writing failed.
void Close(int descriptor, const std::filesystem::path& path, int error) {
    if (::close(descriptor) != 0 && error == 0 && errno != EINTR)
        error = errno;
    if (error != 0)
        Fail("cannot write", path, error);
}

// Opens the file found at path for writing, through no link and without
// waiting for a reader; FileError when the path names another file by now.
int OpenFound(const std::filesystem::path& path, const struct stat& found) {
    const int descriptor =
        ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        Fail("cannot open", path, errno);
    if (IdentityOf(descriptor) != FileIdentity::Of(found)) {
        ::close(descriptor);
        throw FileError(path.string() + " was replaced while it was opened");
    }
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    return descriptor;
}

void WriteNewFile(const std::filesystem::path& path, std::string_view bytes) {
    FileBeingMade file(path);
    int error = WriteAll(file.Descriptor(), bytes);
    if (error == 0 && ::fsync(file.Descriptor()) != 0)
        error = errno;
    if (error != 0)
        Fail("cannot write", path, error);
    file.PutInPlace();
}

// Every name of the file keeps it; a write that fails half-way leaves it damaged.
void WriteOver(const std::filesystem::path& path, const struct stat& found,
               std::string_view bytes) {
    const int descriptor = OpenFound(path, found);
    int error = WriteAll(descriptor, bytes);
    if (error == 0 && ::ftruncate(descriptor, static_cast<off_t>(bytes.size())) != 0)
        error = errno;
    if (error == 0 && ::fsync(descriptor) != 0)
        error = errno;
    Close(descriptor, path, error);
}

} // namespace

FileBeingMade::FileBeingMade(std::filesystem::path path) : path_(std::move(path)) {
    for (int tried = 0; tried < kMostTemporaryNames; ++tried) {
        temporary_ = TemporaryName(path_);
        descriptor_ =
            ::open(temporary_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (descriptor_ >= 0)
            return;
        if (errno != EEXIST)
            Fail("cannot make a file beside", path_, errno);
    }
    throw FileError("no free temporary name beside " + path_.string() + " after " +
                    std::to_string(kMostTemporaryNames) + " tries");
}

FileBeingMade::~FileBeingMade() {
    if (placed_)
        return;
    if (descriptor_ >= 0)
        ::close(descriptor_);
    std::error_code ignored;
    std::filesystem::remove(temporary_, ignored);
}

void FileBeingMade::PutInPlace() {
    mode_t mode = 0666 & ~Umask();
    struct stat replaced {};
    if (::lstat(path_.c_str(), &replaced) == 0 && S_ISREG(replaced.st_mode)) {
        // Only root may give a file away: anyone else's new file stays theirs.
        if ((replaced.st_uid != ::geteuid() || replaced.st_gid != ::getegid()) &&
            ::fchown(descriptor_, replaced.st_uid, replaced.st_gid) != 0 && errno != EPERM)
            Fail("cannot give the owner of", path_, errno);
        // Its permissions; set-user and set-group bits never pass to data.
        mode = replaced.st_mode & 0777;
    }
    if (::fchmod(descriptor_, mode) != 0)
        Fail("cannot set the mode of", temporary_, errno);
    const int descriptor = descriptor_;
    descriptor_ = -1;
    Close(descriptor, temporary_, 0);
    if (::rename(temporary_.c_str(), path_.c_str()) != 0)
        Fail("cannot put the new file in place at", path_, errno);
    placed_ = true;
}

void WriteWholeFile(const std::filesystem::path& path, std::string_view bytes) {
    struct stat found {};
    if (::lstat(path.c_str(), &found) != 0) {
        if (errno != ENOENT)
            Fail("cannot look at", path, errno);
        WriteNewFile(path, bytes);
    } else if (S_ISLNK(found.st_mode)) {
        throw FileError("a link is at " + path.string() + "; nothing is written through a link");
    } else if (S_ISCHR(found.st_mode)) {
        // Its own kind of file, that no temporary file can stand in for.
        const int descriptor = OpenFound(path, found);
        Close(descriptor, path, WriteAll(descriptor, bytes));
    } else if (!S_ISREG(found.st_mode)) {
        throw FileError("not a file to write to: " + path.string());
    } else if (found.st_nlink > 1) {
        WriteOver(path, found, bytes);
    } else {
        WriteNewFile(path, bytes);
    }
}

} // namespace kv::standin
