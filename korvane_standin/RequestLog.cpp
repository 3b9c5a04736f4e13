#include "korvane_standin/RequestLog.h"

#include <string_view>

#include "korvane_standin/LogText.h"

namespace kv::standin {
namespace {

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

} // namespace

RequestLog::RequestLog(const std::string& path) {
    if (!path.empty())
        out_.open(path, std::ios::binary | std::ios::app);
}

void RequestLog::Request(const EventRequest& request) {
    if (!out_.is_open())
        return;
    out_ << "> " << request.target << " ";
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
    out_ << std::endl; // flushed: tests read it while the stand-in runs
}

void RequestLog::Damaged(const std::string& why) {
    if (out_.is_open()) {
        out_ << "> damaged: ";
        WriteEscaped(out_, why);
        out_ << std::endl;
    }
}

void RequestLog::Reply(const Answer& answer) {
    if (!out_.is_open())
        return;
    out_ << "< " << answer.error << " ";
    WriteQuoted(out_, *answer.directObject);
    if (!answer.note.empty()) {
        out_ << " ! ";
        WriteEscaped(out_, answer.note);
    }
    out_ << std::endl;
}

} // namespace kv::standin
