// The converter stopped by SIGTERM, SIGINT or SIGHUP in the middle of a run:
// the run's import folder goes with its files before the program ends, and
// the program still ends by the signal.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "tests/support/SpawnAsFromATerminal.h"
#include "tests/support/TempFolder.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

// The probe's first line, waited for at most 10 s.
std::string FirstLine(int fd) {
    std::string line;
    char c = 0;
    pollfd ready{fd, POLLIN, 0};
    while (::poll(&ready, 1, 10000) == 1 && ::read(fd, &c, 1) == 1 && c != '\n')
        line += c;
    return line;
}

// Starts the probe with every stop signal at its default and none blocked, as
// a program started from a shell has them.
pid_t StartProbe(const fs::path& myobFile, int& output) {
    int pipe[2];
    EXPECT_EQ(::pipe(pipe), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipe[0]);
    const std::string program = KV_STOP_PROBE_PATH;
    const std::string file = myobFile.string();
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(file.c_str()), nullptr};
    pid_t child = -1;
    EXPECT_EQ(test::SpawnAsFromATerminal().Spawn(child, program.c_str(), &actions, argv, environ),
              0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe[1]);
    output = pipe[0];
    return child;
}

TEST(ImportFilesStopTest, AStopSignalMidRunRemovesTheRunsImportFolder) {
    for (int stop : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(stop));
        test::TempFolder folder;
        const fs::path myobFile = folder / "Clearwater Ltd.myo";
        int output = -1;
        const pid_t probe = StartProbe(myobFile, output);
        ASSERT_GT(probe, 0);
        const fs::path runFolder = FirstLine(output);
        ::close(output);
        EXPECT_TRUE(fs::exists(runFolder / "KVCards.txt")) << runFolder;
        EXPECT_TRUE(fs::exists(runFolder / "KVItems.txt")) << runFolder;

        ::kill(probe, stop);
        int status = 0;
        ASSERT_EQ(::waitpid(probe, &status, 0), probe);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == stop) << status;
        EXPECT_FALSE(fs::exists(runFolder));
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(folder.Path()))
            left.push_back(entry.path().filename().string());
        EXPECT_EQ(left, std::vector<std::string>{"Clearwater Ltd.myo"});
    }
}

} // namespace
} // namespace kv
