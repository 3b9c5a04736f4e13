#pragma once
// An import map as a step hands it to App::KorvaneImport: the name Korvane
// knows it by and the text of its map file. A built-in map (its name starts
// with ":/") is Korvane's own: no map file is written and its text is unused.

#include <string>

namespace kv {

struct ImportMap {
    std::string name;
    std::string text;

    bool IsBuiltIn() const { return name.starts_with(":/"); }
};

} // namespace kv
