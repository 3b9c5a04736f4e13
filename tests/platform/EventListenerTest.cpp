// The listener on its own: connections served side by side, requests handed
// out in the order they became whole, a connection carrying one request after
// another, damaged frames, the idle limit, and the bounds on connections and
// held bytes.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <mutex>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include "PatternedText.h"
#include "RawClient.h"
#include "platform/EventFrame.h"
#include "platform/EventListener.h"
#include "platform/IncomingFrame.h"
#include "platform/SocketTransport.h"
#include "tests/support/TempFolder.h"

namespace kv {
namespace {

using namespace std::chrono_literals;
using test::RawClient;

// An Eval request whose one text item is the expression. The serving thread answers with that
// text, so a reply shows which request it belongs to.
EventRequest Eval(const std::string& expression) {
    return {"KRVN", "Eval", "KRVN", {{"----", {EventItem::Text(expression)}}}};
}

// The request that makes the serving thread stop.
const EventRequest kQuit{"aevt", "quit", "KRVN", {}};

class EventListenerTest : public ::testing::Test {
  protected:
    // Only a started server needs stopping. Quit over a fresh transport makes the loop answer and
    // return, so join cannot wait forever.
    void TearDown() override {
        if (server_.joinable()) {
            SocketTransport(socketPath_, 10s).Send(kQuit, ReplyWait::Limited);
            server_.join();
        }
    }
    // Serves on a thread: each request is answered with its expression (noted
    // in the order handled), a damaged frame with error 1 and the problem as
    // text; "busy" takes busyFor_ to handle; quit ends it.
    void Serve(ListenerLimits limits = {}) {
        Listen(limits);
        StartServing();
    }
    void Listen(ListenerLimits limits = {}) {
        listener_ = std::make_unique<EventListener>(socketPath_, limits);
    }
    void StartServing() {
        server_ = std::thread([this] {
            for (;;) {
                // Each result carries a whole request, or the problem found while reading one,
                // together with the connection to reply on.
                const IncomingRequest incoming = listener_->Next().value();
                EventReply reply;
                if (!incoming.problem.empty()) {
                    reply = {"", 1, incoming.problem};
                } else if (incoming.request == kQuit) {
                    // Quit closes the listener and still answers, so TearDown's Send gets its
                    // reply, and FinishReplies runs before the thread returns.
                    listener_->Close();
                    listener_->Reply(incoming.connection, reply);
                    listener_->FinishReplies();
                    return;
                } else {
                    // The answer is the first item's text; at() throws for a request without one.
                    reply.directObject = incoming.request.params.at(0).items.at(0).text;
                    if (reply.directObject == "busy") {
                        handlingBusy_ = true;
                        std::this_thread::sleep_for(busyFor_);
                    }
                    // The test thread also reads handled_, through Handled, so this write needs
                    // the lock.
                    const std::lock_guard lock(mutex_);
                    handled_.push_back(reply.directObject);
                }
                listener_->Reply(incoming.connection, reply);
            }
        });
    }
    // Sends "busy" over the client and returns once it is being handled.
    void StartBusy(RawClient& client) {
        ASSERT_TRUE(client.Send(Framed(EncodeRequest(Eval("busy")))));
        // Waits at most about a second, in 1 ms steps, for the serving thread to raise the flag.
        for (int i = 0; i < 1000 && !handlingBusy_; ++i)
            std::this_thread::sleep_for(1ms);
        ASSERT_TRUE(handlingBusy_);
    }
    std::vector<std::string> Handled() {
        const std::lock_guard lock(mutex_);
        return handled_;
    }
    // The expression's answer over a client of its own, the request whole at once.
    std::string Ask(RawClient& client, const std::string& expression) {
        // The marker texts put a failed send or a missing reply into the value being compared.
        if (!client.Send(Framed(EncodeRequest(Eval(expression)))))
            return "(not sent)";
        const auto reply = client.Reply();
        return reply ? reply->directObject : "(no reply)";
    }

