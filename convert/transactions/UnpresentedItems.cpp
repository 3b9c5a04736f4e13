#include "convert/transactions/UnpresentedItems.h"

#include <vector>

#include "app/ImportFile.h"
#include "convert/StepDates.h"
#include "convert/StepTables.h"
#include "platform/DateText.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "reader/MYOBTable.h"

namespace kv::transactions {

namespace {

// A field of a table the MYOB file may lack; none without the table.
std::shared_ptr<MYOBField> BindIn(MYOBTable* table, const std::string& name) {
    return table ? table->GetNamedFieldSet(name) : nullptr;
}

// The payee and the memo text of the item in hand: the card's name, else the
// memo's payee text. A card or memo that is not found gives nothing.
struct PayeeAndMemo {
    std::string payee, memoText;
};

PayeeAndMemo PayeeAndMemoOf(const BankItemTables& tables, const BankItemFields& fields) {
    PayeeAndMemo texts;
    if (tables.cards && ReadReferencedRecord(*tables.cards, fields.card->FieldValue()))
        texts.payee = fields.cardName->FieldValue();
    if (tables.memo && ReadReferencedRecord(*tables.memo, fields.memo->FieldValue())) {
        texts.memoText = fields.memoText->FieldValue();
        if (texts.payee.empty())
            texts.payee = fields.memoPayee->FieldValue();
    }
    return texts;
}

// A carriage return inside a bank item's texts (a memo's line break) reaches
// Korvane as ";"; the row writer blanks what else would break the row.
void WriteBankItemRow(ImportFile& file, std::vector<std::string> cells) {
    for (std::string& cell : cells)
        ReplaceCharacter(cell, '\r', ';');
    file.WriteRow(cells);
}

} // namespace

BankItemFields::BankItemFields(const BankItemTables& tables)
    : account(tables.ctran.GetNamedFieldSet("Account")),
      reconciled(tables.ctran.GetNamedFieldSet("Reconciliation_Date")),
      amount(tables.ctran.GetNamedFieldSet("Amount")),
      date(tables.ctran.GetNamedFieldSet("Transaction_Date")),
      flags(tables.ctran.GetNamedFieldSet("Flags")),
      reference(tables.ctran.GetNamedFieldSet("ID_Number")),
      memo(tables.ctran.GetNamedFieldSet("Memo")), card(tables.ctran.GetNamedFieldSet("Card")),
      cardName(BindIn(tables.cards, "Name")),
      currency(tables.ctran.GetNamedFieldSet("Currency_Tag")),
      deposit(tables.ctran.GetNamedFieldSet("Check_Deposit;Cheque_Deposit")),
      memoText(BindIn(tables.memo, "String1")), memoPayee(BindIn(tables.memo, "String2")) {}

std::optional<Date> UnpresentedCutOff(RunLog& log, const std::string& unpresDate) {
    if (unpresDate.empty())
        return std::nullopt;
    const std::optional<Date> cutOff = ParseDate(unpresDate);
    if (!cutOff)
        log.Log("Warning: No unpresented items excluded as invalid date specified-" + unpresDate);
    else
        log.Log("--- Ignoring unpresented items dated before " + AbbreviatedDateText(*cutOff) +
                " ---");
    return cutOff;
}

PendingAdjustments WriteUnpresentedItems(RunLog& log, const BankItemTables& tables,
                                         const BankItemFields& fields,
                                         const BankItemSettings& settings, ImportFile& file) {
    PendingAdjustments written;
    while (tables.ctran.ReadRecord(true, -1)) {
        // Most transactions are reconciled: they are passed over before their date is made.
        const std::string& kind = fields.deposit->FieldValue();
        if (kind == "0" || fields.reconciled->FieldValue() != "0")
            continue;
        // Days are compared: a MYOB date carries the time of day it was read at.
        const Date stored = fields.date->MYOBDate();
        if (settings.cutOff && stored.JulianDay() < settings.cutOff->JulianDay())
            continue;
        const Date date = DateUpTo(stored, settings.lastValidDate);

        const std::string& reference = fields.reference->FieldValue();
        const std::string* contra = settings.accountIDX.Find(fields.account->FieldValue());
        if (!contra) {
            log.Log("Unpresented bank item " + reference + " (ctran record " +
                    RecordIdText(tables.ctran) + ") left out: no account has the record ID " +
                    fields.account->FieldValue());
            continue;
        }
        const std::string type = kind == "2" ? "CR" : "CP";
        const std::string& amount = fields.amount->FieldValue();
        const PayeeAndMemo texts = PayeeAndMemoOf(tables, fields);
        const std::string colour = IsEmptyReference(fields.currency->FieldValue()) ? "" : "green";

        written.Add(date, *contra, NumberValue(amount), type);
        WriteBankItemRow(file, {type, ShortDateText(date), *contra, amount, reference, texts.payee,
                                texts.memoText, settings.taxCode, colour});
    }
    return written;
}

} // namespace kv::transactions
