// A file the stand-in writes is found whole or not at all: made under a
// temporary name and put in place, or removed when a write fails, leaving what
// had the name as it was. A device is written straight and checked to the end.
// Nothing is written through a link; a file takes the mode (and owner) of the
// one it replaces, and one with other names is written over in place.

#include "korvane_standin/FileInPlace.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <sys/resource.h>
#include <sys/stat.h>

#include "tests/support/FolderNames.h"
#include "tests/support/TempFolder.h"

namespace kv::standin::test {
namespace {

using kv::test::ReadAll;

// Why writing bytes to path failed; empty when it did not.
std::string WriteFailure(const std::filesystem::path& path, std::string_view bytes) {
    try {
        WriteWholeFile(path, bytes);
    } catch (const FileError& error) {
        return error.what();
    }
    return {};
}

// A file size limit for this process, which stops a write half-way as a full
// disk would; lifted when the object goes.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) : ignored_(std::signal(SIGXFSZ, SIG_IGN)) {
        ::getrlimit(RLIMIT_FSIZE, &before_);
        const rlimit limit{bytes, before_.rlim_max};
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, ignored_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    void (*ignored_)(int);
    rlimit before_{};
};

class FileInPlace : public ::testing::Test {
  protected:
    std::vector<std::string> Names() const { return kv::test::FolderNames(folder_.Path()); }

