// Map texts are read strictly: a map the stand-in does not understand is refused whole.

#include <gtest/gtest.h>

#include "korvane_standin/ImportMap.h"

namespace kv::standin {
namespace {

TEST(ImportMap, ReadsKindHeaderCellsAndColumns) {
    const ImportMap map = ParseImportMap("# a comment\n\nrecord Card\nheader yes\ncells 3 TO 4\n"
                                         "code = \"Code\"\r\nname = 2\n"
                                         "notes = 4 when \"Code\" is \"ACM000\"\n");
    ASSERT_NE(map.kind, nullptr);
    EXPECT_EQ(map.kind->name, "card");
    EXPECT_TRUE(map.hasHeader);
    EXPECT_EQ(map.minCells, 3u);
    EXPECT_EQ(map.maxCells, 4u);
    ASSERT_EQ(map.columns.size(), 3u);
    EXPECT_EQ(map.columns[0].column.header, "Code");
    EXPECT_FALSE(map.columns[0].conditional);
    EXPECT_EQ(map.columns[1].column.position, 2u);
    EXPECT_TRUE(map.columns[2].conditional);
    EXPECT_EQ(map.columns[2].column.position, 4u);
    EXPECT_EQ(map.columns[2].whenColumn.header, "Code");
    EXPECT_EQ(map.columns[2].whenText, "ACM000");

    // The words of a condition are not looked for inside quotes.
    const ImportMap quoted =
        ParseImportMap("record card\nheader yes\ncells 2\n"
                       "notes = \"Paid when due\" when \"A is B\" is \"x is y\"\n");
    EXPECT_EQ(quoted.columns[0].column.header, "Paid when due");
    EXPECT_EQ(quoted.columns[0].whenColumn.header, "A is B");
    EXPECT_EQ(quoted.columns[0].whenText, "x is y");
}

TEST(ImportMap, RefusesWhatItDoesNotUnderstand) {
    const char* refused[] = {
        "",
        "header yes\ncells 1\n",                                 // no record kind
        "record card\ncells 1\n",                                // header not said
        "record card\nheader no\n",                              // cells not said
        "record ledger\nheader no\ncells 1\n",                   // unknown kind
        "record card\nrecord card\nheader no\ncells 1\n",        // two kinds
        "code = 1\nrecord card\nheader no\ncells 1\n",           // field before the kind
        "record card\nheader no\ncells 1\nbalance = 1\n",        // no such field
        "record card\nheader no\ncells 2\ncode = 1\ncode = 2\n", // field mapped twice
        "record card\nheader no\ncells 1\ncode = 0\n",           // columns count from 1
        "record card\nheader no\ncells 1\ncode = one\n",         // not a column
        "record card\nheader no\ncells 1\ncode = \"Code\"\n",    // a name without a header
        "record card\nheader no\ncells 2\ncode = 3\n",           // past the row's cells
        "record card\nheader no\ncells 0\n",
        "record card\nheader no\ncells 5 to 3\n",
        "record card\nheader no\ncells 2\ncells 3\n",
        "record card\nheader no\ncells many\n",
        "record card\nheader no\ncells 2\ncode = 1 when 2\n",          // no text to match
        "record card\nheader no\ncells 2\ncode = 1 when 2 is ACM\n",   // text not quoted
        "record card\nheader no\ncells 2\ncode = 1 when 5 is \"A\"\n", // past the row's cells
        "record stock\nheader no\ncells 1\nvalue_cents = 1\n",         // the import works it out
        "record card\nheader maybe\ncells 1\n",
        "record card\nheader no\ncells 1\nDROP TABLE card\n",
    };
    for (const char* text : refused)
        EXPECT_THROW(ParseImportMap(text), MapError) << text;
}

TEST(ImportMap, BuiltInMapsAreKnownByNameInAnyCase) {
    ASSERT_NE(BuiltInMap(":/Account"), nullptr);
    EXPECT_EQ(BuiltInMap(":/account")->kind->name, "account");
    EXPECT_EQ(BuiltInMap(":/account")->maxCells, 15u);
    EXPECT_EQ(BuiltInMap(":/BUILD")->kind->name, "build");
    EXPECT_EQ(BuiltInMap(":/Stock"), nullptr);
}

} // namespace
} // namespace kv::standin
