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

// The record count is kept beside the file, so a later run reuses the file even
// when the sample company has grown since it was written.
std::filesystem::path CountPath(const std::filesystem::path& path) {
    return path.string() + ".records";
}

void WriteInChild(const myobw::FileSpec& spec, const std::filesystem::path& path) {
    std::cerr << "Writing " << path << " ...\n";
    const std::filesystem::path part = path.string() + ".part";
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
    if (!std::filesystem::exists(file.path) || !std::filesystem::exists(CountPath(file.path)))
        WriteInChild(sample::SampleCompany({.auditRecords = sample::kLargeAuditRecords}),
                     file.path);
    std::ifstream(CountPath(file.path)) >> file.records;
    file.bytes = std::filesystem::file_size(file.path);
    return file;
}

} // namespace bench
