#pragma once
// The lines of closed invoices (table iline), written behind the leading cells
// that the invoice step indexed for each closed invoice: one row per line, the
// document's six cells and then the line's own.

#include <memory>
#include <string>
#include <vector>

#include "app/ImportFile.h"
#include "platform/OrderedDict.h"

namespace kv {
class MYOBField;
class MYOBTable;
class RunLog;
} // namespace kv

namespace kv::transactions {

// The line table's fields, bound once.
struct DocumentLineFields {
    explicit DocumentLineFields(MYOBTable& iline);

    std::shared_ptr<MYOBField> parent, account, quantity, quantityReceived, item, price, discount,
        description, amount;
};

// A line booked straight to an account (whatever its item), a line for an
// item, or neither (both references empty), which is not converted.
enum class LineKind { Account, Item, None };
LineKind KindOfLine(const std::string& account, const std::string& item);

// The quantity a line's row carries: 1 on an account line; on an item line
// what is still to come, ordered less received, negated on the documents
// whose lines count backwards.
double LineQuantity(LineKind kind, double quantity, double received, bool countsBackwards);

// The descriptions of the lines (table alpha), read by record ID.
class LineDescriptions {
  public:
    // alpha: nullptr when the MYOB file has no such table.
    explicit LineDescriptions(std::shared_ptr<MYOBTable> alpha);
    // The text of the description's record; empty for "0" or a missing record.
    std::string Find(const MYOBField& description) const;

  private:
    std::shared_ptr<MYOBTable> alpha_;
    std::shared_ptr<MYOBField> text_;
};

inline constexpr const char* kDocumentLinesHeader =
    "Type,Name,Date,Ourref,TheirRef,Description,Qty,ProdCode,Acct,Price,Disc,LineDesc";

// One line's row: the document's leading cells, then quantity, product code,
// account, price, discount, line description, and the quantity and price again.
struct LineCells {
    double quantity = 0;
    std::string productCode, account, price, discount, description;
};
std::vector<std::string> DocumentLineRow(const std::string& documentPrefix, const LineCells& line);

// The one-line product "Misc" that account lines name, with the default cost
// and income accounts (the first of each list; empty when the chart has none).
OneLineText MiscProductText(const TextDict& cogsAccts, const TextDict& salesAccts);

// Writes a row for each line of a closed invoice in invIDX, on the account
// "BANK1"; the lines of a purchase ("CP") count backwards. A line whose item
// has no product code is left out with a log line. Answers whether an account
// line was written.
bool WriteClosedInvoiceLines(RunLog& log, MYOBTable& iline, const DocumentLineFields& fields,
                             const LineDescriptions& descriptions, const TextDict& invIDX,
                             const TextDict& prodIDX, ImportFile& file);

} // namespace kv::transactions
