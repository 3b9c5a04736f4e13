/*
 * Sets up what every step test needs: the application built on fake services, day/month/year dates
 * with slashes, and a MYOB file written into the temp folder and opened. Connect must run before a
 * step talks to Korvane, because it makes the application's Korvane object from the transport.
 */
#include "tests/convert/support/StepBench.h"

#include "app/ImportFileFolder.h"
#include "bridge/KorvaneApplication.h"
#include "platform/DateText.h"
#include "reader/MYOBFile.h"
#include "tests/convert/support/LogLines.h"

namespace kv::test {

StepBench::StepBench() : app(services.AsServices()) {
    // Tests compare date texts such as 31/03/2021, so the date form is fixed here; a test may
    // change it with SetDateLocale.
    SetDateLocale({DateOrder::DayMonthYear, '/'});
}

void StepBench::Connect(std::shared_ptr<RequestTransport> transport) {
    app.kv = std::make_shared<KorvaneApplication>(std::move(transport), services);
}

void StepBench::Open(const myobw::FileSpec& spec, const std::string& fileName,
                     const Date& yearEnd) {
    const std::filesystem::path myobFile = folder.Path() / fileName;
    myobw::WriteFile(spec, myobFile);
    app.TheMYOBFile = MYOBFile::OpenPath(myobFile.string(), app.services, app);
    // If the file fails to open, the ASSERT returns before MYOBEndDate is set.
    ASSERT_TRUE(app.TheMYOBFile && app.TheMYOBFile->IsOpen());
    app.MYOBEndDate = yearEnd;
}

void StepBench::Open(const Company& company, const Date& yearEnd) {
    Open(CompanyFile(company), "Company.myo", yearEnd);
}

bool StepBench::RunLedgerSteps() {
    // The && skips the chart step when making the tax-code test file fails.
    return app.MakeTestFileForTaxCodes() && app.ProcessChartofAccounts(status);
}

std::filesystem::path StepBench::InRunFolder(const std::string& name) {
    ImportFileFolder* runFolder = app.ImportFolder();
    EXPECT_NE(runFolder, nullptr) << app.LogTxt;
    // When the run has no import folder, the test fails but still gets a path beside the MYOB
    // file.
    return runFolder ? runFolder->Path() / name : FileBeside(name);
}

std::vector<std::string> StepBench::LogLines() const {
    return LogLinesOf(app.LogTxt);
}

} // namespace kv::test
