#include "korvane_standin/Document.h"

#include <algorithm>

#include "korvane_standin/FileInPlace.h"
#include "korvane_standin/NoCase.h"
#include "korvane_standin/RecordKinds.h"
#include "platform/KorvaneRequests.h"

namespace kv::standin {
namespace {

constexpr const char* kFormatKey = "format";
constexpr const char* kFormat = "Korvane stand-in document 1";

} // namespace

Document::Document(std::filesystem::path path, bool create, BusyTimeout busyTimeout)
    : path_(std::move(path)), db_(path_.string(), create, busyTimeout) {
    // An import of a large company's records stays in memory until its commit
    // instead of spilling pages to the file half-way.
    db_.Execute("PRAGMA cache_size = -262144");
}

std::optional<std::string> Document::WhyNotADocument(const std::filesystem::path& path,
                                                     BusyTimeout busyTimeout) {
    try {
        Database db(path.string(), false, busyTimeout);
        Statement format(db.Handle(), "SELECT value FROM document_info WHERE key = ?1");
        format.Bind(1, std::string_view(kFormatKey));
        if (!format.Step() || format.Text(0) != kFormat)
            return "no format row";
        Statement columns(db.Handle(), "SELECT name FROM pragma_table_info(?1)");
        for (const DocumentTable& table : DocumentTables()) {
            std::vector<std::string> found;
            columns.Bind(1, table.name);
            while (columns.Step())
                found.push_back(columns.Text(0));
            columns.Reset();
            if (found.empty())
                return "no table " + std::string(table.name);
            for (std::string_view column : table.columns)
                if (std::none_of(found.begin(), found.end(), [&](const std::string& name) {
                        return EqualsNoCase(name, column);
                    }))
                    return "no column " + std::string(column) + " in " + std::string(table.name);
        }
        return std::nullopt;
    } catch (const SqlError& error) {
        if (error.Busy())
            throw;
        return error.what();
    }
}

std::unique_ptr<Document> Document::Create(const std::filesystem::path& path,
                                           const DocumentSeed& seed, const std::string& balanceDate,
                                           const std::string& currentPeriod,
                                           BusyTimeout busyTimeout) {
    std::error_code error;
    if (!path.is_absolute() || !std::filesystem::is_directory(path.parent_path(), error))
        throw DocumentError("no folder for a document at " + path.string());
    if (std::filesystem::exists(path, error))
        if (const auto why = WhyNotADocument(path, busyTimeout))
            throw DocumentError("a file that is not a Korvane document is at " + path.string() +
                                " (" + *why + ")");
    // Made under a temporary name and put in place whole: a making that fails
    // leaves nothing behind, and the document it would replace stays as it was.
    FileBeingMade file(path);
    Document(file.TemporaryPath(), true, busyTimeout).Fill(seed, balanceDate, currentPeriod);
    file.PutInPlace();
    return std::unique_ptr<Document>(new Document(path, false, busyTimeout));
}

void Document::Fill(const DocumentSeed& seed, const std::string& balanceDate,
                    const std::string& currentPeriod) {
    // No other program knows the file yet, and it is removed whole when the
    // making fails: a journal beside it would only be one more file to leave behind.
    db_.Execute("PRAGMA journal_mode = MEMORY");
    db_.Execute(DocumentSchema().c_str());
    Transaction transaction(db_);
    Statement info(db_.Handle(), "INSERT INTO document_info (key, value) VALUES (?1, ?2)");
    const std::pair<std::string_view, std::string_view> facts[] = {
        {kFormatKey, kFormat}, {"balance_date", balanceDate}, {"current_period", currentPeriod}};
    for (const auto& [key, value] : facts)
        info.Bind(1, key).Bind(2, value).Run();
    Statement taxCode(db_.Handle(), "INSERT INTO tax_code (code) VALUES (?1)");
    for (const std::string& code : seed.taxCodes)
        taxCode.Bind(1, code).Run();
    Statement account(db_.Handle(),
                      "INSERT INTO account (code, name, is_header) VALUES (?1, ?1, '0')");
    for (const std::string& code : seed.controlAccounts)
        account.Bind(1, code).Run();
    transaction.Commit();
}

std::unique_ptr<Document> Document::Open(const std::filesystem::path& path,
                                         BusyTimeout busyTimeout) {
    if (!path.is_absolute())
        throw DocumentError("not a Korvane document: " + path.string());
    if (const auto why = WhyNotADocument(path, busyTimeout))
        throw DocumentError("not a Korvane document: " + path.string() + " (" + *why + ")");
    return std::unique_ptr<Document>(new Document(path, false, busyTimeout));
}

std::filesystem::path Document::PluginsFolder() const {
    return path_.parent_path() / korvane::kCustomPluginsFolder;
}

std::vector<std::string> Document::TaxCodes() {
    std::vector<std::string> codes;
    Statement query(db_.Handle(), "SELECT code FROM tax_code ORDER BY rowid");
    while (query.Step())
        codes.push_back(query.Text(0));
    return codes;
}

std::optional<std::string> Document::AccountCode(const std::string& code) {
    Statement query(db_.Handle(), "SELECT code FROM account WHERE code = ?1");
    query.Bind(1, code);
    if (!query.Step())
        return std::nullopt;
    return query.Text(0);
}

std::optional<std::string> Document::JournalMemo(const std::string& memo) {
    Statement query(db_.Handle(), "SELECT memo FROM journal_line WHERE memo = ?1 LIMIT 1");
    query.Bind(1, memo);
    if (!query.Step())
        return std::nullopt;
    return query.Text(0);
}

SharedText Document::AccountOfProduct(const std::string& code, ProductAccount which) {
    static constexpr const char* kQueries[] = {
        "SELECT cog_acct FROM product WHERE code = ?1",
        "SELECT sales_acct FROM product WHERE code = ?1",
        "SELECT stock_acct FROM product WHERE code = ?1",
    };
    const auto kind = static_cast<std::size_t>(which);
    auto& answers = productAccounts_[kind];
    if (const auto known = answers.find(code); known != answers.end())
        return known->second;
    std::unique_ptr<Statement>& query = productAccountQueries_[kind];
    if (!query)
        query = std::make_unique<Statement>(db_.Handle(), kQueries[kind]);
    query->Bind(1, code);
    if (!query->Step()) {
        query->Reset();
        // Not kept: only the document's own codes are, however many are asked for.
        return std::make_shared<const std::string>();
    }
    SharedText account = std::make_shared<const std::string>(query->Text(0));
    query->Reset();
    return answers.emplace(code, std::move(account)).first->second;
}

} // namespace kv::standin
