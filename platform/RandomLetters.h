#pragma once
// Letters nobody can guess, for the names of files and folders the program
// makes where others may make theirs too: a name taken is passed over, and
// one foreseen cannot be planted first.

#include <string>

namespace kv {

// Eight letters and digits, drawn afresh from the system's random source.
std::string RandomLetters();

} // namespace kv
