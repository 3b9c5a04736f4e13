/*
 * Adds up a file's bytes as unsigned values, reading 1 MiB blocks. A file that cannot be opened
 * gives 0.
 */
#include "RawPass.h"

#include <fstream>
#include <vector>

namespace bench {

std::uint64_t SumOfBytes(const std::filesystem::path& path) {
    std::vector<char> buffer(1 << 20);
    std::ifstream in(path, std::ios::binary);
    std::uint64_t sum = 0;
    // The last short block fails the read but still sets gcount, so the second test keeps its
    // bytes. A 1.5 MiB file takes two passes.
    while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
        const auto count = static_cast<std::size_t>(in.gcount());
        for (std::size_t i = 0; i < count; ++i)
            sum += static_cast<unsigned char>(buffer[i]);
    }
    return sum;
}

} // namespace bench
