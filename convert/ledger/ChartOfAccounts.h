#pragma once
// The chart step's first phase: every MYOB account gets its Korvane code, the
// run indexes and control accounts of the later steps are filled, and the
// accounts Korvane gets are written to the chart import file.

#include <memory>
#include <string>

#include "platform/OrderedDict.h"

namespace kv {
class ImportFile;
class MYOBField;
class MYOBTable;
class RunLog;
} // namespace kv

namespace kv::ledger {

// The account table's fields the chart step reads, bound once. Post_Activity
// and Flags are not read here, but an older file that lacks them says so in
// the run log.
struct AccountFields {
    explicit AccountFields(MYOBTable& chacc);

    std::shared_ptr<MYOBField> accountNumber, accountClass, postable, postActivity, parent,
        subAccountType, name, gifiCode, aggregate, taxCode, flags;
};

inline constexpr const char* kChartFileName = "KVChoat";
inline constexpr const char* kChartFileHeader =
    "acctCode,name,type,deptgroup,taxcode,cat,PL,AcctsCode,cat2,cat3,cat4,bankacctnum,colour,"
    "comments,isheader(0/1)";

// What the chart leaves for the later steps (named as the App properties they
// become), and the code by which its import is checked.
struct ChartIndexes {
    TextDict AccountIDX, BankIDX, SalesAccts, COGSAccts;
    std::string ARAccountCode, APAccountCode, StockAccountCode;
    // The last postable account written, else the last account written, else empty.
    std::string checkCode;
};

// Writes one chart row per account Korvane gets, each account's tax code
// mapped through taxIDX (an unknown one, logged, as taxCodeExempt), and
// answers the indexes; leaves chacc at the end of its records.
ChartIndexes WriteChartOfAccounts(RunLog& log, MYOBTable& chacc, const AccountFields& fields,
                                  const TextDict& taxIDX, const std::string& taxCodeExempt,
                                  ImportFile& chart);

} // namespace kv::ledger