    // Declaration order matters here: folder_ and socketPath_ are set from the members above them.
    test::SocketFolder socketFolder_;
    std::filesystem::path folder_ = socketFolder_.Path();
    std::string socketPath_ = (folder_ / "KRVN.sock").string();
    std::unique_ptr<EventListener> listener_;
    std::thread server_;
    // How long a "busy" request holds the serving thread; it must be set before Serve.
    std::chrono::milliseconds busyFor_{0};
    std::atomic<bool> handlingBusy_ = false;
    std::mutex mutex_;
    std::vector<std::string> handled_;
};

// The three frames are a body that does not decode, a valid body with one extra byte, and a length
// prefix beyond the limit. Each must get error 1 with a text, and then its connection must close.
// A later connection must still be served.
TEST_F(EventListenerTest, ADamagedFrameGetsAnErrorReplyAndItsConnectionCloses) {
    Serve();
    const std::string damaged[] = {
        Framed("KVRQgarbage"), Framed(EncodeRequest(Eval("version")) + "x"),
        std::string("\xFF\xFF\xFF\xFF", 4), // a length far above the limit
    };
    for (const std::string& bytes : damaged) {
        RawClient client(socketPath_);
        ASSERT_TRUE(client.Send(bytes));
        const auto reply = client.Reply();
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->error, 1);
        EXPECT_FALSE(reply->errorText.empty());
        EXPECT_TRUE(client.ClosedWithin(10s));
    }
    RawClient after(socketPath_);
    EXPECT_EQ(Ask(after, "version"), "version");
}

// The slow request's first half goes out before the quick client connects. Quick is still handled
// first, because slow becomes whole only when its second half arrives.
TEST_F(EventListenerTest, RequestsAreHandledInTheOrderTheyBecameWhole) {
    Serve();
    const std::string slow = Framed(EncodeRequest(Eval("slow")));
    RawClient stalled(socketPath_);
    ASSERT_TRUE(stalled.Send(slow.substr(0, slow.size() / 2)));
    RawClient quick(socketPath_);
    EXPECT_EQ(Ask(quick, "quick"), "quick");
    ASSERT_TRUE(stalled.Send(slow.substr(slow.size() / 2)));
    const auto reply = stalled.Reply();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->directObject, "slow");
    EXPECT_EQ(Handled(), (std::vector<std::string>{"quick", "slow"}));
}

TEST_F(EventListenerTest, AConnectionCarriesRequestAfterRequest) {
    Serve();
    RawClient client(socketPath_);
    EXPECT_EQ(Ask(client, "first"), "first");
    EXPECT_EQ(Ask(client, "second"), "second");
    // Two at once: the second waits in the socket until the first is answered.
    ASSERT_TRUE(
        client.Send(Framed(EncodeRequest(Eval("third"))) + Framed(EncodeRequest(Eval("fourth")))));
    // Replies come back in request order on the one connection, and the connection stays open
    // afterwards.
    for (const char* expected : {"third", "fourth"}) {
        const auto reply = client.Reply();
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->directObject, expected);
    }
    EXPECT_TRUE(client.Open());
}

// Three connections in three states: one never sent anything, one stopped after 7 bytes of a
// frame, one was answered and then went quiet. All three pass the 100 ms idle limit and must be
// closed, while a newcomer is still served.
TEST_F(EventListenerTest, IdleAndStalledConnectionsAreClosedAtTheIdleLimit) {
    Serve({.idle = 100ms});
    RawClient idle(socketPath_);
    RawClient stalled(socketPath_);
    ASSERT_TRUE(stalled.Send(Framed(EncodeRequest(Eval("version"))).substr(0, 7)));
    RawClient answered(socketPath_);
    EXPECT_EQ(Ask(answered, "version"), "version");
    // Limits far above the idle limit: only closing matters, not when.
    EXPECT_TRUE(idle.ClosedWithin(10s));
    EXPECT_TRUE(stalled.ClosedWithin(10s));
    EXPECT_TRUE(answered.ClosedWithin(10s));
    RawClient after(socketPath_);
    EXPECT_EQ(Ask(after, "after"), "after");
}

