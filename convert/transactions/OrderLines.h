#pragma once
// The order step's rows: every line of an open quote, sales order or purchase
// order becomes one row of the order import file, behind the six cells of its
// document, with the product, account, outstanding quantity and price Korvane
// books it with.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/OrderedDict.h"

namespace kv {
class ImportFile;
class KorvaneApplication;
class MYOBField;
class MYOBTable;
class RunLog;
} // namespace kv

namespace kv::transactions {

inline constexpr const char* kOrderFileName = "KVOrders";
// Twelve names; each row adds the quantity and the price again, unnamed.
inline constexpr const char* kOrderFileHeader =
    "Type,Name,Date,Ourref,TheirRef,Description,Qty,ProdCode,Acct,Price,Disc,LineDesc";

// The document-line fields the order step reads, bound once.
struct OrderLineFields {
    explicit OrderLineFields(MYOBTable& iline);

    std::shared_ptr<MYOBField> parent, account, quantity, quantityReceived, item, price, discount,
        description, amount;
};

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

// What earlier steps left that the lines are looked up in (the App
// properties of these names).
struct OrderIndexes {
    const TextDict& OrdersIDX; // inv record ID -> the document's six cells, joined by TABs
    const TextDict& AccountIDX;
    const TextDict& ProdIDX;
};

// Writes a row for each line of a document in OrdersIDX that Korvane can
// book, in the order of the line table's records; a line whose account or
// item is unknown, or whose product has no account in Korvane, is left out
// with a log line naming its document. Answers whether an account line
// (product "MISC") was written.
bool WriteOrderLines(RunLog& log, MYOBTable& iline, const OrderLineFields& fields,
                     LineDescriptions& descriptions, const OrderIndexes& indexes,
                     KorvaneApplication& korvane, ImportFile& file);

} // namespace kv::transactions
