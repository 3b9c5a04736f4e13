// The sample company's sales and purchase documents and their currency tags:
// outstanding invoices of every kind the invoice step treats apart, closed
// invoices, quotes and orders. Sales belong to customer cards, purchases to
// supplier cards, a foreign-currency document to a card of that currency where
// the sample has one (CardTables.cpp). Dates are {years after the year end's
// year, month, day}.
#include "SampleCompany.h"

namespace sample {
namespace {

using kv::test::Company;
using kv::test::CurrencyTag;
using kv::test::Invoice;

constexpr std::int64_t kSale = 22, kPurchase = 23;
// cards record IDs: customers in Australian dollars and in euros, suppliers in
// Australian, US and New Zealand dollars.
constexpr std::int64_t kSmithCo = 1, kSmithLtd = 7, kElodie = 10;
constexpr std::int64_t kAb0Holdings = 6, kAbsoluteAudio = 2, kHomeFurnishings = 3;
constexpr std::int64_t kQuote = 0, kOrder = 1, kOpen = 2, kOpenToo = 3, kPaid = 4, kPaidToo = 5;
// Currency tags: USD (both accounts linked), EUR (receivables linked), NZD
// (payables linked), a currency the file does not list.
constexpr std::int64_t kTagUsd = 1, kTagEur = 2, kTagNzd = 3, kTagUnknown = 4;

struct Document {
    std::int64_t id;
    const char* number;
    std::int64_t card, type, status;
    SampleDay date;
    const char* theirNumber;
    double amount, tax, due;
    std::int64_t currencyTag;
};

const std::vector<Document> kDocuments = {
    // Outstanding sales.
    {1, "00000101", kSmithCo, kSale, kOpen, {0, 5, 3}, "PO-4411", 100.00, 10.00, 110.00, 0},
    {2, "00000102", kSmithLtd, kSale, kOpen, {0, 5, 20}, "", 200.00, 20.00, 120.00, 0}, // partly
                                                                                        // paid
    {3, "00000103", kSmithCo, kSale, kOpenToo, {0, 6, 2}, "PO-4420", 55.00, 5.50, 60.50, kTagUsd},
    {4, "00000104", kElodie, kSale, kOpen, {0, 6, 10}, "", 80.00, 0.00, 80.00, kTagEur},
    {5, "00000105", kSmithCo, kSale, kOpen, {0, 6, 12}, "", 0.40, 0.04, 0.44, 0},  // tax too small
    {6, "00000106", kSmithLtd, kSale, kOpen, {0, 6, 14}, "", 0.50, 0.05, 0.55, 0}, // the smallest
                                                                                   // tax
    {7, "00000107", kSmithCo, kSale, kOpen, {0, 6, 15}, "", 0.00, 0.00, 0.00, 0},
    {8, "00000108", kSmithLtd, 99, kOpen, {0, 6, 16}, "", 40.00, 4.00, 44.00, 0},    // unknown type
    {9, "00000109", kSmithCo, kSale, kOpen, {88, 1, 15}, "", 30.00, 3.00, 33.00, 0}, // dated ahead
    {10, "00000110", kSmithCo, kSale, kOpen, {0, 6, 20}, "", 70.00, 7.00, 77.00, kTagUnknown},
    {11, "00019390", kSmithLtd, kSale, kOpen, {0, 6, 21}, "", 15.00, 1.50, 16.50, 0},
    // Outstanding purchases.
    {12, "B-2001", kAb0Holdings, kPurchase, kOpen, {0, 5, 8}, "INV-889", 300.00, 30.00, 330.00, 0},
    {13,
     "B-2002",
     kHomeFurnishings,
     kPurchase,
     kOpenToo,
     {0, 6, 1},
     "INV-77",
     500.00,
     50.00,
     275.00,
     kTagNzd},
    {14, "B-2003", kAbsoluteAudio, kPurchase, kOpen, {0, 6, 9}, "", 60.00, 6.00, 66.00, kTagUsd},
    // Closed invoices.
    {15, "00000090", kSmithCo, kSale, kPaid, {0, 4, 11}, "", 90.00, 9.00, 0.00, 0},
    {16, "B-1990", kAb0Holdings, kPurchase, kPaidToo, {0, 4, 20}, "INV-12", 120.00, 12.00, 0.00, 0},
    // Quotes and orders.
    {17, "00000120", kSmithLtd, kSale, kQuote, {0, 6, 22}, "", 45.00, 4.50, 49.50, 0},
    {18, "00000121", kSmithCo, kSale, kOrder, {0, 6, 23}, "PO-4431", 65.00, 6.50, 71.50, 0},
    {19, "B-2010", kAb0Holdings, kPurchase, kQuote, {0, 6, 24}, "", 25.00, 2.50, 27.50, 0},
    {20,
     "B-2011",
     kAbsoluteAudio,
     kPurchase,
     kOrder,
     {0, 6, 27},
     "",
     150.00,
     15.00,
     165.00,
     kTagUsd},
};

} // namespace

void AddInvoiceRecords(Company& company, const SampleCalendar& calendar) {
    company.currencyTags = {
        CurrencyTag{.id = kTagUsd, .currency = 2, .exchangeRate = 0.74},
        CurrencyTag{.id = kTagEur, .currency = 3, .exchangeRate = 0.66},
        CurrencyTag{.id = kTagNzd, .currency = 4, .exchangeRate = 1.1},
        CurrencyTag{.id = kTagUnknown, .currency = 9, .exchangeRate = 2.5},
    };
    for (const Document& document : kDocuments)
        company.invoices.push_back(Invoice{
            .id = document.id,
            .number = document.number,
            .card = document.card,
            .type = document.type,
            .status = document.status,
            .date = calendar.JulianDayOf(document.date),
            .theirNumber = document.theirNumber,
            .originalAmount = document.amount,
            .taxes = document.tax,
            .paid = document.amount + document.tax - document.due,
            .totalDue = document.due,
            .currencyTag = document.currencyTag,
        });
}

} // namespace sample
