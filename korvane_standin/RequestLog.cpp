/*
 * Writes each request, damaged frame and reply as one log line through an ostream whose buffer,
 * LogLines, hands the bytes to a descriptor that never waits. RequestLog brackets each line with
 * Begin and End. Begin first finishes the unwritten tail of an earlier line, and drops the new
 * line whole when it cannot. End pushes the buffer out through sync and Emit. LogLines keeps that
 * tail in rest_ and the count of dropped lines in dropped_, and marks whether the line at hand has
 * begun or is being dropped in started_ and dropping_.
 */
#include "korvane_standin/RequestLog.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <string_view>
#include <unistd.h>

#include "korvane_standin/LogText.h"

namespace kv::standin {
namespace {

// The prefix keeps text and file items apart, though both are written as quoted texts.
void WriteItem(std::ostream& out, const EventItem& item) {
    switch (item.kind) {
    case EventItem::Kind::Text:
        out << "text:";
        WriteQuoted(out, item.text);
        break;
    case EventItem::Kind::File:
        out << "file:";
        WriteQuoted(out, item.text);
        break;
    case EventItem::Kind::Boolean:
        out << (item.flag ? "bool:true" : "bool:false");
        break;
    }
}

// As many of the bytes as the descriptor takes now: -1 when it takes none
// (full, gone, or failing).
ssize_t WriteSome(int descriptor, std::string_view bytes) {
    for (;;) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written >= 0 || errno != EINTR)
            return written;
    }
}

Descriptor OpenLog(const std::string& path) {
    // An empty path leaves the descriptor closed, and every RequestLog method then returns at
    // once.
    if (path.empty())
        return {};
    // Without waiting, whatever it is: a pipe, a terminal or a file.
    Descriptor file(::open(
        path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666));
    if (!file.IsOpen())
        throw std::runtime_error("cannot open the request log " + path + ": " +
                                 std::strerror(errno));
    return file;
}

} // namespace

LogLines::LogLines(Descriptor file) : file_(std::move(file)) {
    setp(buffer_, buffer_ + sizeof buffer_);
}

void LogLines::Begin() {
    started_ = false;
    dropping_ = false;
    // While the tail of an earlier line is still waiting, the new line is dropped and counted, so
    // the two never interleave.
    if (!FinishTheRest()) {
        dropping_ = true;
        ++dropped_;
        return;
    }
    TellDropped();
}

void LogLines::End() {
    sync();
    FinishTheRest();
}

void LogLines::TellDropped() {
    if (dropped_ == 0)
        return;
    const std::string note =
        std::to_string(dropped_) +
        (dropped_ == 1 ? " log line was dropped\n" : " log lines were dropped\n");
    const ssize_t written = WriteSome(file_.Get(), note);
    if (written <= 0) {
        dropping_ = true;
        ++dropped_;
        return;
    }
    // Keeps the note's unwritten tail; the line at hand then queues behind it in Emit.
    rest_.assign(note, static_cast<std::size_t>(written));
    dropped_ = 0;
    started_ = true; // the line at hand follows the note's rest
}

void LogLines::Emit(std::string_view bytes) {
    if (dropping_ || bytes.empty())
        return;
    // Once a tail waits, every byte queues behind it, so the file gets the lines in order and
    // whole.
    if (!rest_.empty()) {
        rest_.append(bytes);
        return;
    }
    ssize_t written = WriteSome(file_.Get(), bytes);
    if (written < 0) {
        // A failed first write drops the line, but once part of a line is out its remaining bytes
        // must follow.
        if (!started_) {
            dropping_ = true;
            ++dropped_;
            return;
        }
        written = 0; // the line has begun: its rest waits for the log
    }
    started_ = true;
    rest_.assign(bytes.substr(static_cast<std::size_t>(written)));
}

// A single write attempt: a partial write shortens rest_, and the caller learns whether anything
// is still left.
bool LogLines::FinishTheRest() {
    if (rest_.empty())
        return true;
    const ssize_t written = WriteSome(file_.Get(), rest_);
    if (written > 0)
        rest_.erase(0, static_cast<std::size_t>(written));
    return rest_.empty();
}

// Called when buffer_ is full: the buffer goes to Emit, then c starts the emptied buffer. not_eof
// reports success even when Emit dropped the bytes, so the stream never fails.
LogLines::int_type LogLines::overflow(int_type c) {
    sync();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

// Always returns 0, so a log that takes nothing never puts the stream into a failed state.
int LogLines::sync() {
    Emit(std::string_view(pbase(), static_cast<std::size_t>(pptr() - pbase())));
    setp(buffer_, buffer_ + sizeof buffer_);
    return 0;
}

// lines_ is declared before out_, so it is built before the stream that takes its address.
RequestLog::RequestLog(const std::string& path) : lines_(OpenLog(path)), out_(&lines_) {}

void RequestLog::Request(const EventRequest& request) {
    if (!lines_.IsOpen())
        return;
    lines_.Begin();
    out_ << "> " << request.target << " ";
    // The class shows only when it differs from the target: target and class KRVN with ID Eval
    // give "> KRVN Eval".
    if (request.eventClass != request.target)
        out_ << request.eventClass << "/";
    out_ << request.eventID;
    for (const EventParam& param : request.params) {
        out_ << " " << param.keyword << "=";
        for (std::size_t i = 0; i < param.items.size(); ++i) {
            if (i > 0)
                out_ << ",";
            WriteItem(out_, param.items[i]);
        }
    }
    out_ << "\n";
    lines_.End(); // written out at once: tests read it while the stand-in runs
}

void RequestLog::Damaged(const std::string& why) {
    if (!lines_.IsOpen())
        return;
    lines_.Begin();
    out_ << "> damaged: ";
    WriteEscaped(out_, why);
    out_ << "\n";
    lines_.End();
}

void RequestLog::Reply(const Answer& answer) {
    if (!lines_.IsOpen())
        return;
    lines_.Begin();
    out_ << "< " << answer.error << " ";
    WriteQuoted(out_, *answer.directObject);
    if (!answer.note.empty()) {
        out_ << " ! ";
        WriteEscaped(out_, answer.note);
    }
    out_ << "\n";
    lines_.End();
}

} // namespace kv::standin
