#pragma once
// The opening stock journals: each inventoried item with stock on hand books
// its quantity and unit value on the opening stock account; every 501 item
// rows, and after the last, a StockAdj line books the journal's total against
// the pseudo product StockAdj, so every journal balances.

#include <cstdint>
#include <string>
#include <string_view>

#include "app/ImportFile.h"

namespace kv {
class RunLog;
} // namespace kv

namespace kv::cards_items {

inline constexpr const char* kStockFileName = "KVStock";
inline constexpr const char* kStockFileHeader = "ref,Date,Acct,Code,Qty,UnitVal";
inline constexpr const char* kStockAdjCode = "StockAdj";
inline constexpr std::int64_t kFirstJournalRef = 100;
inline constexpr int kItemRowsPerJournal = 501;

// What the journals read of one item: its product code and record ID (for the
// run log), the stock account its product row carries and the MYOB texts and
// numbers of its stock fields.
struct StockItem {
    std::string_view code, recordID;
    std::string_view stockAccount;    // empty when the item has none
    std::int64_t inventoried = 0;     // Inventoried's integer value
    std::int64_t assetAccountRef = 0; // Asset_Account's integer value
    std::string_view unitsInStock, value;
};

class OpeningStock {
  public:
    // Rows are dated dateText; the opening stock account is the stock account
    // of the first item with stock, so the opening values sit where the
    // products keep their stock.
    OpeningStock(std::string dateText, ImportFile& file);

    // The item's row, when it is inventoried with stock on hand; closes the
    // journal after its 501st row.
    void Add(RunLog& log, const StockItem& item);
    // Closes the last journal with its StockAdj line, when its total is above zero.
    void Finish();
    // The opening stock account; empty when no item had stock.
    const std::string& Account() const { return account_; }

  private:
    void CloseJournal();

    std::string dateText_;
    ImportFile& file_;
    std::string account_;
    std::int64_t ref_ = kFirstJournalRef;
    std::int64_t totalCents_ = 0;
    int rows_ = 0;
};

// The one-line text that makes the pseudo product StockAdj: its cost account
// and the opening stock account.
OneLineText StockAdjProduct(const std::string& costAccount, const std::string& stockAccount);

} // namespace kv::cards_items
