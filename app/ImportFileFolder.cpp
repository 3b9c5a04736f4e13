#include "app/ImportFileFolder.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "platform/FolderToWriteIn.h"
#include "platform/RandomLetters.h"
#include "platform/StopSignals.h"

namespace kv {

namespace {

// The folder of the run going on, the one a stop removes. The lock keeps a
// stop from removing it while the run makes or removes a file there.
std::mutex& FolderLock() {
    static std::mutex lock;
    return lock;
}
ImportFileFolder* runFolder = nullptr;

// A name taken by someone else is passed over; a few tries are plenty.
constexpr int kNameTries = 16;

[[noreturn]] void EndBy(int stop) {
    std::signal(stop, SIG_DFL);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, stop);
    pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
    std::raise(stop);
    _exit(128 + stop);
}

} // namespace

std::unique_ptr<ImportFileFolder> ImportFileFolder::Make(const std::filesystem::path& in,
                                                         std::string& refusal) {
    FolderToWrite parent = OpenChosenFolderToWrite(in);
    if (!parent.refusal.empty()) {
        refusal = parent.refusal;
        return nullptr;
    }
    std::lock_guard lock(FolderLock());
    int reason = EEXIST; // every name tried was taken
    for (int tries = 0; tries < kNameTries; ++tries) {
        const std::string name = "KVImport-" + RandomLetters();
        OpenedFolder made =
            MakeFolderToWriteIn(parent.folder.Get(), name.c_str(), 0700, FolderRule{});
        if (made.made) {
            std::unique_ptr<ImportFileFolder> folder(new ImportFileFolder(
                std::move(parent.folder), std::move(made.folder), name, in / name));
            runFolder = folder.get();
            return folder;
        }
        // A name taken, whatever has it, is passed over; the system's reason
        // why none can be made ends the search.
        if (made.verdict.fault == FolderFault::CannotMake) {
            reason = made.verdict.error;
            break;
        }
    }
    refusal = "no folder for the import files can be made in " + in.string() + ": " +
              std::strerror(reason);
    return nullptr;
}

ImportFileFolder::ImportFileFolder(Descriptor parent, Descriptor folder, std::string name,
                                   std::filesystem::path path)
    : parent_(std::move(parent)), folder_(std::move(folder)), name_(std::move(name)),
      path_(std::move(path)) {}

ImportFileFolder::~ImportFileFolder() {
    Release();
}

Descriptor ImportFileFolder::CreateFile(const std::string& name, int& reason) {
    std::lock_guard lock(FolderLock());
    Descriptor file = CreateNewFile(folder_.Get(), name, 0600);
    reason = file.IsOpen() ? 0 : errno;
    if (file.IsOpen())
        files_.insert(name);
    return file;
}

void ImportFileFolder::RemoveFile(const std::string& name) {
    std::lock_guard lock(FolderLock());
    if (files_.erase(name))
        ::unlinkat(folder_.Get(), name.c_str(), 0);
}

bool ImportFileFolder::HoldsFiles() const {
    std::lock_guard lock(FolderLock());
    return !files_.empty();
}

void ImportFileFolder::Remove() {
    std::lock_guard lock(FolderLock());
    RemoveUnlocked();
    if (runFolder == this)
        runFolder = nullptr;
}

void ImportFileFolder::RemoveUnlocked() {
    for (const std::string& name : files_)
        ::unlinkat(folder_.Get(), name.c_str(), 0);
    files_.clear();
    ::unlinkat(parent_.Get(), name_.c_str(), AT_REMOVEDIR);
}

void ImportFileFolder::Keep() {
    Release();
}

void ImportFileFolder::Release() {
    std::lock_guard lock(FolderLock());
    if (runFolder == this)
        runFolder = nullptr;
}

void RemoveImportFilesWhenStopped() {
    const sigset_t stops = StopSignalsNotIgnored();
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);
    std::thread([stops] {
        int stop = 0;
        while (sigwait(&stops, &stop) != 0) {
        }
        // Held to the end: the run makes no new file while the folder goes.
        FolderLock().lock();
        if (runFolder)
            runFolder->RemoveUnlocked();
        EndBy(stop);
    }).detach();
}

} // namespace kv
