#pragma once
// Dates as the document keeps them: a request writes a date in the document's
// short date form, and the document holds it as yyyy-mm-dd, which sorts and
// compares as text.

#include <optional>
#include <string>
#include <string_view>

namespace kv::standin {

// The date of a text in exactly the form the short date text writes, as
// yyyy-mm-dd; nothing when the text is not one.
std::optional<std::string> StoredDate(std::string_view shortDate);

} // namespace kv::standin
