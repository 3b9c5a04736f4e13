// The listener when the system fails it: no memory to keep a new peer, poll
// short of memory, accept out of the system's descriptors. It serves on
// through each, neither throwing nor spinning, and gives up no connection for
// a want it cannot relieve.

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <exception>
#include <ostream>
#include <string>
#include <thread>
#include <unistd.h>

#include "RawClient.h"
#include "SystemCallFaults.h"
#include "platform/EventFrame.h"
#include "platform/EventListener.h"
#include "tests/support/TempFolder.h"

namespace kv {
namespace {

using namespace std::chrono_literals;
using test::RawClient;

class ListenerUnderFaultsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(::pipe(wake_), 0);
        listener_.WakeOn(wake_[0]);
    }
    void TearDown() override {
        if (server_.joinable()) {
            EXPECT_EQ(::write(wake_[1], "x", 1), 1);
            server_.join();
        }
        EXPECT_EQ(thrown_, "") << "the listener threw out of Next";
        test::FailNothing();
        ::close(wake_[0]);
        ::close(wake_[1]);
    }
    // Serves on a thread whose system calls the test's faults reach: each
    // request is answered with its expression, until woken.
    void StartServing() {
        server_ = std::thread([this] {
            test::TakePart();
            try {
                while (const auto incoming = listener_.Next()) {
                    EventReply reply;
                    reply.directObject = incoming->request.params.at(0).items.at(0).text;
                    listener_.Reply(incoming->connection, reply);
                }
            } catch (const std::exception& error) {
                thrown_ = error.what();
            }
        });
    }
    static std::string Ask(RawClient& client, const std::string& expression) {
        const EventRequest request{
            "KRVN", "Eval", "KRVN", {{"----", {EventItem::Text(expression)}}}};
        if (!client.Send(Framed(EncodeRequest(request))))
            return "(not sent)";
        const auto reply = client.Reply(5s);
        return reply ? reply->directObject : "(no reply)";
    }

    test::SocketFolder socketFolder_;
    std::string socketPath_ = (socketFolder_.Path() / "KRVN.sock").string();
    EventListener listener_{socketPath_};
    int wake_[2] = {-1, -1};
    std::thread server_;
    std::string thrown_; // written by the server thread, read once it ended
};

TEST_F(ListenerUnderFaultsTest, NoMemoryToKeepANewPeerClosesItAndServesTheNext) {
    StartServing();
    test::FailAllocationAfterNextAccept();
    RawClient unkept(socketPath_);
    ASSERT_TRUE(unkept.Connected());
    EXPECT_TRUE(unkept.ClosedWithin(2s));
    RawClient next(socketPath_);
    EXPECT_EQ(Ask(next, "next"), "next");
}

TEST_F(ListenerUnderFaultsTest, PollShortOfMemoryPausesRatherThanSpinsAndServesAfter) {
    // Nothing is served before a poll succeeds: a pause of some milliseconds
    // after each failure makes these take a tenth of a second and more, a
    // loop that spins through them well under a millisecond.
    constexpr int kFailures = 20;
    constexpr auto kLeastPausedFor = 100ms;
    test::FailPolls(kFailures, ENOMEM);
    const auto start = std::chrono::steady_clock::now();
    StartServing();
    RawClient client(socketPath_);
    ASSERT_TRUE(client.Connected());
    EXPECT_EQ(Ask(client, "after"), "after");
    EXPECT_GE(std::chrono::steady_clock::now() - start, kLeastPausedFor);
}

// accept fails once with the error while an idle connection is held and a
// newcomer waits.
struct AcceptFailure {
    const char* name;
    int error;
    bool idleGivesWay;
};

void PrintTo(const AcceptFailure& failure, std::ostream* out) {
    *out << failure.name;
}

class AcceptFailureTest : public ListenerUnderFaultsTest,
                          public ::testing::WithParamInterface<AcceptFailure> {};

TEST_P(AcceptFailureTest, OnlyOutOfItsOwnDescriptorsDoesAnIdleConnectionGiveWay) {
    StartServing();
    RawClient idle(socketPath_);
    RawClient served(socketPath_);
    ASSERT_EQ(Ask(served, "before"), "before"); // the idle one was accepted before
    test::FailAccepts(1, GetParam().error);
    RawClient newcomer(socketPath_);
    EXPECT_EQ(Ask(newcomer, "newcomer"), "newcomer");
    if (GetParam().idleGivesWay)
        EXPECT_TRUE(idle.ClosedWithin(2s));
    else
        EXPECT_TRUE(idle.Open()) << "the idle connection gave way for a want it cannot relieve";
}

// Out of the process's own descriptors, one given up goes to the newcomer;
// out of the system's, it may go to any process.
INSTANTIATE_TEST_SUITE_P(Errors, AcceptFailureTest,
                         ::testing::Values(AcceptFailure{"ProcessOutOfDescriptors", EMFILE, true},
                                           AcceptFailure{"SystemOutOfDescriptors", ENFILE, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kv
