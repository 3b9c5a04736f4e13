#include "convert/ledger/ChartOfAccounts.h"

#include "app/ImportFile.h"
#include "convert/StepTables.h"
#include "convert/ledger/AccountCodes.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "reader/MYOBTable.h"

namespace kv::ledger {

namespace {

constexpr std::int64_t kReceivablesControl = 2;
constexpr std::int64_t kStockControl = 5;
constexpr std::int64_t kPayablesControl = 7;

// Every account's code into accountIDX. Answers exchange account record ID to
// the record ID of the account that names it: an exchange account is booked
// under its owner's code.
TextDict ReadAccountCodes(MYOBTable& chacc, const AccountFields& fields, TextDict& accountIDX) {
    TextDict exchangeOwners;
    auto exchangeAccount = chacc.GetNamedFieldSet("Currency_Exchange_Account");
    while (chacc.ReadRecord(true, -1)) {
        const std::string recordID = RecordIdText(chacc);
        accountIDX.Set(recordID, AccountCode(fields.accountClass->FieldValue(),
                                             fields.accountNumber->FieldValue()));
        // Files from before currencies leave the field empty: no exchange account.
        if (!IsEmptyReference(exchangeAccount->FieldValue()))
            exchangeOwners.Set(exchangeAccount->FieldValue(), recordID);
    }
    chacc.rewind(false);
    for (const auto& [exchangeID, ownerID] : exchangeOwners)
        accountIDX.Set(exchangeID, accountIDX.Value(ownerID));
    return exchangeOwners;
}

void SetOnce(std::string& controlAccount, const std::string& accountCode) {
    if (controlAccount.empty())
        controlAccount = accountCode;
}

// A control account takes postings (invoices and their tax adjustments), which
// Korvane refuses on a header: the first detail account of its type, and a
// header only when the chart has no detail account of that type.
class ControlAccount {
  public:
    void Offer(const std::string& accountCode, bool isDetail) {
        SetOnce(isDetail ? detail_ : header_, accountCode);
    }
    const std::string& Code() const { return detail_.empty() ? header_ : detail_; }

  private:
    std::string detail_, header_;
};

} // namespace

AccountFields::AccountFields(MYOBTable& chacc)
    : accountNumber(chacc.GetNamedFieldSet("Account_Number")),
      accountClass(chacc.GetNamedFieldSet("Account_Class")),
      postable(chacc.GetNamedFieldSet("Postable")),
      postActivity(chacc.GetNamedFieldSet("Post_Activity")),
      parent(chacc.GetNamedFieldSet("Parent")),
      subAccountType(chacc.GetNamedFieldSet("subAcctType")), name(chacc.GetNamedFieldSet("Name")),
      gifiCode(chacc.GetNamedFieldSet("GIFI_Code")), aggregate(chacc.GetNamedFieldSet("Aggregate")),
      taxCode(chacc.GetNamedFieldSet("TaxCode")), flags(chacc.GetNamedFieldSet("Flags")) {}

ChartIndexes WriteChartOfAccounts(RunLog& log, MYOBTable& chacc, const AccountFields& fields,
                                  const TextDict& taxIDX, const std::string& taxCodeExempt,
                                  ImportFile& chart) {
    ChartIndexes indexes;
    const TextDict exchangeOwners = ReadAccountCodes(chacc, fields, indexes.AccountIDX);
    auto taxCodeCell = [&](const std::string& taxCode, const std::string& accountCode) {
        if (const std::string* korvaneCode = taxIDX.Find(taxCode))
            return *korvaneCode;
        log.Log("Warning: account " + accountCode + " has the unknown tax code " + taxCode +
                ": converted as " + taxCodeExempt);
        return taxCodeExempt;
    };

    ControlAccount receivables, payables;
    std::string lastWritten, lastPostableWritten;
    while (chacc.ReadRecord(true, -1)) {
        const std::string recordID = RecordIdText(chacc);
        // Top-level accounts and exchange accounts have no place of their own in Korvane.
        if (fields.parent->FieldValInt() == 0 || exchangeOwners.HasKey(recordID))
            continue;

        const int classDigit = ClassDigit(fields.accountClass->FieldValue());
        const std::string& accountCode = indexes.AccountIDX.Value(recordID);
        const std::int64_t subAccountType = IntegerValue(fields.subAccountType->FieldValue());
        const std::string type = AccountTypeCode(subAccountType);
        const bool isDetail = fields.aggregate->FieldValue() == "0";
        if (subAccountType == kReceivablesControl)
            receivables.Offer(accountCode, isDetail);
        if (subAccountType == kPayablesControl)
            payables.Offer(accountCode, isDetail);

        const bool isBank = EqualsCaseBlind(type, "BK");
        if (isBank)
            indexes.BankIDX.Set(recordID, "0");
        // Bank accounts carry no tax code in Korvane, whatever MYOB holds.
        const std::string taxCode =
            isBank ? "*" : taxCodeCell(fields.taxCode->FieldValue(), accountCode);

        if (isDetail) {
            if (classDigit == kIncomeClass)
                indexes.SalesAccts.Set(recordID, accountCode);
            if (classDigit == kCostOfSalesClass)
                indexes.COGSAccts.Set(recordID, accountCode);
            if (subAccountType == kStockControl)
                SetOnce(indexes.StockAccountCode, accountCode);
        }

        const std::string& gifiCode = fields.gifiCode->FieldValue();
        chart.WriteRow({accountCode, fields.name->FieldValue(), type, "", taxCode, "",
                        IsProfitAndLoss(classDigit) ? "PL" : "", gifiCode == "0" ? "" : gifiCode,
                        "", "", "", "", "", "", fields.aggregate->FieldValue()});

        lastWritten = accountCode;
        if (NumberValue(fields.postable->FieldValue()) == 1)
            lastPostableWritten = accountCode;
    }
    indexes.ARAccountCode = receivables.Code();
    indexes.APAccountCode = payables.Code();
    indexes.checkCode = lastPostableWritten.empty() ? lastWritten : lastPostableWritten;
    return indexes;
}

} // namespace kv::ledger
