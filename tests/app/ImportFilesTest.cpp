#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "app/App.h"
#include "app/ImportFileFolder.h"
#include "app/MYOBFilePath.h"
#include "tests/app/CompanyFile.h"
#include "tests/support/FakeServices.h"
#include "tests/support/TempFolder.h"

namespace kv {
namespace {

namespace fs = std::filesystem;
using test::ReadAll;

// An App whose MYOB file lies in a fresh temporary folder.
class ImportFilesTest : public ::testing::Test {
  protected:
    ImportFilesTest() : app(services.AsServices()) {
        test::OpenCompanyFile(app, folder / "Clearwater Ltd.myo");
    }

    // The run's import folder, made on first use.
    fs::path RunFolder() { return app.ImportFolder()->Path(); }
    // What lies in the MYOB file's folder.
    std::vector<std::string> Beside() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.Path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    test::TempFolder folder;
    test::FakeServices services;
    App app;
};

// A label the run writes to, holding its last text.
class SilentLabel : public StatusLabel {
  public:
    void SetText(const std::string& text) override { this->text = text; }
    void Repaint() override {}
    std::string text;
};

const std::vector<std::string> kImportFileNames = {
    "KVCards", "KVChoat",       "KVJnl",      "KVItems",  "KVStock",
    "KVAuto",  "KVUnpresented", "KVInvoices", "KVOrders", "KVAdj"};

mode_t ModeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

TEST(RunLogTest, EachLineEndsWithALineEnd) {
    test::FakeServices services;
    App app(services.AsServices());
    app.Log("");
    EXPECT_EQ(app.LogTxt, "\n");
    app.Log("a");
    app.Log("b");
    EXPECT_EQ(app.LogTxt, "\na\nb\n");
}

TEST_F(ImportFilesTest, TheFileLiesInAFolderOfTheRunBesideTheMYOBFileAndKnowsItsName) {
    auto file = app.makeFile("KVChoat", "");
    ASSERT_NE(file, nullptr);
    const fs::path made = file->Path();
    EXPECT_EQ(made.filename(), "KVChoat.txt");
    EXPECT_EQ(made.parent_path().parent_path(), folder.Path());
    EXPECT_TRUE(made.parent_path().filename().string().starts_with("KVImport-"));
    EXPECT_EQ(file->BaseName(), "KVChoat");
}

TEST_F(ImportFilesTest, TheHeaderIsWrittenWithItsCommasAsTabs) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Code,Name,Type", "Code\tName\tType\n"},
        {"Code,Name,", "Code\tName\t\n"},
        {"Account Code", "Account Code\n"},
        {"", ""},
    };
    for (const auto& [header, firstLine] : cases) {
        SCOPED_TRACE(header);
        auto file = app.makeFile("KVCards", header);
        ASSERT_NE(file, nullptr);
        file->Close();
        EXPECT_EQ(ReadAll(file->Path()), firstLine);
        app.deleteFile(*file);
    }
}

TEST_F(ImportFilesTest, RowsFollowTheHeader) {
    auto file = app.makeFile("KVItems", "Code,Price");
    ASSERT_NE(file, nullptr);
    file->WriteRow({"WIDGET", "12.50"});
    file->Close();
    EXPECT_EQ(ReadAll(file->Path()), "Code\tPrice\nWIDGET\t12.50\n");
}

// The user's own files and links named like import files, beside the MYOB
// file, stay as they were; the link's target gets no row.
TEST_F(ImportFilesTest, AUsersFileOrLinkAtAnImportFilesNameIsUntouched) {
    const fs::path target = folder / "elsewhere.txt";
    std::ofstream(target) << "the target's own text\n";
    for (std::size_t i = 0; i < kImportFileNames.size(); ++i) {
        const fs::path beside = folder / (kImportFileNames[i] + ".txt");
        if (i % 2)
            fs::create_symlink(target, beside);
        else
            std::ofstream(beside) << "mine\n";
    }
    const std::vector<std::string> before = Beside();
    for (const std::string& name : kImportFileNames) {
        auto file = app.makeFile(name, "Code,Name");
        ASSERT_NE(file, nullptr) << name;
        file->WriteRow({"ACM000", "Acme"});
        file->Close();
        app.deleteFile(*file);
    }
    app.EndImportFiles();
    EXPECT_EQ(Beside(), before);
    EXPECT_EQ(ReadAll(target), "the target's own text\n");
    for (std::size_t i = 0; i < kImportFileNames.size(); i += 2)
        EXPECT_EQ(ReadAll(folder / (kImportFileNames[i] + ".txt")), "mine\n");
    EXPECT_TRUE(services.messages.empty());
}

