#include "bridge/FileRefs.h"

#include <string>
#include <system_error>

#include "platform/KorvanePath.h"
#include "platform/KorvaneRequests.h"
#include "platform/SafeFiles.h"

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

void MakeCustomPluginsFolder(const std::filesystem::path& folder) {
    // Folders of the user's alone, made by name inside opened folders, so no
    // link is followed and no folder of another user's is written into.
    const FolderToWrite parent = OpenChosenFolderToWrite(folder.parent_path());
    if (!parent.refusal.empty())
        return;
    const FolderToWrite plugins =
        OpenSubfolderToWrite(parent.folder.Get(), folder.filename().string(), 0700);
    if (!plugins.refusal.empty())
        return;
    for (const char* name :
         {korvane::kImportMapsFolder, korvane::kScriptsFolder, "Reports", "Forms"})
        OpenSubfolderToWrite(plugins.folder.Get(), name, 0700);
}

} // namespace kv
