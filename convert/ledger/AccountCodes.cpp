#include "convert/ledger/AccountCodes.h"

#include <algorithm>

#include "platform/Text.h"

namespace kv::ledger {

namespace {
// Two letters per MYOB sub-account type, type 1 first.
constexpr std::string_view kTypeLetters = "BKCACACACABKCLCLCLCLSFSACSEXINEX";
} // namespace

int ClassDigit(std::string_view accountClass) {
    // A damaged class text must not overflow the integer: any class digit past
    // 9 is as foreign to Korvane as a huge one.
    double digit = NumberValue(accountClass) + 1;
    if (!(digit > -1e6))
        return -1000000;
    return static_cast<int>(std::min(digit, 1e6));
}

std::string AccountCode(std::string_view accountClass, std::string_view accountNumber) {
    return DecimalText(ClassDigit(accountClass)) + FormatNumber(NumberValue(accountNumber), "0000");
}

std::string AccountTypeCode(std::int64_t subAccountType) {
    if (subAccountType < 1)
        return "";
    std::size_t start = 2 * static_cast<std::size_t>(subAccountType - 1);
    if (start >= kTypeLetters.size())
        return "";
    return std::string(kTypeLetters.substr(start, 2));
}

} // namespace kv::ledger
