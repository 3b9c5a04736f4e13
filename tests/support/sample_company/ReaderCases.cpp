// A table that shows every field encoding the reader decodes.
#include "SampleCompany.h"

namespace sample {
namespace {

using myobw::Bytes;
using myobw::Field;
using myobw::Record;
using myobw::Table;

// Day d sets bit (d−1) % 8, counted from the top, of byte (d−1) / 8. The 46 bytes hold 368 bits,
// room for day 366. For example, days {1, 2} give 0xC0 in byte 0, day 8 gives 0x01 in byte 0, and
// day 365 gives 0x08 in byte 45.
Bytes DaySet(std::initializer_list<int> days) {
    Bytes bits(46, 0);
    for (int day : days) // day 1 is the most significant bit of the first byte
        bits[static_cast<std::size_t>(day - 1) / 8] |=
            static_cast<std::uint8_t>(0x80 >> ((day - 1) % 8));
    return bits;
}

// Each Record lists one value per field, in the order of table.fields. The first row pushes the
// unsigned limits 65535 and 4294967295 and non-ASCII text. The second uses negative money, a fixed
// text with embedded zero bytes and CR LF in the memo. The third uses zeros, an empty Blob and a
// tab in the memo. Empty "Nothing" sits between two text fields, so Closing's decoding depends on
// skipping it.
Table FieldTypes() {
    Table table;
    table.name = "types";
    table.fields = {Field::Id("Record_ID"),
                    Field::UInt16("Small"),
                    Field{"SmallAlt", 2, myobw::type::kUInt16Alt},
                    Field::UInt32("Count"),
                    Field::Date("Entered"),
                    Field::Time("At"),
                    Field::Money("Amount"),
                    Field::Flags("Status", 4),
                    Field::Flags("Bits", 3),
                    Field::Flags("Days", 46),
                    Field::Flags("Blob", 20),
                    Field::FixedText("Code", 10),
                    Field::Text("Memo", 255),
                    Field::Empty("Nothing"),
                    Field::Text("Closing", 255)};
    table.records = {
        Record{1, 7, 65535, 4294967295LL, myobw::JulianDay(2007, 1, 1), 5400, 1234.5, 0x12345,
               Bytes{0, 0, 1}, DaySet({1, 2}), Bytes(20, 0), "ABC", "Caf\xC3\xA9 au lait",
               myobw::Value{}, "last"},
        Record{2, 0, 0, 0, myobw::JulianDay(2011, 6, 30), 86399, -0.5, 26, Bytes{128, 0, 1},
               DaySet({}), Bytes{0, 0x1A, 0xFF}, Bytes{'A', 'B', 0, 0, 'C', 'D'},
               "Line one\r\nline two", myobw::Value{}, ""},
        Record{3, 1, 2, 3, myobw::JulianDay(2006, 12, 31), 0, 0.0, 0, Bytes{0, 0, 0},
               DaySet({8, 365}), Bytes{}, Bytes{'~', 'A'}, "Tab\tinside", myobw::Value{},
               "closing"},
    };
    return table;
}

} // namespace

// Appended after the company's own tables, as a separate table that the conversion steps do not
// use.
void AddReaderCases(myobw::FileSpec& spec) {
    spec.tables.push_back(FieldTypes());
}

} // namespace sample
