/*
 * Checks the invoice step's rules case by case, each against a table of inputs and the text a cell
 * should show. The rules covered are the path a status picks, the type codes of each side, the
 * amounts and the tax still due, when tax is carried, the currency text and linked account, the
 * description and the document prefix. A SCOPED_TRACE or a streamed label names the failing case.
 */
#include <gtest/gtest.h>

#include "convert/transactions/InvoiceRules.h"
#include "platform/Text.h"

namespace kv::transactions {
namespace {

// Shows an amount as the expected cells read: two decimals and a leading minus, so -115 becomes
// "-115.00".
std::string Cell(double amount) {
    return FormatNumber(amount, "-0.00");
}

// The status alone picks the path. A status of 1 or below, negatives included, is a quote or
// order, 2 and 3 are outstanding, and 4 and above are closed.
TEST(InvoiceRules, StatusSendsADocumentToItsPath) {
    const std::pair<std::int64_t, DocumentKind> cases[] = {
        {0, DocumentKind::QuoteOrOrder},  {1, DocumentKind::QuoteOrOrder},
        {-3, DocumentKind::QuoteOrOrder}, {2, DocumentKind::Outstanding},
        {3, DocumentKind::Outstanding},   {4, DocumentKind::Closed},
        {9, DocumentKind::Closed},
    };
    for (const auto& [status, kind] : cases)
        EXPECT_EQ(KindOfDocument(status), kind) << status;
}

// Type 22 is the sale side (DI, CR) and type 23 the purchase side (CI, CP). Any other type, the
// empty one included, is flagged unknown but still gets the sale codes. On the sale side status 0
// gives QU and status 1 gives SO. A purchase is PO either way, and status 0 marks it as a quote in
// the description.
TEST(InvoiceRules, TypeCodesByTypeAndStatus) {
    struct Case {
        const char* type;
        const char* status;
        const char* invoice;
        const char* closed;
        const char* order;
        const char* orderDescription;
        bool known;
    };
    const Case cases[] = {
        {"22", "0", "DI", "CR", "QU", "From MYOB", true},
        {"22", "1", "DI", "CR", "SO", "From MYOB", true},
        {"23", "0", "CI", "CP", "PO", "Quote From MYOB", true},
        {"23", "1", "CI", "CP", "PO", "From MYOB", true},
        {"99", "0", "DI", "CR", "QU", "From MYOB", false},
        {"99", "1", "DI", "CR", "SO", "From MYOB", false},
        {"", "1", "DI", "CR", "SO", "From MYOB", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("type ") + c.type + ", status " + c.status);
        const DocumentSide side = SideOfDocument(c.type);
        EXPECT_EQ(side.known, c.known);
        EXPECT_EQ(InvoiceTypeCode(side), c.invoice);
        EXPECT_EQ(ClosedInvoiceTypeCode(side), c.closed);
        EXPECT_EQ(OrderTypeCode(side, c.status), c.order);
        EXPECT_EQ(OrderDescription(side, c.status), c.orderDescription);
    }
}

TEST(InvoiceRules, AmountsAndTheTaxStillDue) {
    struct Case {
        const char* invoice;
        double amount, tax, due;
        bool purchase;
        const char* dueCell;
        const char* taxStillDue;
        const char* gross;
    };
    const Case cases[] = {
        {"fully outstanding sale", 100, 15, 115, false, "115.00", "15.00", "115.00"},
        {"partly paid sale", 100, 15, 57.50, false, "57.50", "7.50", "115.00"},
        {"purchase", 100, 15, 115, true, "-115.00", "-15.00", "-115.00"},
        {"partly paid purchase", 100, 15, 57.50, true, "-57.50", "-7.50", "-115.00"},
        // 15 x 57.49 / 115 = 7.4987: rounded once, the cell and the adjustment agree.
        {"a share of the tax in fractions of a cent", 100, 15, 57.49, false, "57.49", "7.50",
         "115.00"},
        {"half a cent goes away from zero", 90, 10, 1.05, false, "1.05", "0.11", "100.00"},
        {"half a cent on a purchase", 90, 10, 1.05, true, "-1.05", "-0.11", "-100.00"},
        {"credit note", -100, -15, -115, false, "-115.00", "-15.00", "-115.00"},
        {"negative tax takes the sign of the amount due", 115, -15, 100, false, "100.00", "15.00",
         "100.00"},
        {"no tax", 50, 0, 50, false, "50.00", "0.00", "50.00"},
        {"paid in full", 100, 15, 0, false, "0.00", "0.00", "115.00"},
        {"gross amount below a cent", -0.991, 1, 5, false, "5.00", "0.00", "0.01"},
        {"gross amount of a cent", -0.99, 1, 5, false, "5.00", "500.00", "0.01"},
        {"gross amount nothing", -1, 1, 5, true, "-5.00", "0.00", "0.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.invoice);
        // With a negative tax, -15 x 100 / 100 takes the sign of the due amount of 100, giving
        // 15.00.
        const InvoiceAmounts amounts = AmountsOfInvoice(c.amount, c.tax, c.due, c.purchase);
        EXPECT_EQ(Cell(amounts.due), c.dueCell);
        EXPECT_EQ(Cell(amounts.taxStillDue), c.taxStillDue);
        EXPECT_EQ(Cell(amounts.gross), c.gross);
        EXPECT_EQ(amounts.tax, c.tax) << "the tax itself is never negated";
    }
    // Compared without the formatter, so the value stored must itself be the rounded 7.50, not
    // 7.4987.
    EXPECT_EQ(AmountsOfInvoice(100, 15, 57.49, false).taxStillDue, 7.50)
        << "the amount kept for the adjustment is the rounded one";
}

TEST(InvoiceRules, TaxOfFiveCentsOrMoreIsCarried) {
    const std::pair<double, bool> cases[] = {{0.049, false},  {0.04, false}, {0, false},
                                             {-0.049, false}, {0.05, true},  {-0.05, true},
                                             {15, true}};
    for (const auto& [tax, carried] : cases)
        EXPECT_EQ(CarriesTax(tax), carried) << tax;
}

// The entry's @-separated fields are read as the code, then the sales linked account in third
// place and the purchase linked account in fourth. The text joins the code to the rate passed in,
// so it reads "USD@.74" although the entry holds .75. Without an entry the code and the account
// are empty and the text starts with "?@".
TEST(InvoiceRules, CurrencyTextAndLinkedAccount) {
    struct Case {
        const char* currency;
        const char* entry; // nullptr: not in the currency list
        const char* rate;
        bool purchase;
        bool known;
        const char* code;
        const char* text;
        const char* linkedAccount;
    };
    const Case cases[] = {
        {"sale in a linked currency", "USD@.75@4@6", ".74", false, true, "USD", "USD@.74", "4"},
        {"purchase in it", "USD@.75@4@6", ".74", true, true, "USD", "USD@.74", "6"},
        {"purchase in a currency linked for sales only", "EUR@.68@4@0", "1.10", true, true, "EUR",
         "EUR@1.10", "0"},
        {"not in the list", nullptr, "2.50", false, false, "", "?@2.50", ""},
        {"tag record missing", nullptr, "", true, false, "", "?@", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.currency);
        const std::string entry = c.entry ? c.entry : "";
        const InvoiceCurrency currency =
            CurrencyOfInvoice(c.entry ? &entry : nullptr, c.rate, c.purchase);
        EXPECT_EQ(currency.known, c.known);
        EXPECT_EQ(currency.code, c.code);
        EXPECT_EQ(currency.text, c.text);
        EXPECT_EQ(currency.linkedAccount, c.linkedAccount);
    }
}

// The description is empty only when due and gross agree within half a cent and there is no
// currency text. For example, 114.99 against 115 shows the gross, but 115.004 does not. Otherwise
// it is "Invoice Amt: " followed by the gross and the currency text, and a "?@" text adds "
// Unknown currency".
TEST(InvoiceRules, DescriptionShowsTheGrossAmountOfPartlyPaidAndForeignInvoices) {
    struct Case {
        const char* invoice;
        double gross, due;
        const char* currencyText;
        const char* description;
    };
    const Case cases[] = {
        {"fully outstanding", 115, 115, "", ""},
        {"partly paid", 115, 57.50, "", "Invoice Amt: 115.00"},
        {"partly paid purchase", -115, -57.50, "", "Invoice Amt: -115.00"},
        {"a cent paid", 115, 114.99, "", "Invoice Amt: 115.00"},
        {"within half a cent", 115, 115.004, "", ""},
        {"in a currency", 115, 115, "USD@.74", "Invoice Amt: 115.00USD@.74"},
        {"in an unknown currency", 115, 115, "?@2.50",
         "Invoice Amt: 115.00?@2.50 Unknown currency"},
        {"tag record missing", 115, 100, "?@", "Invoice Amt: 115.00?@ Unknown currency"},
    };
    for (const Case& c : cases) {
        InvoiceAmounts amounts;
        amounts.gross = c.gross;
        amounts.due = c.due;
        EXPECT_EQ(InvoiceDescription(amounts, c.currencyText), c.description) << c.invoice;
    }
}

// Six cells are joined by single TABs, so an empty cell leaves two TABs in a row. A TAB, CR or LF
// inside a cell each becomes one space, so "PO\r\n4" turns into "PO  4".
TEST(InvoiceRules, DocumentPrefixIsSixCleanCellsJoinedByTabs) {
    EXPECT_EQ(DocumentPrefix({"PO", "SUP000", "24/06/2011", "B-2010", "", "Quote From MYOB"}),
              "PO\tSUP000\t24/06/2011\tB-2010\t\tQuote From MYOB");
    // Every line of the document is split into these cells again: a TAB or line
    // end of MYOB's would shift each of them a column.
    EXPECT_EQ(
        DocumentPrefix({"SO", "ABS000", "24/06/2011", "00\t12", "PO\r\n4", "Order From MYOB"}),
        "SO\tABS000\t24/06/2011\t00 12\tPO  4\tOrder From MYOB");
}

} // namespace
} // namespace kv::transactions