TEST_F(EventListenerTest, ARequestArrivingWhileAnotherIsHandledIsReadWhole) {
    // Handling takes far longer than the idle and stall limits, which are
    // far longer than a busy machine keeps the sender waiting.
    busyFor_ = 6s;
    Serve({.idle = 1s});
    RawClient busy(socketPath_);
    RawClient sender(socketPath_);
    StartBusy(busy);
    // 4 MiB of text.
    const std::string large(4 << 20, 'l'); // far more than the socket holds unread
    bool sent = false;
    // Send runs on its own thread because it cannot finish until the listener reads what the
    // socket cannot hold. The three-minute reply wait is only a bound against a hang.
    std::thread sending([&] { sent = sender.Send(Framed(EncodeRequest(Eval(large)))); });
    const auto reply = sender.Reply(3min);
    sending.join();
    EXPECT_TRUE(sent);
    ASSERT_TRUE(reply) << "the sender was closed while its bytes waited unread";
    EXPECT_EQ(reply->directObject, large);
    // The busy client still gets its own reply once its 6 s are over.
    ASSERT_TRUE(busy.Reply());
}

// All three are answered and then idle, the oldest for longest. A fourth client at a limit of 3
// must close the oldest and leave the other two open.
TEST_F(EventListenerTest, AtTheConnectionLimitTheLongestWaitingMakesRoom) {
    Serve({.connections = 3});
    std::vector<std::unique_ptr<RawClient>> waiting;
    for (const char* name : {"oldest", "middle", "newest"}) {
        waiting.push_back(std::make_unique<RawClient>(socketPath_));
        ASSERT_EQ(Ask(*waiting.back(), name), name);
    }
    RawClient another(socketPath_);
    EXPECT_EQ(Ask(another, "another"), "another");
    EXPECT_TRUE(waiting[0]->ClosedWithin(10s));
    EXPECT_TRUE(waiting[1]->Open());
    EXPECT_TRUE(waiting[2]->Open());
}

// The first two requests are 10,000 and 20,000 bytes, far past the 1024-byte bound. Each must
// still be answered whole, and to its own client.
TEST_F(EventListenerTest, HeldBytesAboveTheBoundPauseReadingButEveryRequestIsAnswered) {
    Serve({.heldBytes = 1024});
    const std::vector<std::string> texts = {std::string(10'000, 'a'), std::string(20'000, 'b'),
                                            "c"};
    std::vector<std::unique_ptr<RawClient>> clients;
    for (const std::string& text : texts) {
        clients.push_back(std::make_unique<RawClient>(socketPath_));
        ASSERT_TRUE(clients.back()->Send(Framed(EncodeRequest(Eval(text)))));
    }
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const auto reply = clients[i]->Reply();
        ASSERT_TRUE(reply) << i;
        EXPECT_EQ(reply->directObject, texts[i]);
    }
}

// The gone client sends a whole request and disconnects before serving starts. Only the request of
// the client that stays may be handled.
TEST_F(EventListenerTest, ARequestWhosePeerHasGoneIsDroppedUnhandled) {
    Listen();
    {
        RawClient gone(socketPath_);
        ASSERT_TRUE(gone.Send(Framed(EncodeRequest(Eval("gone")))));
    }
    RawClient stays(socketPath_);
    ASSERT_TRUE(stays.Send(Framed(EncodeRequest(Eval("stays")))));
    StartServing();
    const auto reply = stays.Reply();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->directObject, "stays");
    EXPECT_EQ(Handled(), std::vector<std::string>{"stays"});
}

// StopSending leaves the client's receiving side open. The reply must still reach it, and the
// connection must be closed afterwards.
TEST_F(EventListenerTest, APeerThatOnlyShutItsSendingSideStillGetsItsAnswer) {
    Serve();
    RawClient client(socketPath_);
    ASSERT_TRUE(client.Send(Framed(EncodeRequest(Eval("half-closed")))));
    client.StopSending();
    const auto reply = client.Reply();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->directObject, "half-closed");
    EXPECT_TRUE(client.ClosedWithin(10s));
}

// 8 MiB each way, compared with SameBytes.
TEST_F(EventListenerTest, AReplyLargerThanTheSocketTakesAtOnceArrivesWhole) {
    Serve();
    RawClient client(socketPath_);
    const std::string large = test::PatternedText(8 << 20);
    EXPECT_TRUE(test::SameBytes(Ask(client, large), large));
}

