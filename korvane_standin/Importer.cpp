#include "korvane_standin/Importer.h"

#include <cmath>
#include <map>
#include <memory>
#include <optional>

#include "platform/Text.h"

namespace kv::standin {
namespace {

// An entry is out of balance when its sum is a cent's half or more away from zero.
constexpr double kBalanceTolerance = 0.005;

std::vector<std::string> DataLines(std::string_view data) {
    std::vector<std::string> lines;
    for (std::string line : Split(data, "\n")) {
        if (line.ends_with('\r'))
            line.pop_back();
        lines.push_back(std::move(line));
    }
    return lines;
}

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// Which cell of a row fills each mapped field; columns named by header are
// found in the header line.
std::optional<std::vector<std::size_t>> ResolveColumns(const ImportMap& map,
                                                       const std::vector<std::string>& header,
                                                       std::vector<std::string>& problems) {
    std::vector<std::size_t> cells;
    for (const FieldColumn& mapped : map.columns) {
        if (mapped.column.position > 0) {
            cells.push_back(mapped.column.position - 1);
            continue;
        }
        std::size_t found = header.size();
        for (std::size_t i = 0; i < header.size() && found == header.size(); ++i)
            if (EqualsCaseBlind(Trim(header[i]), mapped.column.header))
                found = i;
        if (found == header.size())
            problems.push_back("Line 1: the header has no column " + Quoted(mapped.column.header));
        cells.push_back(found);
    }
    if (!problems.empty())
        return std::nullopt;
    return cells;
}

struct Balance {
    std::size_t firstLine = 0;
    std::string label;
    double sum = 0;
};

class RowChecker {
  public:
    explicit RowChecker(Database& document) : document_(document) {}

    bool Exists(std::string_view table, std::string_view code) {
        auto& statement = existence_[std::string(table)];
        if (!statement)
            statement = std::make_unique<Statement>(
                document_.Handle(), "SELECT 1 FROM " + std::string(table) + " WHERE code = ?1");
        statement->Bind(1, code);
        const bool found = statement->Step();
        statement->Reset();
        return found;
    }

    // The problem with this cell under its field's rule, or nothing.
    std::optional<std::string> Check(const RecordKind& kind, const FieldSpec& field,
                                     const std::string& cell) {
        if (!field.allowed.empty()) {
            for (const std::string& value : Split(field.allowed, ","))
                if (EqualsCaseBlind(value, cell))
                    return std::nullopt;
            return std::string(field.name) + " " + Quoted(cell) + " is not one of " +
                   std::string(field.allowed);
        }
        switch (field.rule) {
        case FieldRule::Text:
        case FieldRule::Number:
            return std::nullopt;
        case FieldRule::Code:
            if (cell.empty())
                return "a " + std::string(kind.what) + " without a code";
            if (Exists(kind.table, cell))
                return "duplicate " + std::string(kind.what) + " code " + Quoted(cell);
            return std::nullopt;
        case FieldRule::OptionalAccountRef:
        case FieldRule::OptionalCardRef:
            if (cell.empty())
                return std::nullopt;
            break;
        case FieldRule::OptionalTaxCodeRef:
            if (cell.empty() || cell == "*")
                return std::nullopt;
            break;
        case FieldRule::AccountRef:
        case FieldRule::CardRef:
        case FieldRule::ProductRef:
        case FieldRule::TaxCodeRef:
            if (cell.empty())
                return std::string(field.name) + ": no " + std::string(ReferencedWhat(field.rule));
            break;
        }
        if (!Exists(ReferencedTable(field.rule), cell))
            return std::string(field.name) + ": the document has no " +
                   std::string(ReferencedWhat(field.rule)) + " " + Quoted(cell);
        return std::nullopt;
    }

