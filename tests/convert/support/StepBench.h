#pragma once
// What every step test stands on, whichever Korvane answers: a temp folder for
// the MYOB file and the files the run writes beside it, services that answer at
// once, the application object and the status the steps report to.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MyobWriter.h"
#include "app/App.h"
#include "platform/AppleEvent.h"
#include "tests/convert/support/RecordingStatus.h"
#include "tests/support/FakeServices.h"
#include "tests/support/TempFolder.h"
#include "tests/support/company/Company.h"

namespace kv::test {

class StepBench : public ::testing::Test {
  protected:
    StepBench();

    // The run talks to Korvane through the transport.
    void Connect(std::shared_ptr<RequestTransport> transport);
    // Writes the MYOB file into the folder and opens it for the run, with the
    // financial year ending on yearEnd.
    void Open(const myobw::FileSpec& spec, const std::string& fileName,
              const Date& yearEnd = Date(2011, 6, 30));
    // The company's MYOB file, "Company.myo".
    void Open(const Company& company, const Date& yearEnd = Date(2011, 6, 30));
    // The run's first two steps, as the run calls them; every later step
    // starts from what they leave.
    bool RunLedgerSteps();
    // The lines of the run log.
    std::vector<std::string> LogLines() const;
    std::filesystem::path FileBeside(const std::string& name) const { return folder.Path() / name; }
    // A file in the run's import folder (made beside the MYOB file on first use).
    std::filesystem::path InRunFolder(const std::string& name);

    TempFolder folder;
    FakeServices services;
    App app;
    RecordingStatus status;
};

} // namespace kv::test
