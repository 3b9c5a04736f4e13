// The audit trail: the one table that grows large, made record by record on
// demand so a file of hundreds of megabytes never sits in memory.
#include "Generated.h"
#include "SampleCompany.h"

#include <array>
#include <string>

namespace sample {
namespace {

using myobw::Field;

// Eight memos, so three bits of the mix (bits 40..42) pick one.
const std::array<const char*, 8> kMemos = {
    "Sale; Cash customer",         "Purchase; Hardware supplies",
    "Payment; Rent for the month", "Receipt; Invoice settled in full",
    "Transfer between accounts",   "General journal adjustment",
    "Payroll; fortnightly wages",  "Bank charges and merchant fees for the period"};

// firstDay: the Julian day the sample's two history years start on.
void MakeAuditRecord(std::uint64_t i, std::int64_t firstDay, myobw::Record& out) {
    // Each value derives only from i, firstDay and Mix(i), and the values are listed in the
    // table's field order.
    const std::uint64_t r = Mix(i);
    const std::int64_t id = static_cast<std::int64_t>(i) + 1;
    // The reference is "AT" plus six digits from 100000 to 999999, which fits the 12-byte fixed
    // text.
    std::string reference = "AT" + std::to_string(100000 + i % 900000);
    // The date advances one day every 2500 records and wraps after 730 days; for example, i = 5000
    // gives firstDay + 2. Time is r % 86400 seconds, and the amount runs from -10000.00 to
    // 9999.99.
    out.values = {id,
                  firstDay + static_cast<std::int64_t>(i / 2500 % 730),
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

// Adds no listed records; every audit record is generated on demand.
void AddAuditTrail(myobw::FileSpec& spec, std::uint64_t records, const SampleCalendar& calendar) {
    myobw::Table table;
    table.name = "audit";
    table.fields = {Field::Id("Record_ID"),    Field::Date("Date"),
                    Field::Time("Time"),       Field::Money("Amount"),
                    Field::UInt16("User_ID"),  Field::UInt16("Kind"),
                    Field::Ref("Account_ID"),  Field::Ref("Card_ID"),
                    Field::Flags("Status", 4), Field::FixedText("Reference", 12),
                    Field::Text("Memo"),       Field::Flags("Posted", 2)};
    table.generatedCount = records;
    // firstDay is captured by value, so the generator does not keep a reference to calendar.
    table.generate = [firstDay = calendar.HistoryStart()](std::uint64_t i, myobw::Record& out) {
        MakeAuditRecord(i, firstDay, out);
    };
    // 255 entries per block is the most the index allows.
    table.index.entriesPerBlock = 255;
    spec.tables.push_back(std::move(table));
}

} // namespace sample
