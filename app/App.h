#pragma once
// The application object: the run's shared state and the conversion steps.
// Each step is an operation of App; its body lives with its subsystem
// (bridge/, app/, convert/...). Plain C++: the windows sit on top of it.

#include <memory>
#include <optional>
#include <string>

#include "app/ImportFile.h"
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
    // Creates baseName + ".txt" beside the MYOB file and writes the header (commas
    // become tabs); no file (nullptr) after a message box when it cannot be made.
    std::unique_ptr<ImportFile> makeFile(const std::string& baseName, const std::string& header);
    void deleteFile(const std::string& baseName);
    // Path of baseName + ".txt" beside the MYOB file.
    std::string ImportFilePath(const std::string& baseName) const;

    // --- the run ----------------------------------------------------------------
    void ProcessAll(StatusLabel& status);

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
