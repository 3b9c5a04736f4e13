/*
 * Reads every record of the invoice table in one pass and handles each by status. An open invoice
 * becomes a row of the import file, a closed invoice an InvIDX entry of its leading cells, and a
 * quote or order an OrdersIDX entry. InvoiceWriter holds the bound fields, the currency tags, the
 * books' indexes and the file. It collects the indexes and the two tax lists that WriteInvoices
 * returns. Each document first needs a card code; its currency comes from its tag through the tag
 * table and the currency index.
 */
#include "convert/transactions/InvoiceRows.h"

#include "app/ImportFile.h"
#include "convert/StepDates.h"
#include "convert/StepTables.h"
#include "convert/transactions/InvoiceRules.h"
#include "platform/DateText.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "reader/MYOBTable.h"

namespace kv::transactions {

namespace {

// Writes the row or the index entry of each document read.
class InvoiceWriter {
  public:
    // Holds only references, so every argument must outlive the writer; WriteInvoices keeps it
    // within its own scope.
    InvoiceWriter(RunLog& log, const InvoiceFields& fields, const CurrencyTags& tags,
                  const InvoiceBooks& books, ImportFile& file)
        : log_(log), fields_(fields), tags_(tags), books_(books), file_(file) {}

    // The document read last.
    void Document();

    // Filled as documents are read, then moved out by WriteInvoices once the table ends.
    InvoiceIndexes indexes;

  private:
    void Invoice(DocumentKind kind, const DocumentSide& side, const Date& date,
                 DocumentPrefixCells prefix);
    // A document's currency tag as read, and the currency it names.
    struct TaggedCurrency {
        CurrencyTags::Tag tag;
        InvoiceCurrency currency;
    };
    // The currency of a document with a currency tag; nothing without one.
    std::optional<TaggedCurrency> Currency(const DocumentSide& side) const;
    // Says what is missing when the currency of an outstanding invoice has no code.
    void LogCurrencyWithoutCode(const CurrencyTags::Tag& tag) const;
    // The linked account's code, or the account the invoice has when the chart lacks it.
    std::string LinkedAccount(const InvoiceCurrency& currency, const std::string& account) const;
    // "Invoice 00000123 (record_ID 5)", as log lines name a document.
    std::string Named(const std::string& what) const {
        return what + " " + fields_.number->FieldValue() + " (record_ID " +
               fields_.recordID->FieldValue() + ")";
    }

