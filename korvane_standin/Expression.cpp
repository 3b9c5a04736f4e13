/*
 * Parses an expression text into a Kind, with its code and product account, comparing words
 * case-blind. The text must be one of four plain words, or a Lookup of two backquoted texts whose
 * second names an account code, a journal memo or one of three product accounts. Anything else
 * gives nothing, and so does a Lookup text that holds a backquote.
 */
#include "korvane_standin/Expression.h"

#include "platform/Text.h"

namespace kv::standin {
namespace {

constexpr std::string_view kLookupStart = "Lookup(`";
constexpr std::string_view kLookupMiddle = "`, `";
constexpr std::string_view kLookupEnd = "`)";

// For Lookup(`1100`, `account.code`) the inner text is 1100`, `account.code; the first "`, `"
// splits it into code 1100 and field account.code. The opening word matches case-blind, but the
// closing "`)" must match exactly.
std::optional<Expression> ParseLookup(std::string_view text) {
    if (!StartsWithCaseBlind(text, kLookupStart) || !text.ends_with(kLookupEnd))
        return std::nullopt;
    const std::string_view inner =
        text.substr(kLookupStart.size(), text.size() - kLookupStart.size() - kLookupEnd.size());
    const std::size_t middle = inner.find(kLookupMiddle);
    if (middle == std::string_view::npos)
        return std::nullopt;
    const std::string_view code = inner.substr(0, middle);
    const std::string_view field = inner.substr(middle + kLookupMiddle.size());
    // A backquote left in either text means there were more than two texts: in Lookup(`a`, `b`,
    // `c`) the field is b`, `c, so the whole text is refused.
    if (code.find('`') != std::string_view::npos || field.find('`') != std::string_view::npos)
        return std::nullopt;

    Expression expression;
    expression.code = std::string(code);
    if (EqualsCaseBlind(field, "account.code")) {
        expression.kind = Expression::Kind::AccountCode;
        return expression;
    }
    if (EqualsCaseBlind(field, "journal.memo")) {
        expression.kind = Expression::Kind::JournalMemo;
        return expression;
    }
    // Product field names also match case-blind, so `product.stockacct` gives
    // ProductAccount::Stock.
    static constexpr std::pair<std::string_view, ProductAccount> kProductFields[] = {
        {"Product.COGAcct", ProductAccount::Cost},
        {"Product.SalesAcct", ProductAccount::Sales},
        {"Product.StockAcct", ProductAccount::Stock},
    };
    for (const auto& [name, account] : kProductFields) {
        if (EqualsCaseBlind(field, name)) {
            expression.kind = Expression::Kind::ProductAccount;
            expression.account = account;
            return expression;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<Expression> ParseExpression(std::string_view text) {
    static constexpr std::pair<std::string_view, Expression::Kind> kWords[] = {
        {"version", Expression::Kind::Version},
        {"PlatformDocumentPath", Expression::Kind::DocumentPath},
        {"documentName", Expression::Kind::DocumentName},
        {"CustomPluginsPath", Expression::Kind::CustomPluginsPath},
    };
    for (const auto& [word, kind] : kWords)
        if (EqualsCaseBlind(text, word))
            return Expression{kind, {}, ProductAccount::Cost};
    return ParseLookup(text);
}

} // namespace kv::standin
