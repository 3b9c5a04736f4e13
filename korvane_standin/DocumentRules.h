#pragma once
// The rules a record must meet to enter the document: each cell under its
// field's rule (RecordKinds.h), and what the document already holds (codes,
// references, header and bank accounts, values no two records share).
// A problem comes back as a text for the import error log that names the
// field and quotes the cell (as ProblemText.h shows it): 'amount_cents
// "1,000.00" is not a plain decimal number'.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "korvane_standin/CodeSet.h"
#include "korvane_standin/RecordKinds.h"
#include "korvane_standin/Sqlite.h"

namespace kv::standin {

// What the document keeps of a cell: NULL, a text, whole cents or a decimal number.
using StoredValue = std::variant<std::monostate, std::string, std::int64_t, double>;

// Binds the value; a text must stay as it is until the statement has run.
void Bind(Statement& statement, int index, const StoredValue& value);

// One import's view of the document: what it holds is read once, when a rule
// first needs it, into sets kept here, and every record the import stores is
// added to them, so each row is checked without a query. Text columns compare
// without regard to the letter case of A to Z, as SQLite's NOCASE does.
class DocumentRules {
  public:
    explicit DocumentRules(Database& document);
    ~DocumentRules();

    // Checks the cell under the field's rule; on success value is what the
    // document keeps of it.
    std::optional<std::string> CheckCell(const RecordKind& kind, const FieldSpec& field,
                                         std::string_view cell, StoredValue& value);
    // Whether the document already holds a record of the kind whose
    // uniqueTogether fields have these values (in that order).
    std::optional<std::string> CheckUnique(const RecordKind& kind,
                                           const std::vector<StoredValue>& values);
    // A record of the kind has been stored with these values.
    void Stored(const RecordKind& kind, const std::vector<StoredValue>& values);

  private:
    struct AccountFacts {
        bool isHeader;
        std::string type;
    };
    CodeSet& Codes(std::string_view table);
    CodeSet& UniqueKeys(const RecordKind& kind);
    const AccountFacts* Account(std::string_view code);
    std::optional<std::string> CheckReference(const FieldSpec& field, std::string_view cell);

    Database& document_;
    std::map<std::string, CodeSet, std::less<>> codes_; // by table: the codes it holds
    std::optional<CodeSet> uniqueKeys_;                 // of the kind this import stores
    std::optional<std::unordered_map<std::string, AccountFacts>> accounts_; // by code
    std::optional<std::pair<std::string, std::string>> lastDate_;           // cell, stored date
};

} // namespace kv::standin