    RunLog& log_;
    const InvoiceFields& fields_;
    const CurrencyTags& tags_;
    const InvoiceBooks& books_;
    ImportFile& file_;
};

void InvoiceWriter::Document() {
    // The status is read both as text, for the order type code, and as a number, for the document
    // kind.
    const std::string& status = fields_.status->FieldValue();
    const DocumentKind kind = KindOfDocument(fields_.status->FieldValInt());
    const DocumentSide side = SideOfDocument(fields_.type->FieldValue());
    const std::string* cardCode = books_.cardIDX.Find(fields_.card->FieldValue());
    if (!cardCode) {
        // A document without a card code is left out entirely, with no row, index entry or tax
        // amount; the log names it as a quote, an order or an invoice.
        const std::string what = kind != DocumentKind::QuoteOrOrder    ? "Invoice"
                                 : OrderTypeCode(side, status) == "QU" ? "Quote"
                                                                       : "Order";
        log_.Log(Named(what) + " left out: its card (record_ID " + fields_.card->FieldValue() +
                 ") has no card code");
        return;
    }
    const Date date = DateUpTo(fields_.date->MYOBDate(), books_.lastValidDate);
    // typeCode stays empty here; each kind sets its own, below or in Invoice.
    DocumentPrefixCells prefix{.typeCode = {},
                               .cardCode = *cardCode,
                               .dateText = ShortDateText(date),
                               .number = fields_.number->FieldValue(),
                               .theirNumber = fields_.theirNumber->FieldValue(),
                               .description = kFromMYOB};
    if (kind != DocumentKind::QuoteOrOrder) {
        Invoice(kind, side, date, std::move(prefix));
        return;
    }
    prefix.typeCode = OrderTypeCode(side, status);
    prefix.description = OrderDescription(side, status);
    // Quotes and orders only get an index entry by record ID; no row is written for them here.
    indexes.OrdersIDX.Set(fields_.recordID->FieldValue(), DocumentPrefix(prefix));
}

void InvoiceWriter::Invoice(DocumentKind kind, const DocumentSide& side, const Date& date,
                            DocumentPrefixCells prefix) {
    const std::string& recordID = fields_.recordID->FieldValue();
    // An unknown type is only logged; the invoice still converts with the side that SideOfDocument
    // gave.
    if (!side.known)
        log_.Log("Unknown Invoice Type (" + fields_.type->FieldValue() + ") at record_ID " +
                 recordID);
    const InvoiceAmounts amounts = AmountsOfInvoice(
        NumberValue(fields_.originalAmount->FieldValue()), NumberValue(fields_.taxes->FieldValue()),
        NumberValue(fields_.totalDue->FieldValue()), side.purchase);
    const std::optional<TaggedCurrency> tagged = Currency(side);
    const InvoiceCurrency* currency = tagged ? &tagged->currency : nullptr;
    // Payables on a purchase, receivables on a sale; a currency with a linked account replaces
    // this with that account's code when the chart has it.
    std::string account = side.purchase ? books_.payablesAccount : books_.receivablesAccount;
    if (currency && !IsEmptyReference(currency->linkedAccount))
        account = LinkedAccount(*currency, account);
    const bool taxed = CarriesTax(amounts.tax);
    const std::string typeCode = InvoiceTypeCode(side);

    // A closed invoice writes no row: its leading cells go to InvIDX for its lines, and its tax
    // still due goes to closedTax, kept apart from the open invoices' outstandingTax.
    if (kind == DocumentKind::Closed) {
        prefix.typeCode = ClosedInvoiceTypeCode(side);
        indexes.InvIDX.Set(recordID, DocumentPrefix(prefix));
        if (taxed)
            indexes.closedTax.Add(date, account, amounts.taxStillDue, typeCode);
        return;
    }
    // Logged only for open invoices, the only documents whose row carries a currency code.
    if (currency && !currency->known)
        LogCurrencyWithoutCode(tagged->tag);
    // Cells: type, card, date, number, their number, currency code, amount due, tax code, tax
    // still due, description, account, and "Green" only when the invoice has a currency tag.
    file_.WriteRow({typeCode, prefix.cardCode, prefix.dateText, prefix.number, prefix.theirNumber,
                    currency ? currency->code : "", FormatNumber(amounts.due, "-0.00"),
                    taxed ? books_.taxCodeStd : books_.taxCodeExempt,
                    FormatNumber(amounts.taxStillDue, "-0.00"),
                    InvoiceDescription(amounts, currency ? currency->text : ""), account,
                    currency ? "Green" : ""});
    // Only taxed invoices add an amount, after their row is written, with the invoice's type code
    // as the kind.
    if (taxed)
        indexes.outstandingTax.Add(date, account, amounts.taxStillDue, typeCode);
}

std::optional<InvoiceWriter::TaggedCurrency>
InvoiceWriter::Currency(const DocumentSide& side) const {
    const std::string& tagText = fields_.currencyTag->FieldValue();
    // Files from before currencies leave the field empty: no currency tag.
    if (IsEmptyReference(tagText))
        return std::nullopt;
    // An unfound tag still yields a currency; its known flag and the tag's found flag then choose
    // the log line.
    CurrencyTags::Tag tag = tags_.Find(IntegerValue(tagText));
    InvoiceCurrency currency =
        CurrencyOfInvoice(books_.currencyIDX.Find(tag.currency), tag.exchangeRate, side.purchase);
    return TaggedCurrency{std::move(tag), std::move(currency)};
}

void InvoiceWriter::LogCurrencyWithoutCode(const CurrencyTags::Tag& tag) const {
    // A missing table was said once for all its tags.
    if (!tags_.HasTable())
        return;
    const std::string& tagText = fields_.currencyTag->FieldValue();
    // found separates the two cases: a tag record whose currency is not listed, or no tag record
    // at all.
    const std::string missing =
        tag.found ? "the currency of its currency tag " + tagText + " is not in the currency list"
                  : "its currency tag " + tagText + " is not in the MYOB file";
    log_.Log(Named("Invoice") + ": " + missing + ": converted without a currency code");
}

std::string InvoiceWriter::LinkedAccount(const InvoiceCurrency& currency,
                                         const std::string& account) const {
    // When the chart lacks the linked account, the invoice keeps the account it had, and the log
    // says so.
    if (const std::string* code = books_.accountIDX.Find(currency.linkedAccount))
        return *code;
    log_.Log(Named("Invoice") + ": the linked account (record_ID " + currency.linkedAccount +
             ") of currency " + currency.code + " is not in the chart: converted on account " +
             account);
    return account;
}

} // namespace

InvoiceFields::InvoiceFields(MYOBTable& inv)
    : card(inv.GetNamedFieldSet("Card")), type(inv.GetNamedFieldSet("Type")),
      status(inv.GetNamedFieldSet("Status")), date(inv.GetNamedFieldSet("Date")),
      originalAmount(inv.GetNamedFieldSet("Original_Amount")), paid(inv.GetNamedFieldSet("Paid")),
      totalDue(inv.GetNamedFieldSet("Total_Due")), number(inv.GetNamedFieldSet("Number")),
      theirNumber(inv.GetNamedFieldSet("Number_Theirs")),
      currencyTag(inv.GetNamedFieldSet("Currency_Tag")),
      recordID(inv.GetNamedFieldSet("Record_ID")), taxes(inv.GetNamedFieldSet("Taxes")) {}

// Without the table the field pointers stay null; Find returns before it would read them.
CurrencyTags::CurrencyTags(std::shared_ptr<MYOBTable> curtg) : curtg_(std::move(curtg)) {
    if (curtg_) {
        currency_ = curtg_->GetNamedFieldSet("Currency");
        exchangeRate_ = curtg_->GetNamedFieldSet("Exchange Rate");
    }
}

CurrencyTags::Tag CurrencyTags::Find(std::int64_t tagID) const {
    // A null table or a non-positive ID gives a Tag with found false and empty texts.
    if (!curtg_ || tagID <= 0)
        return {};
    curtg_->gotoRecord(tagID);
    // A missing record leaves nothing of the tag read before it standing.
    if (curtg_->RecordID != tagID)
        return {};
    // The currency reference and the exchange rate, both as text.
    return {true, currency_->FieldValue(), exchangeRate_->FieldValue()};
}

InvoiceIndexes WriteInvoices(RunLog& log, MYOBTable& inv, const InvoiceFields& fields,
                             const CurrencyTags& tags, const InvoiceBooks& books,
                             ImportFile& file) {
    InvoiceWriter writer(log, fields, tags, books, file);
    while (inv.ReadRecord(true, -1))
        writer.Document();
    // The indexes are moved out, since the writer goes out of scope here.
    return std::move(writer.indexes);
}

} // namespace kv::transactions
