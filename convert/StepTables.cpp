#include "convert/StepTables.h"

#include "app/App.h"
#include "app/MYOBFilePath.h"
#include "platform/Text.h"
#include "reader/MYOBFile.h"
#include "reader/ReaderErrors.h"

namespace kv {

std::shared_ptr<MYOBTable> TableOrLog(App& app, const std::string& tableName,
                                      const std::string& consequence) {
    MYOBFilePathOf(app); // a run without a MYOB file ends here
    try {
        return app.TheMYOBFile->GetTable(tableName);
    } catch (const MissingTableError&) {
        app.Log("The MYOB file has no " + tableName + " table: " + consequence);
        return nullptr;
    }
}

std::string RecordIdText(const MYOBTable& table) {
    return table.Fields.empty() ? std::string() : table.Fields.front()->FieldValue();
}

bool IsEmptyReference(std::string_view reference) {
    // Record IDs start at 1; a negative number would make a read take the next
    // record of the list instead.
    return IntegerValue(reference) <= 0;
}

bool ReadReferencedRecord(MYOBTable& table, const std::string& reference) {
    return !IsEmptyReference(reference) && table.ReadRecord(true, IntegerValue(reference));
}

std::vector<std::string> FieldNames(const MYOBTable& table) {
    std::vector<std::string> names;
    for (std::int64_t i = 0; i <= table.NumFields; ++i)
        names.push_back(table.GetNthFieldName(i));
    return names;
}

} // namespace kv
