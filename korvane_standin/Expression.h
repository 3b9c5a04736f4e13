#pragma once
// The expressions Korvane evaluates for the program, parsed strictly: only the
// forms below are known, anything else is refused before anything is looked at.
//
//   version | PlatformDocumentPath | documentName | CustomPluginsPath
//   Lookup(`CODE`, `account.code`)
//   Lookup(`CODE`, `Product.StockAcct` | `Product.COGAcct` | `Product.SalesAcct`)
//   Lookup(`MEMO`, `journal.memo`)
//
// Words are matched without regard to letter case; CODE and MEMO hold no backquote.

#include <optional>
#include <string>
#include <string_view>

#include "korvane_standin/Document.h"

namespace kv::standin {

struct Expression {
    enum class Kind {
        Version,
        DocumentPath,
        DocumentName,
        CustomPluginsPath,
        AccountCode,    // Lookup of an account's code
        ProductAccount, // Lookup of one of a product's accounts
        JournalMemo     // Lookup of a journal line by its memo
    };
    Kind kind = Kind::Version;
    std::string code;                              // the Lookup's first text
    ProductAccount account = ProductAccount::Cost; // for ProductAccount
};

std::optional<Expression> ParseExpression(std::string_view text);

} // namespace kv::standin