// While the run lasts the files are the user's alone; afterwards nothing of
// them is left.
TEST_F(ImportFilesTest, TheRunsFilesAre0600InA0700FolderThatGoesWhenTheRunEnds) {
    const mode_t oldMask = ::umask(0);
    std::vector<std::unique_ptr<ImportFile>> files;
    for (const std::string& name : kImportFileNames)
        files.push_back(app.makeFile(name, "Code"));
    ::umask(oldMask);
    const fs::path runFolder = RunFolder();
    EXPECT_EQ(ModeOf(runFolder), 0700u);
    for (const auto& file : files) {
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(ModeOf(file->Path()), 0600u) << file->Path();
        file->Close();
        app.deleteFile(*file);
    }
    app.EndImportFiles();
    EXPECT_FALSE(fs::exists(runFolder));
    EXPECT_EQ(Beside(), std::vector<std::string>{"Clearwater Ltd.myo"});
}

// How the run ends decides what stays: every file imported and deleted, or a
// step failing with an error, leave nothing; a step that ends early and
// leaves its files, as the chart step does, leaves them in a folder the run
// log names.
TEST_F(ImportFilesTest, AtTheRunsEndTheFolderGoesUnlessAStepLeftItsFiles) {
    struct Case {
        std::string how;
        std::function<bool(App&)> step;
        bool kept;
    };
    const std::vector<Case> cases = {
        {"imported and deleted",
         [](App& app) {
             auto file = app.makeFile("KVCards", "Code");
             app.deleteFile(*file);
             return true;
         },
         false},
        {"a step fails with an error",
         [](App& app) -> bool {
             auto file = app.makeFile("KVCards", "Code");
             throw std::runtime_error("the disk went away");
         },
         false},
        {"a step ends early and leaves its file",
         [](App& app) { return app.makeFile("KVChoat", "Code") == nullptr; }, true},
    };
    SilentLabel label;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        app.runSteps = {{"Working", "Step", [&c](App& app, StatusLabel&) { return c.step(app); }}};
        app.ProcessAll(label);
        std::vector<std::string> left = Beside();
        std::erase(left, "Clearwater Ltd.myo");
        if (!c.kept) {
            EXPECT_TRUE(left.empty());
            continue;
        }
        ASSERT_EQ(left.size(), 1u);
        const fs::path kept = folder / left[0];
        EXPECT_TRUE(fs::exists(kept / "KVChoat.txt"));
        EXPECT_NE(app.LogTxt.find("The import files this run left are in " + kept.string()),
                  std::string::npos)
            << app.LogTxt;
        fs::remove_all(kept);
    }
}

// The MYOB file opened through a link to its folder, as a user may: the run's
// folder is made in the folder the link leads to, and goes at the end.
TEST(ImportFolderPlaceTest, AMYOBFileReachedThroughALinkedFolderGetsItsRunFolder) {
    test::TempFolder folder;
    fs::create_directory(folder / "real");
    fs::create_directory_symlink(folder / "real", folder / "link");
    test::FakeServices services;
    App app(services.AsServices());
    test::OpenCompanyFile(app, folder / "link" / "Clearwater Ltd.myo");
    auto file = app.makeFile("KVCards", "Code");
    ASSERT_NE(file, nullptr) << app.LogTxt;
    const fs::path runFolder = folder / "real" / fs::path(file->Path()).parent_path().filename();
    EXPECT_TRUE(fs::is_regular_file(runFolder / "KVCards.txt"));
    app.deleteFile(*file);
    app.EndImportFiles();
    EXPECT_FALSE(fs::exists(runFolder));
}

