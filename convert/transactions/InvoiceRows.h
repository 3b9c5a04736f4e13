#pragma once
// The invoice step's writer: every document of inv once, in the order of its
// records. Outstanding invoices become rows of the invoice import file; closed
// invoices, quotes and orders are indexed by their leading cells for the line
// steps; the tax still due of every invoice that carries tax is kept for the
// month-end adjustments.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "convert/transactions/AdjustmentTotals.h"
#include "platform/Date.h"
#include "platform/OrderedDict.h"

namespace kv {
class ImportFile;
class MYOBField;
class MYOBTable;
class RunLog;
} // namespace kv

namespace kv::transactions {

// The document table's fields the step reads, bound once. Paid is not read,
// but an older file that lacks it says so in the run log.
struct InvoiceFields {
    explicit InvoiceFields(MYOBTable& inv);

    std::shared_ptr<MYOBField> card, type, status, date, originalAmount, paid, totalDue, number,
        theirNumber, currencyTag, recordID, taxes;
};

// The currency tags of the documents (table curtg), read by record ID.
class CurrencyTags {
  public:
    // curtg: nullptr when the MYOB file has no such table.
    explicit CurrencyTags(std::shared_ptr<MYOBTable> curtg);

    struct Tag {
        bool found = false;       // curtg holds the record
        std::string currency;     // curcy record ID
        std::string exchangeRate; // the document's rate
    };
    // The tag of that record ID; not found, with both texts empty, when there
    // is no such record or no table.
    Tag Find(std::int64_t tagID) const;
    bool HasTable() const { return curtg_ != nullptr; }

  private:
    std::shared_ptr<MYOBTable> curtg_;
    std::shared_ptr<MYOBField> currency_, exchangeRate_;
};

inline constexpr const char* kInvoiceFileName = "KVInvoices";
inline constexpr const char* kInvoiceFileHeader =
    "Type,Name,Date,Ourref,TheirRef,Currency,OutStanding,TaxCode,Tax,Description,acct,colour";

// What the rows are made from, as the earlier steps of the run left it.
struct InvoiceBooks {
    const TextDict& cardIDX;
    const TextDict& accountIDX;
    const TextDict& currencyIDX;
    // The control accounts, "SETUP" in place of an empty one.
    std::string receivablesAccount, payablesAccount;
    std::string taxCodeStd, taxCodeExempt;
    std::optional<Date> lastValidDate;
};

// What the writer fills, named as the App properties they become, and the
// adjustment amounts of the invoices that carry tax.
struct InvoiceIndexes {
    TextDict OrdersIDX, InvIDX;
    // Closed invoices: counted whatever becomes of the import.
    PendingAdjustments closedTax;
    // Outstanding invoices: counted once Korvane has taken their rows.
    PendingAdjustments outstandingTax;
};

// Writes one row per outstanding invoice. A document whose card has no card
// code is left out with a log line; so is the currency of an outstanding
// invoice whose currency tag is not in curtg, or names a currency not in the
// currency list (the row keeps the rest).
InvoiceIndexes WriteInvoices(RunLog& log, MYOBTable& inv, const InvoiceFields& fields,
                             const CurrencyTags& tags, const InvoiceBooks& books, ImportFile& file);

} // namespace kv::transactions
