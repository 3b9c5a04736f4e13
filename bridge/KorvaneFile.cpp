// The Korvane file the run imports into, made beside the MYOB file, and the
// locale of the Korvane application.

#include <filesystem>

#include "app/App.h"
#include "app/MYOBFilePath.h"
#include "bridge/AppBridge.h"
#include "bridge/FileRefs.h"
#include "bridge/KorvaneApplication.h"
#include "bridge/ScriptRunner.h"
#include "platform/DateText.h"
#include "platform/KorvaneRequests.h"
#include "platform/Text.h"

namespace kv {

namespace {

// The first character of a text (none of an empty one), never cut.
std::string FirstCharacter(std::string_view text) {
    return std::string(FirstCharacters(text, 1));
}

// Korvane 6 and 7 name their files ".kvd" and the major version, in at most 31
// characters; later versions take the whole name and ".korvane".
std::string KorvaneFileName(KorvaneApplication& bridge, const std::string& myobFileName) {
    std::string baseName = myobFileName;
    if (EndsWithCaseBlind(baseName, ".myo"))
        baseName.resize(baseName.size() - 4);
    const std::string version = FirstCharacter(bridge.Evaluate("version", true));
    if (version != "7" && version != "6")
        return baseName + ".korvane";
    return std::string(FirstCharacters(baseName, 26)) + ".kvd" +
           FirstCharacter(bridge.Evaluate("version", true));
}

} // namespace

bool App::MakeKVFile(const Date& date, const std::string& dateText) {
    if (UseOpenKVFile)
        return true;
    KorvaneApplication& bridge = BridgeOf(*this);
    const std::filesystem::path myobFile = MYOBFilePathOf(*this);
    const std::filesystem::path folder = myobFile.parent_path();
    MakeCustomPluginsFolder(folder / korvane::kCustomPluginsFolder);
    std::string path = folder.string();
    if (!path.ends_with('/'))
        path += '/';
    path += KorvaneFileName(bridge, myobFile.filename().string());
    const std::string answer =
        MakeKorvaneFile(bridge.Transport(), {path, ShortDateText(date), dateText});
    if (!answer.empty()) {
        Log("Error creating Korvane File `" + path + "`: " + answer);
        return false;
    }
    services.pauser->Pause(2000);
    return true;
}

void App::GetKorvaneSettings() {
    KVLocale = FirstCharacter(GetKorvaneLocale(BridgeOf(*this).Transport(), {}));
}

} // namespace kv
