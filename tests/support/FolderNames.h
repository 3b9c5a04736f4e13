#pragma once
// What a folder holds, by name: what a test expects to be left there.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace kv::test {

// The names in the folder, sorted.
inline std::vector<std::string> FolderNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace kv::test
