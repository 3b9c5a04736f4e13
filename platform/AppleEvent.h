#pragma once
// A request to another application and its reply, carrying what an Apple event
// carries: event class and ID, the target's signature, parameters in order
// (each a keyword with a list of items) and, back, the direct-object text, an
// error number and, with an error, the target's reason. RequestTransport
// sends one and waits for the reply.

#include <cstdint>
#include <string>
#include <vector>

namespace kv {

struct EventItem {
    enum class Kind { Text, File, Boolean };
    Kind kind = Kind::Text;
    std::string text;  // Text: the text; File: an absolute POSIX path
    bool flag = false; // Boolean

    static EventItem Text(std::string value) { return {Kind::Text, std::move(value), false}; }
    static EventItem File(std::string path) { return {Kind::File, std::move(path), false}; }
    static EventItem Boolean(bool value) { return {Kind::Boolean, {}, value}; }
    friend bool operator==(const EventItem&, const EventItem&) = default;
};

struct EventParam {
    std::string keyword; // four characters, "----" for the direct object
    std::vector<EventItem> items;
    friend bool operator==(const EventParam&, const EventParam&) = default;
};

struct EventRequest {
    std::string eventClass; // four characters
    std::string eventID;    // four characters
    std::string target;     // signature, "KRVN"
    std::vector<EventParam> params;
    friend bool operator==(const EventRequest&, const EventRequest&) = default;
};

struct EventReply {
    std::string directObject;
    std::int64_t error = 0; // 0 when the request succeeded
    std::string errorText;  // the automation error's message, when there is one
    std::string reason{};   // why the target refused the request, in its own words
};

// Errors of the transport itself, reported as reply error numbers.
constexpr std::int64_t kEventSendFailed = -9999; // target not running or unreachable
constexpr std::int64_t kEventTimedOut = -1712;   // no reply within the transport's limit
constexpr std::int64_t kEventNoReply = -609;     // the target dropped the request unanswered
constexpr std::int64_t kEventMalformed = -1700;  // a request or reply that cannot be encoded/read

enum class ReplyWait {
    Limited,  // give up after the transport's limit: an automation error comes back
    Unlimited // imports and scripts: wait as long as the target works
};

class RequestTransport {
  public:
    virtual ~RequestTransport() = default;
    // Sends the request and waits for its reply. A target that is not running
    // answers error kEventSendFailed with the text "AppleEvent send failed".
    virtual EventReply Send(const EventRequest& request, ReplyWait wait) = 0;
};

} // namespace kv
