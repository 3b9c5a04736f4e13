#pragma once
// The two Korvane tax codes every MYOB tax code is mapped onto, and the MYOB
// tax code and currency tables the later steps look codes up in.

#include <memory>
#include <string>
#include <string_view>

namespace kv {
class MYOBField;
class MYOBTable;
} // namespace kv

namespace kv::ledger {

struct TargetTaxCodes {
    std::string exempt;   // zero-rate and untaxed amounts
    std::string standard; // taxed amounts
};

// Picks the pair from the tax codes a Korvane file lists (each followed by a
// comma); the first known code found decides, else "E" and "G".
TargetTaxCodes PickTargetTaxCodes(std::string_view taxCodeList);

// The tax code table's fields, bound once. Code is not read, but a file that
// lacks it says so in the run log.
struct TaxCodeFields {
    explicit TaxCodeFields(MYOBTable& txcod);
    std::shared_ptr<MYOBField> rate, code;
};

// The currency table's fields, bound once.
struct CurrencyFields {
    explicit CurrencyFields(MYOBTable& curcy);
    std::shared_ptr<MYOBField> linkAR, linkAP, recordID, code, exchangeRate;
};

} // namespace kv::ledger
