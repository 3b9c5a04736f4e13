/*
 * Lets a test script the transport: each Send is answered from answers by the expression it asks
 * to evaluate, and every expression asked is kept in evaluated, in order.
 */
#pragma once
// A Korvane that answers evaluate requests from a table and remembers them.

#include <map>
#include <string>
#include <vector>

#include "platform/AppleEvent.h"

namespace kv::test {

class FakeKorvane : public RequestTransport {
  public:
    EventReply Send(const EventRequest& request, ReplyWait) override {
        std::string expression;
        // A later "----" parameter with items overrides an earlier one; with none, the expression
        // stays empty.
        for (const EventParam& param : request.params)
            if (param.keyword == "----" && !param.items.empty())
                expression = param.items.front().text;
        evaluated.push_back(expression);
        auto answer = answers.find(expression);
        // An expression missing from answers gets an empty reply text, not an error.
        return EventReply{answer == answers.end() ? "" : answer->second, 0, ""};
    }

    std::map<std::string, std::string> answers;
    std::vector<std::string> evaluated;
};

} // namespace kv::test
