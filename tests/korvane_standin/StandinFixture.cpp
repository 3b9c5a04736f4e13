#include "StandinFixture.h"

#include <fstream>
#include <sqlite3.h>
#include <sstream>

namespace kv::standin::test {

using namespace korvane;

// Packs the code's class and ID with the fixed signature; params may be empty.
EventRequest Request(EventCode code, std::vector<EventParam> params) {
    return {code.eventClass, code.eventID, kKorvaneSignature, std::move(params)};
}

EventParam TextParam(const char* keyword, std::string text) {
    return {keyword, {EventItem::Text(std::move(text))}};
}

EventParam FileParam(const char* keyword, std::string path) {
    return {keyword, {EventItem::File(std::move(path))}};
}

// Both dates are fixed and only their text follows dateLocale, so requests made with different
// locales name the same two days.
EventRequest MakeDocumentRequest(const std::filesystem::path& path, const DateLocale& dateLocale) {
    return Request(kMakeNew,
                   {FileParam(kNewDocument, path.string()),
                    TextParam(kBalanceDate, ShortDateText(Date(2009, 6, 30), dateLocale)),
                    TextParam(kCurrentPeriod, ShortDateText(Date(2011, 7, 31), dateLocale))});
}

EventRequest ImportFileRequest(const std::filesystem::path& file, const std::string& mapName) {
    return Request(kImport,
                   {FileParam(kDirectObject, file.string()), TextParam(kMapName, mapName)});
}

// Members are built in header declaration order, and books_ reads standin_, so standin_ has to
// stay declared before books_, document_ and plugins_.
StandinTest::StandinTest(kv::test::StandinOptions options)
    : dateLocale_(options.dateLocale),
      standin_(std::make_unique<kv::test::StandinProcess>(options)),
      books_(standin_->Folder() / "Books"), document_(books_ / "Books.korvane"),
      plugins_(books_ / kCustomPluginsFolder) {
    // create_directories also makes books_ and plugins_, so every folder exists before a map is
    // written or the error log is read.
    std::filesystem::create_directories(plugins_ / kImportMapsFolder);
    std::filesystem::create_directories(plugins_ / kScriptsFolder);
}

EventReply StandinTest::Send(const EventRequest& request) {
    return standin_->Transport()->Send(request, ReplyWait::Unlimited);
}

EventReply StandinTest::Eval(const std::string& expression) {
    return Send(Request(kEvaluate, {TextParam(kDirectObject, expression)}));
}

EventReply StandinTest::MakeDocument(const std::filesystem::path& path) {
    return Send(MakeDocumentRequest(path, dateLocale_));
}

EventReply StandinTest::ImportFile(const std::string& data, const std::string& mapName) {
    // Every call overwrites the same Import.txt beside the document.
    const std::filesystem::path file = books_ / "Import.txt";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // request names it; binary keeps the data's line ends unchanged.
    std::ofstream(file, std::ios::binary) << data;
    return Send(ImportFileRequest(file, mapName));
}

EventReply StandinTest::ImportText(const std::string& data, const std::string& mapName) {
    return Send(Request(kImport, {TextParam(kDirectObject, data), TextParam(kMapName, mapName)}));
}

void StandinTest::WriteMap(const std::string& fileName, const std::string& text) {
    std::ofstream(plugins_ / kImportMapsFolder / fileName, std::ios::binary) << text;
}

void StandinTest::InstallShippedMap(const std::string& resourceName, const std::string& mapName) {
    // A failed ASSERT_TRUE returns from this helper only, so no map is written for a missing
    // resource.
    std::ifstream in(std::filesystem::path(KV_RESOURCES_SOURCE) / resourceName, std::ios::binary);
    ASSERT_TRUE(in) << resourceName;
    std::ostringstream text;
    text << in.rdbuf();
    // For example, mapName "stockXfer" gives stockXfer.impo.
    WriteMap(mapName + ".impo", text.str());
}

std::vector<std::string> StandinTest::Column(const std::string& sql) {
    sqlite3* db = nullptr;
    std::vector<std::string> values;
    // If the document cannot be opened, the result is empty and no failure is added.
    if (sqlite3_open_v2(document_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW) {
                const auto* text = sqlite3_column_text(statement, 0);
                // A NULL cell becomes "", so NULL and empty text look alike here.
                values.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
            }
        } else {
            ADD_FAILURE() << sqlite3_errmsg(db) << " in " << sql;
        }
        sqlite3_finalize(statement);
    }
    // sqlite3_close is called even after a failed open, since the handle may be allocated then; on
    // nullptr it does nothing.
    sqlite3_close(db);
    return values;
}

std::vector<std::string> StandinTest::FirstRow(const std::string& sql) {
    sqlite3* db = nullptr;
    std::vector<std::string> values;
    if (sqlite3_open_v2(document_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        // Only the first row is stepped; a query with no rows gives an empty vector.
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            ADD_FAILURE() << sqlite3_errmsg(db) << " in " << sql;
        else if (sqlite3_step(statement) == SQLITE_ROW)
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                const auto* text = sqlite3_column_text(statement, i);
                // Unlike Column, NULL becomes "NULL" so it stays apart from empty text.
                values.emplace_back(text ? reinterpret_cast<const char*>(text) : "NULL");
            }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return values;
}

std::string StandinTest::Count(const std::string& table) {
    // The table name is pasted into the SQL; at(0) throws when Column came back empty. The count
    // comes back as text, such as "0".
    return Column("SELECT count(*) FROM " + table).at(0);
}

std::vector<std::string> StandinTest::ErrorLog() {
    std::vector<std::string> lines;
    // A missing log leaves the stream failed, so the result is empty.
    std::ifstream in(plugins_ / kScriptsFolder / kImportErrorLog);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

void BooksTest::MakeBooks() {
    ASSERT_EQ(MakeDocument(document_).error, 0);
    for (const char* name : {"JnlXfer", "cardXfer", "itemXfer", "StockAdjXfer", "InvoiceXfer",
                             "UnPresXfer", "OrderXfer"})
        InstallShippedMap(std::string(name) + ".impo", name);
    // The item step names the stock map with a small s.
    InstallShippedMap("StockXfer.impo", "stockXfer");
    // A lambda, because ASSERT_EQ must sit in a function returning void; a refusal prints the
    // import error log.
    const auto accepted = [&](const EventReply& reply) {
        ASSERT_EQ(reply.error, 0) << ::testing::PrintToString(ErrorLog());
    };
    // Each import must be accepted, in BookImports order.
    for (const BookImport& book : BookImports())
        accepted(book.oneLineText ? ImportText(book.data, book.map)
                                  : ImportFile(book.data, book.map));
}

EventReply BooksTest::ImportRows(const std::string& header, const std::vector<Cells>& rows,
                                 const std::string& map) {
    // An empty header leaves only the rows, each joined by Line.
    std::string data = header;
    for (const Cells& row : rows)
        data += Line(row);
    return ImportFile(data, map);
}

} // namespace kv::standin::test
