// The import routine: every conversion step hands its import file, or a one-line
// text, to Korvane here, and a failed import ends in the run log.

#include <filesystem>
#include <system_error>

#include "app/App.h"
#include "bridge/AppBridge.h"
#include "bridge/KorvaneApplication.h"
#include "platform/Text.h"

namespace kv {

void App::KorvaneImport(const std::string& fileOrText, const std::string& mapText,
                        const std::string& mapName) {
    // A tab marks the data itself; a name without one is an import file's base name.
    const bool isText = fileOrText.find('\t') != std::string::npos;
    std::string path;
    if (!isText) {
        path = ImportFilePath(fileOrText);
        std::error_code error;
        if (!std::filesystem::exists(path, error)) {
            Log("Cannot locate file: " + path);
            return;
        }
    }
    KorvaneApplication& bridge = BridgeOf(*this);
    std::string map = mapName;
    if (!mapName.starts_with(":/")) {
        // Written anew for every import, so Korvane always reads the program's text.
        if (!bridge.makeImportMap(mapText, mapName + ".impo", "")) {
            Log("Import map creation failed: " + mapName);
            return;
        }
        map += ".impo";
    }
    if (isText)
        bridge.ImportText(fileOrText, map);
    else
        bridge.ImportFile(path, map);
    if (bridge.Error != 0) {
        Log("Import Error in " + fileOrText + ", with map " + map + ": " +
            DecimalText(bridge.Error) + "  " + bridge.ErrorString);
        Log(bridge.getErrorLog(8));
    }
}

} // namespace kv
