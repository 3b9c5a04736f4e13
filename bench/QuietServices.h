#pragma once
// What the benchmarks give the reader and the steps for messages and the run
// log: messages go to the error stream, log lines are only counted.

#include <iostream>
#include <string>

#include "platform/Services.h"

namespace bench {

class QuietMessages : public kv::MessageBoxes {
  public:
    void Show(const std::string& text) override { std::cerr << "message: " << text << "\n"; }
};

class CountingLog : public kv::RunLog {
  public:
    void Log(const std::string&) override { ++lines; }
    void Append(const std::string&) override { ++lines; }
    int lines = 0;
};

} // namespace bench
