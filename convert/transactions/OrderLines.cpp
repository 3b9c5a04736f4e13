#include "convert/transactions/OrderLines.h"

#include <vector>

#include "app/ImportFile.h"
#include "bridge/KorvaneApplication.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "reader/MYOBTable.h"

namespace kv::transactions {

namespace {

// A reference to another record: "0" (or nothing) names none.
bool IsEmptyReference(const std::string& text) {
    return IntegerValue(text) == 0;
}

// Purchase orders and purchase quotes: their lines count against stock.
bool IsPurchaseOrder(const std::string& typeCode) {
    return EqualsCaseBlind(typeCode, "PO");
}

// What a line books to, before the purchase sign.
struct LineBooking {
    std::string product, account;
    double quantity = 0;
    std::string price;
};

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

// Every log line of a line left out names its document by its six cells.
std::string IgnoredLine(const std::string& what, const std::string& linePrefix) {
    return "Ignored " + what + " in PO/SO " + linePrefix;
}

} // namespace

OrderLineFields::OrderLineFields(MYOBTable& iline)
    : parent(iline.GetNamedFieldSet("Parent")), account(iline.GetNamedFieldSet("Account")),
      quantity(iline.GetNamedFieldSet("Quantity")),
      quantityReceived(iline.GetNamedFieldSet("Quantity_Received")),
      item(iline.GetNamedFieldSet("Item")), price(iline.GetNamedFieldSet("Price")),
      discount(iline.GetNamedFieldSet("Discount")),
      description(iline.GetNamedFieldSet("Description")), amount(iline.GetNamedFieldSet("Amount")) {
}

LineDescriptions::LineDescriptions(std::shared_ptr<MYOBTable> alpha)
    : alpha_(std::move(alpha)), text_(alpha_ ? alpha_->GetNamedFieldSet("String1") : nullptr) {}

std::string LineDescriptions::Of(std::int64_t recordID) {
    if (!alpha_ || recordID == 0)
        return "";
    // A record the table lacks reads as empty fields (after the reader's
    // warning): no line takes the text of the line before.
    alpha_->gotoRecord(recordID);
    return text_->FieldValue();
}

bool WriteOrderLines(RunLog& log, MYOBTable& iline, const OrderLineFields& fields,
                     LineDescriptions& descriptions, const OrderIndexes& indexes,
                     KorvaneApplication& korvane, ImportFile& file) {
    bool accountLineWritten = false;
    while (iline.ReadRecord(true, -1)) {
        const std::string* document = indexes.OrdersIDX.Find(fields.parent->FieldValue());
        if (!document)
            continue; // a line of an invoice
        const std::string& accountRef = fields.account->FieldValue();
        const std::string& itemRef = fields.item->FieldValue();
        const bool accountLine = !IsEmptyReference(accountRef);
        if (!accountLine && IsEmptyReference(itemRef))
            continue; // a text line: nothing to book

        const std::string linePrefix = *document + "\t";
        const std::string typeCode = document->substr(0, 2);
        LineBooking booking;
        if (accountLine) {
            const std::string* account = indexes.AccountIDX.Find(accountRef);
            if (!account) {
                log.Log(IgnoredLine("unknown account record " + accountRef, linePrefix));
                continue;
            }
            // Amount keeps its sign: a discount or credit line stays one.
            booking = {"MISC", *account, 1.0,
                       FormatNumber(NumberValue(fields.amount->FieldValue()), "-0.00")};
        } else {
            const std::string* product = indexes.ProdIDX.Find(itemRef);
            if (!product) {
                log.Log(IgnoredLine("unknown item record " + itemRef, linePrefix));
                continue;
            }
            booking = {*product, ProductAccount(korvane, typeCode, *product),
                       NumberValue(fields.quantity->FieldValue()) -
                           NumberValue(fields.quantityReceived->FieldValue()),
                       fields.price->FieldValue()};
        }
        const std::string lineDescription = descriptions.Of(fields.description->FieldValInt());
        if (booking.account.empty()) {
            log.Log(IgnoredLine("Missing account", linePrefix));
            continue;
        }
        // A purchase order's every line counts against stock, account lines too.
        if (IsPurchaseOrder(typeCode))
            booking.quantity = -booking.quantity;

        const std::string quantity = FormatNumber(booking.quantity, "-0.00");
        std::vector<std::string> row = Split(*document, "\t");
        row.insert(row.end(),
                   {quantity, booking.product, booking.account, booking.price,
                    fields.discount->FieldValue(), lineDescription, quantity, booking.price});
        file.WriteRow(row);
        accountLineWritten = accountLineWritten || accountLine;
    }
    return accountLineWritten;
}

} // namespace kv::transactions
