/*
 * Implements the ledger test bench. Each test gets its own temp folder. The fixture builds the
 * simulated Korvane inside that folder, wires it into the App through a KorvaneApplication, writes
 * and opens a company's MYOB file, and splits the run log into lines.
 */
#include "LedgerFixture.h"

#include <unistd.h>

#include "bridge/KorvaneApplication.h"
#include "platform/DateText.h"
#include "platform/Text.h"
#include "reader/MYOBFile.h"

namespace kv::test {

TempFolder::TempFolder() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id plus suite and test name keep concurrent runs and separate tests out of each
    // other's folders; '/' is replaced because test names can contain it.
    std::string name = "kvledger-" + std::to_string(::getpid()) + "-" + test->test_suite_name() +
                       "-" + test->name();
    for (char& c : name)
        if (c == '/')
            c = '_';
    path_ = std::filesystem::temp_directory_path() / name;
    // Clears anything left from an earlier run with the same name before the folder is recreated.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

// folder is declared before korvane and services before app, so the path and services exist when
// these initialisers run.
LedgerTest::LedgerTest()
    : korvane(std::make_shared<SimulatedKorvane>(folder.Path() / "Korvane Custom Plug-Ins")),
      app(services.AsServices()) {
    SetDateLocale({DateOrder::DayMonthYear, '/'});
    app.kv = std::make_shared<KorvaneApplication>(korvane, services);
}

void LedgerTest::Open(const Company& company, const Date& yearEnd) {
    const std::filesystem::path path = folder.Path() / "Company.myo";
    myobw::WriteFile(CompanyFile(company), path);
    app.TheMYOBFile = MYOBFile::OpenPath(path.string(), app.services, app);
    // A failed open ends the test here, so MYOBEndDate is set only for an opened file.
    ASSERT_TRUE(app.TheMYOBFile && app.TheMYOBFile->IsOpen());
    app.MYOBEndDate = yearEnd;
}

std::vector<std::string> LedgerTest::LogLines() const {
    std::vector<std::string> lines = Split(app.LogTxt, "\n");
    // A log ending in "\n" splits into a final empty piece, which is dropped.
    if (!lines.empty() && lines.back().empty())
        lines.pop_back();
    return lines;
}

} // namespace kv::test
