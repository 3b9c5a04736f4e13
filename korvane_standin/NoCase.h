#pragma once
// Texts as the document's text columns compare them (SQLite's NOCASE): A to Z
// as a to z, every other byte as it is. "CAFÉ" and "café" are two texts there,
// so every rule the stand-in checks before the document does folds this way.

#include <cstddef>
#include <string>
#include <string_view>

namespace kv::standin {

constexpr char NoCaseFolded(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The text folded: texts that compare equal have equal keys.
inline std::string NoCaseKey(std::string_view text) {
    std::string key(text);
    for (char& c : key)
        c = NoCaseFolded(c);
    return key;
}

inline bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (NoCaseFolded(a[i]) != NoCaseFolded(b[i]))
            return false;
    return true;
}

} // namespace kv::standin