// The limit is 2. The sender is partway through a frame. neverReads has a 2 MiB reply coming and
// reads none of it. The sender's one extra byte shows it is still active. The newcomer must push
// out neverReads, and the sender's frame must then complete and be answered.
TEST_F(EventListenerTest, AtTheConnectionLimitTheSlowestReaderMakesRoomNotASender) {
    Serve({.connections = 2});
    const std::string frame = Framed(EncodeRequest(Eval(std::string(1 << 20, 's'))));
    RawClient sender(socketPath_);
    ASSERT_TRUE(sender.Send(frame.substr(0, frame.size() / 2)));
    RawClient neverReads(socketPath_);
    ASSERT_TRUE(neverReads.Send(Framed(EncodeRequest(Eval(std::string(2 << 20, 'r'))))));
    ASSERT_TRUE(sender.Send(frame.substr(frame.size() / 2, 1))); // still sending
    RawClient newcomer(socketPath_);
    EXPECT_EQ(Ask(newcomer, "newcomer"), "newcomer");
    EXPECT_TRUE(neverReads.ClosedWithin(10s));
    ASSERT_TRUE(sender.Send(frame.substr(frame.size() / 2 + 1)));
    const auto reply = sender.Reply();
    ASSERT_TRUE(reply) << "the sender was replaced";
    EXPECT_EQ(reply->directObject.size(), std::size_t{1} << 20);
}

// With an idle limit of 60 s, nothing here closes for being idle. At a limit of 2, stalled has
// sent nothing for over a second, while writer keeps sending a byte every 50 ms.
TEST_F(EventListenerTest, AtTheConnectionLimitAStalledFrameMakesRoomNotOneStillComing) {
    Serve({.idle = 60s, .connections = 2});
    const std::string frame = Framed(EncodeRequest(Eval(std::string(1000, 'w'))));
    RawClient writer(socketPath_);
    RawClient stalled(socketPath_);
    ASSERT_TRUE(stalled.Send(frame.substr(0, frame.size() / 2)));
    // The writer sends a byte every 50 ms, for at most 5 s, until the newcomer is answered.
    std::atomic<bool> answered = false;
    std::thread writing([&] {
        std::size_t at = 0;
        // Stops sending single bytes once the newcomer is answered or after 100 bytes, then sends
        // the rest of the frame from where it stopped.
        for (; at < 100 && !answered; ++at) {
            EXPECT_TRUE(writer.Send(frame.substr(at, 1)));
            std::this_thread::sleep_for(50ms);
        }
        EXPECT_TRUE(writer.Send(frame.substr(at)));
    });
    std::this_thread::sleep_for(1500ms); // the stalled frame has brought nothing for over 1 s
    RawClient newcomer(socketPath_);
    ASSERT_TRUE(newcomer.Send(Framed(EncodeRequest(Eval("newcomer")))));
    // Answered while the writer is still writing.
    EXPECT_TRUE(newcomer.Reply(3s).has_value());
    answered = true;
    writing.join();
    EXPECT_TRUE(stalled.ClosedWithin(3s));
    const auto reply = writer.Reply();
    ASSERT_TRUE(reply) << "the writer was replaced";
    EXPECT_EQ(reply->directObject, std::string(1000, 'w'));
}

// Both clients send a 4 MiB request and get a 4 MiB reply. takesALittle reads 1 MiB of its reply
// and takesNothing reads none. Once both are handled and both replies have waited about 300 ms,
// the newcomer must push out takesNothing. takesALittle must then receive the rest of its reply
// frame intact.
TEST_F(EventListenerTest, AtTheConnectionLimitTheReaderThatTakesNothingMakesRoomNotASlowOne) {
    Serve({.connections = 2});
    const std::string large = test::PatternedText(4 << 20);
    const std::string replyFrame = Framed(EncodeReply({large, 0, ""}));
    RawClient takesALittle(socketPath_);
    RawClient takesNothing(socketPath_);
    ASSERT_TRUE(takesALittle.Send(Framed(EncodeRequest(Eval(large)))));
    ASSERT_TRUE(takesNothing.Send(Framed(EncodeRequest(Eval(large)))));
    const std::string first = takesALittle.Receive(1 << 20);
    ASSERT_EQ(first.size(), std::size_t{1} << 20);
    // Waits at most about a second for both requests to be handled, so both replies are being
    // written before the newcomer arrives.
    for (int i = 0; i < 1000 && Handled().size() < 2; ++i)
        std::this_thread::sleep_for(1ms);
    ASSERT_EQ(Handled().size(), 2u);
    // Both replies under way about as long as each other.
    std::this_thread::sleep_for(300ms);
    RawClient newcomer(socketPath_);
    EXPECT_EQ(Ask(newcomer, "newcomer"), "newcomer");
    EXPECT_TRUE(takesNothing.ClosedWithin(10s));
    const std::string rest = takesALittle.Receive(replyFrame.size() - first.size());
    EXPECT_TRUE(test::SameBytes(first + rest, replyFrame)) << "the slow reader was replaced";
}

