// The chart step: chart of accounts and historic balances, in the order that
// lets Korvane import the chart only once both files are written and the
// Korvane file exists.

#include "app/App.h"
#include "bridge/AppBridge.h"
#include "bridge/MapLoaders.h"
#include "convert/StepStatus.h"
#include "convert/StepTables.h"
#include "convert/ledger/ChartOfAccounts.h"
#include "convert/ledger/HistoricJournal.h"
#include "convert/ledger/HistoryPeriods.h"
#include "convert/ledger/KorvaneChecks.h"
#include "platform/DateText.h"
#include "reader/MYOBTable.h"

namespace kv {

bool App::ProcessChartofAccounts(StatusLabel& status) {
    auto chacc = TableOrLog(*this, "chacc", "the conversion stops");
    if (!chacc)
        return false;
    GetKorvaneSettings();
    const ledger::AccountFields fields(*chacc);
    ShowStatus(status, "Processing: Chart of Accounts");

    auto chart = makeFile(ledger::kChartFileName, ledger::kChartFileHeader);
    if (!chart)
        return false;
    ProcessCurrencies();
    ProcessTaxTable();
    ledger::ChartIndexes indexes =
        ledger::WriteChartOfAccounts(*this, *chacc, fields, TaxIDX, TaxCodeExempt, *chart);
    chart->Close();
    AccountIDX = std::move(indexes.AccountIDX);
    BankIDX = std::move(indexes.BankIDX);
    SalesAccts = std::move(indexes.SalesAccts);
    COGSAccts = std::move(indexes.COGSAccts);
    ARAccountCode = indexes.ARAccountCode;
    APAccountCode = indexes.APAccountCode;
    StockAccountCode = indexes.StockAccountCode;

    ShowStatus(status, "Processing: Historic Balances");
    const int lastHistoryYear = ledger::LastHistoryYear(FieldNames(*chacc));
    auto journal = makeFile(ledger::kJournalFileName, ledger::kJournalFileHeader);
    if (!journal)
        return false;
    const std::vector<ledger::HistoryPeriod> periods =
        ledger::HistoryPeriods(MYOBEndDate.value(), lastHistoryYear);
    LastValidDate = ledger::LastValidDate(RunNow(), periods.back().date);
    const ledger::JournalSummary written =
        ledger::WriteHistoricJournal(*chacc, *fields.postable, AccountIDX, periods, *journal);
    journal->Close();
    CurrPerEndDateStr = written.lastPeriodDateText;

    if (!MakeKVFile(ledger::KorvaneFileDate(*MYOBEndDate), ShortDateText(*LastValidDate)))
        return false;
    KorvaneApplication& korvane = BridgeOf(*this);
    // A file already open may hold this MYOB file's history from an earlier
    // run: importing again would book every balance twice.
    if (UseOpenKVFile && ledger::KorvaneHoldsJournal(korvane, written.firstDescription)) {
        Log("This Korvane file already holds the balances of this MYOB file: nothing was "
            "imported");
        deleteFile(*chart);
        deleteFile(*journal);
        return false;
    }
    // Every later import posts onto the chart's accounts: without this run's
    // chart they would land on whatever accounts the file already holds under
    // the same codes, another company's among them. Answered, not thrown (a
    // throw removes the files), so both files stay as for a missing check account.
    if (!KorvaneImport(*chart, AccountMap())) {
        Log("Run stopped: the chart of accounts was not imported, so nothing was posted (no "
            "history, cards, items, bank items, invoices, orders or adjustments)");
        ShowStatus(status, "Stopped: the chart of accounts was not imported, so nothing was "
                           "posted (see the Error Log)");
        return false;
    }
    if (!ledger::KorvaneHasAccount(korvane, indexes.checkCode)) {
        Log("Chart of accounts import appears to have failed");
        return false;
    }
    const std::string prefix = ledger::TaxControlPrefix(korvane, *this, KVLocale);
    GSTPaidAcct = prefix + "PAID";
    GSTRecAcct = prefix + "REC";

    KorvaneImport(*journal, JnlXfer());
    deleteFile(*chart);
    deleteFile(*journal);
    return true;
}

} // namespace kv
