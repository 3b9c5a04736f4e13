// The bank items of the sample company: reconciled and unreconciled cheques
// and deposits on its four bank accounts, with and without a card and a memo,
// in local and foreign currency, from old items a cut-off of 1 July 2011 would
// leave out to items dated after any run. The unreconciled items of a month
// and account add up to totals of 0, of less than a cent, of 0.05 and of over
// a million.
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

// An item in the sample's financial years, which end on 30 June.
BankItem Item(std::int64_t id, std::int64_t account, int year, int month, int day, double amount,
              std::int64_t kind) {
    return {.id = id,
            .account = account,
            .reference = "CHQ" + std::to_string(1000 + id),
            .date = myobw::JulianDay(year, month, day),
            .amount = amount,
            .kind = kind,
            .period = (month + 5) % 12 + 1,
            .year = month > 6 ? year + 1 : year};
}

BankItem WithCard(BankItem item, std::int64_t card) {
    item.card = card;
    return item;
}

BankItem WithMemo(BankItem item, std::int64_t memo) {
    item.memo = memo;
    return item;
}

BankItem Reconciled(BankItem item, int year, int month, int day) {
    item.reconciled = myobw::JulianDay(year, month, day);
    return item;
}

BankItem InUsDollars(BankItem item) {
    item.currency = kUsd;
    return item;
}

void AddItems(Company& company) {
    company.bankItems = {
        // Reconciled in May 2011: already in the bank's balance, never moved.
        Reconciled(WithCard(Item(1, kChequeAccount, 2011, 5, 10, 250.00, kPayment), kStationers),
                   2011, 5, 31),
        Reconciled(Item(2, kChequeAccount, 2011, 5, 12, 1200.00, kDeposit), 2011, 5, 31),
        // Old unpresented items, and two either side of a cut-off of 1 July 2011.
        WithCard(Item(3, kChequeAccount, 2009, 8, 14, 75.00, kPayment), kStationers),
        WithMemo(Item(4, kSavingsAccount, 2011, 6, 30, 310.40, kDeposit), 2),
        WithCard(Item(5, kChequeAccount, 2011, 7, 1, 1800.00, kPayment), kLandlord),
        // July on savings: a payment and a deposit that cancel (a total of 0).
        WithCard(Item(6, kSavingsAccount, 2011, 7, 15, 500.00, kPayment), kLandlord),
        WithMemo(Item(7, kSavingsAccount, 2011, 7, 28, 500.00, kDeposit), 6),
        // August: a fee of five cents, and an amount of less than a cent that
        // the MYOB file shows as .00.
        WithMemo(Item(8, kChequeAccount, 2011, 8, 31, 0.05, kPayment), 3),
        WithMemo(Item(9, kSavingsAccount, 2011, 8, 31, 0.004, kPayment), 7),
        // September: a large deposit and a cheque.
        WithCard(Item(10, kChequeAccount, 2011, 9, 2, 1250000.00, kDeposit), kNorthwind),
        WithMemo(WithCard(Item(11, kChequeAccount, 2011, 9, 19, 3456.78, kPayment), kNoName), 1),
        // A deposit in US dollars, and a card payment whose memo holds a line break.
        InUsDollars(WithMemo(Item(12, kUsDollarAccount, 2011, 9, 20, 820.50, kDeposit), 5)),
        WithMemo(WithCard(Item(13, kVisaCard, 2011, 10, 3, 129.95, kPayment), kStationers), 4),
        // Not a bank item: never moved, even unreconciled.
        Item(14, kChequeAccount, 2011, 10, 5, 999.99, kNoBankItem),
        // Dated after any run: moved on the last date converted.
        WithCard(Item(15, kChequeAccount, 2031, 1, 15, 60.00, kPayment), kLandlord),
    };
}

} // namespace

void AddBankItems(Company& company) {
    AddMemos(company);
    AddItems(company);
}

} // namespace sample
