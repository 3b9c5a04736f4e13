// The invoice step: outstanding invoices into Korvane, closed invoices,
// quotes and orders indexed for the line steps, and the tax still due kept for
// the month-end adjustments.

#include "app/App.h"
#include "bridge/MapLoaders.h"
#include "convert/StepTables.h"
#include "convert/transactions/InvoiceRows.h"
#include "reader/MYOBTable.h"

namespace kv {

namespace {

// Answers either the caller's string or a function-static "SETUP". The books copy it at once.
const std::string& OrSetup(const std::string& controlAccount) {
    static const std::string setup = "SETUP";
    return controlAccount.empty() ? setup : controlAccount;
}

} // namespace

void App::ProcessInvoices() {
    // Emptied first: an earlier run's documents must never reach this run's order step.
    OrdersIDX.Clear();
    InvIDX.Clear();
    // Without inv, the step returns with both indexes already emptied and no tax counted.
    auto inv = TableOrLog(*this, "inv", "no invoice, quote or order is converted");
    if (!inv)
        return;
    auto curtg = TableOrLog(*this, "curtg",
                            "invoices in a foreign currency are converted without their currency");
    const transactions::InvoiceFields fields(*inv);
    const transactions::CurrencyTags tags(std::move(curtg));

    // If no file can be made, the indexes stay empty and no adjustment is counted.
    auto file = makeFile(transactions::kInvoiceFileName, transactions::kInvoiceFileHeader);
    if (!file)
        return;
    if (ARAccountCode.empty() || APAccountCode.empty())
        Log("Missing AR or AP control account: using SETUP");
    const transactions::InvoiceBooks books{.cardIDX = CardIDX,
                                           .accountIDX = AccountIDX,
                                           .currencyIDX = CurrencyIDX,
                                           .receivablesAccount = OrSetup(ARAccountCode),
                                           .payablesAccount = OrSetup(APAccountCode),
                                           .taxCodeStd = TaxCodeStd,
                                           .taxCodeExempt = TaxCodeExempt,
                                           .lastValidDate = LastValidDate};
    transactions::InvoiceIndexes made =
        transactions::WriteInvoices(*this, *inv, fields, tags, books, *file);
    // Closed before the import so that Korvane reads every row written.
    file->Close();
    // The indexes are kept whatever the import does, because the order and old-invoice steps read
    // them next.
    OrdersIDX = std::move(made.OrdersIDX);
    InvIDX = std::move(made.InvIDX);
    made.closedTax.AddTo(*this);

    // Outstanding tax counts only after a successful import. The log line appears only when such
    // tax existed.
    if (KorvaneImport(*file, InvoiceXfer()))
        made.outstandingTax.AddTo(*this);
    else if (made.outstandingTax.Count() > 0)
        Log("The outstanding invoices were not imported: their tax adjustments are left out");
    // The file is deleted after the import, whether or not it succeeded.
    deleteFile(*file);
}

} // namespace kv
