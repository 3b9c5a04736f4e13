#include "korvane_standin/ImportMap.h"

#include "platform/Text.h"

namespace kv::standin {
namespace {

// The chart of accounts file: named columns.
constexpr std::string_view kAccountMap = R"map(record account
header yes
code = "acctCode"
name = "name"
type = "type"
tax_code = "taxcode"
pl = "PL"
accts_code = "AcctsCode"
is_header = "isheader(0/1)"
)map";

// Build components: built item, quantity, component; no header.
constexpr std::string_view kBuildMap = R"map(record build
header no
product = 1
quantity = 2
component = 3
)map";

std::string LineError(std::size_t number, const std::string& what) {
    return "map line " + std::to_string(number) + ": " + what;
}

ColumnRef ParseColumn(const std::string& text, std::size_t number) {
    ColumnRef column;
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
        column.header = text.substr(1, text.size() - 2);
        if (column.header.empty() || column.header.find('"') != std::string::npos)
            throw MapError(LineError(number, "bad column name " + text));
        return column;
    }
    if (text.empty() || text.size() > 4 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        throw MapError(LineError(number, "a column is a number or a quoted name: " + text));
    column.position = static_cast<std::size_t>(std::stoul(text));
    if (column.position == 0)
        throw MapError(LineError(number, "columns count from 1"));
    return column;
}

} // namespace

ImportMap ParseImportMap(std::string_view text) {
    ImportMap map;
    bool headerSaid = false;
    const std::vector<std::string> lines = Split(text, "\n");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::size_t number = i + 1;
        const std::string line = Trim(lines[i]);
        if (line.empty() || line.starts_with('#'))
            continue;
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) {
            const std::size_t blank = line.find(' ');
            const std::string word = line.substr(0, blank);
            const std::string value = blank == std::string::npos ? "" : Trim(line.substr(blank));
            if (EqualsCaseBlind(word, "record")) {
                if (map.kind != nullptr)
                    throw MapError(LineError(number, "a second record line"));
                map.kind = FindRecordKind(value);
                if (map.kind == nullptr)
                    throw MapError(LineError(number, "unknown record kind " + value));
            } else if (EqualsCaseBlind(word, "header") &&
                       (EqualsCaseBlind(value, "yes") || EqualsCaseBlind(value, "no"))) {
                map.hasHeader = EqualsCaseBlind(value, "yes");
                headerSaid = true;
            } else {
                throw MapError(LineError(number, "not understood: " + line));
            }
            continue;
        }
        if (map.kind == nullptr)
            throw MapError(LineError(number, "fields come after the record line"));
        const std::string fieldName = Trim(line.substr(0, equals));
        const int field = map.kind->FieldIndex(fieldName);
        if (field < 0)
            throw MapError(LineError(number, "a " + std::string(map.kind->name) + " has no field " +
                                                 fieldName));
        for (const FieldColumn& known : map.columns)
            if (known.field == static_cast<std::size_t>(field))
                throw MapError(LineError(number, "field " + fieldName + " mapped twice"));
        map.columns.push_back(
            {static_cast<std::size_t>(field), ParseColumn(Trim(line.substr(equals + 1)), number)});
    }
    if (map.kind == nullptr)
        throw MapError("the map names no record kind");
    if (!headerSaid)
        throw MapError("the map does not say whether the data has a header line");
    for (const FieldColumn& mapped : map.columns)
        if (!mapped.column.header.empty() && !map.hasHeader)
            throw MapError("a named column needs a header line");
    return map;
}

const ImportMap* BuiltInMap(std::string_view name) {
    static const ImportMap account = ParseImportMap(kAccountMap);
    static const ImportMap build = ParseImportMap(kBuildMap);
    if (EqualsCaseBlind(name, ":/Account"))
        return &account;
    if (EqualsCaseBlind(name, ":/Build"))
        return &build;
    return nullptr;
}

} // namespace kv::standin
