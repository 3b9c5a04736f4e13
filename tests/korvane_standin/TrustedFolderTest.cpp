// The stand-in writes beside a document only into folders of the user's (or
// root's), and through no link another user made.

#include "korvane_standin/TrustedFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

#include "korvane_standin/FileInPlace.h"
#include "tests/support/TempFolder.h"

namespace kv::standin::test {
namespace {

// Why the folder is refused; empty when it is not.
std::string Refusal(const std::filesystem::path& folder) {
    try {
        OpenTrustedFolder(folder);
    } catch (const FileError& error) {
        return error.what();
    }
    return {};
}

// A user who is not the one running the test; root may give files to it.
constexpr uid_t kOther = 4242;

class TrustedFolder : public ::testing::Test {
  protected:
    kv::test::TempFolder folder_;
    const std::filesystem::path own_ = folder_ / "own";
    const std::filesystem::path link_ = folder_ / "link";
};

TEST_F(TrustedFolder, TheUsersFolderAndTheUsersLinkToItAreTaken) {
    std::filesystem::create_directory(own_);
    std::filesystem::create_directory_symlink(own_, link_);
    EXPECT_EQ(Refusal(own_), "");
    EXPECT_EQ(Refusal(link_), "");
}

TEST_F(TrustedFolder, AFileOrNothingIsNoFolder) {
    std::ofstream(own_) << "x";
    EXPECT_EQ(Refusal(own_), own_.string() + " is not a folder");
    EXPECT_NE(Refusal(folder_ / "none").find("cannot look at "), std::string::npos);
}

TEST_F(TrustedFolder, AFolderOfAnotherUserIsRefusedHoweverItIsReached) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, who may give a file to another user";
    std::filesystem::create_directory(own_);
    ASSERT_EQ(::chown(own_.c_str(), kOther, kOther), 0);
    std::filesystem::create_directory_symlink(own_, link_);
    EXPECT_EQ(Refusal(own_),
              own_.string() + " belongs to another user (4242); nothing is written into it");
    EXPECT_EQ(Refusal(link_),
              link_.string() + " belongs to another user (4242); nothing is written into it");
}

TEST_F(TrustedFolder, ALinkOfAnotherUserIsRefusedWhereverItLeads) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, who may give a file to another user";
    std::filesystem::create_directory(own_);
    std::filesystem::create_directory_symlink(own_, link_);
    ASSERT_EQ(::lchown(link_.c_str(), kOther, kOther), 0);
    EXPECT_EQ(Refusal(link_),
              link_.string() + " is a link of another user (4242); nothing is written through it");
}

} // namespace
} // namespace kv::standin::test
