#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/App.h"
#include "tests/app/CompanyFile.h"
#include "tests/support/FakeServices.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// An App whose MYOB file lies in a fresh temporary folder.
class ImportFilesTest : public ::testing::Test {
  protected:
    ImportFilesTest() : app(services.AsServices()) {
        folder = fs::temp_directory_path() /
                 ("kv_import_files_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        test::OpenCompanyFile(app, folder / "Clearwater Ltd.myo");
    }
    ~ImportFilesTest() override { fs::remove_all(folder); }

    test::FakeServices services;
    App app;
    fs::path folder;
};

TEST(RunLogTest, EachLineEndsWithALineEnd) {
    test::FakeServices services;
    App app(services.AsServices());
    app.Log("");
    EXPECT_EQ(app.LogTxt, "\n");
    app.Log("a");
    app.Log("b");
    EXPECT_EQ(app.LogTxt, "\na\nb\n");
}

TEST_F(ImportFilesTest, ThePathIsBesideTheMYOBFile) {
    EXPECT_EQ(app.ImportFilePath("KVChoat"), (folder / "KVChoat.txt").string());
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
        EXPECT_EQ(Contents(folder / "KVCards.txt"), firstLine);
    }
}

TEST_F(ImportFilesTest, RowsFollowTheHeaderAndAnExistingFileIsReplaced) {
    {
        std::ofstream old(folder / "KVItems.txt");
        old << "rows of the run before\n";
    }
    auto file = app.makeFile("KVItems", "Code,Price");
    ASSERT_NE(file, nullptr);
    file->WriteRow({"WIDGET", "12.50"});
    file->Close();
    EXPECT_EQ(Contents(folder / "KVItems.txt"), "Code\tPrice\nWIDGET\t12.50\n");
}

TEST_F(ImportFilesTest, AFileThatCannotBeMadeGivesAMessageAndNoFile) {
    // A folder where the file should go: no file can be made there.
    fs::create_directory(folder / "KVChoat.txt");
    EXPECT_EQ(app.makeFile("KVChoat", "Code"), nullptr);
    EXPECT_EQ(services.messages, std::vector<std::string>{"Could not create file: KVChoat.txt"});
}

TEST_F(ImportFilesTest, DeleteRemovesTheFileAndIgnoresAMissingOne) {
    app.makeFile("KVJnl", "Date")->Close();
    app.deleteFile("KVJnl");
    EXPECT_FALSE(fs::exists(folder / "KVJnl.txt"));
    app.deleteFile("KVJnl");
    EXPECT_TRUE(services.messages.empty());
}

} // namespace
} // namespace kv
