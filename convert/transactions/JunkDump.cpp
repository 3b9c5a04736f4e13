// A diagnostic that no run calls: junk.txt beside the MYOB file lists, for each
// year and period met in the cash transactions, the date of one of them (the
// last read).

#include <cmath>

#include "app/App.h"
#include "convert/StepTables.h"
#include "platform/DateText.h"
#include "platform/Text.h"
#include "reader/MYOBTable.h"

namespace kv {

void App::Junk() {
    auto ctran = TableOrLog(*this, "ctran", "no junk.txt is written");
    if (!ctran)
        return;
    auto period = ctran->GetNamedFieldSet("Period");
    auto year = ctran->GetNamedFieldSet("Year");
    auto date = ctran->GetNamedFieldSet("Transaction_Date");

    TextDict periodDates; // "yyyypp" -> short date
    while (ctran->ReadRecord(true, -1)) {
        const double yearAndPeriod =
            NumberValue(year->FieldValue()) * 100 + NumberValue(period->FieldValue());
        periodDates.Set(FormatNumber(std::trunc(yearAndPeriod), "0000"),
                        ShortDateText(date->MYOBDate()));
    }
    auto file = makeFile("junk", "");
    if (!file)
        return;
    for (const auto& [yearAndPeriod, dateText] : periodDates)
        file->WriteRow({yearAndPeriod, dateText});
    file->Close();
}

} // namespace kv
