// The custom plug-ins folder of the open Korvane file: made when Korvane reports
// none, import maps written into it, the import error log read from it.

#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>

#include "bridge/FileRefs.h"
#include "bridge/KorvaneApplication.h"
#include "platform/KorvaneRequests.h"
#include "platform/SafeFiles.h"
#include "platform/Text.h"

namespace kv {

namespace {

// The plug-ins folder beside the document: only when Korvane's document path is
// absolute and ends with the document's name, so a strange answer never makes
// folders somewhere unintended.
std::optional<std::filesystem::path> PluginsFolderBeside(const std::string& documentPath,
                                                         const std::string& documentName) {
    if (documentName.empty())
        return std::nullopt;
    const auto document = ResolveNativePath(documentPath);
    if (!document || !EqualsCaseBlind(document->filename().string(), documentName))
        return std::nullopt;
    return document->parent_path() / korvane::kCustomPluginsFolder;
}

} // namespace

std::string KorvaneApplication::makeCustomPlugins() {
    std::string plugins = Evaluate("CustomPluginsPath", true);
    if (!plugins.empty())
        return plugins;
    // Korvane's answers end in two backslashes so that a name standing at the
    // end of the path is told apart from the same text earlier in it.
    const std::string documentPath = Evaluate("PlatformDocumentPath", true);
    const std::string documentName = Evaluate("documentName", true);
    const auto folder = PluginsFolderBeside(documentPath, documentName);
    const std::string wanted =
        folder ? folder->string()
               : ReplaceFirstCaseBlind(documentPath + "\\\\", documentName + "\\\\",
                                       korvane::kCustomPluginsFolder);
    if (folder)
        MakeCustomPluginsFolder(*folder);
    plugins = Evaluate("CustomPluginsPath", true);
    if (plugins.empty())
        messages_.Show("Couldn't find Korvane Custom Plug-ins folder ." + wanted);
    return plugins;
}

bool KorvaneApplication::makeImportMap(const std::string& mapText, const std::string& fileName,
                                       const std::string& folderPath) {
    std::string filePath;
    if (!folderPath.empty()) {
        filePath = folderPath + fileName;
    } else {
        std::string plugins = makeCustomPlugins();
        if (plugins.empty())
            return false;
        if (!plugins.ends_with(FileDelimiter))
            plugins += FileDelimiter;
        filePath = plugins + korvane::kImportMapsFolder + FileDelimiter + fileName;
    }
    const auto file = ResolveKorvanePath(filePath);
    if (!file) {
        messages_.Show("Couldn't make Import map " + filePath);
        return false;
    }
    // Replaces only a map file of the user's, never through a link.
    const FolderToWrite folder = OpenFolderToWrite(file->parent_path());
    const std::string name = file->filename().string();
    const std::string problem =
        folder.refusal.empty() ? WriteFileInPlace(folder.folder.Get(), name, 0644,
                                                  [&mapText](std::ostream& out) { out << mapText; })
                               : folder.refusal;
    if (!problem.empty()) {
        messages_.Show("Couldn't make Import map " + filePath + ": " + problem);
        return false;
    }
    return true;
}

std::string KorvaneApplication::getErrorLog(int lines) {
    const std::string plugins = Evaluate("CustomPluginsPath", false);
    if (plugins.find('@') != std::string::npos) {
        // Korvane keeps this log where the program cannot read it.
        const std::string note = "\n -- unable to determine error on client";
        ErrorString += note;
        return note;
    }
    const auto folder = ResolveKorvanePath(plugins);
    if (!folder)
        return {};
    const std::filesystem::path log = *folder / korvane::kScriptsFolder / korvane::kImportErrorLog;
    std::error_code error;
    if (!std::filesystem::is_regular_file(log, error))
        return {};
    std::string answer;
    {
        std::ifstream in(log, std::ios::binary);
        std::string line;
        for (; lines > 0 && std::getline(in, line); --lines) {
            if (line.ends_with('\r'))
                line.pop_back();
            answer += "\n" + line;
        }
    }
    std::filesystem::remove(log, error);
    return answer;
}

} // namespace kv
