#pragma once
// The rules that turn one MYOB sales or purchase document into what Korvane
// gets: where it goes by its status, its type code, its amounts and the tax
// still due on it, its currency, its description, and the leading cells that
// every row of its lines repeats.

#include <cstdint>
#include <string>

namespace kv::transactions {

// Where a document goes, by its Status: 0 quote and 1 (or less) order, 2 and
// 3 outstanding invoice, 4 or more closed invoice.
enum class DocumentKind { QuoteOrOrder, Outstanding, Closed };
DocumentKind KindOfDocument(std::int64_t status);

// A document's side, by its Type: "23" a purchase, "22" a sale; any other
// type is taken as a sale and is not known.
struct DocumentSide {
    bool purchase = false;
    bool known = true;
};
DocumentSide SideOfDocument(const std::string& type);

// The type code of an outstanding invoice ("DI", "CI") and of a closed one
// ("CR", "CP").
std::string InvoiceTypeCode(const DocumentSide& side);
std::string ClosedInvoiceTypeCode(const DocumentSide& side);
// A quote or order: "PO" for a purchase, else "QU" for a quote (Status "0"),
// else "SO"; its description "From MYOB", "Quote From MYOB" for a purchase quote.
std::string OrderTypeCode(const DocumentSide& side, const std::string& status);
std::string OrderDescription(const DocumentSide& side, const std::string& status);
inline constexpr const char* kFromMYOB = "From MYOB";

// An invoice's amounts, a purchase's negated (its tax is not).
struct InvoiceAmounts {
    double tax = 0;         // the document's tax
    double gross = 0;       // amount without tax plus the tax
    double due = 0;         // still due
    double taxStillDue = 0; // the tax's share of what is still due, in whole cents
};
InvoiceAmounts AmountsOfInvoice(double originalAmount, double taxes, double totalDue,
                                bool purchase);

// An invoice whose tax is 0.05 or more in size takes the standard tax code and
// moves its tax still due into the month's adjustment; a smaller tax neither.
bool CarriesTax(double tax);

// The currency of an invoice with a currency tag.
struct InvoiceCurrency {
    bool known = false;        // in the currency list
    std::string code;          // the currency code; empty when not known
    std::string text;          // "code@rate", or "?@rate" when not known
    std::string linkedAccount; // chacc record ID of the currency's account on the
                               // invoice's side; "0" or empty: none
};
// entry: the currency's "Code@Exchange_Rate@Link_AR@Link_AP", or nullptr when
// the currency list lacks it; exchangeRate: the document's own rate.
InvoiceCurrency CurrencyOfInvoice(const std::string* entry, const std::string& exchangeRate,
                                  bool purchase);

// Empty, unless the invoice is partly paid or in a currency: then "Invoice
// Amt: ", the gross amount and the currency text, and " Unknown currency"
// after a currency not in the list. currencyText is empty without a tag.
std::string InvoiceDescription(const InvoiceAmounts& amounts, const std::string& currencyText);

// The six leading cells of the rows of one document, joined by TABs, each
// cleaned as an import cell: a TAB in a document's number stays in its cell.
struct DocumentPrefixCells {
    std::string typeCode, cardCode, dateText, number, theirNumber, description;
};
std::string DocumentPrefix(const DocumentPrefixCells& cells);

} // namespace kv::transactions
