/*
 * Binds the line-table fields once and drives the lines of documents. ForEachDocumentLine reads
 * every record, finds its parent's joined cells and hands each account or item line to a visitor.
 * The visitor builds a LineBooking through AccountLineBooking or ItemLineBooking and turns it into
 * a row with DocumentLineRow. LineDescriptions supplies each line's text from the text table by
 * record ID. The bound fields follow the table's current record, so each read gives the values of
 * the record read last.
 */
#include "convert/transactions/DocumentLines.h"

#include <optional>

#include "convert/DefaultAccounts.h"
#include "convert/StepTables.h"
#include "platform/Text.h"
#include "reader/MYOBTable.h"

namespace kv::transactions {

DocumentLineFields::DocumentLineFields(MYOBTable& iline)
    : parent(iline.GetNamedFieldSet("Parent")), account(iline.GetNamedFieldSet("Account")),
      quantity(iline.GetNamedFieldSet("Quantity")),
      quantityReceived(iline.GetNamedFieldSet("Quantity_Received")),
      item(iline.GetNamedFieldSet("Item")), price(iline.GetNamedFieldSet("Price")),
      discount(iline.GetNamedFieldSet("Discount")),
      description(iline.GetNamedFieldSet("Description")), amount(iline.GetNamedFieldSet("Amount")) {
}

LineKind KindOfLine(const DocumentLineFields& fields) {
    // The account is tested first, so a line with both an account and an item counts as an account
    // line.
    if (!IsEmptyReference(fields.account->FieldValue()))
        return LineKind::Account;
    return IsEmptyReference(fields.item->FieldValue()) ? LineKind::None : LineKind::Item;
}

LineBooking AccountLineBooking(const DocumentLineFields& fields, const std::string& account) {
    // One unit, with the line's amount as the price: an amount of -15 gives the price "-15.00".
    return {"MISC", account, 1.0, FormatNumber(NumberValue(fields.amount->FieldValue()), "-0.00")};
}

LineBooking ItemLineBooking(const DocumentLineFields& fields, const std::string& product,
                            const std::string& account) {
    // The quantity still to come, for example 10 ordered and 4 received gives 6; the price stays
    // as the text was read.
    return {product, account,
            NumberValue(fields.quantity->FieldValue()) -
                NumberValue(fields.quantityReceived->FieldValue()),
            fields.price->FieldValue()};
}

LineDescriptions::LineDescriptions(std::shared_ptr<MYOBTable> alpha)
    : alpha_(std::move(alpha)), text_(alpha_ ? alpha_->GetNamedFieldSet("String1") : nullptr) {}

std::string LineDescriptions::Of(std::int64_t recordID) {
    // Record ID 0 means no description, and without the table there is nothing to read.
    if (!alpha_ || recordID == 0)
        return "";
    // A record the table lacks reads as empty fields (after the reader's
    // warning): no line takes the text of the line before.
    alpha_->gotoRecord(recordID);
    return text_->FieldValue();
}

void ForEachDocumentLine(MYOBTable& iline, const DocumentLineFields& fields,
                         const TextDict& documents,
                         const std::function<void(const LineDocument&, LineKind)>& visit) {
    // parent starts empty, so the first record always triggers a lookup; text and cells are then
    // reused for every following line of the same parent.
    std::optional<std::string> parent;
    const std::string* text = nullptr;
    std::vector<std::string> cells;
    while (iline.ReadRecord(true, -1)) {
        const std::string& parentRef = fields.parent->FieldValue();
        if (parent != parentRef) {
            parent = parentRef;
            text = documents.Find(parentRef);
            // A parent missing from documents leaves text null and the cells empty, so its lines
            // are skipped until the parent changes.
            cells = text ? Split(*text, "\t") : std::vector<std::string>();
        }
        if (!text)
            continue;
        const LineKind kind = KindOfLine(fields);
        if (kind != LineKind::None)
            visit({*text, cells}, kind);
    }
}

std::vector<std::string> DocumentLineRow(const LineDocument& document, const LineBooking& booking,
                                         bool countsBackwards, const std::string& discount,
                                         const std::string& description) {
    // Formatted once and written twice, so both quantity cells agree.
    const std::string quantity =
        FormatNumber(countsBackwards ? -booking.quantity : booking.quantity, "-0.00");
    std::vector<std::string> row = document.cells;
    row.insert(row.end(), {quantity, booking.product, booking.account, booking.price, discount,
                           description, quantity, booking.price});
    return row;
}

OneLineText MiscProductText(const TextDict& cogsAccts, const TextDict& salesAccts) {
    return OneLineText{{"Misc", DefaultAccount(cogsAccts), DefaultAccount(salesAccts)}};
}

} // namespace kv::transactions
