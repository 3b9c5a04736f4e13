/*
 * Writes the opening stock journals. Add books each inventoried item that has stock, adds its line
 * value in cents to the journal total, and closes the journal once it reaches its row limit.
 * CloseJournal writes the StockAdj line that balances the total and then resets the count. Finish
 * closes the last journal.
 */
#include "convert/cards_items/OpeningStock.h"

#include <limits>

#include "convert/cards_items/StockValues.h"
#include "platform/Services.h"
#include "platform/Text.h"

namespace kv::cards_items {

namespace {

double Money(std::int64_t cents) {
    return static_cast<double>(cents) / 100;
}

std::int64_t AddCents(std::int64_t total, std::int64_t cents) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(total, cents, &sum))
        return std::numeric_limits<std::int64_t>::max();
    return sum;
}

} // namespace

OpeningStock::OpeningStock(std::string dateText, ImportFile& file)
    : dateText_(std::move(dateText)), file_(file) {}

void OpeningStock::Add(RunLog& log, const StockItem& item) {
    // An item that is not inventoried, or has an asset account reference of zero or less, writes
    // nothing.
    if (item.inventoried <= 0 || item.assetAccountRef <= 0)
        return;
    const double quantity = NumberValue(item.unitsInStock);
    // The negated test also drops a quantity that is not a number.
    if (!(quantity > 0))
        return;
    // The first item with stock sets account_; every later row uses that account, whatever stock
    // account the later item carries.
    if (account_.empty()) {
        if (item.stockAccount.empty()) {
            log.Log("Item " + std::string(item.code) + " (record ID " + std::string(item.recordID) +
                    "): opening stock not converted: it has no stock account");
            return;
        }
        account_ = item.stockAccount;
    }
    const std::int64_t unitCents = UnitValueCents(NumberValue(item.value), quantity);
    file_.WriteRow({DecimalText(ref_), dateText_, account_, std::string(item.code),
                    NumberText(quantity), NumberText(Money(unitCents)), ""});
    // AddCents stops at the int64 maximum instead of wrapping.
    totalCents_ = AddCents(totalCents_, LineValueCents(quantity, unitCents));
    // After the 501st row the journal closes and the next rows take the next reference, for
    // example 100 and then 101.
    if (++rows_ >= kItemRowsPerJournal) {
        CloseJournal();
        ++ref_;
    }
}

void OpeningStock::Finish() {
    // A total of zero or less writes no StockAdj line.
    if (totalCents_ > 0)
        CloseJournal();
}

void OpeningStock::CloseJournal() {
    const double total = Money(totalCents_);
    file_.WriteRow({DecimalText(ref_), dateText_, account_, kStockAdjCode, "-1",
                    FormatNumber(total, "-0.00"),
                    "Opening stock of " + FormatNumber(total, "-#,##0.00")});
    totalCents_ = 0;
    rows_ = 0;
}

OneLineText StockAdjProduct(const std::string& costAccount, const std::string& stockAccount) {
    return OneLineText{{kStockAdjCode, costAccount, stockAccount}};
}

} // namespace kv::cards_items
