// The adjustments step, last of the run: the month-end totals that the
// unpresented and invoice steps left become balancing journals in Korvane.

#include "app/App.h"
#include "bridge/MapLoaders.h"
#include "convert/transactions/AdjustmentsJournal.h"

namespace kv {

void App::AdjustmentsOutput() {
    if (!AdjDatesIDX)
        return; // no step had an amount to balance
    auto file = makeFile(transactions::kAdjustmentsFileName, transactions::kAdjustmentsFileHeader);
    if (!file)
        return;
    transactions::WriteAdjustmentsJournal(*this, *AdjDatesIDX, {GSTPaidAcct, GSTRecAcct}, *file);
    file->Close();
    KorvaneImport(*file, JnlXfer());
    deleteFile(*file);
}

} // namespace kv
