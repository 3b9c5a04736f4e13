// make_sample_company [--large | --audit-records N] [path]
// Writes the sample company file, dated from today (SampleCalendar.h); by
// default <build>/sample/Sample Company.myo beside the bin/ folder that holds
// this program.
#include "SampleCompany.h"
#include "platform/Services.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

namespace {

// Resolves the running program through /proc/self/exe. If that fails, it falls back to argv0 made
// absolute against the current directory, which names the program only when it was started by a
// path. The two parent_path steps climb from bin/<program> up to the build folder.
std::filesystem::path DefaultPath(const char* argv0) {
    std::error_code error;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        self = std::filesystem::absolute(argv0);
    return self.parent_path().parent_path() / "sample" / "Sample Company.myo";
}

// Exit status 2 marks bad arguments; main returns 1 for a failed write.
int Usage() {
    std::cerr << "usage: make_sample_company [--large | --audit-records N] [path]\n";
    return 2;
}

// The clock's date becomes writtenOn, but SampleCalendar keeps only its year.
sample::CalendarDay Today() {
    const kv::Date now = kv::DefaultServices().clock->Now();
    return {now.Year(), now.Month(), now.Day()};
}

} // namespace

int main(int argc, char** argv) {
    sample::Options options{.writtenOn = Today()};
    std::filesystem::path path;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // --large sets all four counts. Arguments are handled in order, so a later --audit-records
        // overrides just the audit count.
        if (arg == "--large") {
            options.auditRecords = sample::kLargeAuditRecords;
            options.generatedItems = sample::kLargeItems;
            options.generatedBuildComponents = sample::kLargeBuildComponents;
            options.generatedCards = sample::kLargeCards;
        } else if (arg == "--audit-records" && i + 1 < argc) {
            char* end = nullptr;
            options.auditRecords = std::strtoull(argv[++i], &end, 10);
            if (*end != '\0')
                return Usage();
        } else if (!arg.empty() && arg[0] != '-' && path.empty()) {
            path = arg;
        } else {
            return Usage();
        }
    }
    if (path.empty())
        path = DefaultPath(argv[0]);
    try {
        // A bare file name has no parent path, so nothing is created and the file is written in
        // the current directory.
        if (path.has_parent_path())
            std::filesystem::create_directories(path.parent_path());
        myobw::WriteFile(sample::SampleCompany(options), path);
    } catch (const std::exception& error) {
        std::cerr << "make_sample_company: " << error.what() << "\n";
        return 1;
    }
    std::cout << path.string() << "\n";
    return 0;
}
