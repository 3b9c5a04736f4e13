// The reader's seeds, written by the test-side writer.
#include "MyobWriter.h"
#include "SampleCompany.h"
#include "Seeds.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using myobw::Field;
using myobw::FileSpec;
using myobw::Record;
using myobw::Table;

// A table with six fields of different kinds and records numbered from 1 whose values follow the
// number: record 3 holds Name "Row 3", Balance 7.5 and Kind 0.
Table SmallTable(const std::string& name, int records) {
    Table table;
    table.name = name;
    table.fields = {Field::Id("Record_ID"), Field::Text("Name", 31), Field::Money("Balance"),
                    Field::Date("Entered"), Field::Flags("Bits", 2), Field::UInt16("Kind")};
    for (int i = 1; i <= records; ++i)
        table.records.push_back(Record{i, "Row " + std::to_string(i), i * 2.5,
                                       myobw::JulianDay(2010, 1, i), myobw::Bytes{1, 128}, i % 3});
    // Three entries a block spread the 8 records of the first table over 3 index blocks and the 4
    // of the second over 2, so chain, count and placement changes have several blocks to act on.
    table.index.entriesPerBlock = 3;
    return table;
}

// Two tables, chacc with 8 records and addr with 4; the changes below index into both.
FileSpec SmallFile() {
    FileSpec spec;
    spec.tables.push_back(SmallTable("chacc", 8));
    spec.tables.push_back(SmallTable("addr", 4));
    return spec;
}

// Each seed: a name and a change to the small file.
const std::vector<std::pair<std::string, std::function<void(FileSpec&)>>> kDamages = {
    {"small", [](FileSpec&) {}},
    {"byte-count", [](FileSpec& s) { s.byteCount = 7; }},
    {"two-marks", [](FileSpec& s) { s.fafaMarks = 2; }},
    {"truncated-in-records", [](FileSpec& s) { s.truncateTo = 900; }},
    {"truncated-in-directory", [](FileSpec& s) { s.truncateTo = 70; }},
    {"directory-unterminated", [](FileSpec& s) { s.directoryUnterminated = true; }},
    {"idxdx", [](FileSpec& s) { s.tables[0].directoryIdxName = "idxdx"; }},
    {"stored-names",
     [](FileSpec& s) {
         // A stored name with a space for the first table and an empty one for the second.
         s.tables[0].storedName = "ch acc.dat";
         s.tables[1].storedName = "";
     }},
    {"duplicate-names", [](FileSpec& s) { s.tables[1].name = "chacc"; }},
    {"chain-loops", [](FileSpec& s) { s.tables[0].index.loopBackTo = 0; }},
    {"zero-count-blocks",
     [](FileSpec& s) {
         // Blocks 0 and 2 of the first table's index claim zero entries.
         s.tables[0].index.countOverrides[0] = 0;
         s.tables[0].index.countOverrides[2] = 0;
     }},
    {"entry-zero-and-ffff",
     [](FileSpec& s) {
         // Entry offsets at both extremes: zero in the first table, 0xFFFF in the second.
         s.tables[0].index.entryOffsets[3] = 0;
         s.tables[1].index.entryOffsets[1] = 0xFFFF;
     }},
    {"entry-past-end", [](FileSpec& s) { s.tables[0].index.entryOffsets[2] = 0xFFFFFFF0u; }},
    {"record-without-mark", [](FileSpec& s) { s.tables[0].records[4].withoutMark = true; }},
    {"no-index", [](FileSpec& s) { s.tables[1].index.noIndex = true; }},
    {"blocks-out-of-order",
     [](FileSpec& s) {
         // The first table's three index blocks are laid out in the order 2, 0, 1.
         s.tables[0].index.placement = {2, 0, 1};
     }},
    {"no-reserved",
     [](FileSpec& s) { s.tables[0].definitions.kind = myobw::Definitions::Kind::NoReserved; }},
    {"no-idx-text",
     [](FileSpec& s) { s.tables[0].definitions.kind = myobw::Definitions::Kind::NoIdxText; }},
    {"no-declarations",
     [](FileSpec& s) {
         s.tables[0].definitions.kind = myobw::Definitions::Kind::NoDeclarationRun;
     }},
    {"upper-end-below-start",
     [](FileSpec& s) {
         s.tables[0].definitions.upperEnd = myobw::Definitions::UpperEnd::BelowStart;
     }},
    {"odd-widths-and-codes",
     [](FileSpec& s) {
         // Declarations the writer would not choose by itself: a width of 4 for the money field
         // and a type code of 999 for the flags field.
         s.tables[0].fields[2] = Field{"Balance", 4, myobw::type::kMoney};
         s.tables[0].fields[4] = Field{"Bits", 2, 999};
     }},
    {"extra-declarations",
     [](FileSpec& s) {
         s.tables[0].definitions.extraDeclarations = {{4, 51}, {9, 144}};
     }},
};

} // namespace

namespace kv::fuzz {

// The full sample company, then one file per entry of kDamages, named after that entry.
void WriteReaderSeeds(const std::filesystem::path& folder) {
    myobw::WriteFile(sample::SampleCompany(), folder / "sample-company.myo");
    for (const auto& [name, damage] : kDamages) {
        FileSpec spec = SmallFile();
        // Each change lands on a fresh copy of the small file, so no two changes combine.
        damage(spec);
        myobw::WriteFile(spec, folder / (name + ".myo"));
    }
}

} // namespace kv::fuzz