  private:
    Database& document_;
    std::map<std::string, std::unique_ptr<Statement>> existence_;
};

std::string InsertSql(const RecordKind& kind) {
    std::string names, slots;
    for (std::size_t i = 0; i < kind.fields.size(); ++i) {
        names += (i == 0 ? "" : ", ") + std::string(kind.fields[i].name);
        slots += (i == 0 ? "?" : ", ?") + std::to_string(i + 1);
    }
    return "INSERT INTO " + std::string(kind.table) + " (" + names + ") VALUES (" + slots + ")";
}

std::string LinePrefix(std::size_t number) {
    return "Line " + std::to_string(number) + ": ";
}

std::string BalanceLabel(const RecordKind& kind, const std::vector<std::string>& values) {
    std::string label;
    for (std::size_t i = 0; i < kind.balanceGroup.size(); ++i)
        label += (i == 0 ? "" : " ") +
                 Quoted(values[static_cast<std::size_t>(kind.FieldIndex(kind.balanceGroup[i]))]);
    return label;
}

} // namespace

ImportOutcome ImportRows(Database& document, const ImportMap& map, std::string_view data) {
    const RecordKind& kind = *map.kind;
    ImportOutcome outcome;
    const std::vector<std::string> lines = DataLines(data);
    std::size_t first = 0;
    std::vector<std::string> header;
    if (map.hasHeader) {
        if (!lines.empty())
            header = Split(lines[0], "\t");
        first = 1;
    }
    const auto cells = ResolveColumns(map, header, outcome.problems);
    if (!cells)
        return outcome;

    Transaction transaction(document);
    RowChecker checker(document);
    Statement insert(document.Handle(), InsertSql(kind));
    std::map<std::string, Balance> balances;
    std::vector<const Balance*> entries; // in the order the rows start them
    std::vector<std::string> values(kind.fields.size());
    for (std::size_t index = first; index < lines.size(); ++index) {
        if (lines[index].empty())
            continue;
        const std::size_t number = index + 1;
        const std::vector<std::string> row = Split(lines[index], "\t");
        std::fill(values.begin(), values.end(), std::string());
        for (std::size_t m = 0; m < map.columns.size(); ++m)
            values[map.columns[m].field] = (*cells)[m] < row.size() ? row[(*cells)[m]] : "";

        bool rowOk = true;
        for (std::size_t f = 0; f < kind.fields.size(); ++f) {
            if (auto problem = checker.Check(kind, kind.fields[f], values[f])) {
                outcome.problems.push_back(LinePrefix(number) + *problem);
                rowOk = false;
            }
        }
        if (!kind.balanceGroup.empty()) {
            std::string key;
            for (std::string_view name : kind.balanceGroup)
                key += values[static_cast<std::size_t>(kind.FieldIndex(name))] + '\t';
            double amount =
                NumberValue(values[static_cast<std::size_t>(kind.FieldIndex(kind.amountField))]);
            if (!kind.factorField.empty())
                amount *= NumberValue(
                    values[static_cast<std::size_t>(kind.FieldIndex(kind.factorField))]);
            auto [entry, added] = balances.try_emplace(key);
            if (added) {
                entry->second = {number, BalanceLabel(kind, values), 0};
                entries.push_back(&entry->second);
            }
            entry->second.sum += amount;
        }
        if (!rowOk)
            continue;
        for (std::size_t f = 0; f < kind.fields.size(); ++f) {
            const int slot = static_cast<int>(f + 1);
            if (kind.fields[f].rule == FieldRule::Number)
                insert.Bind(slot, NumberValue(values[f]));
            else
                insert.Bind(slot, values[f]);
        }
        insert.Run();
        ++outcome.rows;
    }
    for (const Balance* balance : entries)
        if (std::abs(balance->sum) >= kBalanceTolerance)
            outcome.problems.push_back(
                LinePrefix(balance->firstLine) + "the " + std::string(kind.what) + "s of " +
                balance->label + " do not balance: out by " + FormatNumber(balance->sum, "-0.00"));
    if (!outcome.problems.empty()) {
        outcome.rows = 0;
        return outcome; // the transaction rolls back
    }
    transaction.Commit();
    return outcome;
}

} // namespace kv::standin
