#include "korvane_standin/Importer.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>

#include "korvane_standin/Decimal.h"
#include "korvane_standin/DocumentRules.h"
#include "korvane_standin/DocumentTotals.h"
#include "korvane_standin/NoCase.h"
#include "korvane_standin/ProblemText.h"
#include "platform/Text.h"

namespace kv::standin {
namespace {

// The lines of the data one after another, each without its line end, as
// views into the data: a large import is never split into a list of lines.
class DataLines {
  public:
    explicit DataLines(std::string_view data) : data_(data) {}
    // False past the last line. Data that ends with a line end has an empty last line.
    bool Next(std::string_view& line) {
        if (next_ > data_.size())
            return false;
        const std::size_t end = data_.find('\n', next_);
        line = data_.substr(next_, end - next_);
        next_ = end == std::string_view::npos ? data_.size() + 1 : end + 1;
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        ++number_;
        return true;
    }
    // The number of the line Next gave last, from 1.
    std::size_t Number() const { return number_; }

  private:
    std::string_view data_;
    std::size_t next_ = 0;
    std::size_t number_ = 0;
};

// The cells of a row as views into it, at most `most` of them; answers how
// many the row has, so a row of millions of cells is counted, not split.
std::size_t SplitCells(std::string_view line, std::size_t most,
                       std::vector<std::string_view>& cells) {
    cells.clear();
    std::size_t start = 0;
    while (cells.size() < most) {
        const std::size_t end = line.find('\t', start);
        cells.push_back(line.substr(start, end - start));
        if (end == std::string_view::npos)
            return cells.size();
        start = end + 1;
    }
    return most + 1 + static_cast<std::size_t>(std::count(line.begin() + start, line.end(), '\t'));
}

std::string LinePrefix(std::size_t number) {
    return "Line " + std::to_string(number) + ": ";
}

// Where a mapped field finds its cell in a row (cells counted from 0).
struct FieldCell {
    std::size_t field;
    std::size_t cell;
    bool conditional;
    std::size_t whenCell;
    std::string whenText;
};

// What the header line tells an import: the headings of the cells a row can
// have (to name a column in a problem), and where each column name the map
// reads stands. Read in one pass, however many cells the header line has.
struct Header {
    struct Name {
        std::string_view name;
        std::size_t count = 0; // of the cells that carry it
        std::size_t first = 0; // the first of them
    };
    std::vector<std::string> headings;
    std::vector<Name> names;
};

Header ReadHeader(const ImportMap& map, std::string_view line) {
    Header header;
    for (const FieldColumn& mapped : map.columns)
        for (const ColumnRef* column : {&mapped.column, &mapped.whenColumn})
            if (!column->header.empty() &&
                std::none_of(header.names.begin(), header.names.end(), [&](const Header::Name& n) {
                    return EqualsCaseBlind(n.name, column->header);
                }))
                header.names.push_back({column->header});
    for (std::size_t cell = 0, start = 0; start <= line.size(); ++cell) {
        const std::size_t end = line.find('\t', start);
        const std::string_view heading = TrimmedView(line.substr(start, end - start));
        if (cell < map.maxCells)
            header.headings.push_back(Shortened(heading));
        for (Header::Name& name : header.names) // lengths first: there may be millions of cells
            if (heading.size() == name.name.size() && EqualsCaseBlind(heading, name.name) &&
                name.count++ == 0)
                name.first = cell;
        start = end == std::string_view::npos ? line.size() + 1 : end + 1;
    }
    return header;
}

// The cell a column names: its position, or the one header cell of its name.
std::optional<std::size_t> ResolveColumn(const ImportMap& map, const ColumnRef& column,
                                         const Header& header, std::vector<std::string>& problems) {
    if (column.position > 0)
        return column.position - 1;
    const auto found =
        std::find_if(header.names.begin(), header.names.end(),
                     [&](const Header::Name& n) { return EqualsCaseBlind(n.name, column.header); });
    const std::string name = Quoted(column.header);
    if (found == header.names.end() || found->count == 0)
        problems.push_back(LinePrefix(1) + "the header has no column " + name);
    else if (found->count > 1)
        problems.push_back(LinePrefix(1) + "the header has the column " + name +
                           " more than once; the map must name such columns by position");
    else if (found->first >= map.maxCells)
        problems.push_back(LinePrefix(1) + "the header's column " + name + " lies past the " +
                           std::to_string(map.maxCells) + " cells of a row");
    else
        return found->first;
    return std::nullopt;
}

std::optional<std::vector<FieldCell>> ResolveColumns(const ImportMap& map, const Header& header,
                                                     std::vector<std::string>& problems) {
    std::vector<FieldCell> cells;
    for (const FieldColumn& mapped : map.columns) {
        const auto cell = ResolveColumn(map, mapped.column, header, problems);
        const auto when =
            mapped.conditional ? ResolveColumn(map, mapped.whenColumn, header, problems) : cell;
        if (cell && when)
            cells.push_back({mapped.field, *cell, mapped.conditional, *when, mapped.whenText});
    }
    if (!problems.empty())
        return std::nullopt;
    return cells;
}

struct Balance {
    std::size_t firstLine = 0;
    std::string label;
    std::int64_t cents = 0;
    bool tooLarge = false;
};

// One import's rows, checked and stored one by one inside the caller's transaction.
class RowImport {
  public:
    RowImport(Database& document, const Transaction& transaction, const ImportMap& map,
              std::vector<std::string> headings, std::vector<FieldCell> cells)
        : kind_(*map.kind), map_(map), headings_(std::move(headings)), cells_(std::move(cells)),
          document_(document), transaction_(transaction), rules_(document),
          insert_(document.Handle(), InsertSql()) {}

