// The import files: one tab-separated text file per step and kind of data,
// beside the MYOB file, made before the import and deleted after it.

#include <filesystem>
#include <system_error>

#include "app/App.h"
#include "app/MYOBFilePath.h"
#include "platform/Text.h"
#include "reader/MYOBFile.h"

namespace kv {

std::filesystem::path MYOBFilePathOf(const App& app) {
    if (!app.TheMYOBFile || !app.TheMYOBFile->FileFolder.starts_with('/'))
        throw NoMYOBFileError();
    return app.TheMYOBFile->FileFolder;
}

std::unique_ptr<ImportFile> App::makeFile(const std::string& baseName, const std::string& header) {
    const std::string fileName = baseName + ".txt";
    auto file = std::make_unique<ImportFile>(
        baseName, (MYOBFilePathOf(*this).parent_path() / fileName).string());
    if (!file->IsOpen()) {
        services.messages->Show("Could not create file: " + fileName);
        return nullptr;
    }
    if (!header.empty())
        file->WriteLine(ReplaceAll(header, ",", "\t"));
    return file;
}

void App::deleteFile(const ImportFile& file) {
    std::error_code ignored;
    std::filesystem::remove(file.Path(), ignored);
}

} // namespace kv
