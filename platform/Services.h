#pragma once
// What the program asks of the desktop and of time goes through these small
// interfaces, so tests answer them without a display or waiting. The windows
// install Qt implementations; the defaults below need no display.

#include <optional>
#include <string>
#include <vector>

#include "platform/Date.h"

namespace kv {

// A file type the open dialog filters on.
struct FileType {
    std::string name;                    // "File/MYOB"
    std::vector<std::string> extensions; // ".myo"
};

class MessageBoxes {
  public:
    virtual ~MessageBoxes() = default;
    // A modal message box with one text; returns when the user has closed it.
    virtual void Show(const std::string& text) = 0;
};

class Beeper {
  public:
    virtual ~Beeper() = default;
    virtual void Beep() = 0;
};

class OpenDialog {
  public:
    virtual ~OpenDialog() = default;
    // The chosen file's absolute path, or nothing when the user cancelled.
    virtual std::optional<std::string> ChooseFile(const std::string& title,
                                                  const std::string& initialFolder,
                                                  const std::vector<FileType>& filter) = 0;
};

class Clock {
  public:
    virtual ~Clock() = default;
    // The current local date and time.
    virtual Date Now() = 0;
};

class Pauser {
  public:
    virtual ~Pauser() = default;
    // Blocks the calling thread for the given time.
    virtual void Pause(int milliseconds) = 0;
};

// The run log as the reader and the steps write to it.
class RunLog {
  public:
    virtual ~RunLog() = default;
    // One line; the log adds the line end.
    virtual void Log(const std::string& line) = 0;
    // Text appended to the log as it is (the caller supplies any line end).
    virtual void Append(const std::string& text) = 0;
};

// Services of one program run; every member is always set.
struct Services {
    MessageBoxes* messages;
    Beeper* beeper;
    OpenDialog* openDialog;
    Clock* clock;
    Pauser* pauser;
};

// Defaults: messages to standard error, no beep, a dialog that picks nothing,
// the system clock, a real sleep.
Services DefaultServices();

} // namespace kv
