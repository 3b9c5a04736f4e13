/*
 * Checks each cell of an imported record under its field's rule, turns it into the value the
 * document keeps, and checks a whole record against values no two records may share. CheckCell and
 * CheckUnique answer from sets that are read from the document the first time they are needed: the
 * codes of each table, the unique keys, and the account facts. Stored must follow each stored
 * record so that later rows see it: it adds the record's codes and key, and drops the account
 * facts when an account is stored. A refusal comes back as a text, and nothing means the cell or
 * record passed. Bind sends a kept value to an SQL statement by the type the variant holds.
 */
#include "korvane_standin/DocumentRules.h"

#include <type_traits>

#include "korvane_standin/Decimal.h"
#include "korvane_standin/DocumentDate.h"
#include "korvane_standin/NoCase.h"
#include "korvane_standin/ProblemText.h"
#include "platform/DateText.h"
#include "platform/Text.h"

namespace kv::standin {
namespace {

// Builds a refusal text: choices "AR,AP" give AR and AP, each as Quoted shows it, joined by ", ".
std::string ChoiceList(std::string_view choices) {
    std::string list;
    for (const std::string& choice : Split(choices, ","))
        list += (list.empty() ? "" : ", ") + Quoted(choice);
    return list;
}

// Reads the choices in place: it runs for every cell of a choice column.
bool IsChoice(std::string_view choices, std::string_view cell) {
    // Tries each comma-separated choice in turn, compared case-blind. With choices "A,B" and cell
    // "b", the first find gives end 1 and "A" fails; then start is 2, end is npos, and "B"
    // matches. An empty choices text holds one empty choice, so it accepts only an empty cell.
    for (std::size_t start = 0;;) {
        const std::size_t end = choices.find(',', start);
        // Without a comma after it the choice runs to the end (substr stops there).
        if (EqualsCaseBlind(choices.substr(start, end - start), cell))
            return true;
        if (end == std::string_view::npos)
            return false;
        start = end + 1;
    }
}

// An empty cell passes. Otherwise the cell must be exactly three ASCII letters of either case, so
// "usd" passes and "US$" does not.
bool IsCurrencyCode(std::string_view cell) {
    if (cell.empty())
        return true;
    if (cell.size() != 3)
        return false;
    for (char c : cell)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            return false;
    return true;
}

// A number cell: whole cents for money, a decimal number for a quantity.
std::optional<std::string> CheckNumber(const FieldSpec& field, std::string_view cell,
                                       StoredValue& value) {
    const std::optional<Decimal> number = ParseDecimal(cell);
    if (!number)
        return field.name + " " + Quoted(cell) + " is not a plain decimal number";
    // Zero and amounts below it are refused for a positive field before either kind of number is
    // converted.
    if (field.Has(kPositive) && number->digits <= 0)
        return field.name + " " + Quoted(cell) + " is not above zero";
    // A quantity keeps its cell text as a number only when its significant digits fit
    // kMostExactDigits; money goes on to whole cents.
    if (field.rule == FieldRule::Quantity) {
        if (SignificantDigits(*number) > kMostExactDigits)
            return field.name + " " + Quoted(cell) + " has more than " +
                   std::to_string(kMostExactDigits) +
                   " significant digits, more than the document keeps exactly";
        value = NumberValue(cell);
        return std::nullopt;
    }
    // Cents gives nothing when the amount cannot be kept as whole cents, and the refusal text
    // comes from BeyondMostCents.
    const std::optional<std::int64_t> cents = Cents(*number);
    if (!cents)
        return field.name + " " + Quoted(cell) + " is " + BeyondMostCents();
    value = *cents;
    return std::nullopt;
}

// NULL, cents and numbers read as empty text here; only text fields feed unique keys and their
// refusals.
std::string TextOf(const StoredValue& value) {
    const auto* text = std::get_if<std::string>(&value);
    return text != nullptr ? *text : std::string();
}

// The values of the kind's uniqueTogether fields, in that order.
std::vector<StoredValue> UniqueValues(const RecordKind& kind,
                                      const std::vector<StoredValue>& values) {
    // Each uniqueTogether name must be a field of the kind, because its index is used unchecked.
    std::vector<StoredValue> unique;
    for (std::string_view name : kind.uniqueTogether)
        unique.push_back(values[static_cast<std::size_t>(kind.FieldIndex(name))]);
    return unique;
}

// The key of values that must not meet again: none when one is NULL, which
// equals nothing. The fields unique together are text fields (RecordKinds.cpp).
std::optional<std::string> UniqueKey(const std::vector<StoredValue>& values) {
    // Values "A" and "B" give the key "A\tB\t". The tab after each value keeps ("AB", "") apart
    // from ("A", "B").
    std::string key;
    for (const StoredValue& value : values) {
        if (std::holds_alternative<std::monostate>(value))
            return std::nullopt;
        key += TextOf(value);
        key += '\t'; // no cell holds a tab
    }
    return key;
}

} // namespace

// Chooses the bind call by the type the variant holds; int64 cents and doubles both go to the
// overloads of Statement::Bind.
void Bind(Statement& statement, int index, const StoredValue& value) {
    std::visit(
        [&](const auto& held) {
            using Held = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<Held, std::monostate>)
                statement.BindNull(index);
            else if constexpr (std::is_same_v<Held, std::string>)
                statement.BindKept(index, held);
            else
                statement.Bind(index, held);
        },
        value);
}

