// korvane_standin: answers the program's Korvane requests on a Unix domain
// socket, one at a time, keeping one SQLite document open. See
// StandinSettings.h for the options.

#include <iostream>

#include "korvane_standin/RequestLog.h"
#include "korvane_standin/Standin.h"
#include "platform/EventListener.h"
#include "platform/KorvaneRequests.h"

int main(int argc, char** argv) {
    using namespace kv;
    using namespace kv::standin;
    std::string problem;
    const auto settings = ParseSettings(std::vector<std::string>(argv + 1, argv + argc), problem);
    if (!settings) {
        std::cerr << "korvane_standin: " << problem << "\n";
        return 2;
    }
    if (settings->dateLocale)
        SetDateLocale(*settings->dateLocale);
    try {
        EventListener listener(settings->socketPath);
        RequestLog log(settings->requestLog);
        Standin standin(*settings);
        while (!standin.QuitRequested()) {
            const auto connection = listener.Accept();
            EventRequest request;
            if (!connection->ReadRequest(request, problem)) {
                if (problem.empty())
                    continue; // the peer left without asking
                log.Damaged(problem);
                Answer answer;
                answer.reply.error = korvane::kErrBadParameters;
                answer.note = problem;
                log.Reply(answer);
                connection->Reply(answer.reply);
                continue;
            }
            log.Request(request);
            const Answer answer = standin.Handle(request);
            if (standin.QuitRequested())
                listener.Close(); // whoever asks after the quit reply finds no Korvane
            log.Reply(answer);
            connection->Reply(answer.reply);
        }
    } catch (const std::exception& error) {
        std::cerr << "korvane_standin: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
