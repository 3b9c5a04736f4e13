// A temporary name an earlier writer left taken is passed over, and what has
// it is left alone. Names are drawn at random, so this program draws them
// from letters the test fixes instead: it links this file's RandomLetters in
// place of the platform's, and the name the writer tries first is the taken one.

#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/RandomLetters.h"
#include "platform/SafeFiles.h"
#include "tests/support/FolderNames.h"
#include "tests/support/TempFolder.h"

namespace kv {
namespace {

// The letters each name drawn next is made with, first to last.
std::deque<std::string> fixedLetters;

} // namespace

std::string RandomLetters() {
    if (fixedLetters.empty()) {
        ADD_FAILURE() << "a name was drawn beyond the letters the test fixed";
        return "unfixed";
    }
    std::string letters = fixedLetters.front();
    fixedLetters.pop_front();
    return letters;
}

namespace {

TEST(SafeFiles, ATemporaryFileLeftBehindIsPassedOver) {
    const test::TempFolder folder;
    const FolderToWrite opened = OpenFolderToWrite(folder.Path());
    ASSERT_EQ(opened.refusal, "");
    std::ofstream(folder / ".out.txt.new-LeftOver") << "left behind";
    fixedLetters = {"LeftOver", "Free0000"};

    EXPECT_EQ(WriteFileInPlace(opened.folder.Get(), "out.txt", 0600,
                               [](std::ostream& out) { out << "written"; }),
              "");
    EXPECT_EQ(test::ReadAll(folder / "out.txt"), "written");
    EXPECT_EQ(test::ReadAll(folder / ".out.txt.new-LeftOver"), "left behind");
    EXPECT_EQ(test::FolderNames(folder.Path()),
              (std::vector<std::string>{".out.txt.new-LeftOver", "out.txt"}));
    EXPECT_TRUE(fixedLetters.empty()) << "the taken name was not passed over for the next";
}

} // namespace
} // namespace kv
