#pragma once
// The check every file name a request brings passes before any file is
// touched. The system reads a name only up to a NUL byte and refuses names
// and paths longer than it takes, so such a text would name another file, or
// none: it is refused whole, never cut short.

#include <optional>
#include <string>
#include <string_view>

namespace kv::standin {

// Why the text names no file: it is empty, holds a NUL byte, is longer than a
// path may be, has a part longer than a name may be, or ends in a folder
// ("/", "." or ".."); nothing when it names a file.
std::optional<std::string> WhyNoFilePath(std::string_view text);
// Why the text is not the name of a file inside a folder: WhyNoFilePath's
// reasons, or a "/" in it.
std::optional<std::string> WhyNoFileName(std::string_view name);

} // namespace kv::standin
