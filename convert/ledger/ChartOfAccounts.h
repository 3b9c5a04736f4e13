#pragma once
// The chart step's first phase: every MYOB account gets its Korvane code, the
// run indexes and control accounts of the later steps are filled, and the
// accounts Korvane gets are written to the chart import file.

#include <memory>
#include <string>

namespace kv {
class App;
class ImportFile;
class MYOBField;
class MYOBTable;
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

// Fills the run indexes and writes one chart row per account Korvane gets;
// leaves chacc at the end of its records. Answers the code by which the chart
// import is checked: the last postable account written, else the last account
// written, else the empty text.
std::string WriteChartOfAccounts(App& app, MYOBTable& chacc, const AccountFields& fields,
                                 ImportFile& chart);

} // namespace kv::ledger
