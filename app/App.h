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
#include "platform/Date.h"
#include "platform/OrderedDict.h"
#include "platform/Services.h"

namespace kv {

class MYOBFile;
class KorvaneApplication;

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
    // Creates baseName + ".txt" beside the MYOB file (replacing one of that name)
    // and writes the header, when not empty, with its commas as tabs. When the
    // file cannot be made: the message box "Could not create file: <name>" and no
    // file (nullptr); the caller then ends its step without importing.
    std::unique_ptr<ImportFile> makeFile(const std::string& baseName, const std::string& header);
    void deleteFile(const std::string& baseName);
    // Path of baseName + ".txt" beside the MYOB file.
    std::string ImportFilePath(const std::string& baseName) const;

    // --- the run ----------------------------------------------------------------
    // Empties the run log and runs the steps of runSteps in order, each announced
    // in the label first. A step that answers false, or fails with an error it did
    // not handle (logged with the step's name), ends the run; after the last step
    // the label shows "Finished" and the beep sounds.
    void ProcessAll(StatusLabel& status);
    // The steps ProcessAll runs: ConversionSteps() unless a test replaces them.
    std::vector<RunStep> runSteps;

    // --- bridge ------------------------------------------------------------------
    // Imports the file baseName + ".txt" (or, when fileOrText is an import text,
    // that text) through the map; problems go to the run log.
    void KorvaneImport(const std::string& fileOrText, const std::string& mapText,
                       const std::string& mapName);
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
    void AdjustmentLog(const Date& date, const std::string& accountCode, double amount,
                       const std::string& kind);
    void ProcessOrders();
    void AdjustmentsOutput();
    void Junk();
    void ProcessOldInvoices();

    // --- the run's shared state --------------------------------------------------
    Services services;
    std::shared_ptr<MYOBFile> TheMYOBFile;
    std::shared_ptr<KorvaneApplication> kv;

    TextDict CardIDX;
    TextDict AccountIDX;
    std::string ARAccountCode;
    std::string APAccountCode;
    std::string KVLocale;
    TextDict TaxIDX;
    std::optional<Date> MYOBEndDate;
    TextDict ProdIDX;
    TextDict SupplierIDX;
    TextDict COGSAccts;
    TextDict SalesAccts;
    std::string CurrPerEndDateStr;
    std::string LogTxt;
    TextDict CurrencyIDX;
    std::string TaxCodeStd;
    std::string TaxCodeExempt;
    TextDict BankIDX;
    OrderedDict<double> AdjDatesIDX;
    std::string StockAccountCode;
    TextDict OrdersIDX;
    std::string GSTPaidAcct;
    std::string GSTRecAcct;
    std::optional<Date> LastValidDate;
    bool UseOpenKVFile = false;
    std::string UnpresDate;
    TextDict InvIDX;

    // Version data.
    static constexpr const char* kShortVersion = "1.2.4";
    static constexpr const char* kPackageInfo = "Convert AccountEdge and MYOB files to Korvane";
};

// The application object registered at start-up (the program has exactly one).
App& TheApp();
void RegisterApp(App* app);

} // namespace kv
