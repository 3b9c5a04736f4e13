// What a table browser shows and how it moves through a table copy, and the
// table export file, byte for byte.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <unistd.h>

#include "InspectorFixture.h"
#include "inspector/view/TableBrowsing.h"
#include "inspector/view/TableExport.h"
#include "platform/Text.h"
#include "tests/support/OneMoreDescriptor.h"

namespace kv::inspector {
namespace {

using Jump = TableBrowsing::Jump;

// Writes the sample file spec to bytes and opens them; layout_ receives the offsets that were
// written, so tests can build the positions they expect.
class SampleFile : public ::testing::Test {
  protected:
    SampleFile() : opened_(myobw::WriteBytes(test::SampleSpec(), &layout_)) {}

    // Looks a table up by name in the opened file, for the tests to browse or export.
    std::shared_ptr<MYOBTable> Table(const std::string& name) {
        return opened_.file->GetTable(name);
    }
    // Data position of record i of table t, as the export writes it.
    std::string DataPosition(std::size_t t, std::size_t i) const {
        // The export's Offset column: the record's offset in the written bytes plus 26, in HexText
        // form.
        return HexText(layout_.tables.at(t).recordOffsets.at(i) + 26);
    }

    // Declared before opened_ so that it is constructed before opened_'s initializer passes its
    // address to WriteBytes; swapping the two would hand WriteBytes an object not yet built.
    myobw::Layout layout_;
    test::OpenedFile opened_;
};

using Browsing = SampleFile;

TEST_F(Browsing, ChoosingATableShowsItsFieldsAndFirstRecord) {
    TableBrowsing browsing;
    EXPECT_FALSE(browsing.HasTable());
    browsing.Choose(Table("chacc"));
    // Each field row is the field's name, two blanks and a bracketed pair of numbers, as
    // FieldRowText formats it.
    EXPECT_EQ(
        browsing.FieldRows(),
        (std::vector<std::string>{"RecordID:  [59, 4]", "Name:  [146, 31]", "Balance:  [103, 8]",
                                  "Type:  [33, 2]", "Note:  [146, 255]"}));
    RecordView view = browsing.Current();
    EXPECT_EQ(view.recordID, "2");
    // Every field shows its value, the last one too.
    EXPECT_EQ(view.values, (std::vector<std::string>{"2", "Cash", "10.50", "1", "first note"}));
    // Pointer 2, sCurrRecPtr, holds the first record's data position, the same value the export
    // writes; pointer 6, sIndexStart, holds the table's index start from the layout.
    EXPECT_STREQ(view.pointers[2].control, "sCurrRecPtr");
    EXPECT_EQ(HexText(static_cast<std::uint64_t>(view.pointers[2].value)), DataPosition(0, 0));
    EXPECT_STREQ(view.pointers[6].control, "sIndexStart");
    EXPECT_EQ(view.pointers[6].value, static_cast<std::int64_t>(layout_.tables[0].indexStart));
}

// The chacc records hold IDs 2, 3 and 5; Next returns false on the last one, and First goes back
// to ID 2.
TEST_F(Browsing, NextRunsToTheEndOfTheRecordListAndFirstStartsAgain) {
    TableBrowsing browsing;
    browsing.Choose(Table("chacc"));
    ASSERT_TRUE(browsing.Next());
    EXPECT_EQ(browsing.Current().recordID, "3");
    ASSERT_TRUE(browsing.Next());
    EXPECT_EQ(browsing.Current().values[1], "Loan");
    EXPECT_FALSE(browsing.Next());
    EXPECT_EQ(browsing.Current().recordID, "5"); // nothing moved
    browsing.First();
    EXPECT_EQ(browsing.Current().recordID, "2");
    ASSERT_TRUE(browsing.Next());
    EXPECT_EQ(browsing.Current().recordID, "3");
}

// JumpTo shows ID 5 without moving the place in the record list, so Next still steps from ID 2 to
// 3.
TEST_F(Browsing, AJumpByRecordIdLeavesThePlaceInTheRecordList) {
    TableBrowsing browsing;
    browsing.Choose(Table("chacc"));
    EXPECT_EQ(browsing.JumpTo("5"), Jump::Shown);
    EXPECT_EQ(browsing.Current().values[1], "Loan");
    ASSERT_TRUE(browsing.Next());
    EXPECT_EQ(browsing.Current().recordID, "3");
}

// Empty, zero and negative text is Ignored; 9 matches no record and "005" is not taken as 5, so
// both are Missing; none of them moves the cursor.
TEST_F(Browsing, RecordIdsThatCannotBeShown) {
    TableBrowsing browsing;
    browsing.Choose(Table("chacc"));
    for (const char* typed : {"", "0", "-4"})
        EXPECT_EQ(browsing.JumpTo(typed), Jump::Ignored) << typed;
    for (const char* typed : {"9", "005"})
        EXPECT_EQ(browsing.JumpTo(typed), Jump::Missing) << typed;
    EXPECT_EQ(browsing.Current().recordID, "2");
}

// The empty table has two fields: Current gives one empty value per field and an empty record ID,
// and Next has nowhere to go.
TEST_F(Browsing, ATableWithoutRecordsShowsEmptyValues) {
    TableBrowsing browsing;
    browsing.Choose(Table("empty"));
    RecordView view = browsing.Current();
    EXPECT_EQ(view.values, (std::vector<std::string>{"", ""}));
    EXPECT_EQ(view.recordID, "");
    EXPECT_FALSE(browsing.Next());
}

// Without field definitions the count line reads -1 fields, while the record count still comes
// from RecordsInBlock.
TEST_F(Browsing, ATableWithoutFieldDefinitionsShowsAnEmptyRecordId) {
    TableBrowsing browsing;
    browsing.Choose(Table("bare"));
    EXPECT_TRUE(browsing.FieldRows().empty());
    RecordView view = browsing.Current();
    EXPECT_TRUE(view.values.empty());
    EXPECT_EQ(view.recordID, "");
    EXPECT_EQ(view.counts,
              "-1 Fields; " + DecimalText(browsing.Table()->RecordsInBlock) + " Records in Block");
}

// Each TableBrowsing holds its own cursor, so moving one leaves the other where it was.
TEST_F(Browsing, TwoCopiesOfOneTableKeepTheirOwnCursors) {
    TableBrowsing first, second;
    first.Choose(Table("chacc"));
    second.Choose(Table("chacc"));
    first.Next();
    first.Next();
    EXPECT_EQ(first.Current().recordID, "5");
    EXPECT_EQ(second.Current().recordID, "2");
    second.Next();
    EXPECT_EQ(second.Current().recordID, "3");
    EXPECT_EQ(first.Current().recordID, "5");
}

TEST(BrowserTexts, FieldRowsAndCounts) {
    EXPECT_EQ(FieldRowText("Name", 146, 31), "Name:  [146, 31]");
    EXPECT_EQ(RecordCountText(11, 3), "11 Fields; 3 Records in Block");
}

using Export = SampleFile;

// The heading is Offset followed by each field name, RecordID included; a balance of 0 is written
// as .00, with no leading zero.
TEST_F(Export, WritesTheHeadingAndEveryRecordWithItsDataPosition) {
    std::ostringstream out;
    WriteTableExport(*Table("chacc"), out);
    EXPECT_EQ(out.str(), "Offset\tRecordID\tName\tBalance\tType\tNote\n" + DataPosition(0, 0) +
                             "\t2\tCash\t10.50\t1\tfirst note\n" + DataPosition(0, 1) +
                             "\t3\tBank\t-12.30\t2\tsecond note\n" + DataPosition(0, 2) +
                             "\t5\tLoan\t.00\t3\tthird note\n");
}

// Only records 1 and 3 of the "order" table, with IDs 4 and 6, are written; the other records are
// left out under the two rules this test is named for.
TEST_F(Export, SkipsRecordOneAndEveryIdNotAboveTheLastWritten) {
    std::ostringstream out;
    WriteTableExport(*Table("order"), out);
    EXPECT_EQ(out.str(), "Offset\tRecordID\tName\n" + DataPosition(1, 1) + "\t4\tfour\n" +
                             DataPosition(1, 3) + "\t6\tsix\n");
}

TEST_F(Export, ATableWithoutRecordsGivesTheHeadingAlone) {
    std::ostringstream out;
    WriteTableExport(*Table("empty"), out);
    EXPECT_EQ(out.str(), "Offset\tRecordID\tName\n");
}

// The export steps through the very table that browsing holds, so afterwards Next finds no record
// until First rewinds.
TEST_F(Export, LeavesTheCursorAtTheEndOfTheRecordList) {
    TableBrowsing browsing;
    browsing.Choose(Table("chacc"));
    std::ostringstream out;
    WriteTableExport(*browsing.Table(), out);
    EXPECT_FALSE(browsing.Next());
    browsing.First();
    EXPECT_EQ(browsing.Current().recordID, "2");
}

TEST(ExportFileName, SeparatorsInTheTableNameBecomeUnderscores) {
    EXPECT_EQ(ExportFileName("chacc"), "chacc.txt");
    EXPECT_EQ(ExportFileName("../a/b\\c"), ".._a_b_c.txt");
}

TEST_F(Export, TheFileLiesInTheFolderAndReplacesAnEarlierOne) {
    std::filesystem::path folder = test::FreshFolder("export");
    std::ofstream(folder / "chacc.txt") << "earlier";
    ExportResult result = ExportTable(*Table("chacc"), folder);
    EXPECT_TRUE(result.written);
    EXPECT_EQ(result.fileName, "chacc.txt");
    std::ostringstream expected;
    WriteTableExport(*Table("chacc"), expected);
    EXPECT_EQ(test::ReadWhole(folder / "chacc.txt"), expected.str());
    // The MYOB file's data, for the user alone, whatever the earlier file's mode.
    EXPECT_EQ(std::filesystem::status(folder / "chacc.txt").permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // Afterwards the folder holds chacc.txt alone: the earlier file has been replaced and no other
    // entry remains.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator()),
              1);
    std::filesystem::remove_all(folder);
}

TEST(ExportPlace, ATableNameFromTheFileStaysInsideTheFolder) {
    myobw::FileSpec spec = test::SampleSpec();
    // The stored name "../evil.dat" gives a table that is looked up as "../evil".
    spec.tables[0].storedName = "../evil.dat";
    test::OpenedFile opened(myobw::WriteBytes(spec));
    auto table = opened.file->GetTable("../evil");
    std::filesystem::path folder = test::FreshFolder("escape") / "inner";
    std::filesystem::create_directories(folder);

    ExportResult result = ExportTable(*table, folder);
    EXPECT_TRUE(result.written);
    // The name's separator became _, so the file stays inside the folder and nothing lands in its
    // parent.
    EXPECT_TRUE(std::filesystem::exists(folder / ".._evil.txt"));
    EXPECT_FALSE(std::filesystem::exists(folder.parent_path() / "evil.txt"));
    std::filesystem::remove_all(folder.parent_path());
}

TEST(ExportPlace, ATableNameAsLongAsTheFileSystemAllowsExports) {
    const std::string name(251, 'a'); // "<name>.txt": 255 bytes, the longest file name
    myobw::FileSpec spec = test::SampleSpec();
    spec.tables[0].name = name;
    test::OpenedFile opened(myobw::WriteBytes(spec));
    auto table = opened.file->GetTable(name);
    ASSERT_TRUE(table);
    std::filesystem::path folder = test::FreshFolder("long-name");
    // An earlier file with the full-length name is already there, to be replaced.
    std::ofstream(folder / (name + ".txt")) << "earlier";

    ExportResult result = ExportTable(*table, folder);
    EXPECT_TRUE(result.written);
    // The file name keeps all 255 bytes, and the file under it holds the whole export.
    EXPECT_EQ(result.fileName.size(), 255u);
    std::ostringstream expected;
    WriteTableExport(*opened.file->GetTable(name), expected);
    EXPECT_EQ(test::ReadWhole(folder / result.fileName), expected.str());
    std::filesystem::remove_all(folder);
}

TEST_F(Export, AFailedExportKeepsTheEarlierFileAndTheCursor) {
    std::filesystem::path folder = test::FreshFolder("failed");
    std::ofstream(folder / "chacc.txt") << "earlier";
    TableBrowsing browsing;
    browsing.Choose(Table("chacc"));

    ExportResult result;
    {
        // The folder opens; the export's file cannot be made.
        test::OneMoreDescriptor folderOnly;
        // folderOnly lives only for this call, so the checks and reads after it run as usual;
        // creating the file fails with EMFILE, whose text ends the failure message.
        result = ExportTable(*browsing.Table(), folder);
    }
    EXPECT_FALSE(result.written);
    EXPECT_EQ(ExportFailureText(result),
              std::string("Could not create file: chacc.txt (chacc.txt cannot be made there: ") +
                  std::strerror(EMFILE) + ")");
    // The earlier file is untouched and the browsing cursor has not moved: Next still goes from ID
    // 2 to 3.
    EXPECT_EQ(test::ReadWhole(folder / "chacc.txt"), "earlier");
    ASSERT_TRUE(browsing.Next());
    EXPECT_EQ(browsing.Current().recordID, "3");
    std::filesystem::remove_all(folder);
}

// What stands at the export's name is never written through or over unless it
// is an earlier export of the user's: neither a link nor another user's file;
// nor is a folder of another user's written into.
TEST_F(Export, NeitherALinkNorAnotherUsersFileOrFolderIsWrittenThrough) {
    // Each case prepares the folder, and problem gives the text expected in result.problem for the
    // folder exported into.
    struct Case {
        std::string what;
        bool needsRoot;
        // Prepares the folder; answers the folder to export into.
        std::function<std::filesystem::path(const std::filesystem::path&)> prepare;
        // What the result says, for the folder and the place exported into.
        std::function<std::string(const std::filesystem::path&)> problem;
    };
    const std::vector<Case> cases = {
        {"a link at the name", false,
         [](const std::filesystem::path& folder) {
             std::filesystem::create_symlink(folder / "target.txt", folder / "chacc.txt");
             return folder;
         },
         [](const std::filesystem::path&) {
             return "chacc.txt is a link there, which is not replaced";
         }},
        {"another user's file at the name", true,
         [](const std::filesystem::path& folder) {
             std::filesystem::copy_file(folder / "target.txt", folder / "chacc.txt");
             // Gives the copy to another owner; only a process running as root may do this, hence
             // needsRoot.
             EXPECT_EQ(::chown((folder / "chacc.txt").c_str(), 65534, 65534), 0);
             return folder;
         },
         [](const std::filesystem::path&) {
             return "chacc.txt there is not a file of yours, which is not replaced";
         }},
        {"another user's folder", true,
         [](const std::filesystem::path& folder) {
             // The whole folder is given to another owner, so the export must not write into it.
             EXPECT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
             return folder;
         },
         [](const std::filesystem::path& into) {
             return "the folder " + into.string() + " belongs to another user";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && ::geteuid() != 0)
            continue; // only root can give a file to another user
        const std::filesystem::path folder = test::FreshFolder("through");
        std::ofstream(folder / "target.txt") << "the user's own";
        // into is the folder the export goes to; in all three cases it is the prepared folder
        // itself.
        const std::filesystem::path into = c.prepare(folder);
        std::vector<std::string> before;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            before.push_back(entry.path().filename().string());

        ExportResult result = ExportTable(*Table("chacc"), into);
        EXPECT_FALSE(result.written);
        EXPECT_EQ(result.problem, c.problem(into));
        // target.txt keeps its contents, so the link at chacc.txt was not written through.
        EXPECT_EQ(test::ReadWhole(folder / "target.txt"), "the user's own");
        std::vector<std::string> after;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            after.push_back(entry.path().filename().string());
        // The folder is listed before and after the export, so any temporary file the export
        // leaves behind would show up here.
        EXPECT_EQ(after, before) << "no temporary file stays";
        std::filesystem::remove_all(folder);
    }
}

// The MYOB file's folder reached through a link, as the user opened it: the
// export lies in the folder the link leads to.
TEST_F(Export, AFolderReachedThroughALinkGetsTheExport) {
    const std::filesystem::path folder = test::FreshFolder("linked");
    std::filesystem::create_directory(folder / "real");
    // folder/link leads to folder/real.
    std::filesystem::create_directory_symlink(folder / "real", folder / "link");
    EXPECT_TRUE(ExportTable(*Table("chacc"), folder / "link").written);
    // The export lands in real, reached through the link.
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "real" / "chacc.txt"));
    std::filesystem::remove_all(folder);
}

TEST_F(Export, NoFolderNoFile) {
    // An empty folder path gives no file.
    EXPECT_FALSE(ExportTable(*Table("chacc"), std::filesystem::path()).written);
}

} // namespace
} // namespace kv::inspector
