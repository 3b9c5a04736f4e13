// Imports any file into the stand-in's books through one of its maps. The input
// is the map's name (a shipped map's file name, ":/Account" or ":/Build"),
// optionally a TAB and the document's short date form as the stand-in takes it
// ("mm.dd.yyyy"; "dd/mm/yyyy" without one), a line end, and the file's text.
// Every input starts from the same document: the stand-in's own seed and the
// books its tests start from (BookImports).
//
// An import lands whole or not at all: a refused one leaves every table as it
// was; an accepted one adds the rows it counts to its kind's table as the file
// reads (RowsLanded.h), and after it the document still holds
// (DocumentChecks.h). The rules decide alone: an SQL error means the document
// refused what they let pass. Anything else aborts, so the fuzzer keeps the
// input; so does any exception.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <unistd.h>

#include "DocumentChecks.h"
#include "RowsLanded.h"
#include "ShippedMaps.h"
#include "StepFiles.h"
#include "korvane_standin/Document.h"
#include "korvane_standin/ImportMap.h"
#include "korvane_standin/Importer.h"
#include "korvane_standin/StandinSettings.h"

namespace {

using namespace kv::standin;

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "standin_import_fuzzer: %s\n", what.c_str());
    std::abort();
}

// The document's short date form unless the input names one.
constexpr kv::DateLocale kDateLocale{kv::DateOrder::DayMonthYear, '/'};

using Maps = std::map<std::string, ImportMap, std::less<>>;

Maps LoadMaps() {
    Maps maps;
    for (const auto& [name, text] : kv::fuzz::ShippedMapTexts())
        maps.emplace(name, ParseImportMap(text));
    for (const char* name : {":/Account", ":/Build"})
        maps.emplace(name, *BuiltInMap(name));
    return maps;
}

// The date form after the map's name, read as the stand-in reads its option.
std::optional<kv::DateLocale> DateLocaleOf(std::string_view nameLine) {
    const std::size_t tab = nameLine.find('\t');
    if (tab == std::string_view::npos)
        return kDateLocale;
    std::string problem;
    const auto settings =
        ParseSettings({"--date-format", std::string(nameLine.substr(tab + 1))}, problem);
    if (!settings)
        return std::nullopt;
    return settings->dateLocale;
}

// Puts a copy of one database in place of another.
void CopyDatabase(Database& from, Database& to) {
    sqlite3_backup* backup = sqlite3_backup_init(to.Handle(), "main", from.Handle(), "main");
    if (backup == nullptr || sqlite3_backup_step(backup, -1) != SQLITE_DONE)
        Fail(std::string("cannot copy the document: ") + sqlite3_errmsg(to.Handle()));
    sqlite3_backup_finish(backup);
}

// The books, made once in a document file and kept in memory; each input
// imports into a fresh copy.
class Books {
  public:
    // Nothing else opens these documents: no lock to wait for.
    static constexpr BusyTimeout kNoWait{0};

    explicit Books(const Maps& maps)
        : books_(":memory:", true, kNoWait), document_(":memory:", true, kNoWait) {
        std::string folder =
            (std::filesystem::temp_directory_path() / "standin-import-fuzzer-XXXXXX").string();
        if (::mkdtemp(folder.data()) == nullptr)
            Fail("cannot make a folder for the document");
        {
            std::unique_ptr<Document> made;
            Document::Create(made, std::filesystem::path(folder) / "Books.korvane",
                             StandinSettings{}.seed, "2009-06-30", "2011-07-31", kNoWait);
            for (const kv::standin::test::BookImport& book : kv::standin::test::BookImports()) {
                const ImportOutcome outcome =
                    ImportRows(made->Data(), maps.find(book.map)->second, book.data);
                if (!outcome.Accepted())
                    Fail("the books were refused: " + outcome.problems.front());
            }
            CopyDatabase(made->Data(), books_);
        }
        std::filesystem::remove_all(folder);
        counts_ = kv::fuzz::RecordCounts(books_);
    }

    Database& Fresh() {
        CopyDatabase(books_, document_);
        return document_;
    }
    const std::vector<std::int64_t>& Counts() const { return counts_; }

  private:
    Database books_;
    Database document_;
    std::vector<std::int64_t> counts_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Maps maps = LoadMaps();
    static Books books(maps);
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t nameEnd = input.find('\n');
    if (nameEnd == std::string_view::npos)
        return -1;
    const std::string_view nameLine = input.substr(0, nameEnd);
    const auto map = maps.find(nameLine.substr(0, nameLine.find('\t')));
    const auto dateLocale = DateLocaleOf(nameLine);
    if (map == maps.end() || !dateLocale)
        return -1;
    kv::SetDateLocale(*dateLocale);

    const std::string_view file = input.substr(nameEnd + 1);
    Database& document = books.Fresh();
    ImportOutcome outcome;
    try {
        outcome = ImportRows(document, map->second, file);
    } catch (const SqlError& error) {
        Fail(std::string("the document refused rows the rules let pass: ") + error.what());
    }
    const auto kind = static_cast<std::size_t>(map->second.kind - RecordKinds().data());
    std::vector<std::int64_t> expected = books.Counts();
    if (outcome.Accepted())
        expected[kind] += static_cast<std::int64_t>(outcome.rows);
    if (kv::fuzz::RecordCounts(document) != expected)
        Fail(outcome.Accepted() ? "the document does not hold the rows the import counts"
                                : "a refused import left rows behind");
    if (!outcome.Accepted())
        return 0;
    if (const auto violation =
            kv::fuzz::RowsLandedViolation(document, map->second, file, books.Counts()[kind]))
        Fail("an accepted import did not land as its file reads: " + *violation);
    if (const auto violation = kv::fuzz::DocumentViolation(document))
        Fail("an accepted import broke the document: " + *violation);
    return 0;
}
