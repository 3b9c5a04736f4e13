#pragma once
// A realistic company file for running the converter by hand, seeding the
// fuzzer and benchmarking the reader and the steps: the tables and fields the
// conversion steps read, plus the reader's own cases (every field type). Large
// on request: a generated audit trail of millions of records and a million
// generated cards.

#include "MyobWriter.h"
#include "SampleCalendar.h"
#include "tests/support/company/Company.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sample {

// The day the tests write the sample on unless they give their own: its
// financial year ends on 30 June 2011, and a run in the November after
// converts it.
constexpr CalendarDay kTestWritingDay{2011, 11, 15};

struct Options {
    // The day the sample is written: every date of it follows (SampleCalendar.h).
    CalendarDay writtenOn = kTestWritingDay;
    // Records of the generated audit trail table; 0 for the small file.
    std::uint64_t auditRecords = 0;
    // Generated items with opening stock, after the listed ones, and build
    // components among them; 0 for the small file.
    std::uint64_t generatedItems = 0;
    std::uint64_t generatedBuildComponents = 0;
    // Cards generated after the sample's own, each with addresses and notes.
    std::uint64_t generatedCards = 0;
};

// Records of the audit trail and cards when the large file is asked for: with
// the rest of the company, at least 500 MB and 5 million records.
constexpr std::uint64_t kLargeAuditRecords = 5'000'000;
// Generated items and build components of the large file.
constexpr std::uint64_t kLargeItems = 500'000;
constexpr std::uint64_t kLargeBuildComponents = 100'000;
// Generated cards of the large file, each with addresses and notes.
constexpr std::uint64_t kLargeCards = 1'000'000;

// chacc record IDs of the sample chart (LedgerTables.cpp) that other tables name.
constexpr std::int64_t kChequeAccount = 4;      // 11110, a bank account
constexpr std::int64_t kSavingsAccount = 5;     // 11120, a bank account
constexpr std::int64_t kTradeDebtors = 6;       // 11200, receivables
constexpr std::int64_t kInventory = 7;          // 11300, the stock account
constexpr std::int64_t kPrepayments = 8;        // 11400, an asset that holds no stock
constexpr std::int64_t kUsDollarAccount = 9;    // 11130, a bank account in US dollars
constexpr std::int64_t kUsDollarExchange = 10;  // 11131, its exchange account
constexpr std::int64_t kTradeCreditors = 15;    // 22100, payables
constexpr std::int64_t kGstCollected = 16;      // 22310
constexpr std::int64_t kGstPaid = 17;           // 22320
constexpr std::int64_t kVisaCard = 18;          // 22400, a credit card: liability and bank
constexpr std::int64_t kSalesHardware = 24;     // 44100, the first income account
constexpr std::int64_t kSalesServices = 25;     // 44200
constexpr std::int64_t kFreightCollected = 26;  // 44300
constexpr std::int64_t kPurchases = 28;         // 55100, the first cost-of-sales account
constexpr std::int64_t kFreightPaid = 29;       // 55200
constexpr std::int64_t kAdvertising = 31;       // 66100, an expense account
constexpr std::int64_t kRent = 33;              // 66300
constexpr std::int64_t kInterestReceived = 37;  // 88100, other income
constexpr std::int64_t kCreditCardsHeader = 40; // 22050, a header read after its account

// curcy record IDs: the local currency and the three foreign ones, in order.
constexpr std::int64_t kAud = 1, kUsd = 2, kEur = 3, kNzd = 4;
constexpr std::int64_t kFirstForeignCurrency = kUsd, kForeignCurrencies = 3;

// txcod record IDs of the taxed and the tax-free code.
constexpr std::int64_t kGst = 1, kGstFree = 2;

// cards record IDs the items name as their vendor: two supplier cards and a
// customer card (CardTables.cpp).
constexpr std::int64_t kSupplierCard = 2, kSecondSupplierCard = 18, kCustomerCard = 1;

// items record IDs the quote and order lines name: a stocked item that is
// bought and sold, an item only bought, an item only sold, and another item
// only bought (no income account: it cannot be sold on an order).
constexpr std::int64_t kStockedItem = 1, kBoughtItem = 6, kSoldItem = 4, kOtherBoughtItem = 15;

// items record IDs of the stocked parts: sold, bought and in stock, each with
// the sample's first income, cost-of-sales and stock accounts.
constexpr std::int64_t kFirstStockedPart = 1001, kStockedParts = 1000;

// inv record IDs of the quotes and orders (Invoices.cpp) whose lines the sample
// holds, and of an outstanding sale.
constexpr std::int64_t kSalesQuote = 17, kSalesOrder = 18, kPurchaseQuote = 19, kPurchaseOrder = 20,
                       kOutstandingSale = 1;

myobw::FileSpec SampleCompany(const Options& options = {});

// The listed records of the sample's conversion tables, as SampleCompany
// writes them: what a test derives its expectations from.
kv::test::Company SampleCompanyRecords(const Options& options = {});

// The pieces, each in its own file; the dated ones take the sample's calendar.
void AddLedgerRecords(kv::test::Company& company, const SampleCalendar&);  // chacc, txcod, curcy
void AddCardRecords(kv::test::Company& company);                           // cards, addr, alpha
void AddBankItems(kv::test::Company& company, const SampleCalendar&);      // ctran, memo
void AddInvoiceRecords(kv::test::Company& company, const SampleCalendar&); // inv, curtg
void AddOrderLines(kv::test::Company& company);                            // iline, alpha
void AddItemRecords(kv::test::Company& company, const Options& options);   // alpha, items, auto
void AddGeneratedCards(myobw::FileSpec& spec, std::uint64_t cards); // more cards, addr, alpha
void AddReaderCases(myobw::FileSpec& spec);                         // types
void AddAuditTrail(myobw::FileSpec& spec, std::uint64_t records, const SampleCalendar&); // audit

} // namespace sample
