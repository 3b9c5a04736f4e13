#pragma once
// The products file: one row per MYOB item with its product code, accounts,
// prices, supplier, type, texts and colour mark. The item's opening stock is
// handed on as each row is written.

#include <memory>
#include <string>

#include "convert/cards_items/ItemAccounts.h"
#include "platform/OrderedDict.h"

namespace kv {
class ImportFile;
class MYOBField;
class MYOBTable;
class RunLog;
} // namespace kv

namespace kv::cards_items {

class AlphaTexts;
class BuildList;
class OpeningStock;

// The item table's fields the step reads, bound once in this order (the
// supplier as Vendor, or Supplier in files that lack it).
struct ItemFields {
    explicit ItemFields(MYOBTable& items);

    std::shared_ptr<MYOBField> itemNumber, itemName, sold, bought, inventoried, expenseAccount,
        incomeAccount, assetAccount, sellingUnit, sellingPrice, buyingPrice, reorderQuantity,
        minimumLevel, unitsInStock, value, hourlyRate, alphaInfo, supplier, flags;
};

inline constexpr const char* kItemsFileName = "KVItems";

// The header: the fixed headings, the alpha texts' and the last two, each
// followed by a comma (App::makeFile makes them tabs).
std::string ItemsFileHeader(const AlphaTexts& alpha);

// What the rows are made from besides the item itself.
struct ItemLookups {
    AlphaTexts& alpha;
    const BuildList& builds;
    const ChartLookups& chart;
    const TextDict& supplierIDX; // supplier card record ID -> card code
};

// What the written items leave for the rest of the step (named as the App
// property it becomes).
struct ItemsWritten {
    TextDict ProdIDX; // item record ID -> product code
    // The cost account of the first item that is bought; the StockAdj product's.
    std::string firstCostAccount;
};

// Writes every item's row and hands its stock to the journals; logs each item
// without a number or with an account not found, and too many repeats of one
// base code.
ItemsWritten WriteItems(RunLog& log, MYOBTable& items, const ItemFields& fields,
                        const ItemLookups& lookups, ImportFile& file, OpeningStock& stock);

} // namespace kv::cards_items
