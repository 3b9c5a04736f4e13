// Reads any text as an import map, as the stand-in reads a map file from the
// Import Maps folder. A text is either refused with a MapError or gives a map
// the importer can trust: a record kind, 1 or more cells a row (at least no
// more than at most), each field of the kind mapped once and never the one
// the import works out itself, and every column (and every condition's
// column) a position within a row's cells or a name where the data has a
// header. Anything else aborts, so the fuzzer keeps the input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "korvane_standin/ImportMap.h"

namespace {

using kv::standin::ColumnRef;
using kv::standin::FieldColumn;
using kv::standin::ImportMap;

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "import_map_fuzzer: %s\n", what.c_str());
    std::abort();
}

void CheckColumn(const ImportMap& map, const ColumnRef& column) {
    if (column.position == 0 && (column.header.empty() || !map.hasHeader))
        Fail("a column named \"" + column.header + "\" without a header line to find it in");
    if (column.position > map.maxCells)
        Fail("column " + std::to_string(column.position) + " lies past the row's cells");
}

void CheckMap(const ImportMap& map) {
    if (map.kind == nullptr)
        Fail("a map without a record kind");
    if (map.minCells == 0 || map.minCells > map.maxCells)
        Fail("rows of " + std::to_string(map.minCells) + " to " + std::to_string(map.maxCells) +
             " cells");
    std::set<std::size_t> fields;
    for (const FieldColumn& mapped : map.columns) {
        if (mapped.field >= map.kind->fields.size())
            Fail("a field the kind does not have");
        if (map.kind->fields[mapped.field].rule == kv::standin::FieldRule::LineValue)
            Fail("a map fills " + map.kind->fields[mapped.field].name);
        if (!fields.insert(mapped.field).second)
            Fail("field " + map.kind->fields[mapped.field].name + " mapped twice");
        CheckColumn(map, mapped.column);
        if (mapped.conditional)
            CheckColumn(map, mapped.whenColumn);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ImportMap map;
    try {
        map = kv::standin::ParseImportMap(
            std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const kv::standin::MapError&) {
        return 0;
    }
    CheckMap(map);
    return 0;
}