    // False when the import cannot go on: the document ended its transaction.
    bool Row(std::size_t number, std::string_view line, ImportOutcome& outcome);
    void CheckBalances(ImportOutcome& outcome) const;

  private:
    std::string InsertSql() const;
    // "Line 3, column 4 (Amt): ", the heading only when the file has one there.
    std::string Where(std::size_t number, std::size_t cell) const;
    std::size_t FieldIndex(std::string_view name) const {
        return static_cast<std::size_t>(kind_.FieldIndex(name));
    }
    void CheckRow(std::size_t number, std::vector<std::string>& problems);
    void WorkOutLineValue(std::size_t number, std::vector<std::string>& problems);
    void AddToBalance(std::size_t number);

    const RecordKind& kind_;
    const ImportMap& map_;
    std::vector<std::string> headings_; // of the cells a row can have
    std::vector<FieldCell> cells_;
    Database& document_;
    const Transaction& transaction_;
    DocumentRules rules_;
    Statement insert_;
    std::vector<std::string_view> row_;   // the cells of the row in hand
    std::vector<std::string_view> texts_; // the cell each field read in it
    std::vector<std::size_t> columns_;    // and where it stood; none for a field left out
    std::vector<StoredValue> values_;     // what the document keeps of them
    std::map<std::string, Balance> balances_;
    std::vector<const Balance*> entries_; // in the order the rows start them
};

std::string RowImport::InsertSql() const {
    std::string names, slots;
    for (std::size_t i = 0; i < kind_.fields.size(); ++i) {
        names += (i == 0 ? "" : ", ") + kind_.fields[i].name;
        slots += (i == 0 ? "?" : ", ?") + std::to_string(i + 1);
    }
    return "INSERT INTO " + std::string(kind_.table) + " (" + names + ") VALUES (" + slots + ")";
}

std::string RowImport::Where(std::size_t number, std::size_t cell) const {
    std::string where = "Line " + std::to_string(number) + ", column " + std::to_string(cell + 1);
    if (cell < headings_.size() && !headings_[cell].empty())
        where += " (" + headings_[cell] + ")";
    return where + ": ";
}

bool RowImport::Row(std::size_t number, std::string_view line, ImportOutcome& outcome) {
    const std::size_t cellCount = SplitCells(line, map_.maxCells, row_);
    const std::vector<std::string_view>& row = row_;
    if (cellCount < map_.minCells || cellCount > map_.maxCells) {
        const std::string wanted =
            std::to_string(map_.minCells) +
            (map_.maxCells > map_.minCells ? " to " + std::to_string(map_.maxCells) : "");
        outcome.Add(LinePrefix(number) + "the row has " + std::to_string(cellCount) +
                    " cells where the map reads " + wanted + ": " + Quoted(line));
        return true;
    }
    const std::size_t noColumn = map_.maxCells;
    texts_.assign(kind_.fields.size(), std::string_view());
    columns_.assign(kind_.fields.size(), noColumn);
    values_.assign(kind_.fields.size(), std::monostate{});
    std::vector<bool> read(row.size(), false);
    for (const FieldCell& mapped : cells_) {
        if (mapped.conditional && (mapped.whenCell >= row.size() ||
                                   !EqualsCaseBlind(row[mapped.whenCell], mapped.whenText)))
            continue;
        if (mapped.cell < row.size()) {
            texts_[mapped.field] = row[mapped.cell];
            read[mapped.cell] = true;
        }
        columns_[mapped.field] = mapped.cell;
    }
    std::vector<std::string> problems;
    for (std::size_t cell = 0; cell < row.size(); ++cell)
        if (!read[cell] && !row[cell].empty())
            problems.push_back(Where(number, cell) + "no field reads this cell, yet it holds " +
                               Quoted(row[cell]));
    for (std::size_t f = 0; f < kind_.fields.size(); ++f)
        if (columns_[f] != noColumn)
            if (auto problem = rules_.CheckCell(kind_, kind_.fields[f], texts_[f], values_[f]))
                problems.push_back(Where(number, columns_[f]) + *problem);
    if (problems.empty())
        CheckRow(number, problems);
    AddToBalance(number);
    if (!problems.empty()) {
        for (std::string& problem : problems)
            outcome.Add(std::move(problem));
        return true;
    }
    for (std::size_t f = 0; f < kind_.fields.size(); ++f)
        Bind(insert_, static_cast<int>(f + 1), values_[f]);
    try {
        insert_.Run();
    } catch (const SqlError& error) {
        // A rule the document's own schema holds beyond the stand-in's (a
        // unique index or a trigger another program added): the row breaks it.
        if (!error.Constraint())
            throw;
        outcome.Add(LinePrefix(number) + "the document refuses the row (" + error.what() + ")");
        // A rule that rolled the transaction back: the rows after would be stored one by one.
        return transaction_.StillOpen();
    }
    if (document_.Changes() != 1) {
        // A rule of the document's that drops the row without a word (RAISE(IGNORE)).
        outcome.Add(LinePrefix(number) + "the document did not store the row");
        return true;
    }
    rules_.Stored(kind_, values_);
    ++outcome.rows;
    return true;
}

// A stock line's value: its quantity times its unit value, rounded once to cents.
void RowImport::WorkOutLineValue(std::size_t number, std::vector<std::string>& problems) {
    if (kind_.quantityField.empty())
        return;
    const std::size_t unitValue = FieldIndex(kind_.unitValueField);
    const auto quantity = ParseDecimal(texts_[FieldIndex(kind_.quantityField)]);
    const auto unit = ParseDecimal(texts_[unitValue]);
    if (!quantity || !unit)
        return; // a map that leaves either out
    const std::optional<std::int64_t> value = CentsOfProduct(*quantity, *unit);
    if (!value) {
        problems.push_back(Where(number, columns_[unitValue]) +
                           "the quantity times the unit value is " + BeyondMostCents());
        return;
    }
    for (std::size_t f = 0; f < kind_.fields.size(); ++f)
        if (kind_.fields[f].rule == FieldRule::LineValue)
            values_[f] = value.value();
}

// The rules of a whole row, once each of its cells has passed.
void RowImport::CheckRow(std::size_t number, std::vector<std::string>& problems) {
    WorkOutLineValue(number, problems);
    if (kind_.distinct.size() == 2) {
        const std::size_t first = FieldIndex(kind_.distinct[0]);
        const std::size_t second = FieldIndex(kind_.distinct[1]);
        if (columns_[second] != map_.maxCells && !texts_[second].empty() &&
            EqualsNoCase(texts_[first], texts_[second]))
            problems.push_back(Where(number, columns_[second]) + kind_.fields[second].name + " " +
                               Quoted(texts_[second]) + " is the " + kind_.fields[first].name +
                               " itself");
    }
    if (!kind_.uniqueTogether.empty() && problems.empty())
        if (auto problem = rules_.CheckUnique(kind_, values_))
            problems.push_back(Where(number, columns_[FieldIndex(kind_.uniqueTogether.back())]) +
                               *problem);
}

void RowImport::AddToBalance(std::size_t number) {
    if (kind_.balanceGroup.empty())
        return;
    // Keyed as the document keeps the rows apart: a field the map left out is
    // NULL there, which is not the empty text. No cell holds a TAB or a line end.
    std::string key;
    for (std::string_view name : kind_.balanceGroup) {
        const auto* text = std::get_if<std::string>(&values_[FieldIndex(name)]);
        key += text != nullptr ? NoCaseKey(*text) : "\n";
        key += '\t';
    }
    auto [entry, added] = balances_.try_emplace(key);
    if (added) {
        // Named only once, by the row that starts it: most rows join a journal.
        std::string label;
        for (std::string_view name : kind_.balanceGroup)
            label += (label.empty() ? "" : " ") + Quoted(texts_[FieldIndex(name)]);
        entry->second = {number, std::move(label), 0, false};
        entries_.push_back(&entry->second);
    }
    const auto* cents = std::get_if<std::int64_t>(&values_[FieldIndex(kind_.balanceField)]);
    if (cents != nullptr &&
        __builtin_add_overflow(entry->second.cents, *cents, &entry->second.cents))
        entry->second.tooLarge = true;
}

void RowImport::CheckBalances(ImportOutcome& outcome) const {
    for (const Balance* balance : entries_) {
        if (balance->cents == 0 && !balance->tooLarge)
            continue;
        const std::string how = balance->tooLarge ? "the amounts are too large to add up"
                                                  : "out by " + CentsText(balance->cents);
        outcome.Add(LinePrefix(balance->firstLine) + "the " + std::string(kind_.what) + "s of " +
                    balance->label + " do not balance: " + how);
    }
}

// The rows the document holds of the kind, counted inside the import's
// transaction (which holds the write lock, so no other program adds any).
std::int64_t RowsHeld(Database& document, const RecordKind& kind) {
    Statement count(document.Handle(), "SELECT count(*) FROM " + std::string(kind.table));
    count.Step();
    return count.Integer(0);
}

} // namespace

void ImportOutcome::Add(std::string problem) {
    if (problems.size() < kMostListed)
        problems.push_back(std::move(problem));
    else
        ++unlisted;
}

ImportOutcome ImportRows(Database& document, const ImportMap& map, std::string_view data) {
    ImportOutcome outcome;
    DataLines lines(data);
    std::string_view line;
    Header header;
    if (map.hasHeader && lines.Next(line))
        header = ReadHeader(map, line);
    auto cells = ResolveColumns(map, header, outcome.problems);
    if (!cells)
        return outcome;

    Transaction transaction(document);
    const std::int64_t heldBefore = RowsHeld(document, *map.kind);
    RowImport rows(document, transaction, map, std::move(header.headings), std::move(*cells));
    bool goOn = true;
    while (goOn && lines.Next(line))
        if (!line.empty())
            goOn = rows.Row(lines.Number(), line, outcome);
    if (goOn)
        rows.CheckBalances(outcome);
    // A rule of the document's that runs after an insert (a trigger deleting
    // the row or adding others) leaves the insert's own count as it was: the
    // count answered must be what the document now holds more.
    if (outcome.problems.empty() &&
        RowsHeld(document, *map.kind) - heldBefore != static_cast<std::int64_t>(outcome.rows))
        outcome.Add("the document changed rows the import did not send");
    if (outcome.problems.empty())
        if (auto problem = TotalBeyondMostCents(document, *map.kind))
            outcome.Add(std::move(*problem));
    if (!outcome.problems.empty()) {
        if (outcome.unlisted > 0)
            outcome.problems.push_back("... and " + std::to_string(outcome.unlisted) +
                                       " more problems");
        outcome.rows = 0;
        return outcome; // the transaction rolls back
    }
    transaction.Commit();
    return outcome;
}

} // namespace kv::standin
