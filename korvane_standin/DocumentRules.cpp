#include "korvane_standin/DocumentRules.h"

#include <type_traits>

#include "korvane_standin/Decimal.h"
#include "platform/DateText.h"
#include "platform/Text.h"

namespace kv::standin {
namespace {

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

std::string ChoiceList(std::string_view choices) {
    std::string list;
    for (const std::string& choice : Split(choices, ","))
        list += (list.empty() ? "" : ", ") + Quoted(choice);
    return list;
}

bool IsChoice(std::string_view choices, const std::string& cell) {
    for (const std::string& choice : Split(choices, ","))
        if (EqualsCaseBlind(choice, cell))
            return true;
    return false;
}

bool IsCurrencyCode(const std::string& cell) {
    if (cell.empty())
        return true;
    if (cell.size() != 3)
        return false;
    for (char c : cell)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            return false;
    return true;
}

// The date of a cell in exactly the form the short date text writes, as yyyy-mm-dd.
std::optional<std::string> StoredDate(const std::string& cell) {
    const std::optional<Date> date = ParseDate(cell);
    if (!date || ShortDateText(*date) != cell)
        return std::nullopt;
    return PadLeft(std::to_string(date->Year()), 4, '0') + "-" +
           PadLeft(std::to_string(date->Month()), 2, '0') + "-" +
           PadLeft(std::to_string(date->Day()), 2, '0');
}

// A number cell: whole cents for money, a decimal number for a quantity.
std::optional<std::string> CheckNumber(const FieldSpec& field, const std::string& cell,
                                       StoredValue& value) {
    const std::optional<Decimal> number = ParseDecimal(cell);
    if (!number)
        return field.name + " " + Quoted(cell) + " is not a plain decimal number";
    if (field.Has(kPositive) && number->digits <= 0)
        return field.name + " " + Quoted(cell) + " is not above zero";
    if (field.rule == FieldRule::Quantity) {
        value = NumberValue(cell);
        return std::nullopt;
    }
    const std::optional<std::int64_t> cents = Cents(*number);
    if (!cents)
        return field.name + " " + Quoted(cell) + " is too large";
    value = *cents;
    return std::nullopt;
}

std::string TextOf(const StoredValue& value) {
    const auto* text = std::get_if<std::string>(&value);
    return text != nullptr ? *text : std::string();
}

} // namespace

void Bind(Statement& statement, int index, const StoredValue& value) {
    std::visit(
        [&](const auto& held) {
            using Held = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<Held, std::monostate>)
                statement.BindNull(index);
            else
                statement.Bind(index, held);
        },
        value);
}

DocumentRules::DocumentRules(Database& document) : document_(document) {}

DocumentRules::~DocumentRules() = default;

Statement& DocumentRules::Query(const std::string& sql) {
    auto& statement = queries_[sql];
    if (!statement)
        statement = std::make_unique<Statement>(document_.Handle(), sql);
    statement->Reset();
    return *statement;
}

bool DocumentRules::Exists(std::string_view table, const std::string& code) {
    Statement& query = Query("SELECT 1 FROM " + std::string(table) + " WHERE code = ?1");
    query.Bind(1, code);
    const bool found = query.Step();
    query.Reset();
    return found;
}

std::optional<DocumentRules::AccountFacts> DocumentRules::Account(const std::string& code) {
    Statement& query = Query("SELECT is_header, type FROM account WHERE code = ?1");
    query.Bind(1, code);
    std::optional<AccountFacts> facts;
    if (query.Step())
        facts = AccountFacts{query.Text(0) == "1", query.Text(1)};
    query.Reset();
    return facts;
}

std::optional<std::string> DocumentRules::CheckReference(const FieldSpec& field,
                                                         const std::string& cell) {
    const std::string what(ReferencedWhat(field.rule));
    if (cell.empty() || (field.rule == FieldRule::TaxCodeRef && cell == "*")) {
        if (field.Has(kMayBeEmpty))
            return std::nullopt;
        return field.name + ": no " + what;
    }
    const std::string missing = field.name + ": the document has no " + what + " " + Quoted(cell);
    if (field.rule != FieldRule::AccountRef)
        return Exists(ReferencedTable(field.rule), cell) ? std::nullopt
                                                         : std::optional<std::string>(missing);
    const std::optional<AccountFacts> account = Account(cell);
    if (!account)
        return missing;
    if (field.Has(kPostable) && account->isHeader)
        return field.name + ": " + Quoted(cell) + " is a header account";
    if (field.Has(kBankAccount) && !EqualsCaseBlind(account->type, "BK"))
        return field.name + ": " + Quoted(cell) + " is not a bank account";
    return std::nullopt;
}

std::optional<std::string> DocumentRules::CheckCell(const RecordKind& kind, const FieldSpec& field,
                                                    const std::string& cell, StoredValue& value) {
    value = cell;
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
        if (cell.empty() && field.Has(kMayBeEmpty)) {
            value = std::monostate{};
            return std::nullopt;
        }
        return CheckNumber(field, cell, value);
    }
    case FieldRule::Date: {
        const std::optional<std::string> date = StoredDate(cell);
        if (!date)
            return field.name + " " + Quoted(cell) + " is not a date in the form " +
                   ShortDatePattern(CurrentDateLocale());
        value = *date;
        return std::nullopt;
    }
    case FieldRule::Currency:
        if (IsCurrencyCode(cell))
            return std::nullopt;
        return field.name + " " + Quoted(cell) + " is not a three-letter currency code";
    case FieldRule::Code:
        if (cell.empty())
            return "a " + std::string(kind.what) + " without a code";
        if (Exists(kind.table, cell))
            return "duplicate " + std::string(kind.what) + " code " + Quoted(cell);
        return std::nullopt;
    case FieldRule::AccountRef:
    case FieldRule::CardRef:
    case FieldRule::ProductRef:
    case FieldRule::TaxCodeRef:
        return CheckReference(field, cell);
    }
    return std::nullopt;
}

std::optional<std::string> DocumentRules::CheckUnique(const RecordKind& kind,
                                                      const std::vector<StoredValue>& values) {
    std::string sql = "SELECT 1 FROM " + std::string(kind.table) + " WHERE ";
    std::string described;
    for (std::size_t i = 0; i < kind.uniqueTogether.size(); ++i) {
        const std::string_view name = kind.uniqueTogether[i];
        sql += (i == 0 ? "" : " AND ") + std::string(name) + " = ?" + std::to_string(i + 1);
        described += (i == 0                                ? ""
                      : i + 1 == kind.uniqueTogether.size() ? " and "
                                                            : ", ") +
                     std::string(name) + " " +
                     Quoted(TextOf(values[static_cast<std::size_t>(kind.FieldIndex(name))]));
    }
    Statement& query = Query(sql);
    for (std::size_t i = 0; i < kind.uniqueTogether.size(); ++i)
        Bind(query, static_cast<int>(i + 1),
             values[static_cast<std::size_t>(kind.FieldIndex(kind.uniqueTogether[i]))]);
    const bool found = query.Step();
    query.Reset();
    if (!found)
        return std::nullopt;
    return "another " + std::string(kind.what) + " has " + described;
}

} // namespace kv::standin