// There is one place, and neither client is accepted before serving starts. The second must not
// push out the first as idle just because the first's request has not been read yet.
TEST_F(EventListenerTest, AConnectionWhoseRequestWaitsUnreadIsNotTakenForIdle) {
    Listen({.connections = 1});
    // Both wait to be accepted with their requests sent: the second comes for
    // the one place while the first is accepted but not yet read.
    RawClient first(socketPath_);
    RawClient second(socketPath_);
    ASSERT_TRUE(first.Send(Framed(EncodeRequest(Eval("first")))));
    ASSERT_TRUE(second.Send(Framed(EncodeRequest(Eval("second")))));
    StartServing();
    for (RawClient* client : {&first, &second}) {
        const auto reply = client->Reply();
        ASSERT_TRUE(reply);
    }
    EXPECT_EQ(Ask(first, "again"), "again") << "the first was closed to make way";
}

// Half of the large frame, about 50 kB, is held, far above the 1024-byte bound. A small request
// must still be read and answered, and the stalled one kept, since the idle limit is 60 s.
TEST_F(EventListenerTest, AtTheHeldBytesBoundASmallRequestIsStillRead) {
    Serve({.idle = 60s, .heldBytes = 1024});
    const std::string large = Framed(EncodeRequest(Eval(std::string(100'000, 'l'))));
    RawClient stalled(socketPath_);
    ASSERT_TRUE(stalled.Send(large.substr(0, large.size() / 2)));
    RawClient small(socketPath_);
    EXPECT_EQ(Ask(small, "small"), "small");
    EXPECT_TRUE(stalled.Open());
}

// Leaves the process the given few free descriptors, and gives the rest back
// when it goes: the descriptor limit is lowered to a little above the highest
// descriptor open, so that only the few in between are taken, however high
// the limit was; the listener's cap stays well above the connections here.
class DescriptorHog {
  public:
    // Say the highest open descriptor is 9. The soft limit becomes 74, or stays lower if it
    // already was. Opens then fill every free descriptor below that limit, and leave of them are
    // closed again.
    explicit DescriptorHog(int leave) {
        ::getrlimit(RLIMIT_NOFILE, &limit_);
        rlimit lowered = limit_;
        lowered.rlim_cur = std::min<rlim_t>(limit_.rlim_cur, HighestOpen() + 1 + kAbove);
        ::setrlimit(RLIMIT_NOFILE, &lowered);
        // Opens until open fails, which happens once the lowered limit is reached.
        for (int taken; (taken = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
            taken_.push_back(taken);
        // If fewer were taken than leave, all of them are given back.
        for (; leave > 0 && !taken_.empty(); --leave) {
            ::close(taken_.back());
            taken_.pop_back();
        }
    }
    // Closes what it took first, then restores the limit saved in the constructor.
    ~DescriptorHog() {
        for (const int taken : taken_)
            ::close(taken);
        ::setrlimit(RLIMIT_NOFILE, &limit_);
    }
    DescriptorHog(const DescriptorHog&) = delete;
    DescriptorHog& operator=(const DescriptorHog&) = delete;

  private:
    // Room above the highest open descriptor, so the lowered limit leaves a few dozen free places
    // to fill.
    static constexpr rlim_t kAbove = 64;

    // Each name in /proc/self/fd is the number of an open descriptor.
    static rlim_t HighestOpen() {
        rlim_t highest = 0;
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
            highest = std::max<rlim_t>(highest, std::stoul(entry.path().filename().string()));
        return highest;
    }

    rlimit limit_{};
    std::vector<int> taken_;
};

TEST_F(EventListenerTest, OutOfDescriptorsTheLongestIdleConnectionMakesRoom) {
    Serve();
    RawClient idle(socketPath_);
    RawClient served(socketPath_);
    EXPECT_EQ(Ask(served, "before"), "before");
    {
        // One left: the newcomer's own end takes it, and the listener's
        // accept finds none until the idle connection gives its up.
        const DescriptorHog hog(1);
        RawClient newcomer(socketPath_);
        // Shows that the client's own socket got the one free descriptor.
        ASSERT_TRUE(newcomer.Connected());
        EXPECT_EQ(Ask(newcomer, "newcomer"), "newcomer");
        EXPECT_TRUE(idle.ClosedWithin(10s));
    }
    // served was asked more recently than idle, so it was not the one closed and still answers.
    EXPECT_EQ(Ask(served, "after"), "after");
}

// What the idle close relies on: once the reading side is shut, a frame that
// arrived whole before is still read whole, and the peer's next write fails
// before any byte is taken, so its transport knows to ask on a new connection.
TEST(IncomingFrame, AFrameThatArrivedBeforeTheReadingSideWasShutIsStillRead) {
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    const std::string frame = Framed(EncodeRequest(Eval("version")));
    // MSG_NOSIGNAL makes a send to a shut side fail with EPIPE instead of raising SIGPIPE, and the
    // last send here relies on that.
    ASSERT_EQ(::send(ends[1], frame.data(), frame.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(frame.size()));
    ::shutdown(ends[0], SHUT_RD);
    IncomingFrame incoming;
    EXPECT_EQ(incoming.Read(ends[0]), IncomingFrame::Progress::Whole);
    EXPECT_EQ(DecodeRequest(incoming.TakeBody()), Eval("version"));
    // With the frame taken and the reading side shut, the next Read reports Closed.
    EXPECT_EQ(incoming.Read(ends[0]), IncomingFrame::Progress::Closed);
    EXPECT_EQ(::send(ends[1], frame.data(), frame.size(), MSG_NOSIGNAL), -1);
    EXPECT_EQ(errno, EPIPE);
    ::close(ends[0]);
    ::close(ends[1]);
}

// The pair is nonblocking, so Read returns with whatever has arrived instead of waiting.
TEST(IncomingFrame, ReadsAsBytesArriveAndNeverPastTheFrame) {
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, ends), 0);
    const std::string first = Framed(EncodeRequest(Eval("first")));
    const std::string second = Framed(EncodeRequest(Eval("second")));
    IncomingFrame incoming;
    // Nothing has been sent yet: the result is Partial, not Closed.
    EXPECT_EQ(incoming.Read(ends[0]), IncomingFrame::Progress::Partial);
    for (const std::string& piece : {first.substr(0, 2), first.substr(2, 5)}) {
        ASSERT_EQ(::send(ends[1], piece.data(), piece.size(), 0),
                  static_cast<ssize_t>(piece.size()));
        EXPECT_EQ(incoming.Read(ends[0]), IncomingFrame::Progress::Partial);
    }
    EXPECT_EQ(incoming.Held(), 7u);
    const std::string rest = first.substr(7) + second;
    ASSERT_EQ(::send(ends[1], rest.data(), rest.size(), 0), static_cast<ssize_t>(rest.size()));
    // Both frames are waiting, yet Read stops at the end of the first. Held is 0 after TakeBody,
    // and the second frame is still in the socket.
    EXPECT_EQ(incoming.Read(ends[0]), IncomingFrame::Progress::Whole);
    EXPECT_EQ(DecodeRequest(incoming.TakeBody()), Eval("first"));
    EXPECT_EQ(incoming.Held(), 0u);
    EXPECT_EQ(incoming.Read(ends[0]), IncomingFrame::Progress::Whole);
    EXPECT_EQ(DecodeRequest(incoming.TakeBody()), Eval("second"));
    ::close(ends[1]);
    // The peer closed with nothing held: Closed.
    EXPECT_EQ(incoming.Read(ends[0]), IncomingFrame::Progress::Closed);
    ::close(ends[0]);
}

TEST(IncomingFrame, ReadsNoMoreThanItIsAllowedAtATime) {
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, ends), 0);
    const std::string frame = Framed(EncodeRequest(Eval(std::string(1000, 'a'))));
    ASSERT_EQ(::send(ends[1], frame.data(), frame.size(), 0), static_cast<ssize_t>(frame.size()));
    IncomingFrame incoming;
    // The second argument caps how many bytes one Read takes: 2, then 100 more, for 102 held.
    EXPECT_EQ(incoming.Read(ends[0], 2), IncomingFrame::Progress::Partial);
    EXPECT_EQ(incoming.Held(), 2u);
    EXPECT_EQ(incoming.Read(ends[0], 100), IncomingFrame::Progress::Partial);
    EXPECT_EQ(incoming.Held(), 102u);
    EXPECT_EQ(incoming.Read(ends[0]), IncomingFrame::Progress::Whole);
    EXPECT_EQ(DecodeRequest(incoming.TakeBody()), Eval(std::string(1000, 'a')));
    ::close(ends[0]);
    ::close(ends[1]);
}

// A live listener's path is refused. A socket file with nobody listening on it is taken over.
TEST_F(EventListenerTest, ListenerRefusesAPathInUseAndReplacesAStaleOne) {
    {
        EventListener first(socketPath_);
        EXPECT_THROW(EventListener second(socketPath_), std::runtime_error);
    }
    // A socket file left behind by a listener that died.
    const int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // snprintf copies the path into the fixed sun_path array and cuts it off if it is too long.
    std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", socketPath_.c_str());
    ASSERT_EQ(::bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(stale);
    EXPECT_NO_THROW(EventListener again(socketPath_));
}

// The folder is made with owner-only rights. Opened to everyone, it is refused; made owner-only
// again, it is accepted.
TEST_F(EventListenerTest, ListenerMakesAPrivateFolderAndRefusesOneOthersMayWriteTo) {
    std::filesystem::remove_all(folder_);
    { EventListener listener(socketPath_); }
    EXPECT_EQ(std::filesystem::status(folder_).permissions(), std::filesystem::perms::owner_all);
    std::filesystem::permissions(folder_, std::filesystem::perms::all);
    EXPECT_THROW(EventListener listener(socketPath_), std::runtime_error);
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_all);
    EXPECT_NO_THROW(EventListener listener(socketPath_));
}

// With a byte on the wake pipe, Next returns nothing even though a whole request is waiting.
// FinishReplies then leaves no socket file behind.
TEST_F(EventListenerTest, NextReturnsNothingOnceWokenEvenWithARequestWhole) {
    int wake[2];
    ASSERT_EQ(::pipe(wake), 0);
    Listen();
    listener_->WakeOn(wake[0]);
    RawClient client(socketPath_);
    ASSERT_TRUE(client.Send(Framed(EncodeRequest(Eval("too late")))));
    ASSERT_EQ(::write(wake[1], "x", 1), 1);
    EXPECT_EQ(listener_->Next(), std::nullopt);
    listener_->FinishReplies();
    EXPECT_FALSE(std::filesystem::exists(socketPath_));
    ::close(wake[0]);
    ::close(wake[1]);
}

// First, a second listener binds the path after the first one's file is removed, and the first's
// Close must leave the second's socket in place. Then a regular file put at the path must survive
// Close.
TEST_F(EventListenerTest, ClosingRemovesTheSocketPathOnlyWhileItNamesTheSocketBoundThere) {
    {
        EventListener first(socketPath_);
        std::filesystem::remove(socketPath_);
        const EventListener second(socketPath_);
        first.Close();
        const RawClient client(socketPath_);
        EXPECT_TRUE(client.Connected()) << "the second listener's socket was removed";
    }
    EventListener first(socketPath_);
    std::filesystem::remove(socketPath_);
    std::ofstream(socketPath_) << "someone's file";
    first.Close();
    EXPECT_EQ(test::ReadAll(socketPath_), "someone's file");
}

// A socket folder that is a link, or a folder another user owns: each case
// makes it at the given path, with the room it needs in a private folder of
// the test's; the listener listens there or says why not.
struct SocketFolderCase {
    const char* name;
    bool asRoot; // the case needs another user's files: made by root only
    std::function<void(const std::filesystem::path& folder, const std::filesystem::path& room)>
        make;
    std::string refusal; // empty: listened there
};

// Gives gtest the case name to print for a parameter.
void PrintTo(const SocketFolderCase& folderCase, std::ostream* out) {
    *out << folderCase.name;
}

// Someone other than the user running the test; root gives its files to them.
constexpr uid_t kOtherUser = 4242;

// The rights are set with replace after the folder is made, so the umask plays no part. The path
// is returned so a case can link to what it made or give it away.
std::filesystem::path PrivateFolder(const std::filesystem::path& path) {
    std::filesystem::create_directory(path);
    std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    return path;
}

// Makes folder a link that leads to target.
void LinkTo(const std::filesystem::path& folder, const std::filesystem::path& target) {
    std::filesystem::create_directory_symlink(target, folder);
}

// lchown changes a link itself, not what it leads to. The test fails when this is not permitted.
void GiveAway(const std::filesystem::path& path) {
    ASSERT_EQ(::lchown(path.c_str(), kOtherUser, kOtherUser), 0) << path;
}

// The first case must be accepted. Each of the others gives words its refusal message must
// contain.
const SocketFolderCase kSocketFolders[] = {
    {"OwnLinkToOwnPrivateFolder", false,
     [](const auto& folder, const auto& room) { LinkTo(folder, PrivateFolder(room / "own")); }, ""},
    {"DanglingLink", false,
     [](const auto& folder, const auto& room) { LinkTo(folder, room / "gone"); },
     "is a link that leads nowhere"},
    {"LinkToAFolderOthersMayRead", false,
     [](const auto& folder, const auto& room) {
         LinkTo(folder, PrivateFolder(room / "open"));
         std::filesystem::permissions(room / "open", std::filesystem::perms::all,
                                      std::filesystem::perm_options::replace);
     },
     "is a link to a folder that is not the user's alone"},
    {"LinkToAFile", false,
     [](const auto& folder, const auto& room) {
         std::ofstream(room / "file") << "x";
         LinkTo(folder, room / "file");
     },
     "is a link to something that is not a folder"},
    {"LinkOfAnotherUser", true,
     [](const auto& folder, const auto& room) {
         LinkTo(folder, PrivateFolder(room / "own"));
         GiveAway(folder);
     },
     "is a link that belongs to another user"},
    {"LinkToAFolderOfAnotherUser", true,
     [](const auto& folder, const auto& room) {
         LinkTo(folder, PrivateFolder(room / "theirs"));
         GiveAway(room / "theirs");
     },
     "is a link to a folder that belongs to another user"},
    {"FolderOfAnotherUser", true,
     [](const auto& folder, const auto&) { GiveAway(PrivateFolder(folder)); },
     "belongs to another user"},
};

// room_ is the private folder each case builds in.
class SocketFolderTest : public ::testing::TestWithParam<SocketFolderCase> {
  protected:
    test::SocketFolder room_;
};

TEST_P(SocketFolderTest, ListensInAFolderOnlyTheUserMayChange) {
    const SocketFolderCase& folderCase = GetParam();
    // GiveAway needs root, so those cases are skipped for any other user.
    if (folderCase.asRoot && ::geteuid() != 0)
        GTEST_SKIP() << "needs root, to give files to another user";
    const std::filesystem::path folder = room_.Path() / "sockets";
    folderCase.make(folder, room_.Path());
    const std::string socketPath = (folder / "KRVN.sock").string();
    // Either the listener listens and a client can connect, or it throws a runtime_error whose
    // text holds both the case's refusal and the folder path.
    try {
        const EventListener listener(socketPath);
        EXPECT_EQ(folderCase.refusal, "") << "listened";
        EXPECT_TRUE(RawClient(socketPath).Connected());
    } catch (const std::runtime_error& error) {
        EXPECT_NE(folderCase.refusal, "") << error.what();
        EXPECT_NE(std::string(error.what()).find(folderCase.refusal), std::string::npos)
            << error.what();
        EXPECT_NE(std::string(error.what()).find(folder.string()), std::string::npos)
            << error.what();
    }
    // For a refused folder, nothing may be made: no socket file anywhere under the room, and
    // nothing at the dangling link's target.
    if (folderCase.refusal.empty())
        return;
    // Nothing was made where a refused folder leads.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(room_.Path()))
        EXPECT_FALSE(entry.is_socket() || entry.path().filename() == "gone") << entry.path();
}

// Each instance is named after its case.
INSTANTIATE_TEST_SUITE_P(Folders, SocketFolderTest, ::testing::ValuesIn(kSocketFolders),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kv
