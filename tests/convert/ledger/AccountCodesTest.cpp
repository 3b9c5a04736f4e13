/*
 * AccountCode writes the class digit, then the account's leading number padded to at least four
 * digits. The class digit is one more than the class read as a number, where 1.9 reads as 1 and
 * text as 0. So class 5 with number 10 gives 60010, and class 2 with number 12345 gives 312345.
 * AccountTypeCode maps sub-account types 1 to 16 to two-letter codes and anything else to empty.
 * IsProfitAndLoss is false for 3 and true for 4 and 9.
 */
#include <gtest/gtest.h>

#include "convert/ledger/AccountCodes.h"

namespace kv::ledger {
namespace {

struct CodeCase {
    const char* accountClass;
    const char* number;
    const char* code;
};

TEST(AccountCodes, ClassDigitThenTheNumberWithAtLeastFourDigits) {
    const CodeCase cases[] = {
        {"0", "1110", "11110"},       {"5", "10", "60010"}, {"2", "12345", "312345"},
        {"3", "0", "40000"},          {"0", "", "10000"},   {"1.9", "2100", "22100"},
        {"4", "4000 Sales", "54000"},
    };
    for (const CodeCase& c : cases)
        EXPECT_EQ(AccountCode(c.accountClass, c.number), c.code)
            << c.accountClass << " / " << c.number;
}

TEST(AccountCodes, ClassDigitSurvivesADamagedClassText) {
    EXPECT_EQ(ClassDigit("3"), 4);
    EXPECT_EQ(ClassDigit("abc"), 1);
    // A class far out of range is not clamped into 0 to 9.
    EXPECT_GT(ClassDigit("1e300"), 9);
    EXPECT_LT(ClassDigit("-1e300"), 0);
}

TEST(AccountCodes, TypeCodeBySubAccountType) {
    const std::pair<std::int64_t, const char*> cases[] = {
        {1, "BK"},  {2, "CA"},  {3, "CA"},  {4, "CA"},  {5, "CA"},  {6, "BK"},  {7, "CL"},
        {8, "CL"},  {9, "CL"},  {10, "CL"}, {11, "SF"}, {12, "SA"}, {13, "CS"}, {14, "EX"},
        {15, "IN"}, {16, "EX"}, {17, ""},   {99, ""},   {0, ""},    {-3, ""},
    };
    for (const auto& [type, code] : cases)
        EXPECT_EQ(AccountTypeCode(type), code) << "sub-account type " << type;
}

TEST(AccountCodes, IncomeAndLaterClassesAreProfitAndLoss) {
    EXPECT_FALSE(IsProfitAndLoss(3));
    EXPECT_TRUE(IsProfitAndLoss(4));
    EXPECT_TRUE(IsProfitAndLoss(9));
}

} // namespace
} // namespace kv::ledger
