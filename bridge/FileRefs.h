#pragma once
// Path texts turned into file references, as the bridge's requests and folder
// work need them. A reference resolves when the path is absolute and the folder
// it lies in exists; the file itself need not exist yet.

#include <filesystem>
#include <optional>
#include <string_view>

namespace kv {

// A native (POSIX) path text.
std::optional<std::filesystem::path> ResolveNativePath(std::string_view path);
// A path in Korvane's form, ":" between the parts.
std::optional<std::filesystem::path> ResolveKorvanePath(std::string_view path);

// Creates the folder and, inside it, "Import Maps", "Scripts", "Reports" and
// "Forms", each only when nothing exists there yet (0700); a link at any of
// those names is not followed, and no folder of another user's is written
// into. Failures go
// unnoticed: the plug-ins folder is then not found.
void MakeCustomPluginsFolder(const std::filesystem::path& folder);

} // namespace kv
