#include "platform/WholeFile.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileIdentity.h"
#include "platform/RandomLetters.h"
#include "platform/SafeFiles.h"

namespace kv {
namespace {

constexpr std::size_t kWriteBuffer = 1 << 16;

WriteOutcome Failed(WriteFault fault, int error = 0) {
    return {fault, error};
}

// ".<name>.new-<random letters>": hidden beside the file. The name is cut
// short as far as the rest needs, so that a temporary name fits wherever the
// file's own name does.
std::string TemporaryNameFor(const std::string& name) {
    const std::string tail = ".new-" + RandomLetters();
    return "." + name.substr(0, NAME_MAX - 1 - tail.size()) + tail;
}

// The process's umask, as the system reports it: setting it to read it would
// loosen a file another thread makes meanwhile. Where it cannot be told, the
// strictest, so that no file is more open than asked.
mode_t Umask() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("Umask:"))
            return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8)) & 0777;
    return 0077;
}

// What stands at the name, under the rule, that no new content may reach.
WriteOutcome Refusal(const struct stat& there, AtTheName rule) {
    if (S_ISLNK(there.st_mode))
        return Failed(WriteFault::IsALink);
    if (!S_ISREG(there.st_mode))
        return Failed(WriteFault::NotAFile);
    if (rule == AtTheName::UsersFileReplaced && there.st_uid != ::geteuid())
        return Failed(WriteFault::NotUsersFile);
    return {};
}

// Writes what write puts out to the open file: 0, or the errno of the write
// that failed.
int WriteOut(int file, const std::function<void(std::ostream&)>& write) {
    DescriptorOutBuf buffer(file, kWriteBuffer);
    std::ostream out(&buffer);
    write(out);
    out.flush();
    buffer.Close();
    if (buffer.Error() != 0)
        return buffer.Error();
    return out.good() ? 0 : EIO;
}

// Gives temporary the name where nothing is, and nothing may have come
// meanwhile either; by a second link where the file system cannot rename so.
bool NameWhereNothingIs(int folder, const std::string& temporary, const std::string& name) {
    if (::renameat2(folder, temporary.c_str(), folder, name.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL || ::linkat(folder, temporary.c_str(), folder, name.c_str(), 0) != 0)
        return false;
    ::unlinkat(folder, temporary.c_str(), 0);
    return true;
}

// The file found at the name, opened for writing through no link and without
// waiting for a reader, and written over: every name of the file keeps it, a
// write that fails half-way leaves it damaged. A regular file is cut to its
// new length and flushed to the disk.
WriteOutcome WriteOver(int folder, const std::string& name, const struct stat& found,
                       const std::function<void(std::ostream&)>& write) {
    Descriptor file(
        ::openat(folder, name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.IsOpen())
        return Failed(WriteFault::CannotOpen, errno);
    if (IdentityOf(file.Get()) != FileIdentity::Of(found))
        return Failed(WriteFault::ReplacedWhileOpened);
    ::fcntl(file.Get(), F_SETFL, ::fcntl(file.Get(), F_GETFL) & ~O_NONBLOCK);
    int error = WriteOut(file.Get(), write);
    if (error == 0 && S_ISREG(found.st_mode)) {
        const off_t end = ::lseek(file.Get(), 0, SEEK_CUR);
        if (end < 0 || ::ftruncate(file.Get(), end) != 0 || ::fsync(file.Get()) != 0)
            error = errno;
    }
    if (!file.Close() && error == 0 && errno != EINTR)
        error = errno;
    return error == 0 ? WriteOutcome{} : Failed(WriteFault::CannotWrite, error);
}

WriteOutcome WriteNewFile(int folder, const std::string& name, AtTheName rule, mode_t newMode,
                          const std::function<void(std::ostream&)>& write) {
    FileBeingMade made(folder, name);
    if (!made.Made().Written())
        return made.Made();
    if (const int error = WriteOut(made.File(), write); error != 0)
        return Failed(WriteFault::CannotWrite, error);
    return made.PutInPlace(rule, newMode);
}

} // namespace

FileBeingMade::FileBeingMade(int folder, std::string name)
    : folder_(folder), name_(std::move(name)) {
    for (int tried = 0; tried < kMostTemporaryNames; ++tried) {
        temporary_ = TemporaryNameFor(name_);
        file_ = CreateNewFile(folder_, temporary_, 0600);
        if (file_.IsOpen()) {
            ours_ = true;
            return;
        }
        if (errno != EEXIST) {
            made_ = Failed(WriteFault::CannotMake, errno);
            return;
        }
    }
    made_ = Failed(WriteFault::NoFreeTemporaryName);
}

FileBeingMade::~FileBeingMade() {
    file_.Close();
    if (ours_)
        ::unlinkat(folder_, temporary_.c_str(), 0);
}

WriteOutcome FileBeingMade::PutInPlace(AtTheName rule, mode_t newMode) {
    struct stat there {};
    const bool replacing = ::fstatat(folder_, name_.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0;
    if (!replacing && errno != ENOENT)
        return Failed(WriteFault::CannotLook, errno);
    mode_t mode = newMode & ~Umask();
    if (replacing) {
        if (const WriteOutcome refused = Refusal(there, rule); !refused.Written())
            return refused;
        if (rule == AtTheName::FileKept) {
            // Only root may give a file away: anyone else's new file stays theirs.
            if ((there.st_uid != ::geteuid() || there.st_gid != ::getegid()) &&
                ::fchown(file_.Get(), there.st_uid, there.st_gid) != 0 && errno != EPERM)
                return Failed(WriteFault::CannotGiveOwner, errno);
            // Its permissions; set-user and set-group bits never pass to data.
            mode = there.st_mode & 0777;
        }
    }
    if (::fchmod(file_.Get(), mode) != 0)
        return Failed(WriteFault::CannotSetMode, errno);
    if (::fsync(file_.Get()) != 0)
        return Failed(WriteFault::CannotWrite, errno);
    if (!file_.Close() && errno != EINTR)
        return Failed(WriteFault::CannotWrite, errno);
    if (replacing) {
        if (::renameat(folder_, temporary_.c_str(), folder_, name_.c_str()) != 0)
            return Failed(WriteFault::CannotReplace, errno);
    } else if (!NameWhereNothingIs(folder_, temporary_, name_)) {
        return Failed(WriteFault::CannotName, errno);
    }
    ours_ = false;
    return {};
}

WriteOutcome WriteWholeFile(int folder, const std::string& name, AtTheName rule, mode_t newMode,
                            const std::function<void(std::ostream&)>& write) {
    struct stat found {};
    if (::fstatat(folder, name.c_str(), &found, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT)
            return Failed(WriteFault::CannotLook, errno);
        return WriteNewFile(folder, name, rule, newMode, write);
    }
    const bool keptAsItIs = rule == AtTheName::FileKept;
    // Its own kind of file, that no temporary file can stand in for.
    if (keptAsItIs && S_ISCHR(found.st_mode))
        return WriteOver(folder, name, found, write);
    if (const WriteOutcome refused = Refusal(found, rule); !refused.Written())
        return refused;
    if (keptAsItIs && found.st_nlink > 1)
        return WriteOver(folder, name, found, write);
    return WriteNewFile(folder, name, rule, newMode, write);
}

} // namespace kv
