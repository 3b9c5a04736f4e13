#include "inspector/view/TableExport.h"

#include <fstream>
#include <system_error>
#include <unistd.h>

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

std::string ExportTemporaryName() {
    return ".kv-export-" + std::to_string(getpid()) + ".part";
}

void WriteTableExport(MYOBTable& table, std::ostream& out) {
    out << HeadingLine(table) << '\n';
    table.rewind(false);
    std::int64_t lastWritten = 1;
    while (table.ReadRecord(true, -1)) {
        if (table.RecordID <= lastWritten)
            continue;
        out << RecordLine(table) << '\n';
        lastWritten = table.RecordID;
    }
}

ExportResult ExportTable(MYOBTable& table, const std::filesystem::path& folder) {
    ExportResult result{false, ExportFileName(table.TableName)};
    if (folder.empty())
        return result;
    std::filesystem::path target = folder / result.fileName;
    std::filesystem::path temporary = folder / ExportTemporaryName();
    std::error_code ignored;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out)
            return result;
        WriteTableExport(table, out);
        out.close();
        if (!out) {
            std::filesystem::remove(temporary, ignored);
            return result;
        }
    }
    std::error_code renamed;
    std::filesystem::rename(temporary, target, renamed);
    if (renamed) {
        std::filesystem::remove(temporary, ignored);
        return result;
    }
    result.written = true;
    return result;
}

std::string ExportFailureText(const std::string& fileName) {
    return "Could not create file: " + fileName;
}

} // namespace kv::inspector
