/*
 * Turns one inv record's Status, Type, amounts and currency entry into the codes, amounts and
 * texts the invoice step writes. Each function is free of state and reads no table. The step calls
 * AmountsOfInvoice first. CarriesTax then looks at the unnegated tax it returns.
 * InvoiceDescription takes both the amounts and the text CurrencyOfInvoice builds.
 */
#include "convert/transactions/InvoiceRules.h"

#include <cmath>

#include "app/ImportFile.h"
#include "platform/Money.h"
#include "platform/Text.h"

namespace kv::transactions {

namespace {

// kSmallestGross guards the division in TaxStillDue. kPaidInFullWithin lets a half-cent difference
// between gross and due count as fully unpaid.
constexpr double kSmallestGross = 0.01;
constexpr double kSmallestTax = 0.05;
constexpr double kPaidInFullWithin = 0.005;

// Gives -1, 0 or 1, as the sum of two comparisons.
int SignOf(double value) {
    return (value > 0) - (value < 0);
}

// The part of the tax still due: the tax in the proportion of the amount due
// to the gross amount, with the sign of the amount due.
double TaxStillDue(double tax, double gross, double due) {
    // A gross under one cent in size gives no share, so the proportion below never divides by zero
    // or a near-zero amount.
    if (std::fabs(gross) < kSmallestGross)
        return 0;
    double share = tax * due / gross;
    // The share follows the sign of due. For tax 10, gross 110 and due 55 the share is 5. For tax
    // -10 it would be -5, flipped to 5.
    if (SignOf(share) != SignOf(due))
        share = -share;
    return RoundToCents(share);
}

} // namespace

// Any status of 1 or less, negatives included, is a quote or order. 2 and 3 are outstanding.
DocumentKind KindOfDocument(std::int64_t status) {
    if (status <= 1)
        return DocumentKind::QuoteOrOrder;
    return status >= 4 ? DocumentKind::Closed : DocumentKind::Outstanding;
}

DocumentSide SideOfDocument(const std::string& type) {
    if (EqualsCaseBlind(type, "23"))
        return {.purchase = true};
    // Only "22" stays known. "23" returns early with the default known of true.
    return {.purchase = false, .known = EqualsCaseBlind(type, "22")};
}

std::string InvoiceTypeCode(const DocumentSide& side) {
    return side.purchase ? "CI" : "DI";
}

std::string ClosedInvoiceTypeCode(const DocumentSide& side) {
    return side.purchase ? "CP" : "CR";
}

std::string OrderTypeCode(const DocumentSide& side, const std::string& status) {
    if (side.purchase)
        return "PO";
    return EqualsCaseBlind(status, "0") ? "QU" : "SO";
}

std::string OrderDescription(const DocumentSide& side, const std::string& status) {
    const bool purchaseQuote = side.purchase && EqualsCaseBlind(status, "0");
    return (purchaseQuote ? std::string("Quote ") : std::string()) + kFromMYOB;
}

InvoiceAmounts AmountsOfInvoice(double originalAmount, double taxes, double totalDue,
                                bool purchase) {
    InvoiceAmounts amounts;
    amounts.tax = taxes;
    amounts.gross = originalAmount + taxes;
    amounts.due = totalDue;
    // The share is taken before any negation. For original 100, tax 10 and due 55 it gives gross
    // 110 and taxStillDue 5. A purchase then holds due -55, taxStillDue -5 and gross -110, with
    // tax still 10.
    amounts.taxStillDue = TaxStillDue(amounts.tax, amounts.gross, amounts.due);
    if (purchase) {
        amounts.due = -amounts.due;
        amounts.taxStillDue = -amounts.taxStillDue;
        amounts.gross = -amounts.gross;
    }
    return amounts;
}

bool CarriesTax(double tax) {
    return std::fabs(tax) >= kSmallestTax;
}

InvoiceCurrency CurrencyOfInvoice(const std::string* entry, const std::string& exchangeRate,
                                  bool purchase) {
    InvoiceCurrency currency;
    if (entry) {
        currency.known = true;
        currency.code = NthField(*entry, "@", 1);
        // Fields are counted from 1: the code is field 1, the AR link field 3 and the AP link
        // field 4.
        currency.linkedAccount = NthField(*entry, "@", purchase ? 4 : 3);
    }
    currency.text = (currency.known ? currency.code : std::string("?")) + "@" + exchangeRate;
    return currency;
}

std::string InvoiceDescription(const InvoiceAmounts& amounts, const std::string& currencyText) {
    // For gross 110 and due 55 the gap is 55, so the description is written even without a
    // currency.
    const bool partlyPaid = std::fabs(amounts.gross - amounts.due) > kPaidInFullWithin;
    if (!partlyPaid && currencyText.empty())
        return "";
    std::string description = "Invoice Amt: " + FormatNumber(amounts.gross, "-0.00") + currencyText;
    // The "?" comes from CurrencyOfInvoice when the currency list lacks the entry.
    if (currencyText.starts_with("?"))
        description += " Unknown currency";
    return description;
}

std::string DocumentPrefix(const DocumentPrefixCells& cells) {
    return ImportRow({cells.typeCode, cells.cardCode, cells.dateText, cells.number,
                      cells.theirNumber, cells.description});
}

} // namespace kv::transactions
