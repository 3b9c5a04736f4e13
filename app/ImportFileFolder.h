#pragma once
// The folder that holds one run's import files: made fresh beside the MYOB
// file, readable by the user alone (0700), each file in it made new (0600).
// Beside the MYOB file it stays on the disk Korvane reads the file from, and
// none of the user's own files there is touched. It goes with its files when
// the run ends, and when the program is stopped by a signal
// (RemoveImportFilesWhenStopped).

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "platform/SafeFiles.h"

namespace kv {

class ImportFileFolder {
  public:
    // A new folder in the given one; nothing, with the reason, when the folder
    // given may not be written into or no folder can be made there.
    static std::unique_ptr<ImportFileFolder> Make(const std::filesystem::path& in,
                                                  std::string& refusal);
    // Closes the folder; removes nothing (Remove does).
    ~ImportFileFolder();
    ImportFileFolder(const ImportFileFolder&) = delete;
    ImportFileFolder& operator=(const ImportFileFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // The file name made new in the folder, for writing; not open, with the
    // errno in reason, when it cannot be made.
    Descriptor CreateFile(const std::string& name, int& reason);
    void RemoveFile(const std::string& name);
    // Whether a file made here is still there.
    bool HoldsFiles() const;
    // Removes every file made here and the folder.
    void Remove();
    // Leaves the folder and its files where they are: a stop no longer removes it.
    void Keep();

  private:
    friend void RemoveImportFilesWhenStopped();

    ImportFileFolder(Descriptor parent, Descriptor folder, std::string name,
                     std::filesystem::path path);
    void RemoveUnlocked();
    void Release();

    Descriptor parent_;
    Descriptor folder_;
    std::string name_;
    std::filesystem::path path_;
    std::set<std::string> files_;
};

// Blocks SIGTERM, SIGINT and SIGHUP in this thread and in every thread it
// starts later, and waits for them on a thread of its own: when one comes, the
// run's import folder is removed with its files, then the program ends by the
// signal as it would have without this. Called first thing in main, before any
// other thread is started.
void RemoveImportFilesWhenStopped();

} // namespace kv
