#include "tests/convert/support/StandinStepTest.h"

#include <sqlite3.h>

#include "SampleCompany.h"
#include "bridge/KorvaneApplication.h"
#include "bridge/MapLoaders.h"

namespace kv::test {

KorvaneDocument::KorvaneDocument(const std::filesystem::path& path) {
    // sqlite3_open_v2 usually sets db_ even when opening fails, so errmsg can describe the failure
    // and the destructor still closes the handle.
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        ADD_FAILURE() << "cannot open " << path << ": " << sqlite3_errmsg(db_);
}

KorvaneDocument::~KorvaneDocument() {
    sqlite3_close(db_);
}

std::vector<std::vector<std::string>> KorvaneDocument::Query(const std::string& sql) {
    std::vector<std::vector<std::string>> rows;
    sqlite3_stmt* statement = nullptr;
    // A length of -1 makes SQLite read the SQL up to its terminator.
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
        return rows;
    }
    // Stepping stops at the first result that is not a row. An error partway through therefore
    // returns the rows read so far without a failure.
    while (sqlite3_step(statement) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
            const unsigned char* text = sqlite3_column_text(statement, i);
            // NULL cells become empty text, so NULL and an empty string read the same.
            row.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
        }
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(statement);
    return rows;
}

int KorvaneDocument::Count(const std::string& table) {
    // The table name goes into the SQL as given, unquoted. A result of -1 means the query returned
    // no row.
    const auto rows = Query("SELECT COUNT(*) FROM " + table);
    return rows.empty() ? -1 : std::stoi(rows.front().at(0));
}

StandinOptions RefusingImportsWith(const std::string& mapName) {
    StandinOptions options;
    options.failingMaps = {mapName};
    return options;
}

StandinStepTest::StandinStepTest(const StandinOptions& options) : standin(options) {
    Connect(standin.Transport());
}

void StandinStepTest::OpenSample() {
    Open(sample::SampleCompany(), "Sample Company.myo");
}

void StandinStepTest::ImportCards(const std::vector<CardToImport>& cards) {
    auto file = app.makeFile("KVCards", "Code,Name,custType,Supptype");
    ASSERT_TRUE(file);
    for (const CardToImport& card : cards) {
        std::vector<std::string> row = {card.code, card.name, card.customerType, card.supplierType};
        row.resize(37); // two addresses of 15 cells, notes, currency, the empty last cell
        file->WriteRow(row);
    }
    file->Close();
    // The file is deleted only after a successful import, because the ASSERT returns early on
    // failure and shows the log.
    ASSERT_TRUE(app.KorvaneImport(*file, cardXfer())) << app.LogTxt;
    app.deleteFile(*file);
}

std::filesystem::path StandinStepTest::DocumentPath() {
    return app.kv->Evaluate("PlatformDocumentPath", true);
}

} // namespace kv::test
