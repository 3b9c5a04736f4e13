/*
 * Reads a document back through SQL and returns the first rule it breaks as a message.
 * DocumentViolation walks RecordKinds() in order: each field whose rule names a referenced table
 * goes to ReferenceViolation, each Date field to DateViolation, then BalanceViolation when the
 * kind has a balance group. After every kind it runs PostingsViolation over the whole ledger. The
 * first violation ends the walk, so later rules go unchecked. FirstFound is the shared probe: a
 * query whose first row is the offender, quoted into the message.
 */
#include "DocumentChecks.h"

#include <map>

#include "korvane_standin/RecordKinds.h"

namespace kv::fuzz {
namespace {

using kv::standin::Database;
using kv::standin::FieldRule;
using kv::standin::FieldSpec;
using kv::standin::RecordKind;
using kv::standin::Statement;

// The first value the query answers, as "table.field "value"" for a violation.
std::optional<std::string> FirstFound(Database& document, const std::string& sql,
                                      const std::string& what) {
    Statement query(document.Handle(), sql);
    // No row means nothing breaks the rule; otherwise only the first row's first column is
    // reported, with NULL spelled out so a missing value still shows.
    if (!query.Step())
        return std::nullopt;
    return what + " \"" + (query.IsNull(0) ? std::string("NULL") : query.Text(0)) + "\"";
}

// An anti-join finds a non-NULL value with no row of the referenced table whose code matches;
// where kMayBeEmpty is set, values that name nothing are left out first. Account fields then get
// the header check and the bank check, in that order.
std::optional<std::string> ReferenceViolation(Database& document, const RecordKind& kind,
                                              const FieldSpec& field) {
    const std::string table(kind.table);
    const std::string& name = field.name;
    const std::string referenced(kv::standin::ReferencedTable(field.rule));
    // A field the map leaves out is NULL; an empty one names nothing, where it may.
    std::string namesNothing = name + " = ''";
    // Tax code references may also name nothing with '*', so for a field x the filter becomes AND
    // NOT (x = '' OR x = '*').
    if (field.rule == FieldRule::TaxCodeRef)
        namesNothing += " OR " + name + " = '*'";
    const std::string where =
        field.Has(kv::standin::kMayBeEmpty) ? " AND NOT (" + namesNothing + ")" : "";
    const std::string what = table + "." + name;
    if (auto found = FirstFound(document,
                                "SELECT " + name + " FROM " + table + " t WHERE " + name +
                                    " IS NOT NULL" + where + " AND NOT EXISTS (SELECT 1 FROM " +
                                    referenced + " r WHERE r.code = t." + name + ")",
                                what + " names no " + referenced))
        return found;
    if (field.rule != FieldRule::AccountRef)
        return std::nullopt;
    // The inner join keeps only rows whose account exists, which the anti-join above has already
    // required.
    const std::string joined =
        "SELECT t." + name + " FROM " + table + " t JOIN account a ON a.code = t." + name;
    if (field.Has(kv::standin::kPostable))
        if (auto found = FirstFound(document, joined + " WHERE a.is_header = '1'",
                                    what + " posts to the header account"))
            return found;
    if (field.Has(kv::standin::kBankAccount))
        return FirstFound(document, joined + " WHERE a.type <> 'BK'",
                          what + " is not a bank account");
    return std::nullopt;
}

// A NULL date fails too, and IS NOT rather than <> makes a NULL from date() count as a mismatch: a
// text with month 13 gives NULL and is reported.
std::optional<std::string> DateViolation(Database& document, const RecordKind& kind,
                                         const FieldSpec& field) {
    const std::string& name = field.name;
    // SQLite's date() gives back a yyyy-mm-dd text of a real day unchanged.
    return FirstFound(document,
                      "SELECT " + name + " FROM " + std::string(kind.table) + " WHERE " + name +
                          " IS NULL OR date(" + name + ") IS NOT " + name,
                      std::string(kind.table) + "." + name + " is not a day");
}

// Adds up amounts without overflow: 2^63 records of the largest amount would be needed.
using Total = __int128;

// Each entry of the kind (its rows that the document groups together) sums to zero.
std::optional<std::string> BalanceViolation(Database& document, const RecordKind& kind) {
    std::string group;
    for (std::string_view name : kind.balanceGroup)
        group += (group.empty() ? "" : ", ") + std::string(name);
    // Rows the document's comparison holds equal share a rank.
    Statement query(document.Handle(), "SELECT dense_rank() OVER (ORDER BY " + group + "), " +
                                           std::string(kind.balanceField) + ", " + group +
                                           " FROM " + std::string(kind.table));
    // Keyed by rank, so entries come out in the query's sort order and the first unbalanced one is
    // reported; operator[] starts a new rank at a zero total and an empty label.
    std::map<std::int64_t, std::pair<Total, std::string>> entries;
    while (query.Step()) {
        auto& [total, label] = entries[query.Integer(0)];
        total += query.Integer(1);
        // Only the first row of an entry labels it; for example, rows of one rank with 1500 and
        // -1500 total zero and pass.
        if (label.empty())
            for (int column = 2; column < 2 + static_cast<int>(kind.balanceGroup.size()); ++column)
                label += " \"" + (query.IsNull(column) ? "NULL" : query.Text(column)) + "\"";
    }
    for (const auto& [rank, entry] : entries)
        if (entry.first != 0)
            return std::string(kind.table) + " entry" + entry.second + " does not balance";
    return std::nullopt;
}

// The whole posting table must sum to zero in Total; only then is each posting's account looked
// up.
std::optional<std::string> PostingsViolation(Database& document) {
    Statement query(document.Handle(), "SELECT amount_cents FROM posting");
    Total total = 0;
    while (query.Step())
        total += query.Integer(0);
    if (total != 0)
        return std::string("the postings do not add up to zero");
    return FirstFound(document,
                      "SELECT account FROM posting p WHERE NOT EXISTS "
                      "(SELECT 1 FROM account a WHERE a.code = p.account)",
                      "a posting names no account");
}

} // namespace

std::optional<std::string> DocumentViolation(Database& document) {
    for (const RecordKind& kind : kv::standin::RecordKinds()) {
        for (const FieldSpec& field : kind.fields) {
            std::optional<std::string> violation;
            // A field gets the reference checks when its rule names a table, else the date check
            // when it is a Date; other rules are not checked here.
            if (!kv::standin::ReferencedTable(field.rule).empty())
                violation = ReferenceViolation(document, kind, field);
            else if (field.rule == FieldRule::Date)
                violation = DateViolation(document, kind, field);
            if (violation)
                return violation;
        }
        if (!kind.balanceGroup.empty())
            if (auto violation = BalanceViolation(document, kind))
                return violation;
    }
    return PostingsViolation(document);
}

// One count per kind, in RecordKinds() order; count(*) always yields a row, so one Step is enough.
std::vector<std::int64_t> RecordCounts(Database& document) {
    std::vector<std::int64_t> counts;
    for (const RecordKind& kind : kv::standin::RecordKinds()) {
        Statement query(document.Handle(), "SELECT count(*) FROM " + std::string(kind.table));
        query.Step();
        counts.push_back(query.Integer(0));
    }
    return counts;
}

} // namespace kv::fuzz
