#pragma once
// The import maps that ship in resources/, read from the source tree: the
// import fuzzer imports through them and the seed writer starts from them.

#include <map>
#include <string>

namespace kv::fuzz {

// Each map's text by its file name ("JnlXfer.impo").
std::map<std::string, std::string> ShippedMapTexts();

} // namespace kv::fuzz
