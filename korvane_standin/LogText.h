#pragma once
// How the stand-in's logs (the request log, the import error log) write a text
// that may hold what a request brought: one way everywhere, so that a text is
// read back as it was and never starts a line of its own. A backslash and every
// control character are escaped (\\, \t, \n, \r, \0, \xHH for the others);
// inside a quoted text a double quote is escaped too (\").

#include <ostream>
#include <string>
#include <string_view>

namespace kv::standin {

void WriteEscaped(std::ostream& out, std::string_view text);
// The text between double quotes.
void WriteQuoted(std::ostream& out, std::string_view text);
std::string Escaped(std::string_view text);

} // namespace kv::standin
