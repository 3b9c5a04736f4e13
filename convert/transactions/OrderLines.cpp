#include "convert/transactions/OrderLines.h"

#include <optional>

#include "app/ImportFile.h"
#include "bridge/KorvaneApplication.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "reader/MYOBTable.h"

namespace kv::transactions {

namespace {

// Purchase orders and purchase quotes: their lines count against stock.
bool IsPurchaseOrder(const std::string& typeCode) {
    return EqualsCaseBlind(typeCode, "PO");
}

// The account Korvane holds for the product: a purchase's stock account, or
// its cost account when it has none; a sale's income account. Empty when
// Korvane names none.
std::string ProductAccount(KorvaneApplication& korvane, const std::string& typeCode,
                           const std::string& productCode) {
    if (!IsPurchaseOrder(typeCode))
        return korvane.Lookup(productCode, "Product.SalesAcct");
    const std::string stock = korvane.Lookup(productCode, "Product.StockAcct");
    return stock.empty() ? korvane.Lookup(productCode, "Product.COGAcct") : stock;
}

// The booking of an account line or an item line of the document; nothing,
// after a log line naming the document, when the run knows no such account
// or item, or Korvane names no account for the product.
std::optional<LineBooking> BookLine(RunLog& log, const DocumentLineFields& fields, LineKind kind,
                                    const LineDocument& document, const OrderIndexes& indexes,
                                    KorvaneApplication& korvane) {
    auto ignored = [&](const std::string& what) {
        log.Log("Ignored " + what + " in PO/SO " + document.text + "\t");
        return std::nullopt;
    };
    if (kind == LineKind::Account) {
        const std::string& accountRef = fields.account->FieldValue();
        const std::string* account = indexes.AccountIDX.Find(accountRef);
        if (!account)
            return ignored("unknown account record " + accountRef);
        return AccountLineBooking(fields, *account);
    }
    const std::string& itemRef = fields.item->FieldValue();
    const std::string* product = indexes.ProdIDX.Find(itemRef);
    if (!product)
        return ignored("unknown item record " + itemRef);
    const std::string account = ProductAccount(korvane, document.cells.front(), *product);
    if (account.empty())
        return ignored("Missing account");
    return ItemLineBooking(fields, *product, account);
}

} // namespace

bool WriteOrderLines(RunLog& log, MYOBTable& iline, const DocumentLineFields& fields,
                     LineDescriptions& descriptions, const OrderIndexes& indexes,
                     KorvaneApplication& korvane, ImportFile& file) {
    bool accountLineWritten = false;
    ForEachDocumentLine(
        iline, fields, indexes.OrdersIDX, [&](const LineDocument& document, LineKind kind) {
            const std::optional<LineBooking> booking =
                BookLine(log, fields, kind, document, indexes, korvane);
            if (!booking)
                return;
            // A purchase order's every line counts against stock,
            // account lines too.
            file.WriteRow(DocumentLineRow(
                document, *booking, IsPurchaseOrder(document.cells.front()),
                fields.discount->FieldValue(), descriptions.Of(fields.description->FieldValInt())));
            accountLineWritten = accountLineWritten || kind == LineKind::Account;
        });
    return accountLineWritten;
}

} // namespace kv::transactions
