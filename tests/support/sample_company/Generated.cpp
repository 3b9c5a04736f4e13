/*
 * Three helpers for generated records: a stateless mixer that gives a repeatable pseudo-random
 * value for each index, a by-name table lookup, and the highest listed ID that generated IDs
 * follow.
 */
#include "Generated.h"

#include <algorithm>
#include <stdexcept>

namespace sample {

std::uint64_t Mix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

myobw::Table& TableNamed(myobw::FileSpec& spec, const std::string& name) {
    for (myobw::Table& table : spec.tables)
        if (table.name == name)
            return table;
    throw std::runtime_error("the company file has no " + name + " table");
}

// Reads each record's first value as its int64 ID; std::get throws if it holds another type.
std::int64_t LastListedID(const myobw::Table& table) {
    std::int64_t last = 0;
    for (const myobw::Record& record : table.records)
        last = std::max(last, std::get<std::int64_t>(record.values.at(0)));
    return last;
}

} // namespace sample
