/*
 * Turns a resource script into Korvane requests and sends them in order. ReadScript splits the
 * text into lines and skips comments and blank lines; Words cuts each statement into words, and
 * RequestOf builds one EventRequest from the class, the ID and the keyword/kind/value triples,
 * with ValueOf filling in $N parameters. Every ScriptFault carries its text up, gets its line
 * number added, and becomes a "cannot run" answer before anything is sent. RunScriptText then
 * sends each request, stops at the first nonzero error, and otherwise answers the last reply's
 * direct object.
 */
#include "bridge/ScriptRunner.h"

#include <cstddef>
#include <optional>

#include "bridge/ResourcesFolder.h"
#include "platform/Text.h"

namespace kv {

namespace {

// A script that cannot be run: the reason becomes the script's answer.
struct ScriptFault {
    std::string reason;
};

// Splits one statement into words; a "quoted text" is one word.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            ++i;
            continue;
        }
        std::string word;
        // A quoted word keeps a leading '"' as a marker so that ValueOf and FourCharacterCode can
        // tell it from a bare word; the closing quote is not stored. For example, "a \"b\""
        // becomes the word "a "b".
        if (line[i] == '"') {
            word = "\"";
            for (++i; i < line.size() && line[i] != '"'; ++i) {
                if (line[i] == '\\' && i + 1 < line.size())
                    ++i;
                word += line[i];
            }
            if (i == line.size())
                throw ScriptFault{"a quoted text has no end"};
            // Steps past the closing quote, so "ab"cd gives two words even without a blank between
            // them.
            ++i;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                word += line[i++];
        }
        words.push_back(std::move(word));
    }
    return words;
}

// A word standing for a value: a parameter, a quoted text or the word itself.
std::string ValueOf(const std::string& word, const std::vector<std::string>& parameters) {
    // Strips the marker, so a quoted "$1" stays the literal text $1 and is not a parameter.
    if (word.starts_with('"'))
        return word.substr(1);
    // A lone "$" is a plain word. With parameters {"a", "b"}, $2 gives "b", while $0 and $3 fail
    // as not given; at most four digits reach IntegerValue, so the index is at most 9999.
    if (word.size() > 1 && word[0] == '$') {
        const std::string digits = word.substr(1);
        if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 4)
            throw ScriptFault{"bad parameter " + word};
        const auto index = static_cast<std::size_t>(IntegerValue(digits));
        if (index < 1 || index > parameters.size())
            throw ScriptFault{"parameter " + word + " was not given"};
        return parameters[index - 1];
    }
    return word;
}

// Kind and Boolean value are matched without regard to case. The kind is the raw word, so a quoted
// kind keeps its marker and fails as an unknown kind.
EventItem ItemOf(const std::string& kind, const std::string& value) {
    if (EqualsCaseBlind(kind, "text"))
        return EventItem::Text(value);
    if (EqualsCaseBlind(kind, "file")) {
        if (!value.starts_with('/'))
            throw ScriptFault{"not an absolute path: " + value};
        return EventItem::File(value);
    }
    if (EqualsCaseBlind(kind, "bool")) {
        if (EqualsCaseBlind(value, "true"))
            return EventItem::Boolean(true);
        if (EqualsCaseBlind(value, "false"))
            return EventItem::Boolean(false);
        throw ScriptFault{"not a Boolean: " + value};
    }
    throw ScriptFault{"unknown kind " + kind};
}

// The size is counted in bytes, and quoted or parameter words are refused, so codes come only from
// bare words; "----" passes.
std::string FourCharacterCode(const std::string& word) {
    if (word.size() != 4 || word.starts_with('"') || word.starts_with('$'))
        throw ScriptFault{"not a four-character code: " + word};
    return word;
}

