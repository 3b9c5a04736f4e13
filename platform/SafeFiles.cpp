/*
 * Wraps the folder and whole-file helpers so each outcome becomes either an opened descriptor or
 * one sentence the user reads, and provides a buffered stream buffer that writes to a descriptor.
 * Folder opens pass through Shown and writes through WhyNotWritten; both add the system's reason
 * only when an errno came with the fault.
 */
#include "platform/SafeFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

#include "platform/FolderToWriteIn.h"
#include "platform/WholeFile.h"

namespace kv {

namespace {

// The system's reason, where it gave one, as a refusal ends with it.
std::string Because(int error) {
    return error != 0 ? std::string(": ") + std::strerror(error) : std::string();
}

// The folder opened, or why it may not be used; shown names it to the user.
FolderToWrite Shown(OpenedFolder opened, const std::string& shown) {
    // The descriptor moves out only on FolderFault::None; every other fault yields an empty
    // descriptor with a refusal.
    switch (opened.verdict.fault) {
    case FolderFault::None:
        return {std::move(opened.folder), {}};
    case FolderFault::CannotLook:
        return {{}, shown + " cannot be opened" + Because(opened.verdict.error)};
    case FolderFault::CannotMake:
        return {{}, shown + " cannot be made" + Because(opened.verdict.error)};
    case FolderFault::IsALink:
        return {{}, shown + " is not a folder (a link is not followed)"};
    case FolderFault::OfAnotherUser:
        return {{}, "the folder " + shown + " belongs to another user"};
    default:
        return {{}, shown + " is not a folder"};
    }
}

// Why the file was not written, in the words the user reads, with the
// system's reason where it gave one.
std::string WhyNotWritten(const std::string& name, const WriteOutcome& outcome) {
    const std::string because = Because(outcome.error);
    // Several faults share one wording, so the user sees whether making, writing, naming or
    // replacing went wrong rather than which system call failed.
    switch (outcome.fault) {
    case WriteFault::None:
        return {};
    case WriteFault::CannotLook:
    case WriteFault::NoFreeTemporaryName:
    case WriteFault::CannotMake:
        return name + " cannot be made there" + because;
    case WriteFault::CannotWrite:
    case WriteFault::CannotSetMode:
        return name + " could not be written" + because;
    case WriteFault::IsALink:
        return name + " is a link there, which is not replaced";
    case WriteFault::NotAFile:
    case WriteFault::NotUsersFile:
        return name + " there is not a file of yours, which is not replaced";
    case WriteFault::CannotName:
        return name + " could not be given its name" + because;
    default:
        return name + " could not be replaced" + because;
    }
}

} // namespace

FolderToWrite OpenFolderToWrite(const std::filesystem::path& path) {
    // AT_FDCWD makes a relative path start at the current directory.
    return Shown(OpenFolderToWriteIn(AT_FDCWD, path.c_str(), FolderRule{}), path.string());
}

FolderToWrite OpenChosenFolderToWrite(const std::filesystem::path& path) {
    std::error_code error;
    // canonical resolves every link in the path first, so the user's own route is followed and
    // only the real folder faces the no-link rule.
    const std::filesystem::path real = std::filesystem::canonical(path, error);
    if (error)
        return {{}, path.string() + " cannot be opened" + Because(error.value())};
    return OpenFolderToWrite(real);
}

FolderToWrite OpenSubfolderToWrite(int parent, const std::string& name, mode_t modeWhenMade) {
    return Shown(MakeFolderToWriteIn(parent, name.c_str(), modeWhenMade, FolderRule{}), name);
}

Descriptor CreateNewFile(int folder, const std::string& name, mode_t mode) {
    // O_EXCL with O_NOFOLLOW refuses any existing name, a dangling link included, so no file is
    // overwritten or reached through a link.
    return Descriptor(
        ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
}

std::string WriteFileInPlace(int folder, const std::string& name, mode_t mode,
                             const std::function<void(std::ostream&)>& write) {
    return WhyNotWritten(name,
                         WriteWholeFile(folder, name, AtTheName::UsersFileReplaced, mode, write));
}

DescriptorOutBuf::DescriptorOutBuf(Descriptor file, std::size_t bufferSize)
    : DescriptorOutBuf(file.Get(), bufferSize) {
    owned_ = std::move(file);
}

DescriptorOutBuf::DescriptorOutBuf(int file, std::size_t bufferSize)
    : file_(file), buffer_(std::make_unique<char[]>(bufferSize)), size_(bufferSize) {
    setp(buffer_.get(), buffer_.get() + size_);
}

bool DescriptorOutBuf::Flush() {
    // The first failure is kept and later flushes write nothing, while the buffer is still reset
    // so output keeps being accepted and discarded.
    if (error_ == 0)
        error_ = WriteAll(file_, {pbase(), static_cast<std::size_t>(pptr() - pbase())});
    setp(buffer_.get(), buffer_.get() + size_);
    return error_ == 0;
}

DescriptorOutBuf::int_type DescriptorOutBuf::overflow(int_type c) {
    // Called when the buffer is full: writes it out, then puts c in the emptied buffer; eof just
    // flushes.
    if (!IsOpen() || !Flush())
        return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof()))
        sputc(traits_type::to_char_type(c));
    return traits_type::not_eof(c);
}

int DescriptorOutBuf::sync() {
    return IsOpen() && Flush() ? 0 : -1;
}

bool DescriptorOutBuf::Close() {
    if (!IsOpen())
        return error_ == 0;
    const bool flushed = Flush();
    // Marking file_ closed first makes later writes and syncs fail instead of reaching a
    // descriptor that may be gone.
    file_ = -1;
    return owned_.Close() && flushed;
}

} // namespace kv
