/*
 * Writes a row for each line of a closed invoice found in invIDX, using ForEachDocumentLine to
 * walk the line table. An account line is booked as "MISC" on BANK1 at its amount. An item line
 * needs its item's product code from prodIDX. The result tells whether any account line was
 * written.
 */
#include "convert/transactions/ClosedInvoiceLines.h"

#include "app/ImportFile.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "reader/MYOBTable.h"

namespace kv::transactions {

namespace {
// Closed invoices are booked as paid from the first bank account.
constexpr const char* kClosedInvoiceAccount = "BANK1";
} // namespace

bool WriteClosedInvoiceLines(RunLog& log, MYOBTable& iline, const DocumentLineFields& fields,
                             LineDescriptions& descriptions, const TextDict& invIDX,
                             const TextDict& prodIDX, ImportFile& file) {
    bool accountLines = false;
    ForEachDocumentLine(iline, fields, invIDX, [&](const LineDocument& document, LineKind kind) {
        LineBooking booking;
        if (kind == LineKind::Account) {
            booking = AccountLineBooking(fields, kClosedInvoiceAccount);
            // Set on the first account line and never cleared, so the result holds for the whole
            // table.
            accountLines = true;
        } else {
            const std::string* productCode = prodIDX.Find(fields.item->FieldValue());
            if (!productCode) {
                log.Log("Ignored line of closed invoice " + document.cells.at(3) + " (record_ID " +
                        fields.parent->FieldValue() + "): its item (record_ID " +
                        fields.item->FieldValue() + ") has no product code");
                // Returning only ends this line's visit; the walk goes on with the next record.
                return;
            }
            booking = ItemLineBooking(fields, *productCode, kClosedInvoiceAccount);
        }
        // The document's first cell is its type code; "CP" negates the quantity of every line of a
        // purchase.
        file.WriteRow(DocumentLineRow(
            document, booking, EqualsCaseBlind(document.cells.front(), "CP"),
            fields.discount->FieldValue(), descriptions.Of(fields.description->FieldValInt())));
    });
    return accountLines;
}

} // namespace kv::transactions
