/*
 * Writes a table as tab-separated text: a heading of field names, then one line per record read
 * through the table's own cursor. ExportTable names the file after the table, opens the chosen
 * folder through the platform helpers and streams WriteTableExport into the new file.
 * ExportFailureText turns a failed result into the alert's text.
 */
#include "inspector/view/TableExport.h"

#include "platform/SafeFiles.h"
#include "platform/Text.h"
#include "reader/MYOBTable.h"

namespace kv::inspector {

namespace {

std::string HeadingLine(const MYOBTable& table) {
    std::string line = "Offset";
    for (const auto& field : table.Fields)
        line += "\t" + field->FieldName;
    return line;
}

std::string RecordLine(const MYOBTable& table) {
    std::string line = HexText(static_cast<std::uint64_t>(table.currRecPtr));
    for (const auto& field : table.Fields)
        line += "\t" + field->FieldValue();
    return line;
}

} // namespace

std::string ExportFileName(std::string_view tableName) {
    std::string name(tableName);
    for (char& c : name)
        if (c == '/' || c == '\\')
            c = '_';
    return name + ".txt";
}

void WriteTableExport(MYOBTable& table, std::ostream& out) {
    out << HeadingLine(table) << '\n';
    table.rewind(false);
    // Starting at 1 skips records whose ID is 1 or lower and any ID not above the last one
    // written, so a record met twice is written once.
    std::int64_t lastWritten = 1;
    while (table.ReadRecord(true, -1)) {
        if (table.RecordID <= lastWritten)
            continue;
        out << RecordLine(table) << '\n';
        lastWritten = table.RecordID;
    }
}

ExportResult ExportTable(MYOBTable& table, const std::filesystem::path& folder) {
    ExportResult result{false, ExportFileName(table.TableName), {}};
    // No folder chosen: written stays false and problem stays empty, so the alert gives no reason.
    if (folder.empty())
        return result;
    FolderToWrite opened = OpenChosenFolderToWrite(folder);
    if (!opened.refusal.empty()) {
        result.problem = opened.refusal;
        return result;
    }
    // The MYOB file's data: for the user alone.
    result.problem =
        WriteFileInPlace(opened.folder.Get(), result.fileName, 0600,
                         [&table](std::ostream& out) { WriteTableExport(table, out); });
    result.written = result.problem.empty();
    return result;
}

std::string ExportFailureText(const ExportResult& result) {
    const std::string text = "Could not create file: " + result.fileName;
    return result.problem.empty() ? text : text + " (" + result.problem + ")";
}

} // namespace kv::inspector
