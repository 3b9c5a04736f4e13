#pragma once
// The folder of the files that ship beside the program: "Resources" in the parent
// of the folder that holds the executable (<prefix>/bin/<exe> beside
// <prefix>/Resources, in the build tree and the install tree alike).

#include <filesystem>
#include <optional>
#include <string>

namespace kv {

std::filesystem::path ResourcesFolder();
// Tests point the program at resources of their own; std::nullopt goes back to the default.
void OverrideResourcesFolder(std::optional<std::filesystem::path> folder);

// The whole file of that name in the Resources folder, its bytes as they are;
// nothing when it cannot be read.
std::optional<std::string> ReadResource(const std::string& name);

} // namespace kv
