#pragma once
// What the application object's bridge operations need of it, checked: a run
// without the bridge object or the MYOB file ends at the step boundary with
// the error, instead of touching nothing-objects or the working folder.

#include <filesystem>

namespace kv {

class App;
class KorvaneApplication;

KorvaneApplication& BridgeOf(App& app);
// The MYOB data file's absolute path.
std::filesystem::path MYOBFilePathOf(const App& app);

} // namespace kv
