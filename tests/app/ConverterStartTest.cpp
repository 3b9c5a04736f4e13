// The converter program's own start, on the built program: it leaves the stop
// signals to the thread that removes the run's import folder before the
// program ends by the signal, and a stop signal it was started with ignored
// (as nohup starts it with SIGHUP) stays ignored.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tests/support/ExecList.h"
#include "tests/support/SpawnAsFromATerminal.h"
#include "tests/support/TempFolder.h"

namespace kv {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Only a program that never gets so far is waited for so long.
constexpr auto kHangGuard = 3min;

std::uint64_t Bit(int signal) {
    return std::uint64_t{1} << (signal - 1);
}

// The signals the process's main thread blocks, as /proc tells them.
std::uint64_t Blocked(pid_t process) {
    std::ifstream status("/proc/" + std::to_string(process) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("SigBlk:"))
            return std::stoull(line.substr(7), nullptr, 16);
    return 0;
}

// The converter, offscreen with a home of its own, the stop signals at their
// default but SIGHUP ignored when asked, none blocked; killed when the object
// goes, unless it ended.
class Converter {
  public:
    Converter(const fs::path& home, bool hangUpIgnored) {
        std::vector<std::string> environment = {"QT_QPA_PLATFORM=offscreen",
                                                "HOME=" + home.string(),
                                                "XDG_RUNTIME_DIR=" + home.string()};
        std::vector<char*> envp = test::ExecList(environment);
        std::string program = KV_CONVERTER_PATH;
        char* argv[] = {program.data(), nullptr};

        EXPECT_EQ(test::SpawnAsFromATerminal(hangUpIgnored)
                      .Spawn(pid_, program.c_str(), nullptr, argv, envp.data()),
                  0);
    }
    ~Converter() {
        if (pid_ > 0 && !status_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Waits until the main thread blocks every signal given; false when the
    // program ended first.
    bool AwaitBlocked(std::uint64_t signals) {
        const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
        while ((Blocked(pid_) & signals) != signals &&
               std::chrono::steady_clock::now() < deadline) {
            if (Ended())
                return false;
            std::this_thread::sleep_for(10ms);
        }
        return (Blocked(pid_) & signals) == signals;
    }
    void Signal(int signal) { ::kill(pid_, signal); }
    // Waits for the end: the signal that ended it, 0 when none did.
    int EndingSignal() {
        const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
        while (!Ended() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(10ms);
        return status_ && WIFSIGNALED(*status_) ? WTERMSIG(*status_) : 0;
    }

  private:
    bool Ended() {
        int status = 0;
        if (!status_ && ::waitpid(pid_, &status, WNOHANG) == pid_)
            status_ = status;
        return status_.has_value();
    }

    pid_t pid_ = -1;
    std::optional<int> status_;
};

TEST(ConverterStart, LeavesTheStopSignalsToTheThreadThatRemovesTheImportFolder) {
    for (int stop : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(stop));
        test::TempFolder home;
        Converter converter(home.Path(), false);
        ASSERT_TRUE(converter.AwaitBlocked(Bit(SIGTERM) | Bit(SIGINT) | Bit(SIGHUP)));
        converter.Signal(stop);
        EXPECT_EQ(converter.EndingSignal(), stop);
    }
}

// SIGHUP, then SIGTERM: the program ends by the second.
TEST(ConverterStart, KeepsASighupIgnoredAtStartIgnored) {
    test::TempFolder home;
    Converter converter(home.Path(), true);
    ASSERT_TRUE(converter.AwaitBlocked(Bit(SIGTERM) | Bit(SIGINT)));
    converter.Signal(SIGHUP);
    converter.Signal(SIGTERM);
    EXPECT_EQ(converter.EndingSignal(), SIGTERM);
}

} // namespace
} // namespace kv
