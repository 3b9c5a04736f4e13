#include "bridge/FileRefs.h"

#include <string>
#include <system_error>

#include "platform/KorvanePath.h"
#include "platform/KorvaneRequests.h"

namespace kv {

std::optional<std::filesystem::path> ResolveNativePath(std::string_view path) {
    if (path.empty() || path.front() != '/')
        return std::nullopt;
    // A folder named with a trailing separator is the folder itself.
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    std::filesystem::path file = std::filesystem::path(path).lexically_normal();
    std::error_code error;
    if (!std::filesystem::is_directory(file.parent_path(), error))
        return std::nullopt;
    return file;
}

std::optional<std::filesystem::path> ResolveKorvanePath(std::string_view path) {
    if (path.empty())
        return std::nullopt;
    return ResolveNativePath(KorvaneToPosixPath(path));
}

namespace {

void MakeFolderIfMissing(const std::filesystem::path& folder) {
    std::error_code error;
    if (!std::filesystem::exists(folder, error))
        std::filesystem::create_directory(folder, error);
}

} // namespace

void MakeCustomPluginsFolder(const std::filesystem::path& folder) {
    MakeFolderIfMissing(folder);
    for (const char* name :
         {korvane::kImportMapsFolder, korvane::kScriptsFolder, "Reports", "Forms"})
        MakeFolderIfMissing(folder / name);
}

} // namespace kv
