// The chart step: chart of accounts and historic balances, in the order that
// lets Korvane import the chart only once both files are written and the
// Korvane file exists.

#include <array>

#include "app/App.h"
#include "bridge/KorvaneApplication.h"
#include "bridge/MapLoaders.h"
#include "convert/ledger/ChartOfAccounts.h"
#include "convert/ledger/HistoricJournal.h"
#include "convert/ledger/HistoryPeriods.h"
#include "convert/ledger/LedgerTables.h"
#include "platform/DateText.h"
#include "platform/Text.h"
#include "reader/MYOBTable.h"

namespace kv {

namespace {

void ShowStatus(StatusLabel& status, const std::string& text) {
    status.SetText(text);
    status.Repaint();
}

// Whether the open Korvane file has an account with this code.
bool KorvaneHasAccount(App& app, const std::string& accountCode) {
    return EqualsCaseBlind(app.kv->Lookup(accountCode, "account.code"), accountCode);
}

// The tax control accounts are named after the Korvane file's tax scheme.
std::string TaxControlPrefix(App& app) {
    static constexpr std::array<const char*, 3> kPrefixes = {"GST", "TAX", "VAT"};
    for (const char* prefix : kPrefixes)
        if (KorvaneHasAccount(app, std::string(prefix) + "PAID"))
            return prefix;
    app.Log("Unknown tax control accounts for locale " + app.KVLocale);
    return kPrefixes.front();
}

} // namespace

bool App::ProcessChartofAccounts(StatusLabel& status) {
    auto chacc = ledger::TableOrLog(*this, "chacc", "the conversion stops");
    if (!chacc)
        return false;
    GetKorvaneSettings();
    const ledger::AccountFields fields(*chacc);
    ShowStatus(status, "Processing: Chart of Accounts");

    auto chart = makeFile(ledger::kChartFileName, ledger::kChartFileHeader);
    if (!chart)
        return false;
    const std::string checkCode = ledger::WriteChartOfAccounts(*this, *chacc, fields, *chart);
    chart->Close();

    ShowStatus(status, "Processing: Historic Balances");
    const int lastHistoryYear = ledger::LastHistoryYear(ledger::FieldNames(*chacc));
    auto journal = makeFile(ledger::kJournalFileName, ledger::kJournalFileHeader);
    if (!journal)
        return false;
    const std::vector<ledger::HistoryPeriod> periods =
        ledger::HistoryPeriods(MYOBEndDate.value(), lastHistoryYear);
    LastValidDate = ledger::LastValidDate(services.clock->Now(), periods.back().date);
    const std::string lastPeriodWithLines =
        ledger::WriteHistoricJournal(*this, *chacc, *fields.postable, periods, *journal);
    journal->Close();
    CurrPerEndDateStr = lastPeriodWithLines;

    if (!MakeKVFile(ledger::KorvaneFileDate(*MYOBEndDate), ShortDateText(*LastValidDate)))
        return false;
    KorvaneImport(ledger::kChartFileName, ":/Account", ":/Account");
    if (!KorvaneHasAccount(*this, checkCode)) {
        Log("Chart of accounts import appears to have failed");
        return false;
    }
    const std::string prefix = TaxControlPrefix(*this);
    GSTPaidAcct = prefix + "PAID";
    GSTRecAcct = prefix + "REC";

    KorvaneImport(ledger::kJournalFileName, JnlXfer(), "JnlXfer");
    deleteFile(ledger::kChartFileName);
    deleteFile(ledger::kJournalFileName);
    return true;
}

} // namespace kv
