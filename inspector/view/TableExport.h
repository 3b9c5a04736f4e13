#pragma once
// The table export file: the table on show written beside the MYOB file as
// "<table name>.txt", a heading line of field names, then one line per record
// (its data position in hexadecimal, then its field values), tab-separated.

#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>

namespace kv {
class MYOBTable;
}

namespace kv::inspector {

// The table name + ".txt", every "/" and "\" made "_": a name read from the
// file never points outside the folder.
std::string ExportFileName(std::string_view tableName);

// Writes the heading and the record lines. Reads the table's record list from
// its first record to its end and leaves the cursor there. A record is written
// only when its ID is above every ID written before it (and above 1).
void WriteTableExport(MYOBTable& table, std::ostream& out);

struct ExportResult {
    bool written = false;
    std::string fileName; // the export file's name, for the alert
    std::string problem;  // why it was not written, when known
};

// Writes the export into folder under a temporary name, made new (0600),
// then gives the file the export's name, replacing only an earlier export of
// the user's: never through a link, never another user's file, never in a
// folder another user owns. On any failure the temporary file is removed, an
// earlier export stays as it was and the table's cursor has not moved when the
// file could not be created.
ExportResult ExportTable(MYOBTable& table, const std::filesystem::path& folder);

// "Could not create file: chacc.txt", with the reason when there is one.
std::string ExportFailureText(const ExportResult& result);

} // namespace kv::inspector
