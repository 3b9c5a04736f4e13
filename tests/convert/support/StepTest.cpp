#include "tests/convert/support/StepTest.h"

#include "bridge/KorvaneApplication.h"
#include "platform/DateText.h"
#include "reader/MYOBFile.h"
#include "tests/convert/support/LogLines.h"

namespace kv::test {

StepTest::StepTest()
    : korvane(std::make_shared<SimulatedKorvane>(folder.Path() / "Korvane Custom Plug-Ins")),
      app(services.AsServices()) {
    SetDateLocale({DateOrder::DayMonthYear, '/'});
    app.kv = std::make_shared<KorvaneApplication>(korvane, services);
}

void StepTest::Open(const Company& company, const Date& yearEnd) {
    const std::filesystem::path path = folder.Path() / "Company.myo";
    myobw::WriteFile(CompanyFile(company), path);
    app.TheMYOBFile = MYOBFile::OpenPath(path.string(), app.services, app);
    ASSERT_TRUE(app.TheMYOBFile && app.TheMYOBFile->IsOpen());
    app.MYOBEndDate = yearEnd;
}

bool StepTest::RunLedgerSteps() {
    return app.MakeTestFileForTaxCodes() && app.ProcessChartofAccounts(status);
}

std::vector<std::string> StepTest::LogLines() const {
    return LogLinesOf(app.LogTxt);
}

} // namespace kv::test
