// The unpresented step: the bank items MYOB has not reconciled yet go to
// Korvane, and their amounts count towards the month-end adjustments only
// once Korvane has taken them.

#include "app/App.h"
#include "bridge/MapLoaders.h"
#include "convert/StepTables.h"
#include "convert/transactions/UnpresentedItems.h"
#include "reader/MYOBTable.h"

namespace kv {

void App::ProcessUnpresented() {
    auto ctran = TableOrLog(*this, "ctran", "no bank item is converted");
    if (!ctran)
        return;
    auto memo = TableOrLog(*this, "memo", "bank items are converted without memo texts");
    auto cards = TableOrLog(*this, "cards", "bank items are converted without card names");
    const transactions::BankItemTables tables{*ctran, memo.get(), cards.get()};
    const transactions::BankItemFields fields(tables);

    auto file = makeFile(transactions::kUnpresentedFileName, transactions::kUnpresentedFileHeader);
    if (!file)
        return;
    const transactions::BankItemSettings settings{
        AccountIDX, LastValidDate.value(), transactions::UnpresentedCutOff(*this, UnpresDate),
        TaxCodeExempt};
    const transactions::PendingAdjustments adjustments =
        transactions::WriteUnpresentedItems(*this, tables, fields, settings, *file);
    file->Close();

    if (KorvaneImport(*file, UnPresXfer()))
        adjustments.AddTo(*this);
    else if (adjustments.Count() > 0)
        Log("The unpresented bank items were not imported: their month-end adjustments were left "
            "out");
    deleteFile(*file);
}

} // namespace kv
