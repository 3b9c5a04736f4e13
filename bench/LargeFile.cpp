#include "LargeFile.h"

#include "SampleCompany.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace bench {
namespace {

std::filesystem::path Folder() {
    const char* tmp = std::getenv("TMPDIR");
    return std::filesystem::path(tmp && *tmp ? tmp : "/tmp") / "kv-bench";
}

std::uint64_t RecordCount(const myobw::FileSpec& spec) {
    std::uint64_t records = 0;
    for (const myobw::Table& table : spec.tables)
        records += table.RecordCount();
    return records;
}

// The record count is kept beside the file: a later run reuses the file while
// the large company still has as many records.
std::filesystem::path CountPath(const std::filesystem::path& path) {
    return path.string() + ".records";
}

std::uint64_t WrittenRecords(const std::filesystem::path& path) {
    std::uint64_t records = 0;
    if (std::filesystem::exists(path))
        std::ifstream(CountPath(path)) >> records;
    return records;
}

void WriteInChild(const myobw::FileSpec& spec, const std::filesystem::path& path) {
    std::cerr << "Writing " << path << " ...\n";
    // A name of this process's own: another benchmark may be writing the file too.
    const std::filesystem::path part = path.string() + "." + std::to_string(getpid()) + ".part";
    const pid_t child = fork();
    if (child < 0)
        throw std::runtime_error("cannot start the writer process");
    if (child == 0) {
        try {
            myobw::WriteFile(spec, part);
            std::filesystem::rename(part, path);
            std::ofstream(CountPath(path)) << RecordCount(spec) << "\n";
            _exit(0);
        } catch (const std::exception& error) {
            std::cerr << error.what() << "\n";
            _exit(1);
        }
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("writing the large MYOB file failed");
}

} // namespace

LargeFile EnsureLargeFile() {
    LargeFile file;
    file.path = Folder() / "large-company.myo";
    std::filesystem::create_directories(file.path.parent_path());
    const myobw::FileSpec spec = sample::SampleCompany(
        {.auditRecords = sample::kLargeAuditRecords, .generatedCards = sample::kLargeCards});
    if (WrittenRecords(file.path) != RecordCount(spec))
        WriteInChild(spec, file.path);
    file.records = WrittenRecords(file.path);
    file.bytes = std::filesystem::file_size(file.path);
    return file;
}

} // namespace bench
