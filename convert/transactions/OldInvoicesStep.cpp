// The lines of closed invoices: not part of the run; written, as the order
// step writes the lines of quotes and orders, for whoever needs them.

#include "app/App.h"
#include "bridge/MapLoaders.h"
#include "convert/StepTables.h"
#include "convert/transactions/ClosedInvoiceLines.h"
#include "convert/transactions/InvoiceRows.h"
#include "reader/MYOBTable.h"

namespace kv {

void App::ProcessOldInvoices() {
    if (InvIDX.Empty())
        return;
    auto iline = TableOrLog(*this, "iline", "no line of a closed invoice is converted");
    if (!iline)
        return;
    const transactions::DocumentLineFields fields(*iline);
    transactions::LineDescriptions descriptions(
        TableOrLog(*this, "alpha", "lines are converted without their descriptions"));

    auto file = makeFile(transactions::kInvoiceFileName, transactions::kDocumentLinesHeader);
    if (!file)
        return;
    const bool accountLines = transactions::WriteClosedInvoiceLines(
        *this, *iline, fields, descriptions, InvIDX, ProdIDX, *file);
    // Korvane needs the product that account lines name before it reads them.
    if (accountLines)
        KorvaneImport(transactions::MiscProductText(COGSAccts, SalesAccts), StockAdjXfer());
    file->Close();
    KorvaneImport(*file, OrderXfer());
    // The file stays beside the MYOB file: it is the record of what was handed over.
}

} // namespace kv
