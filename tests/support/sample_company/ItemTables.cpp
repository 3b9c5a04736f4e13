// The items of the sample company: hand-made items that take every path of
// the item step (accounts of every rule, colliding and reserved numbers,
// build components, texts, fractional stock), a thousand stocked parts so
// the opening stock fills several journals, and, for large files, generated
// items and build components.
#include "SampleCompany.h"

#include <cstdio>
#include <string>
#include <vector>

namespace sample {
namespace {

using kv::test::AlphaRecord;
using kv::test::BuildComponent;
using kv::test::Company;
using kv::test::Item;

// Record IDs of the items the build components name.
constexpr std::int64_t kHammer = 1, kClawHammer = 2, kSaw = 3, kInstallation = 7;
// The two items the build components assemble.
constexpr std::int64_t kStarterKit = 9, kAssembly = 12;

// Record IDs of the parts: the repeated bolts and the generated items of large
// files (the stocked parts are in SampleCompany.h).
constexpr std::int64_t kFirstBolt = 101, kBolts = 101;
// Generated item i gets ID 10001 + i, so generated IDs follow the listed ones.
constexpr std::int64_t kFirstGenerated = 10001;

// Item numbers that differ only in case ("HW-100"/"hw-100", "X"/"x") or only by a trailing "02".
// Also a number made only of blanks, an empty number, and numbers holding a tab, a backslash or a
// backtick. Item 8's text ID 77 is not among the alpha records added here or in CardTables.cpp.
// Stock values do not divide evenly, as with 3 saws worth 10.
std::vector<Item> HandMadeItems() {
    return {
        {.id = kHammer,
         .number = "HW-100",
         .name = "Hammer",
         .sold = true,
         .bought = true,
         .inventoried = true,
         .expenseAccount = kPurchases,
         .incomeAccount = kSalesHardware,
         .assetAccount = kInventory,
         .sellingUnit = "each",
         .sellingPrice = 24.95,
         .buyingPrice = 12.4,
         .reorderQuantity = 20,
         .minimumLevel = 5,
         .unitsInStock = 40,
         .value = 496,
         .alpha = 1,
         .vendor = kSupplierCard,
         .flags = 1},
        {.id = kClawHammer,
         .number = "hw-100",
         .name = "Hammer, claw",
         .sold = true,
         .bought = true,
         .inventoried = true,
         .expenseAccount = kFreightPaid,
         .incomeAccount = kSalesServices,
         .assetAccount = kPrepayments,
         .sellingUnit = "each",
         .sellingPrice = 29.5,
         .buyingPrice = 14.75,
         .unitsInStock = 12.5,
         .value = 155.63,
         .alpha = 2,
         .vendor = kSupplierCard},
        {.id = kSaw,
         .number = "HW 200",
         .name = "Saw",
         .sold = true,
         .bought = true,
         .inventoried = true,
         .expenseAccount = kAdvertising,
         .incomeAccount = kInterestReceived,
         .assetAccount = kChequeAccount,
         .sellingUnit = "each",
         .sellingPrice = 18,
         .unitsInStock = 3,
         .value = 10,
         .vendor = kSecondSupplierCard,
         .flags = 4},
        {.id = 4, .number = "X", .name = "Item X", .sold = true, .incomeAccount = kSalesHardware},
        {.id = 5,
         .number = "X02",
         .name = "Item X02",
         .sold = true,
         .incomeAccount = kSalesHardware},
        {.id = 6,
         .number = "x",
         .name = "Another item X",
         .bought = true,
         .expenseAccount = kPurchases},
        {.id = kInstallation,
         .number = "Installation",
         .name = "Installation per hour",
         .sold = true,
         .incomeAccount = kSalesServices,
         .sellingUnit = "hour",
         .sellingPrice = 85,
         .hourly = true},
        {.id = 8, .number = "Freight", .name = "Freight charge", .alpha = 77},
        {.id = kStarterKit,
         .number = "KIT-9",
         .name = "Starter kit",
         .inventoried = true,
         .assetAccount = kInventory,
         .sellingPrice = 49.95,
         .unitsInStock = 4,
         .value = 110},
        {.id = 10,
         .number = "stockadj",
         .name = "Stock adjuster",
         .inventoried = true,
         .assetAccount = kTradeCreditors,
         .unitsInStock = 1.5,
         .value = 0.14},
        {.id = 11, .number = "", .name = "Unnumbered item"},
        {.id = kAssembly,
         .number = "ASM-12",
         .name = "Workbench assembly",
         .expenseAccount = kRent,
         .sellingPrice = 320},
        {.id = 13, .number = "   ", .name = "Blank numbered item"},
        {.id = 14,
         .number = "Misc",
         .name = "Miscellaneous",
         .sold = true,
         .incomeAccount = kFreightCollected},
        {.id = 15,
         .number = "Caf\xC3\xA9 cr\xC3\xA8me",
         .name = "Caf\xC3\xA9 cr\xC3\xA8me",
         .bought = true,
         .expenseAccount = kPurchases,
         .vendor = kCustomerCard},
        {.id = 16,
         .number = "wid 4@5\\2",
         .name = "Widget 4 at 5",
         .sold = true,
         .incomeAccount = kSalesHardware},
        {.id = 17,
         .number = "tab\titem",
         .name = "Name\twith a tab",
         .bought = true,
         .expenseAccount = kPurchases},
        {.id = 18,
         .number = "back`tick",
         .name = "Backtick",
         .sold = true,
         .incomeAccount = kSalesHardware},
        {.id = 19,
         .number = "GIFT",
         .name = "Gift voucher",
         .sold = true,
         .bought = true,
         .expenseAccount = kPurchases,
         .incomeAccount = kFreightCollected,
         .assetAccount = kVisaCard},
        {.id = 20,
         .number = "CARD-STOCK",
         .name = "Stock on the card",
         .inventoried = true,
         .assetAccount = kVisaCard,
         .unitsInStock = 2,
         .value = 5},
    };
}

// One number, over 99 times: BOLT, BOLT02 ... BOLT99, BOLT100, BOLT101.
std::vector<Item> Bolts() {
    std::vector<Item> bolts;
    // Even indexes get "BOLT" and odd ones get "bolt " with a trailing blank: 51 and 50 of the 101
    // items, IDs 101 to 201. Stock runs from 100 units worth 12.00 up to 200 units worth 24.00.
    for (std::int64_t i = 0; i < kBolts; ++i)
        bolts.push_back({.id = kFirstBolt + i,
                         .number = i % 2 == 0 ? "BOLT" : "bolt ",
                         .name = "Bolt " + std::to_string(i + 1),
                         .sold = true,
                         .bought = true,
                         .inventoried = true,
                         .expenseAccount = kPurchases,
                         .incomeAccount = kSalesHardware,
                         .assetAccount = kInventory,
                         .sellingPrice = 0.35,
                         .unitsInStock = static_cast<double>(100 + i),
                         .value = static_cast<double>(100 + i) * 0.12});
    return bolts;
}

// A stocked part: whole and fractional quantities, values that do not divide evenly.
Item Part(std::int64_t id, std::int64_t n) {
    // Every fifth part holds 2.5, 3.5 or 4.5 units (by n % 3); the others hold 1 to 9 whole units.
    // The value adds 0.01 times n % 3 to units times the buying price. For example, n = 5 gives
    // 4.5 × 5.75 + 0.02 = 25.895, which is not a whole cent. n = 7 gives 8 × 7.75 + 0.01 = 62.01.
    const double units = n % 5 == 0 ? 2.5 + static_cast<double>(n % 3) : 1.0 + n % 9;
    return {.id = id,
            .number = "PART-" + std::to_string(n),
            .name = "Part number " + std::to_string(n),
            .sold = true,
            .bought = true,
            .inventoried = true,
            .expenseAccount = kPurchases,
            .incomeAccount = kSalesHardware,
            .assetAccount = kInventory,
            .sellingUnit = "each",
            .sellingPrice = 1.5 + static_cast<double>(n % 40),
            .buyingPrice = 0.75 + static_cast<double>(n % 20),
            .reorderQuantity = static_cast<double>(n % 10),
            .minimumLevel = static_cast<double>(n % 4),
            .unitsInStock = units,
            .value =
                units * (0.75 + static_cast<double>(n % 20)) + 0.01 * static_cast<double>(n % 3),
            .alpha = n % 4 == 0 ? 3 : 0,
            .vendor = n % 2 == 0 ? kSupplierCard : 0,
            .flags = n % 2};
}

// Record 1 carries eight strings, the last not an item text. Records 2 and 3 use empty strings to
// push later texts into later positions.
std::vector<AlphaRecord> AlphaRecords() {
    return {
        {.id = 1,
         .strings = {"Steel head", "Fibreglass handle", "450 g", "Aisle 4", "Bin 12", "Imported",
                     "Best seller", "not an item text"}},
        {.id = 2, .strings = {"Claw head", "", "", "Aisle 4"}},
        {.id = 3, .strings = {"Part of the catalogue", "", "", "", "", "", "Page 7"}},
    };
}

// Assembly and starter kit each take several components. One quantity is a half hour of the hourly
// installation. The last entry names no built item.
std::vector<BuildComponent> BuildComponents() {
    return {
        {.id = 1, .item = kAssembly, .component = kHammer, .quantity = 2},
        {.id = 2, .item = kStarterKit, .component = kHammer, .quantity = 1},
        {.id = 3, .item = kAssembly, .component = kSaw, .quantity = 1},
        {.id = 4, .item = kStarterKit, .component = kClawHammer, .quantity = 4},
        {.id = 5, .item = kAssembly, .component = kInstallation, .quantity = 0.5},
        {.id = 6, .item = 0, .component = kHammer, .quantity = 1}, // names no built item
    };
}

// The number of a generated item; every thousandth repeats one made earlier.
std::string GeneratedNumber(std::int64_t n) {
    // Six digits, zero-padded: n = 1999 becomes "GEN-001499", the same number as n = 1499. The
    // buffer also fits wider numbers once n passes 999999.
    char number[32];
    std::snprintf(number, sizeof number, "GEN-%06lld",
                  static_cast<long long>(n % 1000 == 999 ? n - 500 : n));
    return number;
}

// Generated build components: each built item among the generated items gets
// components further on in the list, never itself and never twice.
BuildComponent GeneratedBuild(std::uint64_t i, std::uint64_t items) {
    // Four consecutive indexes share one built item. Built items step by five through the list,
    // and each takes the next one to four items, wrapping at the end. Example with 100 items and i
    // = 6: built = 1 × 5 = 5 and component = 5 + 1 + 2 = 8, giving IDs 10006 and 10009.
    const std::uint64_t built = i / 4 * 5 % items;
    const std::uint64_t component = (built + 1 + i % 4) % items;
    // IDs start at 100; quantities cycle through 1, 2 and 3.
    return {.id = static_cast<std::int64_t>(100 + i),
            .item = kFirstGenerated + static_cast<std::int64_t>(built),
            .component = kFirstGenerated + static_cast<std::int64_t>(component),
            .quantity = 1 + static_cast<double>(i % 3)};
}

} // namespace

// Appends this file's texts after any alpha records already in the company. Items come in order:
// hand-made, then bolts, then parts numbered 1 to kStockedParts with IDs from kFirstStockedPart.
void AddItemRecords(Company& company, const Options& options) {
    const std::vector<AlphaRecord> texts = AlphaRecords();
    company.alphaRecords.insert(company.alphaRecords.end(), texts.begin(), texts.end());
    company.items = HandMadeItems();
    // Each bolt is moved out of the temporary vector, not copied.
    for (Item& bolt : Bolts())
        company.items.push_back(std::move(bolt));
    for (std::int64_t n = 1; n <= kStockedParts; ++n)
        company.items.push_back(Part(kFirstStockedPart + n - 1, n));
    company.buildComponents = BuildComponents();

    company.generatedItems = options.generatedItems;
    company.makeItem = [](std::uint64_t i) {
        const auto n = static_cast<std::int64_t>(i);
        // Generated item i continues the stocked part series as part kStockedParts + 1 + i. Its
        // "PART-" number is replaced by GeneratedNumber(i), so every thousandth repeats an earlier
        // one.
        Item item = Part(kFirstGenerated + n, kStockedParts + 1 + n);
        item.number = GeneratedNumber(n);
        return item;
    };
    // With no generated items the component count is forced to 0, so GeneratedBuild never takes a
    // remainder by zero.
    company.generatedBuildComponents =
        options.generatedItems == 0 ? 0 : options.generatedBuildComponents;
    // The item count is captured by value; the lambda does not read options later.
    company.makeBuildComponent = [items = options.generatedItems](std::uint64_t i) {
        return GeneratedBuild(i, items);
    };
}

} // namespace sample
