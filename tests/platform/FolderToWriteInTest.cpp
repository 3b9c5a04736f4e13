// The one way the program makes a folder: with the mode asked less the umask,
// yet always its owner's to read, write and search (the run's import folder is
// exactly 0700 whatever the umask), and what already has the name is opened
// as it is, not made.

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/FolderToWriteIn.h"
#include "tests/support/TempFolder.h"

namespace kv {
namespace {

mode_t ModeOf(int folder) {
    struct stat info {};
    EXPECT_EQ(::fstat(folder, &info), 0);
    return info.st_mode & 07777;
}

TEST(FolderToWriteIn, AFolderMadeHasTheModeLessTheUmaskAndKeepsTheOwnersBits) {
    struct Case {
        mode_t mode;
        mode_t umask;
        mode_t made;
    };
    const Case cases[] = {
        {0700, 0, 0700},
        {0700, 0277, 0700},
        {0777, 022, 0755},
        {0777, 0277, 0700},
    };
    const test::TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::oct << "mode " << c.mode << ", umask " << c.umask);
        std::filesystem::remove_all(folder / "made");
        const mode_t before = ::umask(c.umask);
        const OpenedFolder made =
            MakeFolderToWriteIn(AT_FDCWD, (folder / "made").c_str(), c.mode, FolderRule{});
        ::umask(before);
        ASSERT_EQ(made.verdict.fault, FolderFault::None);
        EXPECT_TRUE(made.made);
        EXPECT_EQ(ModeOf(made.folder.Get()), c.made);

        // Made again: the folder there is opened as it is.
        const OpenedFolder again =
            MakeFolderToWriteIn(AT_FDCWD, (folder / "made").c_str(), 0700, FolderRule{});
        ASSERT_EQ(again.verdict.fault, FolderFault::None);
        EXPECT_FALSE(again.made);
        EXPECT_EQ(ModeOf(again.folder.Get()), c.made);
    }
}

} // namespace
} // namespace kv
