// The import files: one tab-separated text file per step and kind of data, in
// the run's import folder beside the MYOB file, made before the import and
// deleted after it.

#include <cstring>
#include <filesystem>

#include "app/App.h"
#include "app/ImportFileFolder.h"
#include "app/MYOBFilePath.h"
#include "platform/Text.h"
#include "reader/MYOBFile.h"

namespace kv {

std::filesystem::path MYOBFilePathOf(const App& app) {
    if (!app.TheMYOBFile || !app.TheMYOBFile->FileFolder.starts_with('/'))
        throw NoMYOBFileError();
    return app.TheMYOBFile->FileFolder;
}

ImportFileFolder* App::ImportFolder() {
    if (!importFolder_) {
        std::string refusal;
        importFolder_ = ImportFileFolder::Make(MYOBFilePathOf(*this).parent_path(), refusal);
        if (!importFolder_)
            Log("The import files cannot be made: " + refusal);
    }
    return importFolder_.get();
}

std::unique_ptr<ImportFile> App::makeFile(const std::string& baseName, const std::string& header) {
    const std::string fileName = baseName + ".txt";
    ImportFileFolder* folder = ImportFolder();
    int reason = 0;
    Descriptor made = folder ? folder->CreateFile(fileName, reason) : Descriptor();
    if (!made.IsOpen()) {
        // A folder that could not be made has its line in the log already.
        if (folder)
            Log("Could not create file: " + (folder->Path() / fileName).string() + ": " +
                std::strerror(reason) + "; it was not imported");
        services.messages->Show("Could not create file: " + fileName);
        CountImport(false);
        return nullptr;
    }
    auto file = std::make_unique<ImportFile>(baseName, (folder->Path() / fileName).string(),
                                             std::move(made), folder);
    if (!header.empty())
        file->WriteLine(ReplaceAll(header, ",", "\t"));
    return file;
}

void App::deleteFile(const ImportFile& file) {
    if (importFolder_)
        importFolder_->RemoveFile(std::filesystem::path(file.Path()).filename().string());
}

void App::EndImportFiles() {
    if (!importFolder_)
        return;
    if (importFolder_->HoldsFiles()) {
        Log("The import files this run left are in " + importFolder_->Path().string());
        importFolder_->Keep();
    } else {
        importFolder_->Remove();
    }
    importFolder_.reset();
}

ImportFilesOfTheRun::~ImportFilesOfTheRun() {
    app_.EndImportFiles();
}

} // namespace kv
