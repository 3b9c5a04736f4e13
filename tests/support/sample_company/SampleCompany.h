#pragma once
// A realistic company file for running the converter by hand, seeding the
// fuzzer and benchmarking the reader and the steps: the tables and fields the
// conversion steps read, plus the reader's own cases (every field type). Large
// on request: a generated audit trail of millions of records and a million
// generated cards.

#include "MyobWriter.h"
#include "tests/support/company/Company.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sample {

struct Options {
    // Records of the generated audit trail table; 0 for the small file.
    std::uint64_t auditRecords = 0;
    // Cards generated after the sample's own, each with addresses and notes.
    std::uint64_t generatedCards = 0;
};

// Records of the audit trail and cards when the large file is asked for: with
// the rest of the company, at least 500 MB and 5 million records.
constexpr std::uint64_t kLargeAuditRecords = 5'000'000;
constexpr std::uint64_t kLargeCards = 1'000'000;

myobw::FileSpec SampleCompany(const Options& options = {});

// The pieces, each in its own file.
void AddLedgerRecords(kv::test::Company& company);                  // chacc, txcod, curcy
void AddCardRecords(kv::test::Company& company);                    // cards, addr, alpha
void AddGeneratedCards(myobw::FileSpec& spec, std::uint64_t cards); // more cards, addr, alpha
void AddReaderCases(myobw::FileSpec& spec);                         // types
void AddAuditTrail(myobw::FileSpec& spec, std::uint64_t records);   // audit

} // namespace sample
