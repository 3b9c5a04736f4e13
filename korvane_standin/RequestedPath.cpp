/*
 * Gives the reason a requested text cannot name a file: empty, holding NUL, over the system's
 * length limits, or ending in a folder. It gives nothing when the text can name a file.
 */
#include "korvane_standin/RequestedPath.h"

#include <algorithm>
#include <climits>

namespace kv::standin {

std::optional<std::string> WhyNoFilePath(std::string_view text) {
    if (text.empty())
        return "it is empty";
    if (text.find('\0') != std::string_view::npos)
        return "it holds a NUL byte";
    if (text.size() >= PATH_MAX)
        return "it is longer than the " + std::to_string(PATH_MAX - 1) + " bytes of a path";
    std::string_view last;
    // Visits each slash-separated part, including the one after a final slash. So "a/b/" leaves
    // last empty and is refused as a folder, and NAME_MAX is checked for every part.
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find('/', start), text.size());
        last = text.substr(start, end - start);
        if (last.size() > NAME_MAX)
            return "a part of it is longer than the " + std::to_string(NAME_MAX) +
                   " bytes of a name";
        start = end + 1;
    }
    if (last.empty() || last == "." || last == "..")
        return "it names a folder, not a file";
    return std::nullopt;
}

std::optional<std::string> WhyNoFileName(std::string_view name) {
    if (name.find('/') != std::string_view::npos)
        return "it holds a \"/\"";
    return WhyNoFilePath(name);
}

} // namespace kv::standin
