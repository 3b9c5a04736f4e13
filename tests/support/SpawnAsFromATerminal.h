#pragma once
// Starts a program as a terminal would, whatever the tests themselves run
// under (a background job, nohup, a blocked signal): the stop signals at their
// default and none blocked. Asked to, it starts it as nohup does instead, with
// SIGHUP ignored, which the program inherits.

#include <csignal>
#include <spawn.h>
#include <sys/types.h>

namespace kv::test {

class SpawnAsFromATerminal {
  public:
    explicit SpawnAsFromATerminal(bool hangUpIgnored = false) : hangUpIgnored_(hangUpIgnored) {
        ::posix_spawnattr_init(&attributes_);
        sigset_t none, stops;
        ::sigemptyset(&none);
        ::sigemptyset(&stops);
        for (const int stop : {SIGTERM, SIGINT, SIGHUP})
            if (stop != SIGHUP || !hangUpIgnored)
                ::sigaddset(&stops, stop);
        ::posix_spawnattr_setsigmask(&attributes_, &none);
        ::posix_spawnattr_setsigdefault(&attributes_, &stops);
        ::posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~SpawnAsFromATerminal() { ::posix_spawnattr_destroy(&attributes_); }
    SpawnAsFromATerminal(const SpawnAsFromATerminal&) = delete;
    SpawnAsFromATerminal& operator=(const SpawnAsFromATerminal&) = delete;

    // posix_spawn's answer: 0 once the program is started as pid.
    int Spawn(pid_t& pid, const char* program, const posix_spawn_file_actions_t* actions,
              char* const argv[], char* const envp[]) const {
        // An ignored signal is passed on as ignored; spawn attributes can only
        // set signals to their default.
        const auto hangUpBefore = hangUpIgnored_ ? std::signal(SIGHUP, SIG_IGN) : SIG_ERR;
        const int spawned = ::posix_spawn(&pid, program, actions, &attributes_, argv, envp);
        if (hangUpBefore != SIG_ERR)
            std::signal(SIGHUP, hangUpBefore);
        return spawned;
    }

  private:
    bool hangUpIgnored_;
    posix_spawnattr_t attributes_;
};

} // namespace kv::test
