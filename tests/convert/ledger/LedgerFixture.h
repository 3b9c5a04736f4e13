#pragma once
// The ledger steps' test bench: a temp folder holding the MYOB file, an
// application object with services that answer at once, and a Korvane.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LedgerCompany.h"
#include "SimulatedKorvane.h"
#include "app/App.h"
#include "app/StatusLabel.h"
#include "platform/Services.h"
#include "tests/support/FakeServices.h"
#include "tests/support/TempFolder.h"

namespace kv::test {

class RecordingStatus : public StatusLabel {
  public:
    void SetText(const std::string& text) override { texts.push_back(text); }
    void Repaint() override {}
    std::vector<std::string> texts;
};

class LedgerTest : public ::testing::Test {
  protected:
    LedgerTest();

    // Writes the company's MYOB file into the folder and opens it for the run.
    void Open(const Company& company, const Date& yearEnd = Date(2011, 6, 30));
    // The lines of the run log.
    std::vector<std::string> LogLines() const;
    std::filesystem::path FileBeside(const std::string& name) const { return folder.Path() / name; }

    TempFolder folder;
    FakeServices services;
    std::shared_ptr<SimulatedKorvane> korvane;
    App app;
    RecordingStatus status;
};

} // namespace kv::test
