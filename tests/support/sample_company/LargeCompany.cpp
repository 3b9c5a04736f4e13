/*
 * Builds the sample company through SampleCompany and then attaches generators to its bank item,
 * memo, document, currency tag and document line tables. Each generator makes record i after the
 * table's listed ones, on demand. Every generated value comes from Mix of the index XORed with a
 * per-table constant, so a record comes out the same each time it is made. Bases holds the listed
 * maxima and calendar bounds that all generators share by copy. References between tables are
 * plain arithmetic: bank item i names memo i, document i with i % 10 == 7 names tag i / 10, and
 * line i belongs to document i / linesPerDocument.
 */
#include "LargeCompany.h"

#include "Generated.h"
#include "SampleCompany.h"

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace sample {
namespace {

using kv::test::BankItem;
using kv::test::Invoice;
using kv::test::InvoiceLine;

// The sample chart's bank accounts.
constexpr std::array<std::int64_t, 4> kBankAccounts = {kChequeAccount, kSavingsAccount,
                                                       kUsDollarAccount, kVisaCard};
// The business's years: the sample's two history years, to its year end.
constexpr std::int64_t kDays = 730;

// Where the generated records of the tables start and how they refer to each other.
struct Bases {
    // The highest listed IDs; generated record i of each table takes that ID plus 1 + i.
    std::int64_t card, bankItem, memo, document, tag, line;
    // Generated cards are referred to as card + 1 + Pick(r, cards), which stays within the
    // generated range.
    std::uint64_t cards;
    std::vector<std::int64_t> descriptions; // alpha record IDs of the sample's texts
    std::int64_t firstDay;                  // Julian day the business's years start on
    std::int64_t firstYear;                 // MYOB's number of the first of them
};

// The index count must not be zero, or the remainder divides by zero.
std::int64_t Pick(std::uint64_t r, std::uint64_t count) {
    return static_cast<std::int64_t>(r % count);
}

// The date of the i-th of count records spread evenly over the years, in order.
std::int64_t DateOf(std::uint64_t i, std::uint64_t count, const Bases& bases) {
    // Non-decreasing in i across kDays. For example, with count 1000, i = 0 falls on firstDay and
    // i = 999 on firstDay + 729.
    return bases.firstDay + static_cast<std::int64_t>(i * kDays / count);
}

// Whole cents below most: with 500000 this gives 0.00 to 4999.99.
double Cents(std::uint64_t r, std::uint64_t most) {
    return static_cast<double>(r % most) / 100.0;
}

const std::array<const char*, 8> kMemoTexts = {
    "Office supplies for the branch",       "Transfer from the savings account",
    "Monthly account keeping fee",          "Payment received for invoice; thank you",
    "Rent for the month, warehouse unit 4", "Wages for the fortnight",
    "Customer deposit\rpart payment",       "Merchant fees for the period"};
const std::array<const char*, 6> kPayees = {
    "Harbour Stationers Pty Ltd",  "Own account",          "",
    "Bayside Property Management", "Staff wages clearing", "Bank"};

// A bank transaction: a twentieth (the last weeks', and a few older ones)
// not yet reconciled; most with a card; one in twenty no bank item at all.
BankItem MakeBankItem(std::uint64_t i, std::uint64_t count, const Bases& bases) {
    const std::uint64_t r = Mix(i ^ 0xB1);
    const std::int64_t date = DateOf(i, count, bases);
    // The last count / 25 records are the recent ones: with 1000 bank items, indexes 960 to 999.
    // One in a hundred of the others is also left unreconciled; the rest are reconciled 20 days
    // after their date.
    const bool recent = i >= count - count / 25;
    const std::int64_t account = kBankAccounts[static_cast<std::size_t>(Pick(r, 4))];
    // Kind 0 for one bucket in 20, 2 for eight buckets and 1 for the remaining eleven. Three in
    // five bank items name a generated card.
    const std::uint64_t kind = (r >> 8) % 20;
    // Period and year come from the day offset: period = 1 + (offset % 365) × 12 / 365 and year =
    // firstYear + offset / 365. For example, offset 400 gives year firstYear + 1 and period 1 +
    // 420 / 365 = 2.
    return {.id = bases.bankItem + 1 + static_cast<std::int64_t>(i),
            .account = account,
            .reference = std::to_string(100000 + i % 900000),
            .card = (r >> 16) % 5 < 3 ? bases.card + 1 + Pick(r >> 20, bases.cards) : 0,
            .memo = bases.memo + 1 + static_cast<std::int64_t>(i),
            .date = date,
            .amount = Cents(r >> 40, 500000) + 0.01,
            .kind = kind == 0  ? 0
                    : kind < 9 ? 2
                               : 1,
            .reconciled = recent || (r >> 30) % 100 == 0 ? 0 : date + 20,
            .currency = account == kUsDollarAccount ? kUsd : 0,
            .period = 1 + (date - bases.firstDay) % 365 * 12 / 365,
            .year = bases.firstYear + (date - bases.firstDay) / 365};
}

// A document: seven in ten sales; three in four closed, an eighth outstanding,
// the rest quotes and orders; a tenth in a foreign currency.
Invoice MakeDocument(std::uint64_t i, std::uint64_t count, const Bases& bases) {
    const std::uint64_t r = Mix(i ^ 0xD0C);
    const bool sale = r % 10 < 7;
    const std::uint64_t share = (r >> 8) % 100;
    // Status 4 or 5 for shares 0 to 74, 2 or 3 for 75 to 86, quotes (0) for 87 to 91 and orders
    // (1) for 92 to 99.
    const std::int64_t status = share < 75   ? 4 + Pick(r >> 16, 2)
                                : share < 87 ? 2 + Pick(r >> 16, 2)
                                : share < 92 ? 0
                                             : 1;
    const double amount = Cents(r >> 20, 2000000) + 1;
    // A quarter of documents have no tax. The rest get a tenth of the amount, cut down to whole
    // cents: 123.45 gives 12.34.
    const double tax = (r >> 44) % 4 == 0
                           ? 0
                           : static_cast<double>(static_cast<std::int64_t>(amount * 10)) / 100.0;
    // Closed documents are fully paid. A third of outstanding ones have half the pre-tax amount
    // paid. Quotes and orders are unpaid.
    const double paid = status >= 4                         ? amount + tax
                        : status >= 2 && (r >> 50) % 3 == 0 ? amount / 2
                                                            : 0;
    char number[16];
    // Sales are numbered 100000 + i in eight digits (i = 5 gives "00100005"); purchases are
    // numbered "B-" with six digits of i % 1000000.
    std::snprintf(number, sizeof number, sale ? "%08llu" : "B-%06llu",
                  static_cast<unsigned long long>(sale ? 100000 + i : i % 1000000));
    // For 100 documents, index 97 names tag 9, the last of the 10 that the currency tag table
    // generates.
    return {.id = bases.document + 1 + static_cast<std::int64_t>(i),
            .number = number,
            .card = bases.card + 1 + Pick(r >> 24, bases.cards),
            .type = sale ? 22 : 23,
            .status = status,
            .date = DateOf(i, count, bases),
            .theirNumber = sale && (r >> 52) % 2 == 0 ? "PO-" + std::to_string(i % 100000) : "",
            .originalAmount = amount,
            .taxes = tax,
            .paid = paid,
            .totalDue = amount + tax - paid,
            .currencyTag = i % 10 == 7 ? bases.tag + 1 + static_cast<std::int64_t>(i / 10) : 0};
}

// A document line: two in three for a stocked part, the rest booked to an
// account; a fifth with a description.
InvoiceLine MakeLine(std::uint64_t i, std::uint64_t perDocument, const Bases& bases) {
    const std::uint64_t r = Mix(i ^ 0x11E);
    const std::uint64_t document = i / perDocument;
    // Redoes the parent document's sale test (same seed, same test) so that account lines use
    // sales accounts only under sales.
    const bool sale = Mix(document ^ 0xD0C) % 10 < 7;
    const bool item = r % 3 != 0;
    const double quantity = 1 + static_cast<double>((r >> 8) % 24);
    const double price = Cents(r >> 16, 40000) + 0.5;
    // Item lines pick a stocked part and their amount is quantity times price. Account lines carry
    // only the price as their amount. A quarter of item lines are half received, one line in ten
    // has a 5 discount, and a quarter are GST-free.
    return {.id = bases.line + 1 + static_cast<std::int64_t>(i),
            .parent = bases.document + 1 + static_cast<std::int64_t>(document),
            .account = item ? 0
                            : (sale ? (r % 2 ? kSalesHardware : kFreightCollected)
                                    : (r % 2 ? kPurchases : kFreightPaid)),
            .item = item ? kFirstStockedPart + Pick(r >> 32, kStockedParts) : 0,
            .quantity = item ? quantity : 0,
            .quantityReceived = item && (r >> 40) % 4 == 0 ? quantity / 2 : 0,
            .price = item ? price : 0,
            .discount = (r >> 44) % 10 == 0 ? 5.0 : 0.0,
            .amount = item ? quantity * price : price,
            .description = (r >> 48) % 5 == 0 && !bases.descriptions.empty()
                               ? bases.descriptions[static_cast<std::size_t>(
                                     Pick(r >> 52, bases.descriptions.size()))]
                               : 0,
            .taxCode = (r >> 56) % 4 == 0 ? kGstFree : kGst};
}

// Makes the table's records after its listed ones, count of them, each by make.
template <class Make> void Generate(myobw::Table& table, std::uint64_t count, Make make) {
    // Stores the count and a copy of the callable; the table calls it later, for each index below
    // the count.
    table.generatedCount = count;
    table.generate = make;
    table.index.entriesPerBlock = 255;
}

} // namespace

// Every lambda below captures only values (bases, counts), never references into spec, so the
// returned spec's generators remain valid.
myobw::FileSpec LargeCompany(const LargeCounts& counts) {
    const Options options{.generatedItems = counts.items,
                          .generatedBuildComponents = counts.buildComponents,
                          .generatedCards = counts.cards};
    // The calendar is built from the same written-on date SampleCompany receives in the options.
    const SampleCalendar calendar(options.writtenOn);
    myobw::FileSpec spec = SampleCompany(options);
    myobw::Table& cards = TableNamed(spec, "cards");
    myobw::Table& ctran = TableNamed(spec, "ctran");
    myobw::Table& memo = TableNamed(spec, "memo");
    myobw::Table& inv = TableNamed(spec, "inv");
    myobw::Table& curtg = TableNamed(spec, "curtg");
    myobw::Table& iline = TableNamed(spec, "iline");
    Bases bases{.card = LastListedID(cards),
                .bankItem = LastListedID(ctran),
                .memo = LastListedID(memo),
                .document = LastListedID(inv),
                .tag = LastListedID(curtg),
                .line = LastListedID(iline),
                .cards = counts.cards,
                .descriptions = {},
                .firstDay = calendar.HistoryStart(),
                .firstYear = calendar.YearEnd() - 1};
    // Every listed alpha record ID can become a line description; an empty list leaves every line
    // without one.
    for (const myobw::Record& text : TableNamed(spec, "alpha").records)
        bases.descriptions.push_back(std::get<std::int64_t>(text.values.at(0)));

    Generate(ctran, counts.bankItems,
             [bases, n = counts.bankItems](std::uint64_t i, myobw::Record& out) {
                 out = kv::test::BankItemRecord(MakeBankItem(i, n, bases));
             });
    // The memo table generates as many records as bank items, so bank item i's memo i always
    // exists.
    Generate(memo, counts.bankItems, [bases](std::uint64_t i, myobw::Record& out) {
        const std::uint64_t r = Mix(i ^ 0x3E3);
        out = kv::test::MemoRecord({.id = bases.memo + 1 + static_cast<std::int64_t>(i),
                                    .text = kMemoTexts[r % kMemoTexts.size()],
                                    .payee = kPayees[(r >> 8) % kPayees.size()]});
    });
    Generate(inv, counts.documents,
             [bases, n = counts.documents](std::uint64_t i, myobw::Record& out) {
                 out = kv::test::InvoiceRecord(MakeDocument(i, n, bases));
             });
    // One tag per ten documents.
    Generate(curtg, counts.documents / 10, [bases](std::uint64_t i, myobw::Record& out) {
        const std::uint64_t r = Mix(i ^ 0xC7);
        // Rates range from 0.50 to 1.49.
        out = kv::test::CurrencyTagRecord(
            {.id = bases.tag + 1 + static_cast<std::int64_t>(i),
             .currency = kFirstForeignCurrency + Pick(r, kForeignCurrencies),
             .exchangeRate = 0.5 + Cents(r >> 8, 100)});
    });
    // The second argument is the line's position within its document, from 1 to linesPerDocument.
    Generate(iline, counts.documents * counts.linesPerDocument,
             [bases, perDocument = counts.linesPerDocument](std::uint64_t i, myobw::Record& out) {
                 out = kv::test::InvoiceLineRecord(MakeLine(i, perDocument, bases),
                                                   1 + static_cast<std::int64_t>(i % perDocument));
             });
    return spec;
}

} // namespace sample
