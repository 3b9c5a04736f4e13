#pragma once
// A small company for the order step's tests: a chart with a stock, an
// income, a cost-of-sales and an expense account, four open documents (as the
// invoice step indexes them) and five products with the accounts Korvane
// keeps for them.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/OrderedDict.h"
#include "tests/support/company/Company.h"

namespace kv::test::orders {

// Record IDs of the chart's accounts and their account codes.
constexpr std::int64_t kInventory = 2, kSales = 3, kPurchases = 4, kFreight = 5, kDiscounts = 6;

// inv record IDs of the open documents, and of an invoice that is none of them.
constexpr std::int64_t kPurchaseOrder = 101, kSalesOrder = 102, kQuote = 103, kPurchaseQuote = 104,
                       kInvoice = 200;

// The six cells of each document, as the invoice step joins them.
inline const std::string kPurchaseOrderCells =
    "PO\tSUP001\t15/03/2011\t00000101\tTHEIRS-7\tFrom MYOB";
inline const std::string kSalesOrderCells = "SO\tCUS001\t16/03/2011\t00000102\t\tFrom MYOB";
inline const std::string kQuoteCells = "QU\tCUS001\t17/03/2011\t00000103\tQ-5\tFrom MYOB";
inline const std::string kPurchaseQuoteCells =
    "PO\tSUP001\t18/03/2011\t00000104\t\tQuote From MYOB";

// items record IDs.
constexpr std::int64_t kWidget = 1, kGear = 2, kNoAccounts = 3, kService = 4, kParts = 5;

struct ProductAccounts {
    std::int64_t item; // items record ID
    std::string code, stockAcct, cogAcct, salesAcct;
};

// WIDGET has every account; GEAR no stock account; NOACCT none; SERVICE only
// an income account; PARTS no income account.
const std::vector<ProductAccounts>& Products();

// The company with these document lines, given the record IDs 1, 2, ... in order.
Company OrderCompany(std::vector<InvoiceLine> lines = {});
// App::OrdersIDX as the invoice step leaves it for the four documents.
TextDict OrderDocuments();
// App::ProdIDX as the item step leaves it for the five products.
TextDict ProductCodes();

} // namespace kv::test::orders
