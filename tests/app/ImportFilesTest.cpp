#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/App.h"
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

    test::TempFolder folder;
    test::FakeServices services;
    App app;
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

TEST_F(ImportFilesTest, TheFileLiesBesideTheMYOBFileAndKnowsItsName) {
    auto file = app.makeFile("KVChoat", "");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->Path(), (folder / "KVChoat.txt").string());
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
        EXPECT_EQ(ReadAll(folder / "KVCards.txt"), firstLine);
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
    EXPECT_EQ(ReadAll(folder / "KVItems.txt"), "Code\tPrice\nWIDGET\t12.50\n");
}

TEST_F(ImportFilesTest, CellsOfRowsAndOneLineTextsNeverCarryATabOrALineEnd) {
    const std::vector<std::string> cells = {"Suite 2\tLevel 4", "1 High St\r\nPerth", "", "end\n"};
    const std::string cleaned = "Suite 2 Level 4\t1 High St  Perth\t\tend ";
    auto file = app.makeFile("KVCards", "");
    ASSERT_NE(file, nullptr);
    file->WriteRow(cells);
    file->Close();
    EXPECT_EQ(ReadAll(folder / "KVCards.txt"), cleaned + "\n");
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
    // A folder where the file should go: no file can be made there.
    fs::create_directory(folder / "KVChoat.txt");
    EXPECT_EQ(app.makeFile("KVChoat", "Code"), nullptr);
    EXPECT_EQ(services.messages, std::vector<std::string>{"Could not create file: KVChoat.txt"});
}

TEST_F(ImportFilesTest, DeleteRemovesTheFileAndIgnoresAMissingOne) {
    auto file = app.makeFile("KVJnl", "Date");
    ASSERT_NE(file, nullptr);
    file->Close();
    app.deleteFile(*file);
    EXPECT_FALSE(fs::exists(folder / "KVJnl.txt"));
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
