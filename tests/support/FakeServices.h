/*
 * Implements five platform service interfaces in one object and records each call: the texts
 * shown, the number of beeps, each dialog's title and folder, and each pause length. ChooseFile
 * returns whatever chosenFile holds, and Now reports a held date that the test can make move on.
 * AsServices hands this same object out for all five roles, so it must outlive the Services it
 * returns.
 */
#pragma once
// Services that answer at once and remember what the program asked of them.

#include <optional>
#include <string>
#include <vector>

#include "platform/Services.h"

namespace kv::test {

class FakeServices : public MessageBoxes,
                     public Beeper,
                     public OpenDialog,
                     public Clock,
                     public Pauser {
  public:
    void Show(const std::string& text) override { messages.push_back(text); }
    void Beep() override { ++beeps; }
    std::optional<std::string> ChooseFile(const std::string& title, const std::string& folder,
                                          const std::vector<FileType>&) override {
        dialogTitles.push_back(title);
        dialogFolders.push_back(folder);
        return chosenFile;
    }
    // Returns the reading taken before advancing, so with secondsPerReading at 5 the first call
    // gives 10:30:00 and the next 10:30:05.
    Date Now() override {
        const Date read = now;
        now = Date(now.Year(), now.Month(), now.Day(), now.Hour(), now.Minute(),
                   now.Second() + secondsPerReading);
        return read;
    }
    void Pause(int milliseconds) override { pauses.push_back(milliseconds); }

    Services AsServices() { return Services{this, this, this, this, this}; }

    std::vector<std::string> messages;
    int beeps = 0;
    std::optional<std::string> chosenFile;
    std::vector<std::string> dialogTitles;
    std::vector<std::string> dialogFolders;
    Date now{2024, 3, 15, 10, 30, 0};
    // How far the clock moves on at each reading: 0 stands it still.
    int secondsPerReading = 0;
    std::vector<int> pauses;
};

} // namespace kv::test