DocumentRules::DocumentRules(Database& document) : document_(document) {}

DocumentRules::~DocumentRules() = default;

// Reads a table's codes once and keeps them. The set is made in the map before the query runs, so
// an empty table still leaves an entry and is not read again.
CodeSet& DocumentRules::Codes(std::string_view table) {
    auto found = codes_.find(table);
    if (found != codes_.end())
        return found->second;
    CodeSet& codes = codes_[std::string(table)];
    // The table name is joined into the SQL text, because a statement cannot bind a table name.
    Statement query(document_.Handle(), "SELECT code FROM " + std::string(table));
    while (query.Step())
        codes.Insert(query.TextView(0));
    return codes;
}

// Only the kind given on the first call is read; later calls return that same set whatever kind
// they pass.
CodeSet& DocumentRules::UniqueKeys(const RecordKind& kind) {
    if (uniqueKeys_)
        return *uniqueKeys_;
    uniqueKeys_.emplace();
    std::string columns;
    for (std::string_view name : kind.uniqueTogether)
        columns += (columns.empty() ? "" : ", ") + std::string(name);
    Statement query(document_.Handle(), "SELECT " + columns + " FROM " + std::string(kind.table));
    const int count = static_cast<int>(kind.uniqueTogether.size());
    while (query.Step()) {
        std::vector<StoredValue> row;
        for (int column = 0; column < count; ++column)
            row.push_back(query.IsNull(column) ? StoredValue{} : StoredValue{query.Text(column)});
        if (auto key = UniqueKey(row))
            uniqueKeys_->Insert(*key);
    }
    return *uniqueKeys_;
}

// Loads every account on first need, keyed by NoCaseKey so that codes differing only in letter
// case find one another. is_header is read as text, and only "1" counts as a header.
const DocumentRules::AccountFacts* DocumentRules::Account(std::string_view code) {
    if (!accounts_) {
        accounts_.emplace();
        Statement query(document_.Handle(), "SELECT code, is_header, type FROM account");
        while (query.Step())
            accounts_->emplace(NoCaseKey(query.Text(0)),
                               AccountFacts{query.Text(1) == "1", query.Text(2)});
    }
    // The returned pointer points into accounts_, so it stays valid only until Stored drops the
    // map after an account is stored.
    auto found = accounts_->find(NoCaseKey(code));
    return found == accounts_->end() ? nullptr : &found->second;
}

// A stored code joins its table's codes only when those codes were already read; a later read
// takes it from the document. Likewise, the record's key is added only once the unique keys were
// read.
void DocumentRules::Stored(const RecordKind& kind, const std::vector<StoredValue>& values) {
    for (std::size_t f = 0; f < kind.fields.size(); ++f)
        if (kind.fields[f].rule == FieldRule::Code) {
            auto codes = codes_.find(kind.table);
            if (codes != codes_.end())
                codes->second.Insert(TextOf(values[f]));
        }
    if (uniqueKeys_)
        if (auto key = UniqueKey(UniqueValues(kind, values)))
            uniqueKeys_->Insert(*key);
    // Account facts are dropped rather than updated, so the next Account call reads the whole
    // account table again.
    if (kind.table == "account")
        accounts_.reset(); // read again when a rule next needs it
}

