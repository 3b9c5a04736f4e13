#pragma once
// The step tests' bench: a temp folder holding the MYOB file written from a
// company description, an application object with services that answer at
// once, and a Korvane simulated in memory.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/App.h"
#include "tests/convert/support/ImportRows.h"
#include "tests/convert/support/RecordingStatus.h"
#include "tests/convert/support/SimulatedKorvane.h"
#include "tests/support/FakeServices.h"
#include "tests/support/TempFolder.h"
#include "tests/support/company/Company.h"

namespace kv::test {

class StepTest : public ::testing::Test {
  protected:
    StepTest();

    // Writes the company's MYOB file, "Company.myo", into the folder and opens
    // it for the run, with the financial year ending on yearEnd.
    void Open(const Company& company, const Date& yearEnd = Date(2011, 6, 30));
    // The run's first two steps, as the run calls them; every later step
    // starts from what they leave.
    bool RunLedgerSteps();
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
