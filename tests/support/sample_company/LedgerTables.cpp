// The ledger records of the sample company: the chart of accounts with two
// years of monthly history, the tax codes and the currencies.
#include "SampleCompany.h"

#include <map>
#include <string>
#include <vector>

namespace sample {
namespace {

using kv::test::Company;

// One row of the chart before it becomes an account record. id is the chacc record ID; parent is
// the id of the header the row hangs under, and only the root has 0. taxCode and exchangeAccount
// are record IDs, with 0 meaning none. Headers carry no tax code, and only the US Dollar Account
// names an exchange account.
struct ChartEntry {
    std::int64_t id;
    int accountClass; // MYOB class 0 to 7: asset, liability, equity, income, cost of sales, ...
    int number;
    const char* name;
    int subType; // sub-account type (1 bank, 2 receivables, 5 stock, 7 payables, ...)
    bool header;
    std::int64_t parent;
    std::int64_t taxCode;
    std::int64_t exchangeAccount;
    int activity; // scale of the monthly amounts; 0: none
};

// Record 1 is the root every top header hangs from; it has parent 0 and so no row.
const std::vector<ChartEntry> kChart = {
    {1, 0, 0, "Chart of Accounts", 0, true, 0, 0, 0, 0},
    {2, 0, 1000, "Assets", 3, true, 1, 0, 0, 0},
    {3, 0, 1100, "Bank Accounts", 1, true, 2, 0, 0, 0},
    {kChequeAccount, 0, 1110, "Cheque Account", 1, false, 3, kGstFree, 0, 600},
    {kSavingsAccount, 0, 1120, "Savings Account", 1, false, 3, kGstFree, 0, 40},
    {kTradeDebtors, 0, 1200, "Trade Debtors", 2, false, 2, kGstFree, 0, 250},
    {kInventory, 0, 1300, "Inventory", 5, false, 2, kGstFree, 0, 120},
    {kPrepayments, 0, 1400, "Prepayments", 3, false, 2, kGstFree, 0, 0},
    {kUsDollarAccount, 0, 1130, "US Dollar Account", 1, false, 3, kGstFree, kUsDollarExchange, 30},
    {kUsDollarExchange, 0, 1131, "US Dollar Account Exchange", 1, false, 3, kGstFree, 0, 0},
    {11, 0, 1500, "Plant & Equipment", 4, true, 2, 0, 0, 0},
    {12, 0, 1510, "Plant & Equipment at Cost", 4, false, 11, kGst, 0, 15},
    {13, 0, 1520, "Accumulated Depreciation", 4, false, 11, kGstFree, 0, -5},
    {14, 1, 2000, "Liabilities", 8, true, 1, 0, 0, 0},
    {kTradeCreditors, 1, 2100, "Trade Creditors", 7, false, 14, kGstFree, 0, -180},
    {kGstCollected, 1, 2310, "GST Collected", 8, false, 14, kGstFree, 0, -60},
    {kGstPaid, 1, 2320, "GST Paid", 8, false, 14, kGstFree, 0, 35},
    {kVisaCard, 1, 2400, "Visa Card", 6, false, kCreditCardsHeader, kGstFree, 0, -20},
    {19, 2, 3000, "Equity", 11, true, 1, 0, 0, 0},
    {20, 2, 3100, "Owner's Capital", 11, false, 19, kGstFree, 0, 0},
    {21, 2, 3800, "Retained Earnings", 11, false, 19, kGstFree, 0, 0},
    {22, 2, 3900, "Current Year Earnings", 11, false, 19, kGstFree, 0, 0},
    {23, 3, 4000, "Income", 12, true, 1, 0, 0, 0},
    {kSalesHardware, 3, 4100, "Sales - Hardware", 12, false, 23, kGst, 0, -700},
    {kSalesServices, 3, 4200, "Sales - Services", 12, false, 23, kGst, 0, -300},
    {kFreightCollected, 3, 4300, "Freight Collected", 12, false, 23, kGst, 0, -25},
    {27, 4, 5000, "Cost of Sales", 13, true, 1, 0, 0, 0},
    {kPurchases, 4, 5100, "Purchases - Hardware", 13, false, 27, kGst, 0, 420},
    {kFreightPaid, 4, 5200, "Freight Paid", 13, false, 27, kGst, 0, 18},
    {30, 5, 6000, "Expenses", 14, true, 1, 0, 0, 0},
    {kAdvertising, 5, 6100, "Advertising", 14, false, 30, kGst, 0, 45},
    {32, 5, 6200, "Bank Charges", 14, false, 30, kGstFree, 0, 6},
    {kRent, 5, 6300, "Rent", 14, false, 30, kGst, 0, 150},
    {34, 5, 6400, "Wages & Salaries", 14, false, 30, kGstFree, 0, 380},
    {35, 5, 6500, "Telephone & Internet", 14, false, 30, kGst, 0, 22},
    {36, 6, 8000, "Other Income", 15, true, 1, 0, 0, 0},
    {kInterestReceived, 6, 8100, "Interest Received", 15, false, 36, kGstFree, 0, -4},
    {38, 7, 9000, "Other Expenses", 16, true, 1, 0, 0, 0},
    {39, 7, 9100, "Interest Paid", 16, false, 38, kGstFree, 0, 9},
    // Later additions to the chart: headers and details of the remaining
    // liability types, read after the accounts they hold or follow.
    {kCreditCardsHeader, 1, 2050, "Credit Cards", 6, true, 14, 0, 0, 0},
    {41, 1, 2500, "Long Term Liabilities", 9, true, 14, 0, 0, 0},
    {42, 1, 2510, "Business Loan", 9, false, 41, kGstFree, 0, -90},
    {43, 1, 2600, "Hire Purchase", 10, true, 14, 0, 0, 0},
    {44, 1, 2610, "Vehicle Hire Purchase", 10, false, 43, kGstFree, 0, -45},
    // Headers of the control account types, read after the detail accounts
    // that already hold those roles: they get rows but take no role.
    {45, 0, 1250, "Receivables", 2, true, 2, 0, 0, 0},
    {46, 0, 1350, "Stock on Hand", 5, true, 2, 0, 0, 0},
    {47, 1, 2150, "Payables", 7, true, 14, 0, 0, 0},
};

// The same constant is stored as company.lastHistoryYear and passed to HistoryPeriodNames, so the
// period names the accounts carry agree with the year the company declares.
constexpr int kLastHistoryYear = 1;

void AddAccounts(Company& company, const SampleCalendar& calendar) {
    // The indices tested in the quiet check below (12, 25, 27) are positions in this list, so they
    // hold only while HistoryPeriodNames returns its names in the same order.
    const std::vector<std::string> periods = kv::test::HistoryPeriodNames(kLastHistoryYear);
    for (const ChartEntry& account : kChart) {
        std::map<std::string, double> activity;
        // Each period's amount is scaled from the account's activity by two small cycles of
        // different lengths, so neighbouring months differ.
        for (std::size_t p = 0; p < periods.size(); ++p) {
            // Amounts vary by period so every month has its own total; the
            // last two periods of each year and Post_Activity stay empty.
            const bool quiet = account.activity == 0 || p == 12 || p == 25 || p == 27;
            // Quiet periods get no entry at all rather than a zero. Worked example for the Cheque
            // Account (600) at p = 9: 600 × (1 + 0.01 × 2) + 0.25 × 1 = 612.25. Negative activity
            // such as Trade Creditors (−180) yields credit amounts, and the 0.25 step is added
            // with its sign unchanged.
            if (!quiet)
                activity[periods[p]] =
                    account.activity * (1.0 + 0.01 * double(p % 7)) + 0.25 * double(p % 4);
        }
        // postable is false for every header and for the root, since the root has parent 0.
        // gifiCode is set only for account 6300 (Rent). Only the US Dollar Account gets kUsd.
        // Headers get flag 0x0001, no description and lastModified set to 30 June of the year-end
        // year. Moving activity is fine because the map is rebuilt on each pass of the loop.
        company.accounts.push_back({
            .id = account.id,
            .accountClass = account.accountClass,
            .number = account.number,
            .name = account.name,
            .subType = account.subType,
            .header = account.header,
            .parent = account.parent,
            .postable = !account.header && account.parent != 0,
            .taxCode = account.taxCode,
            .gifiCode = account.number == 6300 ? 6300 : 0,
            .exchangeAccount = account.exchangeAccount,
            .currency = account.id == kUsDollarAccount ? kUsd : kAud,
            .flags = account.header ? 0x0001 : 0x0000,
            .description = account.header ? "" : "Imported from the old ledger",
            .lastModified = calendar.JulianDayOf({0, 6, 30}), // the year end
            .activity = std::move(activity),
        });
    }
}

// Any nonzero rate makes a taxed code: type 1, linked to both GST Collected and GST Paid. So CAP
// at 10 and IMP at 12.5 post to the same two accounts as GST. Zero-rate codes get type 0 and no
// links.
void AddTaxCodes(Company& company) {
    auto add = [&](std::int64_t id, const char* code, const char* description, double rate) {
        const bool taxed = rate != 0;
        company.taxCodes.push_back({.id = id,
                                    .code = code,
                                    .rate = rate,
                                    .description = description,
                                    .type = taxed ? 1 : 0,
                                    .linkCollected = taxed ? kGstCollected : 0,
                                    .linkPaid = taxed ? kGstPaid : 0});
    };
    // kGst and kGstFree are the IDs the chart and other tables name. The codes added after them
    // use the literal IDs 3 to 7, which must stay clear of those two.
    add(kGst, "GST", "Goods & Services Tax", 10.0);
    add(kGstFree, "FRE", "GST Free", 0.0);
    add(3, "N-T", "Not Reportable", 0.0);
    add(4, "CAP", "Capital Acquisitions", 10.0);
    add(5, "EXP", "Export Sales", 0.0);
    add(6, "INP", "Input Taxed", 0.0);
    add(7, "IMP", "Import Duty", 12.5);
}

// Assigns the whole list rather than appending, so any currencies already in the company are
// replaced. AUD is the local currency at rate 1.0. The links differ on purpose: USD has both a
// receivables and a payables link, EUR only receivables, and NZD only payables.
void AddCurrencies(Company& company) {
    company.currencies = {
        {.id = kAud,
         .code = "AUD",
         .exchangeRate = 1.0,
         .name = "Australian Dollar",
         .symbol = "$"},
        {.id = kUsd,
         .code = "USD",
         .exchangeRate = 0.75,
         .linkAR = kTradeDebtors,
         .linkAP = kTradeCreditors,
         .name = "US Dollar",
         .symbol = "US$"},
        {.id = kEur,
         .code = "EUR",
         .exchangeRate = 0.68,
         .linkAR = kTradeDebtors,
         .name = "Euro",
         .symbol = "\xE2\x82\xAC"},
        {.id = kNzd,
         .code = "NZD",
         .exchangeRate = 1.08,
         .linkAP = kTradeCreditors,
         .name = "New Zealand Dollar",
         .symbol = "NZ$"},
    };
}

} // namespace

// lastHistoryYear is set here, next to the accounts whose activity keys depend on it. The three
// adders fill separate tables and do not read one another's output. Only AddAccounts uses the
// calendar, for lastModified.
void AddLedgerRecords(Company& company, const SampleCalendar& calendar) {
    company.lastHistoryYear = kLastHistoryYear;
    AddAccounts(company, calendar);
    AddTaxCodes(company);
    AddCurrencies(company);
}

} // namespace sample
