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
//
// The log never holds serving up: it may be a pipe whose reader stopped
// reading or has gone. It is written without waiting, and a line the log does
// not take when it begins is dropped; once the log takes lines again, a line
// "N log lines were dropped" says how many went. A line the log took in part
// is finished before any other, so no line is ever cut short by another.

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "korvane_standin/Standin.h"
#include "platform/AppleEvent.h"
#include "platform/Descriptor.h"

namespace kv::standin {

// Whole lines to a descriptor that never waits: see above.
class LogLines : public std::streambuf {
  public:
    explicit LogLines(Descriptor file);
    bool IsOpen() const { return file_.IsOpen(); }
    // What is written between Begin and End is one line, its "\n" included.
    void Begin();
    void End();

  protected:
    int_type overflow(int_type c) override;
    int sync() override;

  private:
    void Emit(std::string_view bytes);
    // Writes what is left of a line taken in part; true when nothing is left.
    bool FinishTheRest();
    // Says how many lines went, once the log takes lines again.
    void TellDropped();

    Descriptor file_;
    // A line no longer than a pipe writes in one piece (PIPE_BUF) goes out in
    // one write: whole, or not at all.
    char buffer_[4096];
    std::string rest_;          // of a line the log took in part
    bool started_ = false;      // some of the line at hand went out
    bool dropping_ = false;     // the line at hand is dropped
    std::uint64_t dropped_ = 0; // lines dropped since the log last took one
};

class RequestLog {
  public:
    // An empty path logs nothing. A log that cannot be opened is an error
    // (std::runtime_error naming the path and why).
    explicit RequestLog(const std::string& path);
    void Request(const EventRequest& request);
    void Damaged(const std::string& why);
    void Reply(const Answer& answer);

  private:
    LogLines lines_;
    std::ostream out_;
};

} // namespace kv::standin
