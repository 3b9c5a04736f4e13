#pragma once
// The benchmark's large MYOB file: the sample company with a generated audit
// trail, a million generated cards with their addresses and notes, and
// generated items and build components, made once in a temporary folder and
// reused while present.

#include <cstdint>
#include <filesystem>

namespace bench {

struct LargeFile {
    std::filesystem::path path;
    std::uint64_t bytes = 0;
    std::uint64_t records = 0; // records listed in the index blocks of every table
};

// Writes the file in a child process, so its memory does not count towards the
// peak memory of the process that reads it. Throws when it cannot be made.
LargeFile EnsureLargeFile();
// The same for the large company of the whole-run benchmark.
LargeFile EnsureLargeCompany();

// The folder the large file lies in, where benchmarks may write their own files.
std::filesystem::path BenchFolder();

} // namespace bench
