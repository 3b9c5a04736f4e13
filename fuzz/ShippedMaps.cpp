/*
 * Reads every ".impo" file in the folder KV_RESOURCES_SOURCE names into a map from file name to
 * its full bytes. Binary reading keeps line ends as written. A file that cannot be opened throws,
 * and the map keeps its files in name order.
 */
#include "ShippedMaps.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace kv::fuzz {

std::map<std::string, std::string> ShippedMapTexts() {
    std::map<std::string, std::string> maps;
    for (const auto& entry : std::filesystem::directory_iterator(KV_RESOURCES_SOURCE)) {
        if (entry.path().extension() != ".impo")
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        if (!in)
            throw std::runtime_error("cannot read " + entry.path().string());
        maps[entry.path().filename().string()] = {std::istreambuf_iterator<char>(in),
                                                  std::istreambuf_iterator<char>()};
    }
    return maps;
}

} // namespace kv::fuzz
