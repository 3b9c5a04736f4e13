/*
 * Finds the MYOB tables and record IDs that the ledger steps need.
 */
#include "convert/ledger/LedgerTables.h"

#include "app/App.h"
#include "reader/MYOBFile.h"
#include "reader/ReaderErrors.h"

namespace kv::ledger {

std::shared_ptr<MYOBTable> TableOrLog(App& app, const std::string& tableName,
                                      const std::string& consequence) {
    try {
        // Only a missing table is turned into a log line; other errors propagate.
        return app.TheMYOBFile->GetTable(tableName);
    } catch (const MissingTableError&) {
        app.Log("The MYOB file has no " + tableName + " table: " + consequence);
        return nullptr;
    }
}

std::string RecordIdText(const MYOBTable& table) {
    // The first field is taken as the record ID. A table with no fields gives empty text.
    return table.Fields.empty() ? std::string() : table.Fields.front()->FieldValue();
}

} // namespace kv::ledger
