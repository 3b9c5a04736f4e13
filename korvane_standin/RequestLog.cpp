#include "korvane_standin/RequestLog.h"

namespace kv::standin {
namespace {

std::string Quote(const std::string& text) {
    std::string quoted = "\"";
    for (char c : text) {
        switch (c) {
        case '\\':
            quoted += "\\\\";
            break;
        case '"':
            quoted += "\\\"";
            break;
        case '\t':
            quoted += "\\t";
            break;
        case '\n':
            quoted += "\\n";
            break;
        case '\r':
            quoted += "\\r";
            break;
        default:
            quoted += c;
        }
    }
    return quoted + "\"";
}

std::string DescribeItem(const EventItem& item) {
    switch (item.kind) {
    case EventItem::Kind::Text:
        return "text:" + Quote(item.text);
    case EventItem::Kind::File:
        return "file:" + Quote(item.text);
    case EventItem::Kind::Boolean:
        return item.flag ? "bool:true" : "bool:false";
    }
    return {};
}

} // namespace

std::string DescribeRequest(const EventRequest& request) {
    std::string line = "> " + request.target + " " + request.eventID;
    if (request.eventClass != request.target)
        line = "> " + request.target + " " + request.eventClass + "/" + request.eventID;
    for (const EventParam& param : request.params) {
        line += " " + param.keyword + "=";
        for (std::size_t i = 0; i < param.items.size(); ++i)
            line += (i == 0 ? "" : ",") + DescribeItem(param.items[i]);
    }
    return line;
}

std::string DescribeReply(const Answer& answer) {
    std::string line =
        "< " + std::to_string(answer.reply.error) + " " + Quote(answer.reply.directObject);
    if (!answer.note.empty())
        line += " ! " + answer.note;
    return line;
}

RequestLog::RequestLog(const std::string& path) {
    if (!path.empty())
        out_.open(path, std::ios::binary | std::ios::app);
}

void RequestLog::Request(const EventRequest& request) {
    Line(DescribeRequest(request));
}

void RequestLog::Damaged(const std::string& why) {
    Line("> damaged: " + why);
}

void RequestLog::Reply(const Answer& answer) {
    Line(DescribeReply(answer));
}

void RequestLog::Line(const std::string& line) {
    if (out_.is_open())
        out_ << line << std::endl; // flushed: tests read it while the stand-in runs
}

} // namespace kv::standin
