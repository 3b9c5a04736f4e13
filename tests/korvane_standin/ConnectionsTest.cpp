// The stand-in's connections: peers that send nothing or stop half-way are
// closed at the idle limit (that they delay no other request is among the
// faults the stand-in serves under), but not one whose bytes wait unread
// while the stand-in is stopped, many pending connections
// are all answered, the converter's transport keeps its connection and
// replaces it when the stand-in closed it, and after quit nobody is served.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "RawClient.h"
#include "StandinProcess.h"
#include "platform/EventFrame.h"
#include "platform/KorvaneRequests.h"

namespace kv::standin::test {
namespace {

using namespace std::chrono_literals;
using kv::test::RawClient;
using kv::test::StandinOptions;
using kv::test::StandinProcess;

EventRequest VersionEval() {
    return {korvane::kEvaluate.eventClass,
            korvane::kEvaluate.eventID,
            korvane::kKorvaneSignature,
            {{korvane::kDirectObject, {EventItem::Text("version")}}}};
}

const std::string kVersionFrame = Framed(EncodeRequest(VersionEval()));

// Limits far above what a request takes: with them, only whether something
// happens is checked, never how soon.
constexpr auto kLongIdleLimit = 60s;
constexpr auto kReplyLimit = 5s;

StandinOptions WithIdleLimit(std::chrono::milliseconds limit) {
    StandinOptions options;
    options.idleLimit = limit;
    return options;
}

TEST(Connections, TheIdleLimitClosesIdleAndStalledPeersAndServingGoesOn) {
    StandinProcess standin(WithIdleLimit(200ms));
    RawClient idle(standin.SocketPath());
    RawClient stalled(standin.SocketPath());
    ASSERT_TRUE(stalled.Send(kVersionFrame.substr(0, kVersionFrame.size() / 2)));
    EXPECT_TRUE(idle.ClosedWithin(10s));
    EXPECT_TRUE(stalled.ClosedWithin(10s));
    EXPECT_EQ(standin.Transport(kReplyLimit)->Send(VersionEval(), ReplyWait::Limited).error, 0);
    EXPECT_EQ(standin.Requests().size(), 1u) << "the half frame was never handled";
}

TEST(Connections, ARequestHalfInWhenTheStandinIsStoppedIsReadWholeOnceItGoesOn) {
    StandinProcess standin(WithIdleLimit(200ms));
    // A version request carrying 13 MiB besides, which the stand-in leaves aside.
    EventRequest large = VersionEval();
    large.params.push_back({"xtra", {EventItem::Text(std::string(13 << 20, 'x'))}});
    const std::string frame = Framed(EncodeRequest(large));
    RawClient sender(standin.SocketPath());
    ASSERT_TRUE(sender.Send(std::string_view(frame).substr(0, frame.size() / 2)));
    standin.Suspend();
    bool sent = false;
    std::thread sending(
        [&] { sent = sender.Send(std::string_view(frame).substr(frame.size() / 2)); });
    std::this_thread::sleep_for(1500ms); // longer than the idle and stall limits
    standin.Resume();
    const auto reply = sender.Reply(20s);
    sending.join();
    EXPECT_TRUE(sent);
    ASSERT_TRUE(reply) << "the sender was closed while its bytes waited unread";
    EXPECT_EQ(reply->error, 0);
    EXPECT_EQ(reply->directObject, "8.0.1");
}

TEST(Connections, ManyPendingConnectionsAreAllAnswered) {
    StandinProcess standin;
    standin.Suspend(); // every connection waits in the stand-in's queue
    std::vector<std::unique_ptr<RawClient>> clients;
    for (int i = 0; i < 40; ++i) {
        clients.push_back(std::make_unique<RawClient>(standin.SocketPath()));
        EXPECT_TRUE(clients.back()->Connected()) << "connection " << i;
        EXPECT_TRUE(clients.back()->Send(kVersionFrame));
    }
    standin.Resume();
    for (const auto& client : clients) {
        const auto reply = client->Reply();
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->error, 0);
        EXPECT_EQ(reply->directObject, "8.0.1");
    }
    EXPECT_EQ(standin.CountRequests("text:\"version\""), clients.size());
}

TEST(Connections, TheTransportKeepsItsConnectionAndReplacesItOnceClosed) {
    StandinProcess standin(WithIdleLimit(200ms));
    const auto transport = standin.Transport(kReplyLimit);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(transport->Send(VersionEval(), ReplyWait::Limited).error, 0);
    EXPECT_EQ(transport->ConnectionsMade(), 1u);
    // A peer that connects now waits longer than the kept connection: once it
    // is closed, so is the kept one.
    RawClient later(standin.SocketPath());
    ASSERT_TRUE(later.ClosedWithin(10s));
    const EventReply reply = transport->Send(VersionEval(), ReplyWait::Limited);
    EXPECT_EQ(reply.error, 0) << reply.errorText;
    EXPECT_EQ(transport->ConnectionsMade(), 2u);
    EXPECT_EQ(standin.CountRequests("text:\"version\""), 4u) << "each request once";
}

TEST(Connections, AfterQuitKeptConnectionsFindNoKorvane) {
    StandinProcess standin(WithIdleLimit(kLongIdleLimit));
    const auto quitting = standin.Transport(kReplyLimit);
    const auto other = standin.Transport(kReplyLimit);
    EXPECT_EQ(quitting->Send(VersionEval(), ReplyWait::Limited).error, 0);
    EXPECT_EQ(other->Send(VersionEval(), ReplyWait::Limited).error, 0);
    const EventRequest quit{
        korvane::kQuit.eventClass, korvane::kQuit.eventID, korvane::kKorvaneSignature, {}};
    EXPECT_EQ(quitting->Send(quit, ReplyWait::Limited).error, 0);
    for (const auto& transport : {quitting, other}) {
        const EventReply reply = transport->Send(VersionEval(), ReplyWait::Limited);
        EXPECT_EQ(reply.error, kEventSendFailed);
        EXPECT_EQ(reply.errorText, "AppleEvent send failed");
    }
}

} // namespace
} // namespace kv::standin::test
