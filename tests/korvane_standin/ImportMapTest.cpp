// Map texts are read strictly: a map the stand-in does not understand is refused whole.

#include <gtest/gtest.h>

#include "korvane_standin/ImportMap.h"

namespace kv::standin {
namespace {

TEST(ImportMap, ReadsKindHeaderAndColumns) {
    const ImportMap map = ParseImportMap("# a comment\n\nrecord Card\nheader yes\n"
                                         "code = \"Code\"\r\nname = 2\n");
    ASSERT_NE(map.kind, nullptr);
    EXPECT_EQ(map.kind->name, "card");
    EXPECT_TRUE(map.hasHeader);
    ASSERT_EQ(map.columns.size(), 2u);
    EXPECT_EQ(map.columns[0].column.header, "Code");
    EXPECT_EQ(map.columns[1].column.position, 2u);
}

TEST(ImportMap, RefusesWhatItDoesNotUnderstand) {
    const char* refused[] = {
        "",
        "header yes\n",                                 // no record kind
        "record card\n",                                // header not said
        "record ledger\nheader no\n",                   // unknown kind
        "record card\nrecord card\nheader no\n",        // two kinds
        "code = 1\nrecord card\nheader no\n",           // field before the kind
        "record card\nheader no\ncolour = 1\n",         // no such field
        "record card\nheader no\ncode = 1\ncode = 2\n", // field mapped twice
        "record card\nheader no\ncode = 0\n",           // columns count from 1
        "record card\nheader no\ncode = one\n",         // not a column
        "record card\nheader no\ncode = \"Code\"\n",    // a name without a header
        "record card\nheader maybe\n",
        "record card\nheader no\nDROP TABLE card\n",
    };
    for (const char* text : refused)
        EXPECT_THROW(ParseImportMap(text), MapError) << text;
}

TEST(ImportMap, BuiltInMapsAreKnownByNameInAnyCase) {
    ASSERT_NE(BuiltInMap(":/Account"), nullptr);
    EXPECT_EQ(BuiltInMap(":/account")->kind->name, "account");
    EXPECT_EQ(BuiltInMap(":/BUILD")->kind->name, "build");
    EXPECT_EQ(BuiltInMap(":/Stock"), nullptr);
}

} // namespace
} // namespace kv::standin
