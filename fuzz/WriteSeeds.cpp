// write_fuzz_seeds <folder>: the starting corpus of every fuzz target, each in
// the folder named after its target.
#include <fstream>
#include <iostream>
#include <stdexcept>

#include "Seeds.h"

namespace kv::fuzz {

// Truncates any earlier file of that name. Binary mode keeps line ends and TABs byte for byte. The
// stream is checked only after the write, so a failed open and a short write both end in the same
// exception.
void WriteSeed(const std::filesystem::path& folder, const std::string& name,
               std::string_view bytes) {
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + (folder / name).string());
}

} // namespace kv::fuzz

int main(int argc, char** argv) {
    using namespace kv::fuzz;
    // Exits with 2 for wrong usage, 1 when any seed cannot be written, and 0 otherwise.
    if (argc != 2) {
        std::cerr << "usage: write_fuzz_seeds <folder>\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    // Each target's folder is named after its fuzz target and made before its writer runs. The
    // first exception stops the loop, so the targets after it in this list get no seeds.
    const std::pair<const char*, void (*)(const std::filesystem::path&)> targets[] = {
        {"myob_file_fuzzer", WriteReaderSeeds},         {"event_frame_fuzzer", WriteFrameSeeds},
        {"frame_stream_fuzzer", WriteFrameStreamSeeds}, {"import_map_fuzzer", WriteMapSeeds},
        {"standin_import_fuzzer", WriteImportSeeds},
    };
    try {
        for (const auto& [target, write] : targets) {
            std::filesystem::create_directories(folder / target);
            write(folder / target);
        }
    } catch (const std::exception& error) {
        std::cerr << "write_fuzz_seeds: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
