#pragma once
// A Korvane for the step tests that answers from memory: it makes files,
// lists tax codes, looks up account codes, journal descriptions and the
// accounts of products, and keeps what every import carried (the import
// files are deleted once imported).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/AppleEvent.h"

namespace kv::test {

class SimulatedKorvane : public RequestTransport {
  public:
    // pluginsFolder: the custom plug-ins folder beside the Korvane file, which
    // is open as "Open.korvane" in the same folder until a file is made.
    explicit SimulatedKorvane(std::filesystem::path pluginsFolder);

    EventReply Send(const EventRequest& request, ReplyWait wait) override;

    struct Import {
        std::string mapName;
        std::string data; // the import file's content, or the imported text
    };
    struct MadeFile {
        std::string path, balanceDate, currentPeriod;
    };
    // A product of the Korvane file and its accounts (empty: none).
    struct Product {
        std::string code, stockAcct, cogAcct, salesAcct;
    };

    // The import made with this map name; fails the test when there is none.
    const Import& ImportWith(const std::string& mapName) const;
    bool Imported(const std::string& mapName) const;

    // The Korvane file's accounts; a chart import adds its account codes.
    std::vector<std::string> accounts = {"GSTPAID", "GSTREC"};
    // The descriptions of the Korvane file's journal lines; a journal import
    // (map JnlXfer) adds those of its lines.
    std::vector<std::string> journalDescriptions;
    // The path of the open Korvane file; making a file opens it.
    std::string openDocument;
    std::string taxCodeList = "GST,FRE,";
    std::string locale = "Australia";
    std::int64_t exportError = 0;
    std::string exportErrorText; // set: the export fails in the transport with this text
    std::int64_t makeFileError = 0;
    bool chartImportTakesEffect = true;
    // The products whose accounts Lookup(`CODE`, `Product.StockAcct`) and the
    // like answer.
    std::vector<Product> products;

    std::vector<Import> imports;
    std::vector<MadeFile> madeFiles;
    std::vector<std::string> lookups;        // the account codes asked for, in order
    std::vector<std::string> journalLookups; // the journal descriptions asked for
    std::vector<std::string> productLookups; // "CODE Product.StockAcct", ... in order

  private:
    EventReply Evaluate(const std::string& expression);
    EventReply ImportData(const EventRequest& request);
    // The answer to a Lookup of a product's account; nothing when the
    // expression is no such Lookup.
    std::optional<std::string> ProductAccount(const std::string& expression);

    std::filesystem::path pluginsFolder_;
};

} // namespace kv::test
