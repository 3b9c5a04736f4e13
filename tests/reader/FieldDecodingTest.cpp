// Field value decoding, one case per rule: each case is a one-record table
// whose field under test is followed by a marker field, so a case also shows
// how many bytes the field took.

#include <optional>

#include "ReaderFixture.h"
#include "platform/Text.h"

namespace kv::testing {
namespace {

using myobw::Bytes;
using myobw::Field;
using myobw::Value;

// One decoding case: the field to write, the value stored for it, the text FieldValue must give
// and, when set, the integer FieldValInt must give; cases without an integer skip that check.
struct DecodeCase {
    Field field;
    Value value;
    std::string text;
    std::optional<std::int64_t> integer = std::nullopt;
};

// Each listed value is cut to its low 8 bits, then zero bytes pad the result up to size; a size
// below the list's length is ignored, so Raw({}, 12) is twelve zero bytes.
Bytes Raw(std::initializer_list<int> bytes, std::size_t size = 0) {
    Bytes out;
    for (int b : bytes)
        out.push_back(static_cast<std::uint8_t>(b));
    if (out.size() < size)
        out.resize(size, 0);
    return out;
}

// A field of any length and type code, the odd ones included. Made by a
// function rather than from braces inside a case list, where GCC takes the
// name for one that may be used uninitialized.
Field Coded(std::string name, std::uint16_t length, std::uint16_t type) {
    return {std::move(name), length, type};
}

// Copies the bytes as they are, so a Latin-1 byte or a tilde reaches the file unchanged.
Bytes RawText(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

// Each case writes a fresh table and opens it through the ReaderTest fixture, so nothing read in
// one case carries into the next.
class FieldDecodingTest : public ReaderTest {
  protected:
    // The table copy after reading its one record: Fields[1] is the field under
    // test, Fields[2] the marker (4242), Fields[3] the last field (7).
    std::shared_ptr<MYOBTable> ReadOne(const Field& field, const Value& value) {
        myobw::Table table;
        table.name = "cases";
        // The marker and last fields follow the field under test, so a field that takes too many
        // or too few bytes shifts them and their values come out wrong.
        table.fields = {Field::Id(), field, Field::UInt16("Marker"), Field::UInt16("Last")};
        table.records = {
            myobw::Record{std::int64_t{1}, value, std::int64_t{4242}, std::int64_t{7}}};
        auto copy = Open(table)->GetTable("cases");
        // The copy is returned even when ReadRecord fails, and Check's expectations then report
        // the fault.
        EXPECT_TRUE(copy->ReadRecord(true, -1));
        return copy;
    }

    void Check(const std::vector<DecodeCase>& cases) {
        for (const DecodeCase& c : cases) {
            auto copy = ReadOne(c.field, c.value);
            // The label adds the type code and length, e.g. "w41 (41/2)", since several cases
            // share one field name.
            const std::string label = c.field.name + " (" + std::to_string(c.field.type) + "/" +
                                      std::to_string(c.field.length) + ")";
            EXPECT_EQ(copy->Fields[1]->FieldValue(), c.text) << label;
            if (c.integer) {
                EXPECT_EQ(copy->Fields[1]->FieldValInt(), *c.integer) << label;
            }
            // Checked for every case: the marker reading 4242 shows the field took exactly its own
            // bytes.
            EXPECT_EQ(copy->Fields[2]->FieldValue(), "4242") << label << ": bytes taken";
            EXPECT_EQ(copy->Fields[3]->FieldValue(), "7") << label << ": last field";
        }
    }
};

// Type code 41 with length 2 decodes like UInt16, and code 59 with length 4 gives the stored
// number too; all come out unsigned, 4294967295 included.
TEST_F(FieldDecodingTest, IntegersAreUnsignedDecimalTexts) {
    Check({
        {Field::UInt16("w"), std::int64_t{65535}, "65535", 65535},
        {Coded("w41", 2, 41), std::int64_t{7}, "7", 7},
        {Field::UInt32("l"), std::int64_t{4294967295}, "4294967295", 4294967295},
        {Field::Ref("ref"), std::int64_t{0}, "0", 0},
        {Coded("id", 4, 59), std::int64_t{17}, "17", 17},
    });
}

// Seconds show as hours and minutes with the seconds dropped, not rounded: 3599 gives "0:59" and
// 86399 gives "23:59", while FieldValInt stays the stored second count.
TEST_F(FieldDecodingTest, TimeShowsHoursAndMinutesOfTheHour) {
    Check({
        {Field::Time("t"), std::int64_t{0}, "0:00", 0},
        {Field::Time("t"), std::int64_t{3599}, "0:59", 3599},
        {Field::Time("t"), std::int64_t{3600}, "1:00", 3600},
        {Field::Time("t"), std::int64_t{5400}, "1:30", 5400},
        {Field::Time("t"), std::int64_t{86399}, "23:59", 86399},
    });
}

// Money text follows FormatNumber's "-#.00" rules, and FieldValInt is expected to be 0 for every
// money value here, even 1234.5.
TEST_F(FieldDecodingTest, MoneyHasTwoDecimalsAndNoLeadingZero) {
    Check({
        {Field::Money("m"), 0.5, ".50", 0},
        {Field::Money("m"), -0.5, "-.50", 0},
        {Field::Money("m"), 0.0, ".00", 0},
        {Field::Money("m"), 1234.5, "1234.50", 0},
        {Field::Money("m"), -12.3, "-12.30", 0},
        {Field::Money("m"), -0.001, ".00", 0},
        {Field::Money("m"), 1e20, "100000000000000000000.00", 0},
    });
}

// The reader's money text must equal FormatNumber's for the same amount, so both must round alike
// on halfway and near-halfway values such as 2.675 and 1.005.
TEST_F(FieldDecodingTest, MoneyRoundsLikeTheNumberFormatting) {
    std::vector<double> amounts = {
        0.125, 0.375, 2.675,     1.005, -0.005, 0.004999999, 0.015, 1e12 + 0.005, 9999999999999.995,
        1e13,  -1e16, 123456.785};
    // The fixed seed makes the generated amounts the same on every run; each round adds one signed
    // amount spread over a scale from 1 to 2^39 and one non-negative amount with three decimals.
    std::uint64_t state = 12345;
    for (int i = 0; i < 3000; ++i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        double scale = static_cast<double>(1ull << (state % 40));
        amounts.push_back((static_cast<double>(state >> 11) / 9007199254740992.0 - 0.5) * scale);
        amounts.push_back(static_cast<double>(static_cast<std::int64_t>(state >> 40)) / 1000.0);
    }
    myobw::Table table;
    table.name = "money";
    table.fields = {Field::Id(), Field::Money("Amount")};
    for (std::size_t i = 0; i < amounts.size(); ++i)
        table.records.push_back(myobw::Record{static_cast<std::int64_t>(i + 1), amounts[i]});
    auto copy = Open(table)->GetTable("money");
    for (double amount : amounts) {
        // Records come back in the order written, so the i-th read pairs with amounts[i]; ASSERT
        // stops at the first mismatch instead of reporting thousands.
        ASSERT_TRUE(copy->ReadRecord(true, -1));
        ASSERT_EQ(copy->Fields[1]->FieldValue(), FormatNumber(amount, "-#.00")) << amount;
    }
}

// Only the low 16 bits show, as four capital hex digits padded with zeros, so 0x12345 gives
// "2345"; FieldValInt keeps the full value.
TEST_F(FieldDecodingTest, FourByteFlagsShowTheLowFourHexDigits) {
    Check({
        {Field::Flags("f", 4), std::int64_t{0xFFFFFFFF}, "FFFF", 4294967295},
        {Field::Flags("f", 4), std::int64_t{26}, "001A", 26},
        {Field::Flags("f", 4), std::int64_t{0x12345}, "2345", 0x12345},
        {Field::Flags("f", 4), std::int64_t{0}, "0000", 0},
    });
}

// Lengths 1 to 3 show every bit, bytes in order and each byte high bit first, 8 characters per
// byte; an all-zero three- or twelve-byte field shows as empty.
TEST_F(FieldDecodingTest, ShortFlagsAreBitsMostSignificantFirstOrEmpty) {
    Check({
        {Field::Flags("f", 1), Raw({5}), "00000101", 0},
        {Field::Flags("f", 2), Raw({128, 1}), "1000000000000001"},
        {Field::Flags("f", 3), Raw({0, 0, 0}), ""},
        {Field::Flags("f", 3), Raw({0, 0, 1}), std::string(23, '0') + "1"},
        {Field::Flags("f", 12), Raw({}, 12), ""},
    });
}

// A 46-byte field is read as a set of days, day 1 being the high bit of the first byte: 0x01 in
// byte 0 is day 8, 0xC0 days 1 and 2. Each set day shows as "~" and its number, and positions past
// 365 are never listed.
TEST_F(FieldDecodingTest, DaySetListsTheSetDaysUpTo365) {
    Bytes lastBit = Raw({}, 46);
    lastBit[45] = 0x01; // position 368: never shown
    Bytes day365 = Raw({}, 46);
    day365[45] = 0x08; // positions 361..368: 365 is the fifth bit
    Check({
        {Field::Flags("d", 46), Raw({}, 46), ""},
        {Field::Flags("d", 46), lastBit, ""},
        {Field::Flags("d", 46), Raw({0x01}, 46), "~8"},
        {Field::Flags("d", 46), Raw({0xC0}, 46), "~1~2"},
        {Field::Flags("d", 46), day365, "~365"},
    });
}

// Flag lengths without another rule show each byte as two capital hex digits separated by blanks,
// unless all are zero; a zero-length field shows "" and, with the marker intact, takes no bytes.
TEST_F(FieldDecodingTest, OtherFlagLengthsAreByteDumpsOrEmpty) {
    Check({
        {Field::Flags("x", 20), Raw({}, 20), ""},
        {Field::Flags("x", 3 + 10), Raw({0, 0x1A, 0xFF}, 13),
         "00 1A FF 00 00 00 00 00 00 00 00 00 00"},
        {Field::Flags("x", 0), std::monostate{}, ""},
    });
}

// Runs of zero bytes or tildes become one blank, and such a gap at the start or end is dropped
// ("~A" gives "A"), yet a real trailing blank, carriage returns and line feeds stay. Bytes from
// 0x80 up are turned from Latin-1 into UTF-8.
TEST_F(FieldDecodingTest, FixedTextTurnsGapsIntoSingleBlanks) {
    Check({
        {Field::FixedText("s", 10), RawText(std::string("ABC\0\0\0\0\0\0\0", 10)), "ABC"},
        {Field::FixedText("s", 6), RawText(std::string("AB\0\0CD", 6)), "AB CD"},
        {Field::FixedText("s", 4), Raw({}, 4), ""},
        {Field::FixedText("s", 3), RawText("A~B"), "A B"},
        {Field::FixedText("s", 2), RawText("~A"), "A"},
        {Field::FixedText("s", 5), RawText("a\r\nb "), "a\r\nb "},
        {Field::FixedText("s", 4), RawText("Caf\xE9"), "Caf\xC3\xA9"},
    });
}

// The field length does not limit the text: a field of length 2 reads all 22 characters up to the
// NUL. A CR LF pair becomes one blank while a lone CR or LF stays.
TEST_F(FieldDecodingTest, NulEndedTextTakesItsBytesAndItsNul) {
    Check({
        {Field::Text("t", 2), std::string("longer than its length"), "longer than its length"},
        {Field::Text("t"), std::string(""), ""},
        {Field::Text("t"), std::string("a\tb"), "a\tb"},
        {Field::Text("t"), std::string("x\r\ny\rz\n"), "x y\rz\n"},
        {Field::Text("t"), RawText("Caf\xE9"), "Caf\xC3\xA9"},
    });
}

// With MultiLine set to n the value has exactly n tab-separated columns: missing lines become
// empty columns, lines past the last column join it with blanks, and tabs already in the text
// count as separators.
TEST_F(FieldDecodingTest, MultiLineTextHasExactlyThatManyColumns) {
    struct Case {
        std::int64_t columns;
        std::string stored, value;
    };
    const Case cases[] = {
        {3, "1 High St\r\nSuite 2", "1 High St\tSuite 2\t"},
        {3, "a\r\nb\r\nc\r\nd", "a\tb\tc d"},
        {3, "", "\t\t"},
        {2, "", "\t"},
        {2, "a\tb\tc", "a\tb c"},
        {1, "a\r\nb", "a b"},
    };
    for (const Case& c : cases) {
        myobw::Table table;
        table.name = "addr";
        table.fields = {Field::Id(), Field::Text("Lines"), Field::UInt16("Marker")};
        table.records = {myobw::Record{std::int64_t{1}, c.stored, std::int64_t{4242}}};
        auto copy = Open(table)->GetTable("addr");
        // Set on the opened copy before reading, so the read that follows decodes with this column
        // count.
        copy->Fields[1]->MultiLine = c.columns;
        ASSERT_TRUE(copy->ReadRecord(true, -1));
        EXPECT_EQ(copy->Fields[1]->FieldValue(), c.value) << c.stored;
        EXPECT_EQ(copy->Fields[2]->FieldValue(), "4242");
    }
}

// An empty field gives "" and the marker after it still reads 4242, so it takes no bytes.
TEST_F(FieldDecodingTest, EmptyCodeTakesNoBytes) {
    Check({{Field::Empty("e"), std::monostate{}, ""}});
}

// A length that does not fit the type code, or an unknown code, gives "*ERR code/length*" and
// FieldValInt 0, and the reader still passes over length bytes, so the marker reads right.
TEST_F(FieldDecodingTest, WrongLengthOrUnknownCodeGivesTheErrorTextAndTakesItsLength) {
    Check({
        {Coded("w", 4, 33), Raw({1, 2, 3, 4}), "*ERR 33/4*", 0},
        {Coded("l", 2, 51), Raw({1, 2}), "*ERR 51/2*", 0},
        {Coded("t", 8, 83), Raw({}, 8), "*ERR 83/8*", 0},
        {Coded("m", 4, 103), Raw({1, 2, 3, 4}), "*ERR 103/4*", 0},
        {Coded("u", 3, 99), Raw({1, 2, 3}), "*ERR 99/3*", 0},
        {Coded("u", 0, 0), std::monostate{}, "*ERR 0/0*", 0},
    });
}

// Read decodes from the file's current position and leaves it just after the field.
TEST_F(FieldDecodingTest, ExplicitReadDecodesAtTheReadPositionAndMovesPastTheField) {
    auto copy = ReadOne(Field::Text("t"), std::string("hello"));
    MYOBFile& file = *copy->ParentFile;
    std::int64_t data = copy->currRecPtr;
    file.fPosition(data);
    copy->Fields[0]->Read();
    copy->Fields[1]->Read();
    // The id's four bytes, then the five letters of "hello" and its NUL.
    EXPECT_EQ(file.GetPosition(), data + 4 + 6);
    EXPECT_EQ(copy->Fields[1]->FieldValue(), "hello");
    copy->Fields[2]->Read();
    EXPECT_EQ(copy->Fields[2]->FieldValInt(), 4242);
}

// The time of day is not stored: every case expects the same 14:30:15, and consecutive day numbers
// step one calendar day, across a year's end too.
TEST_F(FieldDecodingTest, DateIsTheJulianDayAtTheCurrentTimeOfDay) {
    struct Case {
        std::int64_t julianDay;
        Date date;
    };
    const Case cases[] = {
        {2454102, Date(2007, 1, 1, 14, 30, 15)},
        {2454103, Date(2007, 1, 2, 14, 30, 15)},
        {2454101, Date(2006, 12, 31, 14, 30, 15)},
        {2454467, Date(2008, 1, 1, 14, 30, 15)},
    };
    for (const Case& c : cases) {
        auto copy = ReadOne(Field::Date("d"), c.julianDay);
        EXPECT_EQ(copy->Fields[1]->MYOBDate(), c.date) << c.julianDay;
    }
}

TEST_F(FieldDecodingTest, TextHelpers) {
    // padl cuts a longer text to its width, keeping the left part, and pads a shorter one on the
    // left.
    EXPECT_EQ(MYOBField::padl("ABC", 2, "0"), "AB");
    EXPECT_EQ(MYOBField::padl("7", 3, "0"), "007");
    EXPECT_EQ(MYOBField::Replicate("ab", 0), "");
    EXPECT_EQ(MYOBField::Replicate("ab", 2), "abab");
    // StringToHex gives capital two-digit bytes separated by single blanks, and "" for no bytes.
    EXPECT_EQ(MYOBField::StringToHex(std::string("\x00\x1A\xFF", 3)), "00 1A FF");
    EXPECT_EQ(MYOBField::StringToHex(""), "");
}

} // namespace
} // namespace kv::testing
