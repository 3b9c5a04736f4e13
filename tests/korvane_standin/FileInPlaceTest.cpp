// A file the stand-in writes is found whole or not at all: made under a
// temporary name and put in place, or removed when a write fails, leaving what
// had the name as it was. A device is written straight and checked to the end.

#include "korvane_standin/FileInPlace.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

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
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder_.Path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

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

TEST_F(FileInPlace, WritesThroughALinkAndKeepsTheLink) {
    std::ofstream(file_) << "GST,";
    std::filesystem::create_symlink(file_, folder_ / "link.txt");
    EXPECT_EQ(WriteFailure(folder_ / "link.txt", "G,E,"), "");
    EXPECT_TRUE(std::filesystem::is_symlink(folder_ / "link.txt"));
    EXPECT_EQ(ReadAll(file_), "G,E,");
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

} // namespace
} // namespace kv::standin::test
