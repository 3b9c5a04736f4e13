// The document lines of the sample company: lines of its open quotes and
// orders of every kind the order step tells apart, lines of invoices and of a
// document the file lacks, and the texts of their descriptions.
#include "SampleCompany.h"

namespace sample {
namespace {

using kv::test::Company;

// inv record IDs: the open documents, an invoice, and a document the file lacks.
constexpr std::int64_t kQuote = kSalesQuote, kInvoice = kOutstandingSale, kLostDocument = 199;
// The items the lines name (ItemTables.cpp).
constexpr std::int64_t kWidget = kStockedItem, kGear = kBoughtItem, kService = kSoldItem,
                       kParts = kOtherBoughtItem;
// alpha record IDs; 599 is missing from the file.
constexpr std::int64_t kWidgetsText = 501, kFreightText = 502, kDiscountText = 503,
                       kQuoteNoteText = 504, kRestockText = 505, kMissingText = 599;

} // namespace

void AddOrderLines(Company& company) {
    company.invoiceLines = {
        {.id = 1001, .parent = kInvoice, .item = kWidget, .quantity = 2, .price = 49.95},
        {.id = 1002,
         .parent = kSalesOrder,
         .item = kWidget,
         .quantity = 5,
         .quantityReceived = 2,
         .price = 49.95,
         .discount = 5,
         .amount = 237.26,
         .description = kWidgetsText},
        {.id = 1003,
         .parent = kSalesOrder,
         .account = kFreightCollected,
         .amount = 15,
         .description = kFreightText},
        {.id = 1004,
         .parent = kSalesOrder,
         .account = kSalesHardware,
         .amount = -20,
         .description = kDiscountText},
        {.id = 1005, .parent = kQuote, .item = kService, .quantity = 3, .price = 80, .amount = 240},
        {.id = 1006, .parent = kQuote, .description = kQuoteNoteText},
        {.id = 1007,
         .parent = kPurchaseOrder,
         .item = kWidget,
         .quantity = 20,
         .quantityReceived = 5,
         .price = 22.5,
         .amount = 450,
         .description = kRestockText},
        {.id = 1008,
         .parent = kPurchaseOrder,
         .item = kGear,
         .quantity = 4,
         .price = 8,
         .amount = 32},
        {.id = 1009, .parent = kPurchaseOrder, .account = kFreightPaid, .amount = 35},
        {.id = 1010,
         .parent = kPurchaseQuote,
         .item = kWidget,
         .quantity = 12,
         .price = 3.2,
         .amount = 38.4,
         .description = kMissingText},
        {.id = 1011,
         .parent = kPurchaseQuote,
         .item = kParts,
         .quantity = 2,
         .price = 6,
         .amount = 12},
        {.id = 1012, .parent = kSalesOrder, .item = kParts, .quantity = 1, .price = 9, .amount = 9},
        {.id = 1013, .parent = kLostDocument, .account = kSalesHardware, .amount = 70},
    };
    company.alphaRecords.insert(company.alphaRecords.end(),
                                {
                                    {kWidgetsText, {"Widgets, blue"}},
                                    {kFreightText, {"Freight"}},
                                    {kDiscountText, {"Loyalty discount"}},
                                    {kQuoteNoteText, {"Quote valid for 30 days"}},
                                    {kRestockText, {"Restock"}},
                                });
}

} // namespace sample
