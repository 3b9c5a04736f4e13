#pragma once
// The order step's rows: every line of an open quote, sales order or purchase
// order becomes one row of the order import file, behind the six cells of its
// document, with the product, account, outstanding quantity and price Korvane
// books it with.

#include "convert/transactions/DocumentLines.h"
#include "platform/OrderedDict.h"

namespace kv {
class ImportFile;
class KorvaneApplication;
class MYOBTable;
class RunLog;
} // namespace kv

namespace kv::transactions {

inline constexpr const char* kOrderFileName = "KVOrders";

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
bool WriteOrderLines(RunLog& log, MYOBTable& iline, const DocumentLineFields& fields,
                     LineDescriptions& descriptions, const OrderIndexes& indexes,
                     KorvaneApplication& korvane, ImportFile& file);

} // namespace kv::transactions
