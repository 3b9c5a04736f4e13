// The rules for files written among a user's own: a new file is made only
// where nothing is, a link included, and a file written in place leaves no
// temporary file behind (TemporaryNameTest.cpp: nor is it blocked by one an
// earlier writer left).

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <gtest/gtest.h>

#include "platform/SafeFiles.h"
#include "tests/support/FolderNames.h"
#include "tests/support/TempFolder.h"

namespace kv {
namespace {

class SafeFiles : public ::testing::Test {
  protected:
    std::vector<std::string> Names() const { return test::FolderNames(folder_.Path()); }

    std::string Write(const std::function<void(std::ostream&)>& write) {
        return WriteFileInPlace(opened_.folder.Get(), "out.txt", 0600, write);
    }

    test::TempFolder folder_;
    const std::filesystem::path victim_ = folder_ / "victim.txt";
    const FolderToWrite opened_ = OpenFolderToWrite(folder_.Path());
};

// Whatever stands at the name, a link to a file or to nothing included, stays
// as it was and nothing is written through it.
TEST_F(SafeFiles, ANewFileIsMadeOnlyWhereNothingIs) {
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path& at, const std::filesystem::path& victim)>
            arrange;
    };
    const Case cases[] = {
        {"a file", [](const auto& at, const auto&) { std::ofstream(at) << "kept"; }},
        {"a link to a file",
         [](const auto& at, const auto& victim) { std::filesystem::create_symlink(victim, at); }},
        {"a link to nothing",
         [](const auto& at, const auto& victim) {
             std::filesystem::remove(victim);
             std::filesystem::create_symlink(victim, at);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(folder_ / "new.txt");
        std::ofstream(victim_) << "the user's own";
        c.arrange(folder_ / "new.txt", victim_);
        const bool victimThere = std::filesystem::exists(victim_);

        errno = 0;
        const Descriptor made = CreateNewFile(opened_.folder.Get(), "new.txt", 0600);
        EXPECT_FALSE(made.IsOpen());
        EXPECT_EQ(errno, EEXIST);
        EXPECT_EQ(std::filesystem::exists(victim_), victimThere) << "nothing made through a link";
        if (victimThere) {
            EXPECT_EQ(test::ReadAll(victim_), "the user's own");
        }
        if (!std::filesystem::is_symlink(folder_ / "new.txt")) {
            EXPECT_EQ(test::ReadAll(folder_ / "new.txt"), "kept");
        }
    }
}

TEST_F(SafeFiles, ANewFileWhereNothingIsHasTheModeAsked) {
    const Descriptor made = CreateNewFile(opened_.folder.Get(), "new.txt", 0600);
    ASSERT_TRUE(made.IsOpen());
    struct stat info {};
    ASSERT_EQ(::fstat(made.Get(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}

// A writer that throws (a damaged record read) leaves the earlier file as it
// was and no temporary file; the next write is not blocked.
TEST_F(SafeFiles, AWriterThatThrowsLeavesNoTemporaryFile) {
    std::ofstream(folder_ / "out.txt") << "earlier";
    EXPECT_THROW(Write([](std::ostream& out) {
                     out << std::string(1 << 17, 'x'); // some of it already in the file
                     throw std::runtime_error("damaged record");
                 }),
                 std::runtime_error);
    EXPECT_EQ(Names(), std::vector<std::string>{"out.txt"});
    EXPECT_EQ(test::ReadAll(folder_ / "out.txt"), "earlier");

    EXPECT_EQ(Write([](std::ostream& out) { out << "later"; }), "");
    EXPECT_EQ(test::ReadAll(folder_ / "out.txt"), "later");
}

} // namespace
} // namespace kv
