// The bank items of the sample company: reconciled and unreconciled cheques
// and deposits on its four bank accounts, with and without a card and a memo,
// in local and foreign currency, from old items a cut-off of 1 July after the
// year end would leave out to items dated after any run. The unreconciled
// items of a month and account add up to totals of 0, of less than a cent, of
// 0.05 and of over a million. Dates are {years after the year end's year,
// month, day}.
#include "SampleCompany.h"

#include <string>

namespace sample {
namespace {

using kv::test::BankItem;
using kv::test::Company;

constexpr std::int64_t kPayment = 1, kDeposit = 2, kNoBankItem = 0;

// cards record IDs of the payees (CardTables.cpp); card 13 has no name.
enum CardId : std::int64_t { kStationers = 18, kLandlord = 19, kNorthwind = 20, kNoName = 13 };

void AddMemos(Company& company) {
    company.memos = {
        {1, "Office supplies", "Harbour Stationers (cash)"},
        {2, "Transfer from savings", "Own account"},
        {3, "Monthly account fee", ""},
        {4, "Toner\rand paper", "Ignored: the card names the payee"},
        {5, "Invoice 20455 paid in USD", "Contoso Inc."},
        {6, "Refund of bond", "Bayside Property Management"},
        {7, "Rounding from the old system", ""},
    };
}

BankItem WithCard(BankItem item, std::int64_t card) {
    item.card = card;
    return item;
}

BankItem WithMemo(BankItem item, std::int64_t memo) {
    item.memo = memo;
    return item;
}

BankItem Reconciled(BankItem item, std::int64_t julianDay) {
    item.reconciled = julianDay;
    return item;
}

BankItem InUsDollars(BankItem item) {
    item.currency = kUsd;
    return item;
}

void AddItems(Company& company, const SampleCalendar& calendar) {
    // An item in the sample's financial years, which end on 30 June.
    auto item = [&](std::int64_t id, std::int64_t account, const SampleDay& day, double amount,
                    std::int64_t kind) {
        const CalendarDay date = calendar.DayOf(day);
        return BankItem{.id = id,
                        .account = account,
                        .reference = "CHQ" + std::to_string(1000 + id),
                        .date = calendar.JulianDayOf(day),
                        .amount = amount,
                        .kind = kind,
                        .period = (date.month + 5) % 12 + 1,
                        .year = date.month > 6 ? date.year + 1 : date.year};
    };
    const std::int64_t endOfMay = calendar.JulianDayOf({0, 5, 31});
    company.bankItems = {
        // Reconciled in the May before the year end: already in the bank's
        // balance, never moved.
        Reconciled(WithCard(item(1, kChequeAccount, {0, 5, 10}, 250.00, kPayment), kStationers),
                   endOfMay),
        Reconciled(item(2, kChequeAccount, {0, 5, 12}, 1200.00, kDeposit), endOfMay),
        // Old unpresented items, and two either side of a cut-off of 1 July
        // after the year end.
        WithCard(item(3, kChequeAccount, {-2, 8, 14}, 75.00, kPayment), kStationers),
        WithMemo(item(4, kSavingsAccount, {0, 6, 30}, 310.40, kDeposit), 2),
        WithCard(item(5, kChequeAccount, {0, 7, 1}, 1800.00, kPayment), kLandlord),
        // July on savings: a payment and a deposit that cancel (a total of 0).
        WithCard(item(6, kSavingsAccount, {0, 7, 15}, 500.00, kPayment), kLandlord),
        WithMemo(item(7, kSavingsAccount, {0, 7, 28}, 500.00, kDeposit), 6),
        // August: a fee of five cents, and an amount of less than a cent that
        // the MYOB file shows as .00.
        WithMemo(item(8, kChequeAccount, {0, 8, 31}, 0.05, kPayment), 3),
        WithMemo(item(9, kSavingsAccount, {0, 8, 31}, 0.004, kPayment), 7),
        // September: a large deposit and a cheque.
        WithCard(item(10, kChequeAccount, {0, 9, 2}, 1250000.00, kDeposit), kNorthwind),
        WithMemo(WithCard(item(11, kChequeAccount, {0, 9, 19}, 3456.78, kPayment), kNoName), 1),
        // A deposit in US dollars, and a card payment whose memo holds a line break.
        InUsDollars(WithMemo(item(12, kUsDollarAccount, {0, 9, 20}, 820.50, kDeposit), 5)),
        WithMemo(WithCard(item(13, kVisaCard, {0, 10, 3}, 129.95, kPayment), kStationers), 4),
        // Not a bank item: never moved, even unreconciled.
        item(14, kChequeAccount, {0, 10, 5}, 999.99, kNoBankItem),
        // Dated after any run: moved on the last date converted.
        WithCard(item(15, kChequeAccount, {20, 1, 15}, 60.00, kPayment), kLandlord),
    };
}

} // namespace

void AddBankItems(Company& company, const SampleCalendar& calendar) {
    AddMemos(company);
    AddItems(company, calendar);
}

} // namespace sample
