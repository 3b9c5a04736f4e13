#pragma once
// Steps run against the Korvane stand-in: the MYOB file in a temp folder, the
// Korvane document made beside it, read back with SQL as any tool would.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MyobWriter.h"
#include "StandinProcess.h"
#include "app/App.h"
#include "tests/convert/support/RecordingStatus.h"
#include "tests/support/FakeServices.h"
#include "tests/support/TempFolder.h"

struct sqlite3;

namespace kv::test {

// The Korvane document, opened read-only.
class KorvaneDocument {
  public:
    explicit KorvaneDocument(const std::filesystem::path& path);
    ~KorvaneDocument();
    KorvaneDocument(const KorvaneDocument&) = delete;
    KorvaneDocument& operator=(const KorvaneDocument&) = delete;

    // The rows of a query as texts.
    std::vector<std::vector<std::string>> Query(const std::string& sql);
    // The number of rows of a table.
    int Count(const std::string& table);

  private:
    sqlite3* db_ = nullptr;
};

// The options of a stand-in that refuses every import with the map.
StandinOptions RefusingImportsWith(const std::string& mapName);

// A card as the card step hands it to Korvane: code, name, and whether it is a
// customer and a supplier ("2") or not ("0").
struct CardToImport {
    std::string code, name, customerType, supplierType;
};

class StandinStepTest : public ::testing::Test {
  protected:
    explicit StandinStepTest(const StandinOptions& options = {});

    // Writes the MYOB file into the folder and opens it for the run, with the
    // financial year ending on yearEnd.
    void Open(const myobw::FileSpec& spec, const std::string& fileName,
              const Date& yearEnd = Date(2011, 6, 30));
    // The sample company, "Sample Company.myo".
    void OpenSample();
    // The run's first two steps, as the run calls them.
    bool RunLedgerSteps();
    // The lines of the run log.
    std::vector<std::string> LogLines() const;
    // Imports the cards into Korvane through a KVCards file written by hand,
    // as the card step leaves them for the later steps.
    void ImportCards(const std::vector<CardToImport>& cards);
    // The Korvane document open in the stand-in (the run makes it beside the MYOB file).
    std::filesystem::path DocumentPath();

    TempFolder folder;
    StandinProcess standin;
    FakeServices services;
    App app;
    RecordingStatus status;
};

} // namespace kv::test
