#pragma once
// The rules a record must meet to enter the document: each cell under its
// field's rule (RecordKinds.h), and what the document already holds (codes,
// references, header and bank accounts, values no two records share).
// A problem comes back as a text for the import error log that names the
// field and quotes the cell: 'amount_cents "1,000.00" is not a plain decimal number'.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "korvane_standin/RecordKinds.h"
#include "korvane_standin/Sqlite.h"

namespace kv::standin {

// What the document keeps of a cell: NULL, a text, whole cents or a decimal number.
using StoredValue = std::variant<std::monostate, std::string, std::int64_t, double>;

void Bind(Statement& statement, int index, const StoredValue& value);

class DocumentRules {
  public:
    explicit DocumentRules(Database& document);
    ~DocumentRules();

    // Checks the cell under the field's rule; on success value is what the
    // document keeps of it.
    std::optional<std::string> CheckCell(const RecordKind& kind, const FieldSpec& field,
                                         const std::string& cell, StoredValue& value);
    // Whether the document already holds a record of the kind whose
    // uniqueTogether fields have these values (in that order).
    std::optional<std::string> CheckUnique(const RecordKind& kind,
                                           const std::vector<StoredValue>& values);

  private:
    struct AccountFacts {
        bool isHeader;
        std::string type;
    };
    bool Exists(std::string_view table, const std::string& code);
    std::optional<AccountFacts> Account(const std::string& code);
    std::optional<std::string> CheckReference(const FieldSpec& field, const std::string& cell);
    Statement& Query(const std::string& sql);

    Database& document_;
    std::map<std::string, std::unique_ptr<Statement>> queries_;
};

} // namespace kv::standin
