#pragma once
// Steps run against the Korvane stand-in: the MYOB file in a temp folder, the
// Korvane document made beside it, read back with SQL as any tool would.

#include <filesystem>
#include <string>
#include <vector>

#include "StandinProcess.h"
#include "tests/convert/support/StepBench.h"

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

class StandinStepTest : public StepBench {
  protected:
    explicit StandinStepTest(const StandinOptions& options = {});

    // The sample company, "Sample Company.myo".
    void OpenSample();
    // Imports the cards into Korvane through a KVCards file written by hand,
    // as the card step leaves them for the later steps.
    void ImportCards(const std::vector<CardToImport>& cards);
    // The Korvane document open in the stand-in (the run makes it beside the MYOB file).
    std::filesystem::path DocumentPath();

    StandinProcess standin;
};

} // namespace kv::test
