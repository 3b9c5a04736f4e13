/*
 * Turns the company's items into the "items" table. Boolean item properties are stored as 0 or 1
 * in UInt16 fields through Bit. The supplier field takes its name from company.itemSupplierField.
 * The listed items, the generated-item count and the item maker are passed to AddRecords together
 * with ItemRecord, which turns each item into a record.
 */
#include "tests/support/company/Company.h"

namespace kv::test {

using myobw::Field;
using myobw::Record;

namespace {

// This maps true and false to the integers 1 and 0, so the encoder writes them as plain integers.
std::int64_t Bit(bool on) {
    return on ? 1 : 0;
}

// There are twenty-one values, one per field in order. sellingPrice fills Price_Level_0_0, vendor
// fills the supplier-named field, and the final zero fills Last_Modified.
Record ItemRecord(const Item& item) {
    return Record{item.id,
                  item.number,
                  item.name,
                  Bit(item.sold),
                  Bit(item.bought),
                  Bit(item.inventoried),
                  item.expenseAccount,
                  item.incomeAccount,
                  item.assetAccount,
                  item.sellingUnit,
                  item.sellingPrice,
                  item.buyingPrice,
                  item.reorderQuantity,
                  item.minimumLevel,
                  item.unitsInStock,
                  item.value,
                  Bit(item.hourly),
                  item.alpha,
                  item.vendor,
                  item.flags,
                  std::int64_t{0}};
}

} // namespace

myobw::Table ItemsTable(const Company& company) {
    myobw::Table table;
    table.name = "items";
    table.fields = {
        Field::Id("Record_ID"), Field::Text("Item_Number", 31), Field::Text("Item_Name", 31),
        Field::UInt16("Sold"), Field::UInt16("Bought"), Field::UInt16("Inventoried"),
        Field::Ref("Expense_Account"), Field::Ref("Income_Account"), Field::Ref("Asset_Account"),
        Field::Text("Selling_Unit_Desc", 15), Field::Money("Price_Level_0_0"),
        Field::Money("Buying_Price"), Field::Money("Reorder_Quantity"),
        Field::Money("Minimum_Level"), Field::Money("Units_in_Stock"), Field::Money("Value"),
        Field::UInt16("Is_an_Hourly_Rate"), Field::Ref("ItemAlphaInfo"),
        Field::Ref(company.itemSupplierField), Field::UInt32("Flags"),
        // The reader never decodes a table's last field: no step reads this one.
        Field::Date("Last_Modified")};
    // ItemRecord is passed so that listed and generated items share one conversion into records.
    AddRecords(table, company.items, company.generatedItems, company.makeItem, ItemRecord);
    return table;
}

} // namespace kv::test
