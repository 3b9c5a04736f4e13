#pragma once
// The two Korvane tax codes every MYOB tax code is mapped onto.

#include <string>
#include <string_view>

namespace kv::ledger {

struct TargetTaxCodes {
    std::string exempt;   // zero-rate and untaxed amounts
    std::string standard; // taxed amounts
};

// Picks the pair from the tax codes a Korvane file lists (each followed by a
// comma); the first known code found decides, else "E" and "G".
TargetTaxCodes PickTargetTaxCodes(std::string_view taxCodeList);

} // namespace kv::ledger
