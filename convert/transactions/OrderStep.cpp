// The order step: the lines of the open quotes and orders the invoice step
// indexed, with the MISC product their account lines need.

#include "app/App.h"
#include "bridge/AppBridge.h"
#include "bridge/MapLoaders.h"
#include "convert/StepTables.h"
#include "convert/transactions/OrderLines.h"
#include "reader/MYOBTable.h"

namespace kv {

void App::ProcessOrders() {
    if (OrdersIDX.Empty())
        return;
    auto iline = TableOrLog(*this, "iline", "no quote or order line is converted");
    if (!iline)
        return;
    const transactions::DocumentLineFields fields(*iline);
    transactions::LineDescriptions descriptions(TableOrLog(
        *this, "alpha", "quote and order lines are converted without their descriptions"));

    auto file = makeFile(transactions::kOrderFileName, transactions::kDocumentLinesHeader);
    if (!file)
        return;
    const bool accountLines =
        transactions::WriteOrderLines(*this, *iline, fields, descriptions,
                                      {OrdersIDX, AccountIDX, ProdIDX}, BridgeOf(*this), *file);
    // Account lines name the product MISC: Korvane must have it before their import.
    if (accountLines)
        KorvaneImport(transactions::MiscProductText(COGSAccts, SalesAccts), StockAdjXfer());
    file->Close();
    KorvaneImport(*file, OrderXfer());
    deleteFile(*file);
}

} // namespace kv
