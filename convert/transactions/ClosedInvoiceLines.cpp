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
    while (iline.ReadRecord(true, -1)) {
        const std::string* document = invIDX.Find(fields.parent->FieldValue());
        if (!document)
            continue;
        const LineKind kind = KindOfLine(fields);
        if (kind == LineKind::None)
            continue;
        LineBooking booking;
        if (kind == LineKind::Account) {
            booking = AccountLineBooking(fields, kClosedInvoiceAccount);
            accountLines = true;
        } else {
            const std::string* productCode = prodIDX.Find(fields.item->FieldValue());
            if (!productCode) {
                log.Log("Ignored line of closed invoice " + NthField(*document, "\t", 4) +
                        " (record_ID " + fields.parent->FieldValue() + "): its item (record_ID " +
                        fields.item->FieldValue() + ") has no product code");
                continue;
            }
            booking = ItemLineBooking(fields, *productCode, kClosedInvoiceAccount);
        }
        file.WriteRow(DocumentLineRow(
            *document, booking, EqualsCaseBlind(document->substr(0, 2), "CP"),
            fields.discount->FieldValue(), descriptions.Of(fields.description->FieldValInt())));
    }
    return accountLines;
}

} // namespace kv::transactions
