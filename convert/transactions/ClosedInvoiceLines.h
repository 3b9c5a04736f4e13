#pragma once
// The lines of closed invoices, written behind the leading cells that the
// invoice step indexed for each closed invoice, as the order step writes the
// lines of quotes and orders.

#include "convert/transactions/DocumentLines.h"
#include "platform/OrderedDict.h"

namespace kv {
class ImportFile;
class MYOBTable;
class RunLog;
} // namespace kv

namespace kv::transactions {

// Writes a row for each line of a closed invoice in invIDX, on the account
// "BANK1"; every line of a purchase ("CP") counts backwards. A line whose
// item has no product code is left out with a log line. Answers whether an
// account line was written.
bool WriteClosedInvoiceLines(RunLog& log, MYOBTable& iline, const DocumentLineFields& fields,
                             LineDescriptions& descriptions, const TextDict& invIDX,
                             const TextDict& prodIDX, ImportFile& file);

} // namespace kv::transactions
