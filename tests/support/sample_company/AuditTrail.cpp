// The audit trail: the one table that grows large, made record by record on
// demand so a file of hundreds of megabytes never sits in memory.
#include "SampleCompany.h"

#include <array>
#include <string>

namespace sample {
namespace {

using myobw::Field;

// The same pseudo-random number for the same record every time it is made.
std::uint64_t Mix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

const std::array<const char*, 8> kMemos = {
    "Sale; Cash customer",         "Purchase; Hardware supplies",
    "Payment; Rent for the month", "Receipt; Invoice settled in full",
    "Transfer between accounts",   "General journal adjustment",
    "Payroll; fortnightly wages",  "Bank charges and merchant fees for the period"};

void MakeAuditRecord(std::uint64_t i, myobw::Record& out) {
    const std::uint64_t r = Mix(i);
    const std::int64_t id = static_cast<std::int64_t>(i) + 1;
    std::string reference = "AT" + std::to_string(100000 + i % 900000);
    out.values = {id,
                  myobw::JulianDay(2009, 7, 1) + static_cast<std::int64_t>(i / 2500 % 730),
                  static_cast<std::int64_t>(r % 86400),
                  static_cast<double>(static_cast<std::int64_t>(r % 2000000) - 1000000) / 100.0,
                  static_cast<std::int64_t>(1 + r % 5),
                  static_cast<std::int64_t>(r >> 20 & 0x0F),
                  static_cast<std::int64_t>(4 + r % 36),
                  static_cast<std::int64_t>(r >> 8 & 0x3FF),
                  static_cast<std::int64_t>(r >> 32 & 0xFFFF),
                  std::move(reference),
                  std::string(kMemos[r >> 40 & 7]),
                  myobw::Bytes{static_cast<std::uint8_t>(r >> 48), 0}};
}

} // namespace

void AddAuditTrail(myobw::FileSpec& spec, std::uint64_t records) {
    myobw::Table table;
    table.name = "audit";
    table.fields = {Field::Id("Record_ID"),    Field::Date("Date"),
                    Field::Time("Time"),       Field::Money("Amount"),
                    Field::UInt16("User_ID"),  Field::UInt16("Kind"),
                    Field::Ref("Account_ID"),  Field::Ref("Card_ID"),
                    Field::Flags("Status", 4), Field::FixedText("Reference", 12),
                    Field::Text("Memo"),       Field::Flags("Posted", 2)};
    table.generatedCount = records;
    table.generate = MakeAuditRecord;
    table.index.entriesPerBlock = 255;
    spec.tables.push_back(std::move(table));
}

} // namespace sample
