/*
 * Builds the data the order-step tests share: five products with the Korvane accounts each keeps,
 * a company whose chart has a header and five tax-coded accounts, and the product and document
 * indexes the earlier steps would leave. Tests open OrderCompany's result, run the ledger steps,
 * then put OrderDocuments and ProductCodes into App's indexes before the order step runs.
 * Products() feeds both ProductCodes and the tests that load products into Korvane, so codes and
 * accounts always match.
 */
#include "tests/convert/transactions/OrderFixture.h"

namespace kv::test::orders {

const std::vector<ProductAccounts>& Products() {
    static const std::vector<ProductAccounts> products = {
        {kWidget, "WIDGET", "11300", "55100", "44100"},
        {kGear, "GEAR", "", "55100", "44100"},
        {kNoAccounts, "NOACCT", "", "", ""},
        {kService, "SERVICE", "", "", "44100"},
        {kParts, "PARTS", "11300", "55100", ""},
    };
    return products;
}

Company OrderCompany(std::vector<InvoiceLine> lines) {
    Company company;
    // Any id the caller gave is replaced, so three lines get the IDs 1, 2 and 3.
    for (std::size_t i = 0; i < lines.size(); ++i)
        lines[i].id = static_cast<std::int64_t>(i + 1);
    company.invoiceLines = std::move(lines);
    company.taxCodes = {{1, "GST", 10}, {2, "FRE", 0}};
    company.accounts = {
        {.id = 1, .number = 0, .name = "Accounts", .header = true, .parent = 0, .postable = false},
        {.id = kInventory, .number = 1300, .name = "Inventory", .subType = 5, .taxCode = 2},
        {.id = kSales,
         .accountClass = 3,
         .number = 4100,
         .name = "Sales",
         .subType = 12,
         .taxCode = 1},
        {.id = kPurchases,
         .accountClass = 4,
         .number = 5100,
         .name = "Purchases",
         .subType = 13,
         .taxCode = 1},
        {.id = kFreight,
         .accountClass = 5,
         .number = 6100,
         .name = "Freight",
         .subType = 14,
         .taxCode = 1},
        {.id = kDiscounts,
         .accountClass = 3,
         .number = 4900,
         .name = "Discounts Given",
         .subType = 12,
         .taxCode = 1},
    };
    return company;
}

TextDict OrderDocuments() {
    TextDict documents;
    // Keys are record IDs as text; kInvoice is left out, so its lines belong to no open document.
    documents.Set(std::to_string(kPurchaseOrder), kPurchaseOrderCells);
    documents.Set(std::to_string(kSalesOrder), kSalesOrderCells);
    documents.Set(std::to_string(kQuote), kQuoteCells);
    documents.Set(std::to_string(kPurchaseQuote), kPurchaseQuoteCells);
    return documents;
}

TextDict ProductCodes() {
    TextDict codes;
    for (const ProductAccounts& product : Products())
        codes.Set(std::to_string(product.item), product.code);
    return codes;
}

} // namespace kv::test::orders
