#pragma once
// The application object: the run's shared state and the conversion steps.
// Each step is an operation of App; its body lives with its subsystem
// (bridge/, app/, convert/...). Plain C++: the windows sit on top of it.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ImportFile.h"
#include "app/RunStep.h"
#include "app/StatusLabel.h"
#include "bridge/ImportMap.h"
#include "bridge/RunDocument.h"
#include "platform/Date.h"
#include "platform/OrderedDict.h"
#include "platform/Services.h"

namespace kv {

class MYOBFile;
class KorvaneApplication;
class ImportFileFolder;

class App : public RunLog {
  public:
    explicit App(Services services);
    ~App() override;
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // --- start-up and menus -------------------------------------------------
    // Opens the MYOB file through the open dialog and makes the bridge object.
    // Answers false when no file was opened (the program then quits).
    bool Event_Open();

    // --- run log and import files --------------------------------------------
    void Log(const std::string& line) override;
    void Append(const std::string& text) override;
    // Creates baseName + ".txt", new, in the run's import folder and writes the
    // header, when not empty, with its commas as tabs. When the file cannot be
    // made: a run-log line with the system's reason, the message box "Could not
    // create file: <name>", a failed import in RunImports and no file
    // (nullptr); the caller then ends its step without importing. Without an
    // open MYOB file: NoMYOBFileError (app/MYOBFilePath.h).
    std::unique_ptr<ImportFile> makeFile(const std::string& baseName, const std::string& header);
    // Removes the import file once imported; a missing file is no error.
    void deleteFile(const ImportFile& file);
    // The run's import folder, made beside the MYOB file on first use; nothing,
    // with a run-log line saying why, when it cannot be made there.
    ImportFileFolder* ImportFolder();
    // The run's import folder goes with its files; when a step ended early and
    // left its files, it stays and the run log names it.
    void EndImportFiles();

    // --- the run ----------------------------------------------------------------
    // Empties the run log, reads the clock for RunNow and runs the steps of
    // runSteps in order, each announced in the label first. A step that answers
    // false, or fails with an error it did not handle (logged with the step's
    // name), ends the run; so does a RunStop, its line logged and its text left
    // in the label. After the last step the label shows "Finished", or how many
    // imports failed when any did, and the beep sounds; a run without a failed
    // import sets FinishedCleanly.
    void ProcessAll(StatusLabel& status);
    // The steps ProcessAll runs: ConversionSteps() unless a test replaces them.
    std::vector<RunStep> runSteps;
    // The moment the run began: the clock is read once a run, so that every step
    // dates with the same day even when the run passes midnight. A step run on
    // its own reads it at its first asking.
    const Date& RunNow();

    // --- bridge ------------------------------------------------------------------
    // Imports the import file, or the one-line text, through the map and answers
    // whether Korvane accepted it. False, with a run-log line, when the file is
    // missing, the map file cannot be written, or the request fails or Korvane
    // refuses the import (then Korvane's import error log follows in the log).
    // Each call counts in RunImports.
    // Before and after each import: RunStop when Korvane's open document is not
    // the run's (KVDocument), once the run has one.
    bool KorvaneImport(const ImportFile& file, const ImportMap& map);
    bool KorvaneImport(const OneLineText& text, const ImportMap& map);
    // Makes the run's Korvane file beside the MYOB file, or takes the one open
    // in Korvane, and keeps it in KVDocument. RunStop when anything but the file
    // this run made is at the new file's path, or when no file is open to use.
    bool MakeKVFile(const Date& date, const std::string& dateText);
    void GetKorvaneSettings();

    // --- ledger set-up -----------------------------------------------------------
    bool MakeTestFileForTaxCodes();
    void ProcessCurrencies();
    void ProcessTaxTable();
    bool ProcessChartofAccounts(StatusLabel& status);

    // --- cards and items ---------------------------------------------------------
    void ProcessCardFile();
    void ProcessItemsFile();

    // --- transactions ------------------------------------------------------------
    void ProcessUnpresented();
    void ProcessInvoices();
    // Adds the amount (a deposit "CR" negated) to the total of its month end,
    // account and kind in AdjDatesIDX.
    void AdjustmentLog(const Date& date, const std::string& accountCode, double amount,
                       const std::string& kind);
    void ProcessOrders();
    void AdjustmentsOutput();
    void Junk();
    void ProcessOldInvoices();

    // --- the run's shared state --------------------------------------------------
    // Each line: what it holds (key -> value for an index), the step that fills
    // it, the steps that read it. A step fills its indexes afresh on every run.
    Services services;
    // The opened MYOB data file; set by Event_Open; read by every step and the inspector.
    std::shared_ptr<MYOBFile> TheMYOBFile;
    // The bridge to Korvane; set by Event_Open; reached through BridgeOf by every step.
    std::shared_ptr<KorvaneApplication> kv;
    // The run log; emptied by ProcessAll, appended by Log (reader, bridge, steps),
    // shown by the settings window after the run.
    std::string LogTxt;

    // Set by the settings window, read by the steps named:
    // Last day of the financial year's last month; read by the chart step.
    std::optional<Date> MYOBEndDate;
    // Import into the Korvane file already open; read by MakeKVFile and the chart step.
    bool UseOpenKVFile = false;
    // Whether a run of this window session reached "Finished" with no failed
    // import; set by ProcessAll and never cleared, so a later run that stops
    // does not undo it; read when the program ends, for its exit status.
    bool FinishedCleanly = false;
    // Cut-off date text for unpresented items, empty for none; read by the unpresented step.
    std::string UnpresDate;

