/*
 * Writes the products file, one row per MYOB item. WriteItems reads the items table one record at
 * a time and gives each item a product code of its own through ProductCodes. It works out the
 * item's accounts, fills a reused row with FillRow and writes it, then passes the item's stock to
 * OpeningStock. ItemFields binds the field objects once, and their values follow the record just
 * read, so each row must be filled before the next ReadRecord.
 */
#include "convert/cards_items/ItemsFile.h"

#include "app/ImportFile.h"
#include "convert/StepTables.h"
#include "convert/cards_items/AlphaTexts.h"
#include "convert/cards_items/BuildComponents.h"
#include "convert/cards_items/ItemType.h"
#include "convert/cards_items/OpeningStock.h"
#include "convert/cards_items/ProductCodes.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "reader/MYOBTable.h"

namespace kv::cards_items {

namespace {

constexpr const char* kItemsHeaderStart =
    "Code,Desc,CogAcct,SalesAcct,StockAcct,SellUnit,SellPrice,BuyPrice,ReorderQty,Supplier,"
    "MinLvl,Type,";
constexpr const char* kItemsHeaderEnd = "useDescription,Colour,";
// Past 99 a repeat no longer fits the two-digit suffix, so WriteItems logs the highest repeat once
// all rows are written.
constexpr std::int64_t kMostRepeatsWithTwoDigits = 99;
// Twelve cells, the texts, the description flag, the colour and the empty last one.
constexpr std::size_t kItemsFileCells = 12 + kAlphaTextCount + 3;

// How the run log names an item.
std::string ItemName(const std::string& code, const std::string& recordID) {
    return "Item " + code + " (record ID " + recordID + ")";
}

// The cells of the item just read, assigned in place: every row has as many.
void FillRow(std::vector<std::string>& row, const std::string& code, const ItemFields& fields,
             const ItemAccounts& accounts, const ItemLookups& lookups) {
    std::size_t cell = 0;
    // These nine cells take their texts in the header's order, from Code through ReorderQty.
    for (const std::string* text :
         {&code, &fields.itemName->FieldValue(), &accounts.cost, &accounts.income, &accounts.stock,
          &fields.sellingUnit->FieldValue(), &fields.sellingPrice->FieldValue(),
          &fields.buyingPrice->FieldValue(), &fields.reorderQuantity->FieldValue()})
        row[cell++] = *text;
    // A supplier record ID that is not among the supplier cards leaves the Supplier cell empty;
    // the row is still written.
    const std::string* supplier = lookups.supplierIDX.Find(fields.supplier->FieldValue());
    row[cell++] = supplier ? *supplier : std::string();
    row[cell++] = fields.minimumLevel->FieldValue();
    row[cell++] = TypeLetter(fields.inventoried->FieldValue(), fields.hourlyRate->FieldValue(),
                             fields.bought->FieldValue());
    // The texts fill kAlphaTextCount cells from the cursor on, so the cursor is moved past them by
    // hand.
    lookups.alpha.SetTexts(IntegerValue(fields.alphaInfo->FieldValue()), row, cell);
    cell += kAlphaTextCount;
    row[cell++] = DescriptionFlag(fields.flags->FieldValue());
    row[cell++] = accounts.red ? kRedMark : "";
    row[cell] = ""; // every cell ends with a tab, the last one too
}

} // namespace

ItemFields::ItemFields(MYOBTable& items)
    : itemNumber(items.GetNamedFieldSet("Item_Number")),
      itemName(items.GetNamedFieldSet("Item_Name")), sold(items.GetNamedFieldSet("Sold")),
      bought(items.GetNamedFieldSet("Bought")), inventoried(items.GetNamedFieldSet("Inventoried")),
      expenseAccount(items.GetNamedFieldSet("Expense_Account")),
      incomeAccount(items.GetNamedFieldSet("Income_Account")),
      assetAccount(items.GetNamedFieldSet("Asset_Account")),
      sellingUnit(items.GetNamedFieldSet("Selling_Unit_Desc")),
      sellingPrice(items.GetNamedFieldSet("Price_Level_0_0")),
      buyingPrice(items.GetNamedFieldSet("Buying_Price")),
      reorderQuantity(items.GetNamedFieldSet("Reorder_Quantity")),
      minimumLevel(items.GetNamedFieldSet("Minimum_Level")),
      unitsInStock(items.GetNamedFieldSet("Units_in_Stock")),
      value(items.GetNamedFieldSet("Value")),
      hourlyRate(items.GetNamedFieldSet("Is_an_Hourly_Rate")),
      alphaInfo(items.GetNamedFieldSet("ItemAlphaInfo")),
      supplier(items.GetNamedFieldSet("Vendor;Supplier")), flags(items.GetNamedFieldSet("Flags")) {}

// Each heading ends in a comma, the same as kItemsHeaderStart, so the header has as many cells as
// FillRow writes.
std::string ItemsFileHeader(const AlphaTexts& alpha) {
    std::string header = kItemsHeaderStart;
    for (const std::string& heading : alpha.Headings())
        header += heading + ",";
    return header + kItemsHeaderEnd;
}

ItemsWritten WriteItems(RunLog& log, MYOBTable& items, const ItemFields& fields,
                        const ItemLookups& lookups, ImportFile& file, OpeningStock& stock) {
    // With no record list the count is zero; it only reserves room in the index and the code set.
    const std::size_t count = items.RecordList ? items.RecordList->Count() : 0;
    ItemsWritten written;
    written.ProdIDX.Reserve(count);
    ProductCodes codes(count);
    std::vector<std::string> row(kItemsFileCells);
    while (items.ReadRecord(true, -1)) {
        const std::string recordID = RecordIdText(items);
        const std::string baseCode = ProductCodes::BaseCode(fields.itemNumber->FieldValue());
        // Issue runs for an empty base code too, which numbers the item under ITEM, so every item
        // still gets a code and a row.
        const std::string code = codes.Issue(baseCode);
        if (baseCode.empty())
            log.Log("Item with record ID " + recordID + " has no item number: converted as " +
                    code);
        // The record ID maps to the issued code, so later steps can find the product by the MYOB
        // record ID.
        written.ProdIDX.Set(recordID, code);

        const std::string& bought = fields.bought->FieldValue();
        // The braces fill ItemFacts in its declared order: bought, sold, inventoried, the build
        // mark, then the expense, income and asset accounts.
        const ItemAccounts accounts = WorkOutAccounts(
            {bought, fields.sold->FieldValue(), fields.inventoried->FieldValue(),
             lookups.builds.IsBuildItem(items.RecordID), fields.expenseAccount->FieldValue(),
             fields.incomeAccount->FieldValue(), fields.assetAccount->FieldValue()},
            lookups.chart);
        for (const std::string& missing : accounts.missing)
            log.Log(ItemName(code, recordID) + ": " + missing + ": left empty");
        // Only a bought item can set this, and only while it is still empty, so the first bought
        // item with a non-empty cost account wins.
        if (EqualsCaseBlind(bought, "1") && written.firstCostAccount.empty())
            written.firstCostAccount = accounts.cost;

        FillRow(row, code, fields, accounts, lookups);
        file.WriteRow(row);

        // Stock gets the code and stock account just written on the row, so the journals name the
        // same product and account that the products file does.
        stock.Add(log, {code, recordID, accounts.stock, fields.inventoried->FieldValInt(),
                        fields.assetAccount->FieldValInt(), fields.unitsInStock->FieldValue(),
                        fields.value->FieldValue()});
    }
    // The highest repeat covers every base code and the unnumbered items, so 100 items without a
    // number also give this line.
    if (codes.HighestRepeat() > kMostRepeatsWithTwoDigits)
        log.Log("Product file has too many duplicates: " + DecimalText(codes.HighestRepeat()));
    return written;
}

} // namespace kv::cards_items
