/*
 * Supplies defaults for the service interfaces that need no display: messages go to standard
 * error, beeps do nothing, the open dialog always reports a cancel, the clock reads local time and
 * pauses really sleep.
 */
#include "platform/Services.h"

#include <chrono>
#include <ctime>
#include <iostream>
#include <thread>

namespace kv {

namespace {

class StderrMessages : public MessageBoxes {
  public:
    void Show(const std::string& text) override { std::cerr << text << '\n'; }
};

class SilentBeeper : public Beeper {
  public:
    void Beep() override {}
};

class NoDialog : public OpenDialog {
  public:
    std::optional<std::string> ChooseFile(const std::string&, const std::string&,
                                          const std::vector<FileType>&) override {
        return std::nullopt;
    }
};

class SystemClock : public Clock {
  public:
    Date Now() override {
        std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        // tm_year counts from 1900 and tm_mon from zero, hence the two offsets; localtime_r fills
        // the caller's struct rather than shared storage.
        return Date(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                    local.tm_min, local.tm_sec);
    }
};

class SleepingPauser : public Pauser {
  public:
    void Pause(int milliseconds) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
};

} // namespace

Services DefaultServices() {
    // Function-local statics live until exit, so the pointers returned stay valid and every call
    // hands out the same objects.
    static StderrMessages messages;
    static SilentBeeper beeper;
    static NoDialog dialog;
    static SystemClock clock;
    static SleepingPauser pauser;
    return Services{&messages, &beeper, &dialog, &clock, &pauser};
}

} // namespace kv
