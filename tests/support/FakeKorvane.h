#pragma once
// A Korvane that answers from the test: it records every request with its wait
// and replies through a function the test sets (by default: success, empty text).

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/AppleEvent.h"

namespace kv::test {

class FakeKorvane : public RequestTransport {
  public:
    EventReply Send(const EventRequest& request, ReplyWait wait) override {
        sent.push_back(request);
        waits.push_back(wait);
        return answer ? answer(request) : EventReply{};
    }

    // Answers each "Eval" expression from the table (missing: empty text) and
    // every other request with success.
    void AnswerExpressions(std::vector<std::pair<std::string, std::string>> table) {
        answer = [table = std::move(table)](const EventRequest& request) {
            if (request.eventID == "Eval")
                for (const auto& [expression, value] : table)
                    if (request.params.at(0).items.at(0).text == expression)
                        return EventReply{value, 0, ""};
            return EventReply{};
        };
    }

    std::vector<std::string> Expressions() const {
        std::vector<std::string> expressions;
        for (const EventRequest& request : sent)
            if (request.eventID == "Eval")
                expressions.push_back(request.params.at(0).items.at(0).text);
        return expressions;
    }

    std::function<EventReply(const EventRequest&)> answer;
    std::vector<EventRequest> sent;
    std::vector<ReplyWait> waits;
};

} // namespace kv::test
