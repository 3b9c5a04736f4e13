#pragma once
// A text of an import (a cell, a row, a heading) as a problem shows it: at most
// its first kMostShown characters, and "..." after a text cut short, so a
// problem stays short however long the text. The import error log escapes
// what it shows (LogText.h).

#include <cstddef>
#include <string>
#include <string_view>

namespace kv::standin {

inline constexpr std::size_t kMostShown = 1000;

// The text, cut short.
std::string Shortened(std::string_view text);
// The text between double quotes, cut short: "abc"...
std::string Quoted(std::string_view text);

} // namespace kv::standin
