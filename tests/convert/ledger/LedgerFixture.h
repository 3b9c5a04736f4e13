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

namespace kv::test {

class TestServices : public MessageBoxes,
                     public Beeper,
                     public OpenDialog,
                     public Clock,
                     public Pauser {
  public:
    void Show(const std::string& text) override { messages.push_back(text); }
    void Beep() override {}
    std::optional<std::string> ChooseFile(const std::string&, const std::string&,
                                          const std::vector<FileType>&) override {
        return std::nullopt;
    }
    Date Now() override { return now; }
    void Pause(int) override {}
    Services AsServices() { return Services{this, this, this, this, this}; }

    std::vector<std::string> messages;
    Date now{2024, 3, 15, 10, 30, 0};
};

class RecordingStatus : public StatusLabel {
  public:
    void SetText(const std::string& text) override { texts.push_back(text); }
    void Repaint() override {}
    std::vector<std::string> texts;
};

// A fresh folder for one test, removed afterwards.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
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
    TestServices services;
    std::shared_ptr<SimulatedKorvane> korvane;
    App app;
    RecordingStatus status;
};

} // namespace kv::test
