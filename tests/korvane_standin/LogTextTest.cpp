// A text a request brought is written to a log the one way, on one line, and
// reads back as it was.

#include "korvane_standin/LogText.h"

#include <gtest/gtest.h>

#include <sstream>

namespace kv::standin::test {
namespace {

using namespace std::string_literals;

struct EscapeCase {
    std::string text;
    const char* escaped;
    const char* quoted;
};

TEST(LogText, EscapesABackslashAndEveryControlCharacterAndInQuotesADoubleQuote) {
    const EscapeCase cases[] = {
        {"plain text, caf\xc3\xa9", "plain text, caf\xc3\xa9", "\"plain text, caf\xc3\xa9\""},
        {"a\\b", "a\\\\b", "\"a\\\\b\""},
        {"say \"hi\"", "say \"hi\"", "\"say \\\"hi\\\"\""},
        {"x\n< 0 \"forged\"\r\n", "x\\n< 0 \"forged\"\\r\\n", "\"x\\n< 0 \\\"forged\\\"\\r\\n\""},
        {"a\tb\0c"s, "a\\tb\\0c", "\"a\\tb\\0c\""},
        {"\x1b[2J\x7f\x01", "\\x1b[2J\\x7f\\x01", "\"\\x1b[2J\\x7f\\x01\""},
    };
    for (const EscapeCase& c : cases) {
        SCOPED_TRACE(c.escaped);
        EXPECT_EQ(Escaped(c.text), c.escaped);
        std::ostringstream escaped, quoted;
        WriteEscaped(escaped, c.text);
        WriteQuoted(quoted, c.text);
        EXPECT_EQ(escaped.str(), c.escaped);
        EXPECT_EQ(quoted.str(), c.quoted);
    }
}

} // namespace
} // namespace kv::standin::test
