#include "korvane_standin/FileInPlace.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <system_error>
#include <unistd.h>

namespace kv::standin {
namespace {

[[noreturn]] void Fail(const std::string& what, const std::filesystem::path& path, int error) {
    throw FileError(what + " " + path.string() + ": " + std::system_category().message(error));
}

// ".Name.new-<process>-<count>": hidden, and never the name of another maker's file.
std::filesystem::path TemporaryName(const std::filesystem::path& path) {
    static std::atomic<unsigned> made{0};
    return path.parent_path() / ("." + path.filename().string() + ".new-" +
                                 std::to_string(::getpid()) + "-" + std::to_string(made++));
}

// Writes every byte to the open descriptor, then closes it; sync: flushed to
// the disk first. Throws naming path.
void WriteAndClose(int descriptor, const std::filesystem::path& path, std::string_view bytes,
                   bool sync) {
    int error = 0;
    while (!bytes.empty() && error == 0) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written >= 0)
            bytes.remove_prefix(static_cast<std::size_t>(written));
        else if (errno != EINTR)
            error = errno;
    }
    if (error == 0 && sync && ::fsync(descriptor) != 0)
        error = errno;
    if (::close(descriptor) != 0 && error == 0 && errno != EINTR)
        error = errno;
    if (error != 0)
        Fail("cannot write", path, error);
}

} // namespace

FileBeingMade::FileBeingMade(std::filesystem::path path) : path_(std::move(path)) {
    for (;;) {
        temporary_ = TemporaryName(path_);
        // The mode SQLite gives the files it makes; the process's umask applies.
        const int descriptor =
            ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (descriptor >= 0) {
            ::close(descriptor);
            return;
        }
        if (errno != EEXIST)
            Fail("cannot make a file beside", path_, errno);
    }
}

FileBeingMade::~FileBeingMade() {
    if (placed_)
        return;
    std::error_code ignored;
    std::filesystem::remove(temporary_, ignored);
}

void FileBeingMade::PutInPlace() {
    std::error_code error;
    std::filesystem::rename(temporary_, path_, error);
    if (error)
        Fail("cannot put the new file in place at", path_, error.value());
    placed_ = true;
}

void WriteWholeFile(const std::filesystem::path& path, std::string_view bytes) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (std::filesystem::is_character_file(status)) {
        // Its own kind of file, that no temporary file can stand in for; it
        // never keeps a writer waiting for a reader, as a pipe would.
        const int descriptor = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (descriptor < 0)
            Fail("cannot open", path, errno);
        WriteAndClose(descriptor, path, bytes, false);
        return;
    }
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        throw FileError("not a file to write to: " + path.string());
    // Beside the file a link leads to, so that the link stays a link.
    const std::filesystem::path target = std::filesystem::weakly_canonical(path, error);
    FileBeingMade file(error ? path : target);
    const int descriptor = ::open(file.TemporaryPath().c_str(), O_WRONLY | O_CLOEXEC);
    if (descriptor < 0)
        Fail("cannot open", file.TemporaryPath(), errno);
    WriteAndClose(descriptor, path, bytes, true);
    file.PutInPlace();
}

} // namespace kv::standin