    kv::test::TempFolder folder_;
    const std::filesystem::path file_ = folder_ / "codes.txt";
};

TEST_F(FileInPlace, WritesANewFileAndReplacesAnOldOneWhole) {
    EXPECT_EQ(WriteFailure(file_, "G,E,"), "");
    EXPECT_EQ(ReadAll(file_), "G,E,");
    EXPECT_EQ(WriteFailure(file_, "GST,"), "");
    EXPECT_EQ(ReadAll(file_), "GST,");
    EXPECT_EQ(Names(), std::vector<std::string>{"codes.txt"});
}

TEST_F(FileInPlace, RefusesALinkAndLeavesWhatItLeadsTo) {
    std::ofstream(folder_ / "theirs.txt") << "GST,";
    std::filesystem::create_symlink(folder_ / "theirs.txt", file_);
    std::filesystem::create_symlink(folder_ / "none.txt", folder_ / "dangling.txt");
    EXPECT_EQ(WriteFailure(file_, "G,E,"),
              "a link is at " + file_.string() + "; nothing is written through a link");
    EXPECT_NE(WriteFailure(folder_ / "dangling.txt", "G,E,"), "");
    EXPECT_TRUE(std::filesystem::is_symlink(file_));
    EXPECT_EQ(ReadAll(folder_ / "theirs.txt"), "GST,");
    EXPECT_EQ(Names(), (std::vector<std::string>{"codes.txt", "dangling.txt", "theirs.txt"}));
}

TEST_F(FileInPlace, AWriteThatFailsHalfWayLeavesWhatWasThereAndNothingElse) {
    ASSERT_EQ(WriteFailure(file_, "G,E,"), "");
    const std::string tooMuch(64 << 10, 'x');
    {
        const FileSizeLimit limit(16 << 10);
        EXPECT_NE(WriteFailure(file_, tooMuch).find("cannot write " + file_.string() + ": "),
                  std::string::npos);
        EXPECT_NE(WriteFailure(folder_ / "new.txt", tooMuch), "");
    }
    EXPECT_EQ(ReadAll(file_), "G,E,");
    EXPECT_EQ(Names(), std::vector<std::string>{"codes.txt"});
}

TEST_F(FileInPlace, ADeviceIsWrittenStraightAndAFullOneFails) {
    if (!std::filesystem::is_character_file("/dev/full"))
        GTEST_SKIP() << "needs /dev/full";
    EXPECT_EQ(WriteFailure("/dev/full", "G,E,"), "cannot write /dev/full: No space left on device");
    EXPECT_EQ(WriteFailure("/dev/null", "G,E,"), "");
}

TEST_F(FileInPlace, RefusesAFolderAPipeAndAFolderThatIsNotThere) {
    EXPECT_NE(WriteFailure(folder_.Path(), "G,E,"), "");
    ASSERT_EQ(::mkfifo((folder_ / "pipe").c_str(), 0600), 0);
    // Refused, not waited on: a pipe nobody reads would hold the writer for ever.
    EXPECT_EQ(WriteFailure(folder_ / "pipe", "G,E,"),
              "not a file to write to: " + (folder_ / "pipe").string());
    EXPECT_NE(WriteFailure(folder_ / "none" / "codes.txt", "G,E,"), "");
    EXPECT_EQ(Names(), std::vector<std::string>{"pipe"});
}

TEST_F(FileInPlace, AFileBeingMadeGoesUnlessPutInPlace) {
    {
        const FileBeingMade abandoned(file_);
        EXPECT_EQ(abandoned.TemporaryPath().parent_path(), folder_.Path());
        EXPECT_EQ(Names().size(), 1u);
    }
    EXPECT_TRUE(Names().empty());
    {
        FileBeingMade made(file_);
        std::ofstream(made.TemporaryPath()) << "made";
        made.PutInPlace();
    }
    EXPECT_EQ(ReadAll(file_), "made");
    EXPECT_EQ(Names(), std::vector<std::string>{"codes.txt"});
}

mode_t ModeOf(const std::filesystem::path& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

// The process's umask, for the time of a test.
class Umask {
  public:
    explicit Umask(mode_t mask) : before_(::umask(mask)) {}
    ~Umask() { ::umask(before_); }
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;

  private:
    mode_t before_;
};

TEST_F(FileInPlace, AFileIsMadePrivateAndTakesTheModeOfWhatItReplaces) {
    const Umask mask(027);
    {
        FileBeingMade made(file_);
        EXPECT_EQ(ModeOf(made.TemporaryPath()), 0600);
        made.PutInPlace();
    }
    EXPECT_EQ(ModeOf(file_), 0640) << "new: 0666 less the umask";
    std::filesystem::permissions(file_, std::filesystem::perms(0604));
    ASSERT_EQ(WriteFailure(file_, "G,E,"), "");
    EXPECT_EQ(ModeOf(file_), 0604) << "replacing: the mode of the file replaced";
    std::filesystem::permissions(file_, std::filesystem::perms(0600));
    ASSERT_EQ(WriteFailure(file_, "GST,"), "");
    EXPECT_EQ(ModeOf(file_), 0600);
    EXPECT_EQ(ReadAll(file_), "GST,");
}

TEST_F(FileInPlace, AFileOfAnotherOwnerStaysTheirsWhereTheUserMayGiveItAway) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, who may give a file to another user";
    std::ofstream(file_) << "GST,";
    constexpr uid_t kOther = 4242;
    ASSERT_EQ(::chown(file_.c_str(), kOther, kOther), 0);
    ASSERT_EQ(WriteFailure(file_, "G,E,"), "");
    struct stat status {};
    ASSERT_EQ(::stat(file_.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, kOther);
    EXPECT_EQ(status.st_gid, kOther);
}

TEST_F(FileInPlace, AFileWithOtherNamesIsWrittenInPlace) {
    std::ofstream(file_) << "GST,";
    std::filesystem::create_hard_link(file_, folder_ / "other.txt");
    const auto inode = [](const std::filesystem::path& path) {
        struct stat status {};
        EXPECT_EQ(::stat(path.c_str(), &status), 0);
        return status.st_ino;
    };
    const ino_t before = inode(file_);
    ASSERT_EQ(WriteFailure(file_, "G,E,"), "");
    EXPECT_EQ(inode(file_), before);
    EXPECT_EQ(ReadAll(folder_ / "other.txt"), "G,E,");
    ASSERT_EQ(WriteFailure(file_, "E"), "");
    EXPECT_EQ(ReadAll(folder_ / "other.txt"), "E") << "cut to the new length";
    EXPECT_EQ(Names(), (std::vector<std::string>{"codes.txt", "other.txt"}));
}

// A name the system reads only up to its NUL byte: each temporary name made
// from it is the one hidden file beside it. Run apart, under an alarm, so a
// search that never ends fails the test instead of holding it.
TEST_F(FileInPlace, TheSearchForAFreeTemporaryNameEnds) {
    std::ofstream(folder_ / ".out") << "kept";
    const std::filesystem::path named = folder_ / std::string("out\0x", 5);
    EXPECT_EXIT(
        {
            ::alarm(20);
            try {
                const FileBeingMade made(named);
            } catch (const FileError& error) {
                std::cerr << error.what();
                std::_Exit(0);
            }
            std::_Exit(1);
        },
        ::testing::ExitedWithCode(0), "no free temporary name beside ");
    EXPECT_EQ(ReadAll(folder_ / ".out"), "kept");
    EXPECT_EQ(Names(), std::vector<std::string>{".out"});
}

} // namespace
} // namespace kv::standin::test
