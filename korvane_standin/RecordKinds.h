#pragma once
// The kinds of record a Korvane document holds, as the stand-in keeps them: one
// SQLite table each, its fields and the rule each field must meet. Import maps
// name a kind and its fields; the document's schema is made from this list.

#include <string>
#include <string_view>
#include <vector>

namespace kv::standin {

enum class FieldRule {
    Text,
    Number,
    Code,               // the record's own code: not empty, unique in the document
    AccountRef,         // an account of the document
    OptionalAccountRef, // empty, or an account of the document
    CardRef,
    OptionalCardRef,
    ProductRef,
    TaxCodeRef,
    OptionalTaxCodeRef // empty, "*" (no tax) or a tax code of the document
};

struct FieldSpec {
    std::string_view name; // column of the table, and the field name in maps
    FieldRule rule;
    std::string_view allowed{}; // for Text: the allowed values, comma-separated, when limited
};

struct RecordKind {
    std::string_view name;  // as maps name it
    std::string_view table; // SQLite table
    std::string_view what;  // in error log lines: "account", "card", ...
    std::vector<FieldSpec> fields;
    // Rows that share the values of these fields form one entry that must
    // balance: the sum of amountField (times factorField, when named) is zero.
    std::vector<std::string_view> balanceGroup{};
    std::string_view amountField{};
    std::string_view factorField{};

    // Index of the field with this name (case-blind); -1 when the kind has none.
    int FieldIndex(std::string_view fieldName) const;
};

const std::vector<RecordKind>& RecordKinds();
// The kind with this name (case-blind), or nullptr.
const RecordKind* FindRecordKind(std::string_view name);
// The table a reference rule points into, and what its records are called.
std::string_view ReferencedTable(FieldRule rule);
std::string_view ReferencedWhat(FieldRule rule);
// CREATE TABLE statements for every kind and the document's own tables.
std::string DocumentSchema();

} // namespace kv::standin
