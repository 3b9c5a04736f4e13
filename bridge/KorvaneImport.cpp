// The import routine: every conversion step hands its import file, or a one-line
// text, to Korvane here, into the run's document only; a failed import ends in
// the run log, and the step learns whether Korvane took it.

#include <filesystem>
#include <optional>
#include <system_error>

#include "app/App.h"
#include "bridge/AppBridge.h"
#include "bridge/KorvaneApplication.h"
#include "bridge/RunDocument.h"
#include "platform/Text.h"

namespace kv {

namespace {

// Writes the map file, unless the map is built in, and answers the map name
// the import request carries; nothing when the map file could not be written.
std::optional<std::string> MapForImport(RunLog& log, KorvaneApplication& bridge,
                                        const ImportMap& map) {
    if (map.IsBuiltIn())
        return map.name;
    // Written anew for every import, so Korvane always reads the program's text.
    const std::string fileName = map.name + ".impo";
    if (!bridge.makeImportMap(map.text, fileName, "")) {
        log.Log("Import map creation failed: " + map.name);
        return std::nullopt;
    }
    return fileName;
}

// Whether the import request just sent was accepted; a refusal is logged with
// Korvane's import error log. Error is read before getErrorLog sends a request
// of its own.
bool Accepted(RunLog& log, KorvaneApplication& bridge, const std::string& what,
              const std::string& mapName) {
    if (bridge.Error == 0)
        return true;
    log.Log("Import Error in " + what + ", with map " + mapName + ": " + DecimalText(bridge.Error) +
            "  " + bridge.ErrorString);
    log.Log(bridge.getErrorLog(8));
    return false;
}

// Each import goes into the run's document only: Korvane is asked before the
// map is written and again after the import, since a document opened in
// between may have taken it.
void ExpectRunDocument(App& app, KorvaneApplication& bridge, const std::string& when) {
    if (app.KVDocument)
        ExpectOpenDocument(bridge, *app.KVDocument, when);
}

// Writes the map file, has send ask Korvane for the import of what, and
// answers whether Korvane took it.
template <class SendImport>
bool ImportIntoRunDocument(App& app, const std::string& what, const ImportMap& map,
                           SendImport send) {
    KorvaneApplication& bridge = BridgeOf(app);
    ExpectRunDocument(app, bridge, "before importing " + what);
    const std::optional<std::string> mapName = MapForImport(app, bridge, map);
    if (!mapName)
        return false;
    send(bridge, *mapName);
    const bool accepted = Accepted(app, bridge, what, *mapName);
    ExpectRunDocument(app, bridge, "after importing " + what);
    return accepted;
}

// Whether Korvane took the file: a file not written whole, or not there, is not sent.
bool ImportFileIntoRunDocument(App& app, const ImportFile& file, const ImportMap& map) {
    if (!file.Written()) {
        app.Log("Could not write file: " + file.Path() + ": " + file.WriteFailure() +
                "; it was not imported");
        return false;
    }
    std::error_code error;
    if (!std::filesystem::exists(file.Path(), error)) {
        app.Log("Cannot locate file: " + file.Path());
        return false;
    }
    return ImportIntoRunDocument(app, file.BaseName(), map,
                                 [&](KorvaneApplication& bridge, const std::string& mapName) {
                                     bridge.ImportFile(file.Path(), mapName);
                                 });
}

} // namespace

bool App::KorvaneImport(const ImportFile& file, const ImportMap& map) {
    return CountImport(ImportFileIntoRunDocument(*this, file, map));
}

bool App::KorvaneImport(const OneLineText& text, const ImportMap& map) {
    const std::string data = text.Data();
    return CountImport(ImportIntoRunDocument(
        *this, data, map, [&](KorvaneApplication& bridge, const std::string& mapName) {
            bridge.ImportText(data, mapName);
        }));
}

} // namespace kv
