#pragma once
// Helpers of the generated records of large files: records made one by one on
// demand, the same record every time it is asked for.

#include "MyobWriter.h"

#include <cstdint>
#include <string>

namespace sample {

// The same pseudo-random number for the same record every time it is made.
std::uint64_t Mix(std::uint64_t x);

// The table of the file with this name; throws when the file has none.
myobw::Table& TableNamed(myobw::FileSpec& spec, const std::string& name);

// The highest record ID among the table's listed records (0 when none): the
// generated records are numbered after it.
std::int64_t LastListedID(const myobw::Table& table);

} // namespace sample
