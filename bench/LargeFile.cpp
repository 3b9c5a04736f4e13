#include "LargeFile.h"

#include "LargeCompany.h"
#include "SampleCompany.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace bench {

std::filesystem::path BenchFolder() {
    const char* tmp = std::getenv("TMPDIR");
    return std::filesystem::path(tmp && *tmp ? tmp : "/tmp") / "kv-bench";
}

namespace {

std::uint64_t RecordCount(const myobw::FileSpec& spec) {
    std::uint64_t records = 0;
    for (const myobw::Table& table : spec.tables)
        records += table.RecordCount();
    return records;
}

// The record count is kept beside the file; the file is only used once its
// writer has finished.
std::filesystem::path CountPath(const std::filesystem::path& path) {
    return path.string() + ".records";
}

// The large file's options: every generated table at its large size.
sample::Options LargeOptions() {
    return {.auditRecords = sample::kLargeAuditRecords,
            .generatedItems = sample::kLargeItems,
            .generatedBuildComponents = sample::kLargeBuildComponents,
            .generatedCards = sample::kLargeCards};
}

// Named by its record count: a company that gained records gets a new file
// instead of one without them.
std::filesystem::path LargeFilePath(const std::string& stem, const myobw::FileSpec& spec) {
    const std::string name = stem + "-" + std::to_string(RecordCount(spec)) + ".myo";
    std::filesystem::create_directories(BenchFolder());
    return BenchFolder() / name;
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

// The file of the company, written unless a file of as many records is there.
LargeFile EnsureFile(const std::string& stem, const myobw::FileSpec& spec) {
    LargeFile file;
    file.path = LargeFilePath(stem, spec);
    if (!std::filesystem::exists(file.path) || !std::filesystem::exists(CountPath(file.path)))
        WriteInChild(spec, file.path);
    std::ifstream(CountPath(file.path)) >> file.records;
    file.bytes = std::filesystem::file_size(file.path);
    return file;
}

} // namespace

LargeFile EnsureLargeFile() {
    return EnsureFile("large-company", sample::SampleCompany(LargeOptions()));
}

LargeFile EnsureLargeCompany() {
    return EnsureFile("whole-run-company", sample::LargeCompany());
}

} // namespace bench
