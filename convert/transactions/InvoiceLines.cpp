/*
 * Converts the lines of closed invoices in one pass over the line table. Each record's parent is
 * looked up in invIDX and its kind taken from the account and item references. A LineCells is then
 * filled with BANK1, the discount, the description, the product code and the price, and
 * DocumentLineRow writes it behind the invoice's split leading cells. LineDescriptions reads
 * descriptions from the text table by record ID and checks that the record was reached. An item
 * without a product code is logged and its line dropped.
 */
#include "convert/transactions/InvoiceLines.h"

#include <cmath>

#include "platform/Services.h"
#include "platform/Text.h"
#include "reader/MYOBTable.h"

namespace kv::transactions {

namespace {

constexpr const char* kClosedInvoiceAccount = "BANK1";

std::string FirstValue(const TextDict& dict) {
    // An empty list gives an empty account, so MiscProductText then names no cost or income
    // account.
    return dict.Empty() ? std::string() : dict.ValueAt(0);
}

} // namespace

DocumentLineFields::DocumentLineFields(MYOBTable& iline)
    : parent(iline.GetNamedFieldSet("Parent")), account(iline.GetNamedFieldSet("Account")),
      quantity(iline.GetNamedFieldSet("Quantity")),
      quantityReceived(iline.GetNamedFieldSet("Quantity_Received")),
      item(iline.GetNamedFieldSet("Item")), price(iline.GetNamedFieldSet("Price")),
      discount(iline.GetNamedFieldSet("Discount")),
      description(iline.GetNamedFieldSet("Description")), amount(iline.GetNamedFieldSet("Amount")) {
}

LineKind KindOfLine(const std::string& account, const std::string& item) {
    // The text "0" is the empty reference; the account is tested first, so a line with both counts
    // as an account line.
    if (account != "0")
        return LineKind::Account;
    return item != "0" ? LineKind::Item : LineKind::None;
}

double LineQuantity(LineKind kind, double quantity, double received, bool countsBackwards) {
    // An account line books one unit whatever its quantity fields hold.
    if (kind == LineKind::Account)
        return 1.0;
    // For example 10 ordered and 4 received gives 6, or -6 on a document that counts backwards.
    const double toCome = quantity - received;
    return countsBackwards ? -toCome : toCome;
}

LineDescriptions::LineDescriptions(std::shared_ptr<MYOBTable> alpha) : alpha_(std::move(alpha)) {
    if (alpha_)
        text_ = alpha_->GetNamedFieldSet("String1");
}

std::string LineDescriptions::Find(const MYOBField& description) const {
    const std::int64_t id = description.FieldValInt();
    // Both the text "0" and a non-positive number mean no description.
    if (!alpha_ || description.FieldValue() == "0" || id <= 0)
        return "";
    alpha_->gotoRecord(id);
    // If the table lacks the record, RecordID differs from id and the description is empty rather
    // than the text of whatever record is current.
    return alpha_->RecordID == id ? text_->FieldValue() : std::string();
}

std::vector<std::string> DocumentLineRow(const std::string& documentPrefix, const LineCells& line) {
    // The prefix is the invoice's six leading cells joined by TABs, as invIDX keeps them.
    std::vector<std::string> row = Split(documentPrefix, "\t");
    const std::string quantity = FormatNumber(line.quantity, "-0.00");
    row.insert(row.end(), {quantity, line.productCode, line.account, line.price, line.discount,
                           line.description, quantity, line.price});
    return row;
}

OneLineText MiscProductText(const TextDict& cogsAccts, const TextDict& salesAccts) {
    return OneLineText{{"Misc", FirstValue(cogsAccts), FirstValue(salesAccts)}};
}

bool WriteClosedInvoiceLines(RunLog& log, MYOBTable& iline, const DocumentLineFields& fields,
                             const LineDescriptions& descriptions, const TextDict& invIDX,
                             const TextDict& prodIDX, ImportFile& file) {
    bool accountLines = false;
    while (iline.ReadRecord(true, -1)) {
        // Only lines whose parent is in invIDX are converted; all others are skipped.
        const std::string* prefix = invIDX.Find(fields.parent->FieldValue());
        if (!prefix)
            continue;
        const LineKind kind = KindOfLine(fields.account->FieldValue(), fields.item->FieldValue());
        if (kind == LineKind::None)
            continue;
        LineCells line;
        line.account = kClosedInvoiceAccount;
        line.discount = fields.discount->FieldValue();
        line.description = descriptions.Find(*fields.description);
        if (kind == LineKind::Account) {
            line.productCode = "MISC";
            // The price is the amount without its sign, so -15 gives "15.00"; the quantity is 1.
            line.price = FormatNumber(std::fabs(NumberValue(fields.amount->FieldValue())), "-0.00");
            accountLines = true;
        } else {
            const std::string* productCode = prodIDX.Find(fields.item->FieldValue());
            if (!productCode) {
                // The fourth leading cell, after type, card and date, is the invoice number.
                log.Log("Ignored line of closed invoice " + NthField(*prefix, "\t", 4) +
                        " (record_ID " + fields.parent->FieldValue() + "): its item (record_ID " +
                        fields.item->FieldValue() + ") has no product code");
                continue;
            }
            line.productCode = *productCode;
            line.price = fields.price->FieldValue();
        }
        // The first two characters of the prefix are its type code; "CP" makes the quantity count
        // backwards.
        line.quantity = LineQuantity(kind, NumberValue(fields.quantity->FieldValue()),
                                     NumberValue(fields.quantityReceived->FieldValue()),
                                     EqualsCaseBlind(prefix->substr(0, 2), "CP"));
        file.WriteRow(DocumentLineRow(*prefix, line));
    }
    return accountLines;
}

} // namespace kv::transactions