    // The imports of the run: those tried, and those of them Korvane refused or
    // whose file could not be made, written or sent; emptied by ProcessAll,
    // counted by makeFile and KorvaneImport, read by ProcessAll at the end.
    struct ImportCount {
        int tried = 0;
        int failed = 0;
    };
    ImportCount RunImports;
    // Counts one import in RunImports and answers whether it was taken.
    bool CountImport(bool taken);

    // The Korvane document this run imports into; set by MakeKVFile (the
    // tax-code step), dropped at the start of every run; read by KorvaneImport.
    std::optional<RunDocument> KVDocument;

    // Tax code of the Korvane file for taxed amounts; set by the tax-code step
    // (MakeTestFileForTaxCodes); read by ProcessTaxTable and the invoice step.
    std::string TaxCodeStd;
    // Tax code for untaxed amounts; set by the tax-code step; read by
    // ProcessTaxTable, the chart, unpresented and invoice steps.
    std::string TaxCodeExempt;

    // First character of Korvane's locale; set by GetKorvaneSettings (chart
    // step); read by the chart step for its tax control accounts line.
    std::string KVLocale;
    // txcod record ID, and "0" for none -> TaxCodeStd or TaxCodeExempt (by the
    // rate); filled by ProcessTaxTable (chart step); read by the chart step.
    TextDict TaxIDX;
    // curcy Record_ID -> "Code@Exchange_Rate@Link_AR@Link_AP" (the links are chacc
    // record IDs, "0" for none); filled by ProcessCurrencies (chart step); read
    // by the card and invoice steps.
    TextDict CurrencyIDX;
    // chacc record ID of every account -> its account code (class digit +
    // number, "11200"; an exchange account gets its owner's); filled by the
    // chart step; read by the item, unpresented, invoice and order steps.
    TextDict AccountIDX;
    // chacc record ID of every bank account written to the chart -> "0" (only the
    // key counts); filled by the chart step; read by the item step.
    TextDict BankIDX;
    // chacc record ID of each detail income account (class digit 4) written ->
    // account code; the first is the default income account; filled by the
    // chart step; read by the item and order steps.
    TextDict SalesAccts;
    // The same for cost of sales (class digit 5), the first being the default
    // cost account; filled by the chart step; read by the item and order steps.
    TextDict COGSAccts;
    // Account code of the first receivables (sub-type 2) and payables (sub-type 7)
    // detail account written (a header of that type only when there is none),
    // empty when none; set by the chart step; read by the invoice step.
    std::string ARAccountCode;
    std::string APAccountCode;
    // Account code of the first detail stock account (sub-type 5) written, empty
    // when none; set by the chart step; read by the item step.
    std::string StockAccountCode;
    // Short date of the last history period with a journal line (the opening
    // period's when none); set by the chart step; read by the item step.
    std::string CurrPerEndDateStr;
    // The last date converted: the chart step's now, or the month end after the
    // history when later; set by the chart step; read by the unpresented and
    // invoice steps, which date later transactions with it.
    std::optional<Date> LastValidDate;
    // Tax paid and tax received control accounts of the Korvane file ("GSTPAID",
    // "GSTREC", or with TAX or VAT); set by the chart step once its import is
    // checked; read by the adjustments step.
    std::string GSTPaidAcct;
    std::string GSTRecAcct;

    // card record ID -> card code (three characters of the name and a counter
    // of three digits, more past "999"; unique, case ignored); filled by the
    // card step; read by the invoice step.
    TextDict CardIDX;
    // record ID of each supplier card -> card code; filled by the card step;
    // read by the item step.
    TextDict SupplierIDX;
    // item record ID -> product code; filled by the item step; read by the order step.
    TextDict ProdIDX;

    // inv record ID of a quote or order -> its DocumentPrefix (the six leading
    // cells of its rows); filled by the invoice step; read by the order step.
    TextDict OrdersIDX;
    // inv record ID of a closed invoice -> its DocumentPrefix; filled by the
    // invoice step; read only by ProcessOldInvoices, which the run does not call.
    TextDict InvIDX;
    // "short date of the month end@account code@kind" -> running total (kind "C"
    // for bank items, else the document type); none until the run's first
    // AdjustmentLog call (the unpresented and invoice steps), dropped at the start
    // of every run so a second run does not count twice; read by the adjustments step.
    std::optional<OrderedDict<double>> AdjDatesIDX;

    // Version data.
    static constexpr const char* kShortVersion = "1.2.4";
    static constexpr const char* kPackageInfo = "Convert AccountEdge and MYOB files to Korvane";

  private:
    std::unique_ptr<ImportFileFolder> importFolder_;
    std::optional<Date> runNow_;
};

// Ends the run's import files (App::EndImportFiles) however the run ends.
class ImportFilesOfTheRun {
  public:
    explicit ImportFilesOfTheRun(App& app) : app_(app) {}
    ~ImportFilesOfTheRun();
    ImportFilesOfTheRun(const ImportFilesOfTheRun&) = delete;
    ImportFilesOfTheRun& operator=(const ImportFilesOfTheRun&) = delete;

  private:
    App& app_;
};

// The application object registered at start-up (the program has exactly one).
App& TheApp();
void RegisterApp(App* app);

} // namespace kv
