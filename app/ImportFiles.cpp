// The import files: one tab-separated text file per step and kind of data,
// beside the MYOB file, made before the import and deleted after it.

#include <filesystem>
#include <system_error>

#include "app/App.h"
#include "platform/Text.h"
#include "reader/MYOBFile.h"

namespace kv {

std::string App::ImportFilePath(const std::string& baseName) const {
    std::string folder;
    if (TheMYOBFile)
        folder = std::filesystem::path(TheMYOBFile->FileFolder).parent_path().string();
    return folder + "/" + baseName + ".txt";
}

std::unique_ptr<ImportFile> App::makeFile(const std::string& baseName, const std::string& header) {
    auto file = std::make_unique<ImportFile>(ImportFilePath(baseName));
    if (!file->IsOpen()) {
        services.messages->Show("Could not create file: " + baseName + ".txt");
        return nullptr;
    }
    if (!header.empty())
        file->WriteLine(ReplaceAll(header, ",", "\t"));
    return file;
}

void App::deleteFile(const std::string& baseName) {
    std::error_code ignored;
    std::filesystem::remove(ImportFilePath(baseName), ignored);
}

} // namespace kv
