#pragma once
// The stand-in's log of every request and reply, for tests and for a person
// watching a run. One line each:
//   > KRVN Eval ----=text:"version"
//   < 0 "8.0.1"
//   < 1003 "" ! unknown expression: Lookup(`a`)
// A damaged frame logs
//   > damaged: <why>
// Texts are quoted, and a reply's note (after " ! ") and why a frame is damaged
// are escaped, all as LogText.h writes them: one request or reply is one line.
// A line is written straight to the file, never built whole first: a request
// of a large frame would need its description beside it.

#include <fstream>
#include <string>

#include "korvane_standin/Standin.h"
#include "platform/AppleEvent.h"

namespace kv::standin {

class RequestLog {
  public:
    // An empty path logs nothing.
    explicit RequestLog(const std::string& path);
    void Request(const EventRequest& request);
    void Damaged(const std::string& why);
    void Reply(const Answer& answer);

  private:
    std::ofstream out_;
};

} // namespace kv::standin