TEST_F(ImportFilesTest, AFolderOfAnotherUsersIsRefusedWithALineInTheRunLog) {
    // Root alone can give a folder to another user.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a folder to another user";
    ASSERT_EQ(::chown(folder.Path().c_str(), 65534, 65534), 0);
    EXPECT_EQ(app.makeFile("KVChoat", "Code"), nullptr);
    EXPECT_EQ(services.messages, std::vector<std::string>{"Could not create file: KVChoat.txt"});
    EXPECT_EQ(app.LogTxt, "The import files cannot be made: the folder " + folder.Path().string() +
                              " belongs to another user\n");
    EXPECT_EQ(Beside(), std::vector<std::string>{"Clearwater Ltd.myo"});
}

// A small file system of its own on a folder, mounted as only root may; gone
// with the object.
class SmallDisk {
  public:
    SmallDisk(const fs::path& at, const std::string& options) : at_(at) {
        fs::create_directories(at);
        error_ = ::mount("tmpfs", at.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0
                     ? 0
                     : errno;
    }
    ~SmallDisk() {
        if (error_ == 0)
            ::umount2(at_.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    // Why it could not be mounted; empty when it was.
    std::string Refusal() const { return error_ == 0 ? "" : std::strerror(error_); }
    void MakeReadOnly() const {
        ASSERT_EQ(::mount(nullptr, at_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0)
            << std::strerror(errno);
    }

  private:
    fs::path at_;
    int error_;
};

// One run whose single step makes and imports KVCards; the folder decides
// whether the file can be made and written.
class OneImportRun {
  public:
    explicit OneImportRun(const fs::path& myobFile) : app(services.AsServices()) {
        test::OpenCompanyFile(app, myobFile);
    }
    void Run(const std::string& rows) {
        app.runSteps = {{"Processing: Cards", "ProcessCardFile", [rows](App& run, StatusLabel&) {
                             auto file = run.makeFile("KVCards", "Code");
                             if (!file)
                                 return true;
                             file->WriteLine(rows);
                             file->Close();
                             run.KorvaneImport(*file, {"cardXfer", "map text"});
                             run.deleteFile(*file);
                             return true;
                         }}};
        app.ProcessAll(label);
    }

    test::FakeServices services;
    App app;
    SilentLabel label;
};

// A folder the import folder cannot be made in: the user's own without write
// permission, or, for root, whom mode bits do not stop, one on a read-only
// file system. The line names the system's reason and the run ends counting
// the import that failed.
TEST(ImportFolderRefusalTest, TheSystemsReasonIsLoggedAndTheRunEndsCountingTheFailedImport) {
    test::TempFolder folder;
    const fs::path books = folder / "books";
    std::optional<SmallDisk> disk;
    std::string reason;
    if (::geteuid() == 0) {
        disk.emplace(books, "size=4m,mode=0755");
        if (!disk->Refusal().empty())
            GTEST_SKIP() << "root cannot mount a file system here: " << disk->Refusal();
        reason = "Read-only file system";
    } else {
        fs::create_directory(books);
        reason = "Permission denied";
    }
    OneImportRun run(books / "Clearwater Ltd.myo");
    if (disk)
        disk->MakeReadOnly();
    else
        fs::permissions(books, fs::perms::owner_read | fs::perms::owner_exec);
    run.Run("ACM000");
    if (!disk)
        fs::permissions(books, fs::perms::owner_all);
    EXPECT_EQ(run.app.LogTxt,
              "The import files cannot be made: no folder for the import files can be made in " +
                  books.string() + ": " + reason + "\n");
    EXPECT_EQ(run.services.messages,
              std::vector<std::string>{"Could not create file: KVCards.txt"});
    EXPECT_EQ(run.label.text, "Finished: 1 of 1 imports failed, see the log");
    EXPECT_EQ(run.services.beeps, 1);
    EXPECT_FALSE(run.app.FinishedCleanly);
}

// The disk fills while the import file is written: the file is not imported,
// and the line says why.
TEST(ImportFolderRefusalTest, AFullDiskIsNamedInTheLineOfTheFileItCutShort) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to mount a small file system that fills";
    test::TempFolder folder;
    const fs::path books = folder / "books";
    const SmallDisk disk(books, "size=1m,mode=0755");
    if (!disk.Refusal().empty())
        GTEST_SKIP() << "root cannot mount a file system here: " << disk.Refusal();
    OneImportRun run(books / "Clearwater Ltd.myo");
    run.Run(std::string(2 << 20, 'x'));
    const std::string prefix = "Could not write file: " + books.string() + "/KVImport-";
    const std::string suffix = "/KVCards.txt: No space left on device; it was not imported\n";
    EXPECT_TRUE(run.app.LogTxt.starts_with(prefix) && run.app.LogTxt.ends_with(suffix))
        << run.app.LogTxt;
    EXPECT_EQ(run.label.text, "Finished: 1 of 1 imports failed, see the log");
    EXPECT_FALSE(run.app.FinishedCleanly);
}

TEST_F(ImportFilesTest, CellsOfRowsAndOneLineTextsNeverCarryATabOrALineEnd) {
    const std::vector<std::string> cells = {"Suite 2\tLevel 4", "1 High St\r\nPerth", "", "end\n"};
    const std::string cleaned = "Suite 2 Level 4\t1 High St  Perth\t\tend ";
    auto file = app.makeFile("KVCards", "");
    ASSERT_NE(file, nullptr);
    file->WriteRow(cells);
    file->Close();
    EXPECT_EQ(ReadAll(file->Path()), cleaned + "\n");
    EXPECT_EQ(OneLineText{cells}.Data(), cleaned);
}

// Long cells are looked at eight bytes at a time: a separator is found at any
// place, next to every kind of byte, and every other byte stays.
TEST(ImportRowTest, EverySeparatorBecomesABlankWhereverItStands) {
    const std::string bytes = "A1 \x7F\xC3\xA9~\x08\x0B\x0C\x0E\x19\x89\x8D\x8A\xFF";
    for (std::size_t at = 0; at <= bytes.size(); ++at)
        for (char separator : {'\t', '\r', '\n'}) {
            std::string cell = bytes;
            cell.insert(at, 1, separator);
            std::string expected = bytes;
            expected.insert(at, 1, ' ');
            EXPECT_EQ(ImportRow({cell, cell}), expected + "\t" + expected) << at;
        }
    EXPECT_EQ(ImportRow({bytes}), bytes);
}

TEST_F(ImportFilesTest, AFileThatCannotBeMadeGivesAMessageAndNoFile) {
    // A file of that name already made in this run: never replaced.
    auto first = app.makeFile("KVChoat", "Code");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(app.makeFile("KVChoat", "Code"), nullptr);
    EXPECT_EQ(services.messages, std::vector<std::string>{"Could not create file: KVChoat.txt"});
    EXPECT_EQ(app.LogTxt,
              "Could not create file: " + first->Path() + ": File exists; it was not imported\n");
    EXPECT_EQ(app.RunImports.failed, 1);
}

TEST_F(ImportFilesTest, DeleteRemovesTheFileAndIgnoresAMissingOne) {
    auto file = app.makeFile("KVJnl", "Date");
    ASSERT_NE(file, nullptr);
    file->Close();
    app.deleteFile(*file);
    EXPECT_FALSE(fs::exists(file->Path()));
    app.deleteFile(*file);
    EXPECT_TRUE(services.messages.empty());
}

TEST(NoMYOBFileTest, NoImportFilePathIsBuiltWithoutAnOpenMYOBFile) {
    test::FakeServices services;
    App app(services.AsServices());
    EXPECT_THROW(app.makeFile("KVChoat", "Code"), NoMYOBFileError);
    // A file that could not be opened leaves no path to build on either.
    app.TheMYOBFile = MYOBFile::OpenPath("", app.services, app);
    EXPECT_THROW(app.makeFile("KVChoat", "Code"), NoMYOBFileError);
}

} // namespace
} // namespace kv
