/*
 * Finds the Resources folder from the executable's own path, or from a folder tests set, and reads
 * shipped files from it whole.
 */
#include "bridge/ResourcesFolder.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace kv {

namespace {

std::optional<std::filesystem::path>& Override() {
    static std::optional<std::filesystem::path> folder;
    return folder;
}

} // namespace

std::filesystem::path ResourcesFolder() {
    if (Override())
        return *Override();
    std::error_code error;
    // For example, /opt/kv/bin/kv gives /opt/kv/Resources; if the link cannot be read, the path is
    // empty and the answer is the relative "Resources", taken against the working directory.
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return executable.parent_path().parent_path() / "Resources";
}

void OverrideResourcesFolder(std::optional<std::filesystem::path> folder) {
    Override() = std::move(folder);
}

std::optional<std::string> ReadResource(const std::string& name) {
    const std::filesystem::path file = ResourcesFolder() / name;
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A file that vanished after the check, or a failed read, answers nothing rather than partial
    // text.
    if (in.bad() || !in.is_open())
        return std::nullopt;
    return text;
}

} // namespace kv
