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
};

// Records of the audit trail when the large file is asked for: with the rest
// of the company, at least 500 MB and 5 million records.
constexpr std::uint64_t kLargeAuditRecords = 5'000'000;

myobw::FileSpec SampleCompany(const Options& options = {});

// The pieces, each in its own file.
void AddLedgerRecords(kv::test::Company& company);                // chacc, txcod, curcy
void AddBankItems(kv::test::Company& company);                    // cards, ctran, memo
void AddInvoiceRecords(kv::test::Company& company);               // inv, curtg
void AddOrderLines(kv::test::Company& company);                   // iline, alpha
void AddReaderCases(myobw::FileSpec& spec);                       // types, addr
void AddAuditTrail(myobw::FileSpec& spec, std::uint64_t records); // audit

} // namespace sample
