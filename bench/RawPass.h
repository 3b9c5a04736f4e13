#pragma once
// The benchmarks' yardstick: one sequential pass over a file's bytes.

#include <cstdint>
#include <filesystem>

namespace bench {

// Reads the file from start to end in large blocks and adds up its bytes.
std::uint64_t SumOfBytes(const std::filesystem::path& path);

} // namespace bench
