#include "bridge/AppBridge.h"

#include <stdexcept>

#include "app/App.h"
#include "reader/MYOBFile.h"

namespace kv {

KorvaneApplication& BridgeOf(App& app) {
    if (!app.kv)
        throw std::logic_error("the Korvane bridge object has not been made");
    return *app.kv;
}

std::filesystem::path MYOBFilePathOf(const App& app) {
    if (!app.TheMYOBFile || !app.TheMYOBFile->FileFolder.starts_with('/'))
        throw std::logic_error("no MYOB file is open");
    return app.TheMYOBFile->FileFolder;
}

} // namespace kv
