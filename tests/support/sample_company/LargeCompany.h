#pragma once
// The large company of the whole-run benchmark: the sample company with its
// generated cards (addresses, notes) and items, and, made record by record on
// demand, the records of a busy business's years: bank transactions with their
// memos, sales and purchase documents (closed, outstanding, quotes and orders)
// with their currency tags and lines. No audit trail: every large table is one
// the conversion reads.

#include "MyobWriter.h"

#include <cstdint>

namespace sample {

struct LargeCounts {
    std::uint64_t cards = 200'000;
    std::uint64_t items = 100'000;
    std::uint64_t buildComponents = 20'000;
    std::uint64_t bankItems = 2'000'000; // each with a memo
    std::uint64_t documents = 1'000'000; // a tenth in a foreign currency, each with a tag
    std::uint64_t linesPerDocument = 3;
};

myobw::FileSpec LargeCompany(const LargeCounts& counts = {});

} // namespace sample
