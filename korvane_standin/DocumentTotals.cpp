#include "korvane_standin/DocumentTotals.h"

#include "korvane_standin/Decimal.h"
#include "korvane_standin/ProblemText.h"

namespace kv::standin {
namespace {

// The larger of what a group's amounts above zero add up to and what those
// below zero take away: every total of some of them, in any order, lies
// between the two. total() adds as a double, and never overflows.
std::string FarthestTotal(std::string_view column) {
    const std::string amount(column);
    return "max(total(CASE WHEN " + amount + " > 0 THEN " + amount + " END), -total(CASE WHEN " +
           amount + " < 0 THEN " + amount + " END))";
}

// The first group whose amounts pass the bound: its columns quoted, one after another.
std::optional<std::string> FirstGroupBeyond(Database& document, const std::string& sql,
                                            int columns) {
    Statement query(document.Handle(), sql);
    query.Bind(1, kMostCents);
    if (!query.Step())
        return std::nullopt;
    std::string group;
    for (int column = 0; column < columns; ++column)
        group += (column == 0 ? "" : " ") + Quoted(query.TextView(column));
    return group;
}

} // namespace

std::optional<std::string> TotalBeyondMostCents(Database& document, const RecordKind& kind) {
    if (Posts(kind))
        if (auto account = FirstGroupBeyond(
                document,
                "SELECT account FROM posting GROUP BY account COLLATE NOCASE HAVING " +
                    FarthestTotal("amount_cents") + " > ?1 LIMIT 1",
                1))
            return "the amounts posted to account " + *account + " together are " +
                   BeyondMostCents();
    if (kind.balanceGroup.empty())
        return std::nullopt;
    std::string group;
    for (std::string_view column : kind.balanceGroup)
        group += (group.empty() ? "" : ", ") + std::string(column);
    if (auto entry = FirstGroupBeyond(document,
                                      "SELECT " + group + " FROM " + std::string(kind.table) +
                                          " GROUP BY " + group + " HAVING " +
                                          FarthestTotal(kind.balanceField) + " > ?1 LIMIT 1",
                                      static_cast<int>(kind.balanceGroup.size())))
        return "the amounts of the " + std::string(kind.what) + "s of " + *entry +
               " together are " + BeyondMostCents();
    return std::nullopt;
}

} // namespace kv::standin