// An empty cell, or "*" for a tax code, passes only where kMayBeEmpty allows it. Accounts are
// looked up together with their header and type facts; every other reference is looked up only
// among the codes of the referenced table.
std::optional<std::string> DocumentRules::CheckReference(const FieldSpec& field,
                                                         std::string_view cell) {
    // The texts of a refusal are made only for a refused cell: an import checks
    // hundreds of thousands of references.
    const auto what = [&] { return std::string(ReferencedWhat(field.rule)); };
    const auto missing = [&] {
        return field.name + ": the document has no " + what() + " " + Quoted(cell);
    };
    if (cell.empty() || (field.rule == FieldRule::TaxCodeRef && cell == "*")) {
        if (field.Has(kMayBeEmpty))
            return std::nullopt;
        return field.name + ": no " + what();
    }
    if (field.rule != FieldRule::AccountRef) {
        if (Codes(ReferencedTable(field.rule)).Contains(cell))
            return std::nullopt;
        return missing();
    }
    const AccountFacts* account = Account(cell);
    if (!account)
        return missing();
    // The header check comes first, so a header account of type BK is refused as a header even
    // when kBankAccount is set.
    if (field.Has(kPostable) && account->isHeader)
        return field.name + ": " + Quoted(cell) + " is a header account";
    if (field.Has(kBankAccount) && !EqualsCaseBlind(account->type, "BK"))
        return field.name + ": " + Quoted(cell) + " is not a bank account";
    return std::nullopt;
}

std::optional<std::string> DocumentRules::CheckCell(const RecordKind& kind, const FieldSpec& field,
                                                    std::string_view cell, StoredValue& value) {
    // The document compares texts only up to a NUL byte, so the rules could
    // not compare such a text as the document does.
    if (cell.find('\0') != std::string_view::npos)
        return field.name + " " + Quoted(cell) + " holds a NUL byte";
    // Set before the switch so that text, choice, currency, code and reference cells keep the cell
    // as it is; the number and date cases replace it.
    value = std::string(cell);
    switch (field.rule) {
    case FieldRule::Text:
    case FieldRule::LineValue:
        return std::nullopt;
    case FieldRule::Choice:
        if (IsChoice(field.choices, cell))
            return std::nullopt;
        return field.name + " " + Quoted(cell) + " is not one of " + ChoiceList(field.choices);
    case FieldRule::Money:
    case FieldRule::Quantity: {
        // An empty number cell becomes NULL only where the field may be empty; otherwise
        // CheckNumber judges it.
        if (cell.empty() && field.Has(kMayBeEmpty)) {
            value = std::monostate{};
            return std::nullopt;
        }
        return CheckNumber(field, cell, value);
    }
    case FieldRule::Date: {
        // Rows come in runs of one date: the date read last is read once.
        if (!lastDate_ || lastDate_->first != cell) {
            // A refused date leaves lastDate_ as it was, so the next cell is compared with the
            // last date that parsed.
            const std::optional<std::string> date = StoredDate(cell);
            if (!date)
                return field.name + " " + Quoted(cell) + " is not a date in the form " +
                       ShortDatePattern(CurrentDateLocale());
            lastDate_.emplace(std::string(cell), *date);
        }
        // Two cells of the same text in a row parse only once and share the stored text.
        value = lastDate_->second;
        return std::nullopt;
    }
    case FieldRule::Currency:
        if (IsCurrencyCode(cell))
            return std::nullopt;
        return field.name + " " + Quoted(cell) + " is not a three-letter currency code";
    case FieldRule::Code:
        // A code cell must be non-empty and not yet among its table's codes, which include the
        // codes this import stored earlier through Stored.
        if (cell.empty())
            return "a " + std::string(kind.what) + " without a code";
        if (Codes(kind.table).Contains(cell))
            return "duplicate " + std::string(kind.what) + " code " + Quoted(cell);
        return std::nullopt;
    case FieldRule::AccountRef:
    case FieldRule::CardRef:
    case FieldRule::ProductRef:
    case FieldRule::TaxCodeRef:
        return CheckReference(field, cell);
    }
    // Reached only for a rule the switch does not name.
    return std::nullopt;
}

// Refuses a record whose unique values are all non-NULL and match a key already in the document or
// stored by this import. For fields a, b and c the refusal reads: a "x", b "y" and c "z".
std::optional<std::string> DocumentRules::CheckUnique(const RecordKind& kind,
                                                      const std::vector<StoredValue>& values) {
    const std::optional<std::string> key = UniqueKey(UniqueValues(kind, values));
    if (!key || !UniqueKeys(kind).Contains(*key))
        return std::nullopt;
    std::string described;
    for (std::size_t i = 0; i < kind.uniqueTogether.size(); ++i) {
        const std::string_view name = kind.uniqueTogether[i];
        described += (i == 0                                ? ""
                      : i + 1 == kind.uniqueTogether.size() ? " and "
                                                            : ", ") +
                     std::string(name) + " " +
                     Quoted(TextOf(values[static_cast<std::size_t>(kind.FieldIndex(name))]));
    }
    return "another " + std::string(kind.what) + " has " + described;
}

} // namespace kv::standin
