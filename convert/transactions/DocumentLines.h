#pragma once
// The lines of sales and purchase documents (table iline), as the order step
// writes those of quotes and orders and ProcessOldInvoices those of closed
// invoices: one row per line, the document's six leading cells and then the
// line's own, in the order of the line table's records.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ImportFile.h"
#include "platform/OrderedDict.h"

namespace kv {
class MYOBField;
class MYOBTable;
} // namespace kv

namespace kv::transactions {

// Twelve names; each row adds the quantity and the price again, unnamed.
inline constexpr const char* kDocumentLinesHeader =
    "Type,Name,Date,Ourref,TheirRef,Description,Qty,ProdCode,Acct,Price,Disc,LineDesc";

// The document-line fields, bound once.
struct DocumentLineFields {
    explicit DocumentLineFields(MYOBTable& iline);

    std::shared_ptr<MYOBField> parent, account, quantity, quantityReceived, item, price, discount,
        description, amount;
};

// A line booked straight to an account (whatever its item), a line for an
// item, or a text line with neither, which books nothing.
enum class LineKind { Account, Item, None };
LineKind KindOfLine(const DocumentLineFields& fields);

// What a line books: product, account, quantity (before the document's sign)
// and price text.
struct LineBooking {
    std::string product, account;
    double quantity = 0;
    std::string price;
};

// An account line: one of the product "MISC" on the account, at its amount;
// the amount keeps its sign, so a discount or credit line stays one.
LineBooking AccountLineBooking(const DocumentLineFields& fields, const std::string& account);
// An item line: what is still to come (ordered less received) at its price.
LineBooking ItemLineBooking(const DocumentLineFields& fields, const std::string& product,
                            const std::string& account);

// The document a line belongs to: its six leading cells as the run's index
// keeps them (joined by TABs), and split.
struct LineDocument {
    const std::string& text;
    const std::vector<std::string>& cells;
};

// Reads every line of the line table and hands visit each line of a document
// that documents (record ID -> the document's joined cells) holds, with its
// kind; text lines and the lines of other documents are passed over. A
// document's lines follow each other: it is looked up and split once for them.
void ForEachDocumentLine(MYOBTable& iline, const DocumentLineFields& fields,
                         const TextDict& documents,
                         const std::function<void(const LineDocument&, LineKind)>& visit);

// The line texts of the text table, by record ID. Without the table every
// description is empty.
class LineDescriptions {
  public:
    explicit LineDescriptions(std::shared_ptr<MYOBTable> alpha);
    // The text of the record; empty for 0 and for a record the table lacks.
    std::string Of(std::int64_t recordID);

  private:
    std::shared_ptr<MYOBTable> alpha_;
    std::shared_ptr<MYOBField> text_;
};

// The row of one line: the document's six cells, quantity, product, account,
// price, discount, description, then the quantity and the price again. Every
// line of a document that counts backwards (a purchase) has its quantity negated.
std::vector<std::string> DocumentLineRow(const LineDocument& document, const LineBooking& booking,
                                         bool countsBackwards, const std::string& discount,
                                         const std::string& description);

// The one-line product "Misc" that account lines name, with the default cost
// and income accounts.
OneLineText MiscProductText(const TextDict& cogsAccts, const TextDict& salesAccts);

} // namespace kv::transactions
