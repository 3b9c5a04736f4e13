#pragma once
// The benchmark's large MYOB file: the sample company with a generated audit
// trail and a million generated cards, made once in a temporary folder and
// reused while it holds as many records as the large company.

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

} // namespace bench
