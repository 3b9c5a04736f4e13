// The Korvane file the run imports into, made beside the MYOB file (or the one
// open in Korvane), and the locale of the Korvane application.

#include <filesystem>

#include "app/App.h"
#include "app/MYOBFilePath.h"
#include "app/RunStop.h"
#include "bridge/AppBridge.h"
#include "bridge/FileRefs.h"
#include "bridge/KorvaneApplication.h"
#include "bridge/RunDocument.h"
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
    KorvaneApplication& bridge = BridgeOf(*this);
    if (UseOpenKVFile) {
        // The run keeps to the document open when it began.
        if (!KVDocument)
            KVDocument = RunDocument{OpenDocumentPath(bridge), std::nullopt};
        if (KVDocument->path.empty())
            throw RunStop("No Korvane file is open to convert into: open one in Korvane, or "
                          "untick \"Use currently open Korvane file\".",
                          "Stopped: no Korvane file is open");
        return true;
    }
    const std::filesystem::path myobFile = MYOBFilePathOf(*this);
    const std::filesystem::path folder = myobFile.parent_path();
    std::string path = folder.string();
    if (!path.ends_with('/'))
        path += '/';
    path += KorvaneFileName(bridge, myobFile.filename().string());
    // Korvane replaces whatever is at the path: only the run's own file may be.
    RefuseToReplace(path, KVDocument);
    MakeCustomPluginsFolder(folder / korvane::kCustomPluginsFolder);
    const std::string answer =
        MakeKorvaneFile(bridge.Transport(), {path, ShortDateText(date), dateText});
    if (!answer.empty()) {
        Log("Error creating Korvane File `" + path + "`: " + answer);
        return false;
    }
    KVDocument = RunDocument{path, IdentityAt(path)};
    if (const auto problem = NarrowToMYOBFile(path, myobFile)) {
        Log("The Korvane file `" + path +
            "` could not be kept as private as the MYOB file: " + *problem);
        return false;
    }
    services.pauser->Pause(2000);
    return true;
}

void App::GetKorvaneSettings() {
    KVLocale = FirstCharacter(GetKorvaneLocale(BridgeOf(*this).Transport(), {}));
}

} // namespace kv
