#include "convert/transactions/OrderLines.h"

#include <optional>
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

// The type code a document's six cells begin with.
std::string TypeCode(const std::string& document) {
    return document.substr(0, 2);
}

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

// What a line books to, before the purchase sign.
struct LineBooking {
    std::string product, account;
    double quantity = 0;
    std::string price;
};

// The booking of an account line or an item line of the document; nothing,
// after a log line naming the document, when the run knows no such account
// or item, or Korvane names no account for the product.
std::optional<LineBooking> BookLine(RunLog& log, const OrderLineFields& fields, bool accountLine,
                                    const std::string& document, const OrderIndexes& indexes,
                                    KorvaneApplication& korvane) {
    auto ignored = [&](const std::string& what) {
        log.Log("Ignored " + what + " in PO/SO " + document + "\t");
        return std::nullopt;
    };
    if (accountLine) {
        const std::string& accountRef = fields.account->FieldValue();
        const std::string* account = indexes.AccountIDX.Find(accountRef);
        if (!account)
            return ignored("unknown account record " + accountRef);
        // The amount keeps its sign: a discount or credit line stays one.
        return LineBooking{"MISC", *account, 1.0,
                           FormatNumber(NumberValue(fields.amount->FieldValue()), "-0.00")};
    }
    const std::string& itemRef = fields.item->FieldValue();
    const std::string* product = indexes.ProdIDX.Find(itemRef);
    if (!product)
        return ignored("unknown item record " + itemRef);
    const std::string account = ProductAccount(korvane, TypeCode(document), *product);
    if (account.empty())
        return ignored("Missing account");
    return LineBooking{*product, account,
                       NumberValue(fields.quantity->FieldValue()) -
                           NumberValue(fields.quantityReceived->FieldValue()),
                       fields.price->FieldValue()};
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
        const bool accountLine = !IsEmptyReference(fields.account->FieldValue());
        if (!accountLine && IsEmptyReference(fields.item->FieldValue()))
            continue; // a text line: nothing to book
        std::optional<LineBooking> booking =
            BookLine(log, fields, accountLine, *document, indexes, korvane);
        if (!booking)
            continue;
        // A purchase order's every line counts against stock, account lines too.
        if (IsPurchaseOrder(TypeCode(*document)))
            booking->quantity = -booking->quantity;

        const std::string quantity = FormatNumber(booking->quantity, "-0.00");
        std::vector<std::string> row = Split(*document, "\t");
        row.insert(row.end(),
                   {quantity, booking->product, booking->account, booking->price,
                    fields.discount->FieldValue(),
                    descriptions.Of(fields.description->FieldValInt()), quantity, booking->price});
        file.WriteRow(row);
        accountLineWritten = accountLineWritten || accountLine;
    }
    return accountLineWritten;
}

} // namespace kv::transactions
