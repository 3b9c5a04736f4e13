// korvane_standin: answers the program's Korvane requests on a Unix domain
// socket, keeping one SQLite document open: its connections are served side
// by side, their requests handled one at a time. See StandinSettings.h for
// the options. A stop signal ends it as StopSignals.h tells.

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <iostream>

#include "korvane_standin/RequestLog.h"
#include "korvane_standin/Standin.h"
#include "korvane_standin/StopSignals.h"
#include "platform/EventListener.h"
#include "platform/KorvaneRequests.h"
#include "platform/OutgoingReply.h"

namespace {

// The reply of an answer: a failed request's note goes out as its error text,
// so the program can say why; a successful one goes out from the answer
// itself, shared and not copied, so no answer fails on its way out for want
// of memory.
kv::OutgoingReply ReplyOf(const kv::standin::Answer& answer) {
    if (answer.error == 0 || answer.note.empty())
        return kv::OutgoingReply(answer.error, answer.directObject);
    return kv::OutgoingReply(kv::EventReply{*answer.directObject, answer.error, answer.note});
}

// The answer as it can go out: one longer than a reply frame carries becomes
// an error reply of its own, its length in the note.
kv::OutgoingReply Sendable(kv::standin::Answer& answer) {
    try {
        return ReplyOf(answer);
    } catch (const kv::FrameError& error) {
        answer = {kv::korvane::kErrReplyTooLong, std::make_shared<const std::string>(),
                  error.what()};
        return ReplyOf(answer);
    }
}

// Descriptors 0-2 closed at start would go to the first files the stand-in
// opens (its stop pipe, its socket), and a write meant for the terminal would
// reach them: each closed one is opened on /dev/null instead (the lowest
// descriptor free is the one it takes).
void OpenStandardDescriptors() {
    for (int descriptor = 0; descriptor <= 2; ++descriptor)
        if (::fcntl(descriptor, F_GETFD) < 0 && errno == EBADF) {
            [[maybe_unused]] const int opened = ::open("/dev/null", O_RDWR);
        }
}

} // namespace

int main(int argc, char** argv) {
    OpenStandardDescriptors();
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
    // A file size limit then fails the write that reaches it, as a full disk
    // does, instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    // A request log on a pipe whose reader has gone fails its writes instead.
    std::signal(SIGPIPE, SIG_IGN);
    try {
        RequestLog log(settings->requestLog);
        const int stopSignalled = CatchStopSignals();
        EventListener listener(settings->socketPath, {settings->idleLimit});
        listener.WakeOn(stopSignalled);
        Standin standin(*settings);
        while (!standin.QuitRequested()) {
            const std::optional<IncomingRequest> next = listener.Next();
            if (!next)
                break; // a stop signal came
            const IncomingRequest& incoming = *next;
            Answer answer;
            if (!incoming.problem.empty()) {
                log.Damaged(incoming.problem);
                answer.error = korvane::kErrBadParameters;
                answer.note = incoming.problem;
            } else {
                log.Request(incoming.request);
                answer = standin.Handle(incoming.request);
                if (standin.QuitRequested())
                    listener.Close(); // whoever asks after the quit reply finds no Korvane
            }
            OutgoingReply reply = Sendable(answer);
            log.Reply(answer);
            listener.Reply(incoming.connection, std::move(reply));
        }
        // After a stop signal the replies under way get as long as the request had.
        listener.FinishReplies(StopRequested() ? std::chrono::steady_clock::now() + kStopGrace
                                               : std::chrono::steady_clock::time_point::max());
    } catch (const std::exception& error) {
        std::cerr << "korvane_standin: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