// One "send" statement as a request; nothing is sent while the script is read.
EventRequest RequestOf(const std::vector<std::string>& words,
                       const std::vector<std::string>& parameters) {
    if (!EqualsCaseBlind(words[0], "send"))
        throw ScriptFault{"unknown statement " + words[0]};
    // After the class and the ID, the words must come in whole triples: 6 words give one
    // parameter, 5 fail. Checking this first keeps the loop below from reading past the last word.
    if (words.size() < 3 || (words.size() - 3) % 3 != 0)
        throw ScriptFault{"a send statement needs a class, an ID and whole parameters"};
    EventRequest request{FourCharacterCode(words[1]), FourCharacterCode(words[2]), "KRVN", {}};
    for (std::size_t i = 3; i < words.size(); i += 3)
        request.params.push_back(
            EventParam{FourCharacterCode(words[i]),
                       {ItemOf(words[i + 1], ValueOf(words[i + 2], parameters))}});
    return request;
}

// The whole script is read before the first send, so a fault on any line means no request is sent
// at all.
std::vector<EventRequest> ReadScript(const std::string& script,
                                     const std::vector<std::string>& parameters) {
    std::vector<EventRequest> requests;
    // Words treats '\r' as a blank, so lines ending in CR LF read the same as lines ending in LF.
    const std::vector<std::string> lines = Split(script, "\n");
    for (std::size_t number = 0; number < lines.size(); ++number) {
        try {
            // The line is trimmed first, so an indented "--" line is still a comment.
            if (Trim(lines[number]).starts_with("--"))
                continue;
            const std::vector<std::string> words = Words(lines[number]);
            if (!words.empty())
                requests.push_back(RequestOf(words, parameters));
        } catch (const ScriptFault& fault) {
            throw ScriptFault{"line " + DecimalText(static_cast<std::int64_t>(number + 1)) + ": " +
                              fault.reason};
        }
    }
    // A script made only of comments and blank lines is a fault, not an empty success.
    if (requests.empty())
        throw ScriptFault{"sends no request"};
    return requests;
}

// Uses the first non-empty text among errorText, reason and directObject. For example, error 5
// with an empty errorText and the reason "busy" gives "Korvane error 5: busy"; with all three
// empty it gives just "Korvane error 5".
std::string FailureText(const EventReply& reply) {
    std::string text = "Korvane error " + DecimalText(reply.error);
    const std::string& why = !reply.errorText.empty() ? reply.errorText
                             : !reply.reason.empty()  ? reply.reason
                                                      : reply.directObject;
    return why.empty() ? text : text + ": " + why;
}

} // namespace

std::string RunScriptText(const std::string& scriptName, const std::string& script,
                          const std::vector<std::string>& parameters, RequestTransport& korvane) {
    std::vector<EventRequest> requests;
    try {
        requests = ReadScript(script, parameters);
    } catch (const ScriptFault& fault) {
        return "Script " + scriptName + " cannot run: " + fault.reason;
    }
    std::string answer;
    for (const EventRequest& request : requests) {
        // Each request waits for its own reply before the next one is sent, so the requests run
        // strictly in script order.
        const EventReply reply = korvane.Send(request, ReplyWait::Unlimited);
        // Requests sent before the failing one are not undone.
        if (reply.error != 0)
            return "Script " + scriptName + " failed: " + FailureText(reply);
        // Each reply replaces the answer, so only the last reply's direct object is returned.
        answer = reply.directObject;
    }
    return answer;
}

std::string RunResourceScript(const std::string& fileName,
                              const std::vector<std::string>& parameters,
                              RequestTransport& korvane) {
    const std::optional<std::string> script = ReadResource(fileName);
    // A missing resource gives an error text, not an exception, like every other failure here.
    if (!script)
        return "Script " + fileName + " not found in " + ResourcesFolder().string();
    return RunScriptText(fileName, *script, parameters, korvane);
}

std::string GetKorvaneLocale(RequestTransport& korvane,
                             const std::vector<std::string>& parameters) {
    return RunResourceScript("GetKorvaneLocale.scpt", parameters, korvane);
}

std::string MakeKorvaneFile(RequestTransport& korvane, const std::vector<std::string>& parameters) {
    return RunResourceScript("MakeKorvaneFile1.scpt", parameters, korvane);
}

} // namespace kv
