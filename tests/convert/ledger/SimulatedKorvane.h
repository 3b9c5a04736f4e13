#pragma once
// A Korvane for the ledger tests that answers from memory: it makes files,
// lists tax codes, looks up account codes, and keeps what every import
// carried (the import files are deleted once imported).

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/AppleEvent.h"

namespace kv::test {

class SimulatedKorvane : public RequestTransport {
  public:
    // pluginsFolder: the custom plug-ins folder beside the Korvane file.
    explicit SimulatedKorvane(std::filesystem::path pluginsFolder);

    EventReply Send(const EventRequest& request, ReplyWait wait) override;

    struct Import {
        std::string mapName;
        std::string data; // the import file's content, or the imported text
    };
    struct MadeFile {
        std::string path, balanceDate, currentPeriod;
    };

    // The import made with this map name; fails the test when there is none.
    const Import& ImportWith(const std::string& mapName) const;
    bool Imported(const std::string& mapName) const;

    // The Korvane file's accounts; a chart import adds its account codes.
    std::vector<std::string> accounts = {"GSTPAID", "GSTREC"};
    std::string taxCodeList = "GST,FRE,";
    std::string locale = "Australia";
    std::int64_t exportError = 0;
    std::int64_t makeFileError = 0;
    bool chartImportTakesEffect = true;

    std::vector<Import> imports;
    std::vector<MadeFile> madeFiles;
    std::vector<std::string> lookups; // the account codes asked for, in order

  private:
    EventReply Evaluate(const std::string& expression);
    EventReply ImportData(const EventRequest& request);

    std::filesystem::path pluginsFolder_;
};

// The rows of an import file or text: lines split at "\n", cells at tabs.
std::vector<std::vector<std::string>> Rows(const std::string& data);

// The whole content of a file; empty when it cannot be read.
std::string FileText(const std::filesystem::path& path);

} // namespace kv::test
