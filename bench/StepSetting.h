#pragma once
// What the step benchmarks share: the large file opened once, a Korvane that
// accepts every request at once without reading the import files, and Apps
// ready for a step against it.

#include "BenchSupport.h"

#include "app/App.h"
#include "tests/support/FakeKorvane.h"

#include <cstddef>
#include <memory>
#include <string>

namespace bench {

struct StepSetting {
    LargeFile file;
    QuietMessages messages;
    kv::Services services = kv::DefaultServices();
    std::shared_ptr<kv::test::FakeKorvane> korvane = std::make_shared<kv::test::FakeKorvane>();
    // Opened the MYOB file: the reader writes its warnings to its log. It may
    // also run what fills the indexes a step reads.
    std::unique_ptr<kv::App> opener;

    // Makes the large file when it is absent, opens it and gives Korvane a
    // plug-ins folder beside it for the import maps. Throws when the reader
    // cannot open the file.
    void Open();
    // An App as the run has it when a step starts: the opened MYOB file and the
    // bridge to the Korvane. The indexes the step reads are the caller's to set.
    std::unique_ptr<kv::App> ReadyApp() const;
};

// How many lines a run log holds and its first few, indented, for a summary.
struct LogLines {
    std::size_t count = 0;
    std::string first;
};
LogLines SummariseLog(const std::string& log, std::size_t shown = 3);

} // namespace bench
