#pragma once
// A realistic company file for running the converter by hand, seeding the
// fuzzer and benchmarking the reader: the tables and fields the conversion
// steps read, plus the reader's own cases (every field type, a multi-line
// address). Large on request: a generated audit trail of millions of records.

#include "MyobWriter.h"
#include "tests/support/company/Company.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sample {

struct Options {
    // Records of the generated audit trail table; 0 for the small file.
    std::uint64_t auditRecords = 0;
    // Generated items with opening stock, after the listed ones, and build
    // components among them; 0 for the small file.
    std::uint64_t generatedItems = 0;
    std::uint64_t generatedBuildComponents = 0;
};

// Records of the audit trail when the large file is asked for: with the rest
// of the company, at least 500 MB and 5 million records.
constexpr std::uint64_t kLargeAuditRecords = 5'000'000;
// Generated items and build components of the large file.
constexpr std::uint64_t kLargeItems = 500'000;
constexpr std::uint64_t kLargeBuildComponents = 100'000;

// cards record IDs the items name as their vendor: two supplier cards and a
// customer card.
constexpr std::int64_t kSupplierCard = 1, kSecondSupplierCard = 2, kCustomerCard = 3;

// items record IDs the quote and order lines name: a stocked item that is
// bought and sold, an item only bought, an item only sold, and another item
// only bought (no income account: it cannot be sold on an order).
constexpr std::int64_t kStockedItem = 1, kBoughtItem = 6, kSoldItem = 4, kOtherBoughtItem = 15;

// items record IDs of the stocked parts: sold, bought and in stock, each with
// the sample's first income, cost-of-sales and stock accounts.
constexpr std::int64_t kFirstStockedPart = 1001, kStockedParts = 1000;

myobw::FileSpec SampleCompany(const Options& options = {});

// The pieces, each in its own file.
void AddLedgerRecords(kv::test::Company& company);                       // chacc, txcod, curcy
void AddBankItems(kv::test::Company& company);                           // cards, ctran, memo
void AddInvoiceRecords(kv::test::Company& company);                      // inv, curtg
void AddOrderLines(kv::test::Company& company);                          // iline, alpha
void AddItemRecords(kv::test::Company& company, const Options& options); // alpha, items, auto
void AddReaderCases(myobw::FileSpec& spec);                              // types, addr
void AddAuditTrail(myobw::FileSpec& spec, std::uint64_t records);        // audit

} // namespace sample
