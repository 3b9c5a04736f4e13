/*
 * Cuts an import's text for a problem message, bare or between double quotes, and puts "..." only
 * after a text that lost characters.
 */
#include "korvane_standin/ProblemText.h"

#include <utility>

#include "platform/Text.h"

namespace kv::standin {
namespace {

// The characters shown, and what follows them.
std::pair<std::string_view, std::string_view> Shown(std::string_view text) {
    const std::string_view shown = FirstCharacters(text, kMostShown);
    // Comparing sizes tells whether anything was cut, so a text no longer than what is shown gains
    // no "...".
    return {shown, shown.size() < text.size() ? "..." : ""};
}

} // namespace

std::string Shortened(std::string_view text) {
    const auto [shown, cut] = Shown(text);
    return std::string(shown).append(cut);
}

std::string Quoted(std::string_view text) {
    const auto [shown, cut] = Shown(text);
    // The quotes close before the "...", so a cut text reads "abc"... and not "abc...".
    return std::string("\"").append(shown).append("\"").append(cut);
}

} // namespace kv::standin
