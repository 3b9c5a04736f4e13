#include "platform/SafeFiles.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

#include "platform/FolderToWriteIn.h"

namespace kv {

namespace {

// The folder as opened, held to the rule; what is at the name when it did not
// open (a link is refused).
FolderVerdict Judge(const Descriptor& folder, int parent, const char* name) {
    if (!folder.IsOpen())
        return JudgeFolderAt(parent, name, FolderRule{});
    struct stat info {};
    if (::fstat(folder.Get(), &info) != 0)
        return {FolderFault::CannotLook, 0, errno};
    return JudgeFolder(info, false);
}

// The folder name in parent, opened without following a link there, and held
// to the rule every folder written into keeps; shown names it to the user.
FolderToWrite OpenFolderAt(int parent, const char* name, const std::string& shown) {
    Descriptor folder(::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    switch (Judge(folder, parent, name).fault) {
    case FolderFault::None:
        if (folder.IsOpen())
            return {std::move(folder), {}};
        [[fallthrough]];
    case FolderFault::CannotLook:
        return {{}, shown + " cannot be opened"};
    case FolderFault::IsALink:
        return {{}, shown + " is not a folder (a link is not followed)"};
    case FolderFault::OfAnotherUser:
        return {{}, "the folder " + shown + " belongs to another user"};
    default:
        return {{}, shown + " is not a folder"};
    }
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

// Gives the written temporary file the name, under the rule above.
std::string MoveIntoPlace(int folder, const std::string& temporary, const std::string& name) {
    struct stat there {};
    if (::fstatat(folder, name.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0)
        return NameWhereNothingIs(folder, temporary, name) ? ""
                                                           : name + " could not be given its name";
    if (S_ISLNK(there.st_mode))
        return name + " is a link there, which is not replaced";
    if (!S_ISREG(there.st_mode) || there.st_uid != ::geteuid())
        return name + " there is not a file of yours, which is not replaced";
    if (::renameat(folder, temporary.c_str(), folder, name.c_str()) == 0)
        return {};
    return name + " could not be replaced";
}

// A new file in folder under a name of the stem and random letters, passing
// over names that are taken (by a file a killed writer left, or another
// writer's); answers its name too.
std::pair<Descriptor, std::string> CreateTemporaryFile(int folder, const std::string& stem,
                                                       mode_t mode) {
    static constexpr int kTries = 100;
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    std::uniform_int_distribution<std::size_t> letter(0, sizeof kLetters - 2);
    for (int i = 0; i < kTries; ++i) {
        std::string name = stem + "-";
        for (int j = 0; j < 8; ++j)
            name += kLetters[letter(random)];
        name += ".part";
        Descriptor made = CreateNewFile(folder, name, mode);
        if (made.IsOpen() || errno != EEXIST)
            return {std::move(made), std::move(name)};
    }
    return {};
}

} // namespace

FolderToWrite OpenFolderToWrite(const std::filesystem::path& path) {
    return OpenFolderAt(AT_FDCWD, path.c_str(), path.string());
}

FolderToWrite OpenChosenFolderToWrite(const std::filesystem::path& path) {
    std::error_code error;
    const std::filesystem::path real = std::filesystem::canonical(path, error);
    if (error)
        return {{}, path.string() + " cannot be opened"};
    return OpenFolderToWrite(real);
}

FolderToWrite OpenSubfolderToWrite(int parent, const std::string& name, mode_t modeWhenMade) {
    // Made only where nothing is: an existing name is opened and checked.
    ::mkdirat(parent, name.c_str(), modeWhenMade);
    return OpenFolderAt(parent, name.c_str(), name);
}

Descriptor CreateNewFile(int folder, const std::string& name, mode_t mode) {
    return Descriptor(
        ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
}

std::string WriteFileInPlace(int folder, const std::string& name, const std::string& temporaryStem,
                             mode_t mode, const std::function<void(std::ostream&)>& write) {
    auto [made, temporary] = CreateTemporaryFile(folder, temporaryStem, mode);
    if (!made.IsOpen())
        return name + " cannot be made there";
    DescriptorOutBuf buffer(std::move(made), 1 << 16);
    std::ostream out(&buffer);
    try {
        write(out);
    } catch (...) {
        ::unlinkat(folder, temporary.c_str(), 0);
        throw;
    }
    out.flush();
    const bool written = buffer.Close() && out.good();
    const std::string refusal =
        written ? MoveIntoPlace(folder, temporary, name) : name + " could not be written";
    if (!refusal.empty())
        ::unlinkat(folder, temporary.c_str(), 0);
    return refusal;
}

DescriptorOutBuf::DescriptorOutBuf(Descriptor file, std::size_t bufferSize)
    : file_(std::move(file)), buffer_(std::make_unique<char[]>(bufferSize)), size_(bufferSize) {
    setp(buffer_.get(), buffer_.get() + size_);
}

bool DescriptorOutBuf::Flush() {
    if (error_ == 0)
        error_ = WriteAll(file_.Get(), {pbase(), static_cast<std::size_t>(pptr() - pbase())});
    setp(buffer_.get(), buffer_.get() + size_);
    return error_ == 0;
}

DescriptorOutBuf::int_type DescriptorOutBuf::overflow(int_type c) {
    if (!file_.IsOpen() || !Flush())
        return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof()))
        sputc(traits_type::to_char_type(c));
    return traits_type::not_eof(c);
}

int DescriptorOutBuf::sync() {
    return file_.IsOpen() && Flush() ? 0 : -1;
}

bool DescriptorOutBuf::Close() {
    if (!file_.IsOpen())
        return error_ == 0;
    const bool flushed = Flush();
    if (!file_.Close() && flushed)
        error_ = errno;
    return error_ == 0;
}

} // namespace kv
