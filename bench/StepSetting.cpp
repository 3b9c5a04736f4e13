/*
 * Prepares the shared setting for the step benchmarks. Open makes or finds the large file, gives
 * the fake Korvane a plug-ins folder beside it, and opens the file once through an opener App.
 * ReadyApp then hands out fresh Apps that share that opened file, each with a new bridge, so Open
 * must run first. SummariseLog counts a log's non-empty lines and keeps the first few.
 */
#include "StepSetting.h"

#include "bridge/KorvaneApplication.h"
#include "platform/KorvanePath.h"
#include "platform/KorvaneRequests.h"
#include "platform/Text.h"
#include "reader/MYOBFile.h"

#include <filesystem>
#include <stdexcept>

namespace bench {

void StepSetting::Open() {
    file = EnsureLargeFile();
    services.messages = &messages;
    const std::filesystem::path plugins =
        file.path.parent_path() / kv::korvane::kCustomPluginsFolder;
    std::filesystem::create_directories(plugins / kv::korvane::kImportMapsFolder);
    // The folder goes to Korvane in its own path form, so the CustomPluginsPath expression is
    // answered with it.
    korvane->AnswerExpressions({{"CustomPluginsPath", kv::PosixToKorvanePath(plugins.string())}});

    opener = std::make_unique<kv::App>(services);
    opener->TheMYOBFile = kv::MYOBFile::OpenPath(file.path.string(), services, *opener);
    if (!opener->TheMYOBFile || !opener->TheMYOBFile->IsOpen())
        throw std::runtime_error("the reader could not open " + file.path.string());
}

std::unique_ptr<kv::App> StepSetting::ReadyApp() const {
    auto app = std::make_unique<kv::App>(services);
    // The opened file is shared through the pointer rather than reopened, so every ready App reads
    // the opener's reader.
    app->TheMYOBFile = opener->TheMYOBFile;
    app->kv = std::make_shared<kv::KorvaneApplication>(korvane, *services.messages);
    return app;
}

LogLines SummariseLog(const std::string& log, std::size_t shown) {
    LogLines lines;
    for (const std::string& line : kv::Split(log, "\n"))
        if (!line.empty() && lines.count++ < shown)
            lines.first += "  " + line + "\n";
    return lines;
}

} // namespace bench
