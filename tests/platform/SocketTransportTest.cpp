// The transport against a Korvane of the test's own: replies, limits, and the
// kept connection (reused, replaced when Korvane closed it, never trusted
// after a failed exchange, so no request goes out twice).

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <mutex>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/EventFrame.h"
#include "platform/ListeningSocket.h"
#include "platform/SocketTransport.h"
#include "tests/support/TempFolder.h"

namespace kv {
namespace {

using namespace std::chrono_literals;

EventRequest Eval(const std::string& expression) {
    return {"KRVN", "Eval", "KRVN", {{"----", {EventItem::Text(expression)}}}};
}

bool ReadRequest(int connection, EventRequest& request) {
    std::string body;
    if (ReadFrame(connection, body, std::chrono::steady_clock::now() + 10s) != FrameRead::Complete)
        return false;
    request = DecodeRequest(body);
    return true;
}

void Answer(int connection, const EventReply& reply) {
    WriteFrame(connection, EncodeReply(reply));
}

// Korvane's part: a thread that takes connections one after another and hands
// each to the test's way of serving it, with the connection's number (from 1).
// Serving answers whether the connection is done with: one left open is
// closed when the object goes.
class TestKorvane {
  public:
    using Serving = std::function<bool(int connection, int number)>;
    TestKorvane(const std::string& path, Serving serving)
        : socket_(path), thread_([this, serving] { Run(serving); }) {}
    ~TestKorvane() { Stop(); }
    // Stops listening; Korvane is gone.
    void Stop() {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        for (int connection : open_)
            ::close(connection);
        open_.clear();
    }
    int Accepted() const { return accepted_; }
    // True once this many connections were served, within the limit.
    bool ServedWithin(int count, std::chrono::milliseconds limit) const {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (served_ < count && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        return served_ >= count;
    }

  private:
    void Run(const Serving& serving) {
        while (!stop_) {
            pollfd entry{socket_.Descriptor(), POLLIN, 0};
            if (::poll(&entry, 1, 20) <= 0)
                continue;
            const int connection = socket_.AcceptPending().peer;
            if (connection < 0)
                continue;
            if (serving(connection, ++accepted_))
                ::close(connection);
            else
                open_.push_back(connection);
            ++served_;
        }
        socket_.Close();
    }

    ListeningSocket socket_;
    std::atomic<bool> stop_ = false;
    std::atomic<int> accepted_ = 0;
    std::atomic<int> served_ = 0;
    std::vector<int> open_;
    std::thread thread_;
};

// Reads the connection's one request (into received, when given), answers it
// with the reply and closes the connection.
TestKorvane::Serving AnswerOnce(EventReply reply, EventRequest* received = nullptr) {
    return [reply, received](int connection, int) {
        EventRequest request;
        if (!ReadRequest(connection, request))
            return true;
        if (received != nullptr)
            *received = request; // before the answer lets the test read it
        Answer(connection, reply);
        return true;
    };
}

class SocketTransportTest : public ::testing::Test {
  protected:
    void TearDown() override { korvane_.reset(); }
    void StartKorvane(TestKorvane::Serving serving) {
        korvane_ = std::make_unique<TestKorvane>(socketPath_, std::move(serving));
    }
    // Answers the connection's next request with its expression, after the
    // delay, and notes "<connection number>:<expression>" (a long expression
    // by its length, so that a failure prints no megabytes); false when none came.
    bool EchoOne(int connection, int number, std::chrono::milliseconds delay = 0ms) {
        EventRequest request;
        if (!ReadRequest(connection, request))
            return false;
        const std::string expression = request.params.at(0).items.at(0).text;
        Note(std::to_string(number) + ":" +
             (expression.size() <= 64 ? expression
                                      : "(" + std::to_string(expression.size()) + " bytes)"));
        std::this_thread::sleep_for(delay);
        Answer(connection, {expression, 0, ""});
        return true;
    }
    // Answers each request of the connection so, until the peer leaves.
    bool EchoEach(int connection, int number) {
        while (EchoOne(connection, number)) {
        }
        return true;
    }
    void Note(const std::string& line) {
        const std::lock_guard lock(mutex_);
        received_.push_back(line);
    }
    std::vector<std::string> Received() {
        const std::lock_guard lock(mutex_);
        return received_;
    }

    test::SocketFolder socketFolder_;
    std::string socketPath_ = (socketFolder_.Path() / "KRVN.sock").string();
    std::unique_ptr<TestKorvane> korvane_;
    std::mutex mutex_;
    std::vector<std::string> received_;
};

TEST_F(SocketTransportTest, NobodyListeningIsSendFailed) {
    SocketTransport transport(socketPath_);
    const EventReply reply = transport.Send(Eval("version"), ReplyWait::Limited);
    EXPECT_EQ(reply.error, kEventSendFailed);
    EXPECT_EQ(reply.errorText, "AppleEvent send failed");
    EXPECT_EQ(reply.directObject, "");
}

TEST_F(SocketTransportTest, RequestArrivesWholeAndReplyComesBack) {
    EventRequest received;
    StartKorvane(AnswerOnce({"7.1", 42, ""}, &received));
    SocketTransport transport(socketPath_);
    const EventReply reply = transport.Send(Eval("version"), ReplyWait::Limited);
    EXPECT_EQ(received, Eval("version"));
    EXPECT_EQ(reply.directObject, "7.1");
    EXPECT_EQ(reply.error, 42);
    EXPECT_EQ(reply.errorText, "");
}

TEST_F(SocketTransportTest, ATextInKorvanesReplyIsItsReasonNotAnAutomationError) {
    StartKorvane(AnswerOnce({"partly", 42, "Korvane's own words"}));
    SocketTransport transport(socketPath_);
    const EventReply reply = transport.Send(Eval("version"), ReplyWait::Limited);
    EXPECT_EQ(reply.directObject, "partly");
    EXPECT_EQ(reply.error, 42);
    EXPECT_EQ(reply.errorText, "");
    EXPECT_EQ(reply.reason, "Korvane's own words");
}

TEST_F(SocketTransportTest, LimitedWaitGivesUpAsAnAutomationError) {
    StartKorvane([](int connection, int) {
        EventRequest request;
        ReadRequest(connection, request);
        std::this_thread::sleep_for(400ms);
        return true;
    });
    SocketTransport transport(socketPath_, 100ms);
    const EventReply reply = transport.Send(Eval("version"), ReplyWait::Limited);
    EXPECT_EQ(reply.error, kEventTimedOut);
    EXPECT_EQ(reply.errorText, "AppleEvent timed out");
}

TEST_F(SocketTransportTest, UnlimitedWaitOutlastsTheLimit) {
    StartKorvane([](int connection, int) {
        EventRequest request;
        if (ReadRequest(connection, request)) {
            std::this_thread::sleep_for(300ms);
            Answer(connection, {"done", 0, ""});
        }
        return true;
    });
    SocketTransport transport(socketPath_, 50ms);
    const EventReply reply = transport.Send(Eval("version"), ReplyWait::Unlimited);
    EXPECT_EQ(reply.error, 0);
    EXPECT_EQ(reply.directObject, "done");
}

TEST_F(SocketTransportTest, ConnectionDroppedWithoutReplyIsAnAutomationError) {
    StartKorvane([](int connection, int) {
        EventRequest request;
        ReadRequest(connection, request);
        return true;
    });
    SocketTransport transport(socketPath_);
    const EventReply reply = transport.Send(Eval("version"), ReplyWait::Unlimited);
    EXPECT_EQ(reply.error, kEventNoReply);
    EXPECT_FALSE(reply.errorText.empty());
}

TEST_F(SocketTransportTest, OneConnectionCarriesRequestAfterRequest) {
    StartKorvane([this](int connection, int number) { return EchoEach(connection, number); });
    SocketTransport transport(socketPath_);
    for (const std::string expression : {"first", "second", "third"})
        EXPECT_EQ(transport.Send(Eval(expression), ReplyWait::Limited).directObject, expression);
    EXPECT_EQ(Received(), (std::vector<std::string>{"1:first", "1:second", "1:third"}));
    EXPECT_EQ(transport.ConnectionsMade(), 1u);
    EXPECT_EQ(korvane_->Accepted(), 1);
}

// Korvane ends the kept connection after one request, in one of two ways; the
// next request goes out once, on a new connection.
struct ClosingCase {
    const char* name;
    bool keepDescriptor; // Korvane stops reading but has not closed yet: the
                         // transport learns it only when its write fails
    friend void PrintTo(const ClosingCase& closing, std::ostream* out) { *out << closing.name; }
};

class KeptConnectionClosed : public SocketTransportTest,
                             public ::testing::WithParamInterface<ClosingCase> {};

TEST_P(KeptConnectionClosed, TheNextRequestGoesOnceOnANewConnection) {
    StartKorvane([this](int connection, int number) {
        if (number > 1)
            return EchoEach(connection, number);
        EchoOne(connection, number);
        if (!GetParam().keepDescriptor)
            return true;
        ::shutdown(connection, SHUT_RD);
        return false;
    });
    SocketTransport transport(socketPath_);
    EXPECT_EQ(transport.Send(Eval("first"), ReplyWait::Limited).directObject, "first");
    ASSERT_TRUE(korvane_->ServedWithin(1, 10s));
    const EventReply second = transport.Send(Eval("second"), ReplyWait::Limited);
    EXPECT_EQ(second.error, 0);
    EXPECT_EQ(second.directObject, "second");
    EXPECT_EQ(Received(), (std::vector<std::string>{"1:first", "2:second"}));
    EXPECT_EQ(transport.ConnectionsMade(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Ways, KeptConnectionClosed,
                         ::testing::Values(ClosingCase{"Closed", false},
                                           ClosingCase{"StoppedReading", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Korvane reads part of a request far larger than the socket's buffer and
// closes, so the transport's write breaks inside the frame. Korvane may have
// acted on what it read: the request is never sent again, on a new connection
// or on the kept one (after one answered request).
class PartlySentRequest : public SocketTransportTest,
                          public ::testing::WithParamInterface<int /* requests before */> {
  protected:
    // Reads a piece of the connection's next frame (the connection does not
    // block), then Korvane is done with it.
    void ReadPartOfAFrame(int connection, int number) {
        std::string piece(64 * 1024, '\0');
        std::size_t done = 0;
        while (done < piece.size()) {
            pollfd readable{connection, POLLIN, 0};
            if (::poll(&readable, 1, 10'000) <= 0)
                return;
            const ssize_t read = ::recv(connection, piece.data() + done, piece.size() - done, 0);
            if (read == 0 || (read < 0 && errno != EAGAIN && errno != EINTR))
                return;
            if (read > 0)
                done += static_cast<std::size_t>(read);
        }
        Note(std::to_string(number) + ":part of a frame");
    }
};

TEST_P(PartlySentRequest, IsSendFailedAndNeverSentAgain) {
    const int before = GetParam();
    StartKorvane([this, before](int connection, int number) {
        if (number > 1)
            return EchoEach(connection, number);
        for (int i = 0; i < before; ++i)
            EchoOne(connection, number);
        ReadPartOfAFrame(connection, number);
        return true;
    });
    SocketTransport transport(socketPath_);
    std::vector<std::string> expected;
    for (int i = 0; i < before; ++i) {
        EXPECT_EQ(transport.Send(Eval("small"), ReplyWait::Limited).directObject, "small");
        expected.push_back("1:small");
    }
    // A frame that fit in the buffer would go out whole and end as no reply
    // (-609) instead: only a write broken inside the frame is a send failure.
    const EventReply reply =
        transport.Send(Eval(std::string(8 * 1024 * 1024, 'x')), ReplyWait::Limited);
    EXPECT_EQ(reply.error, kEventSendFailed);
    EXPECT_EQ(reply.errorText, "AppleEvent send failed");
    EXPECT_EQ(transport.ConnectionsMade(), 1u);
    ASSERT_TRUE(korvane_->ServedWithin(1, 10s));
    expected.push_back("1:part of a frame");
    EXPECT_EQ(Received(), expected);
    EXPECT_EQ(korvane_->Accepted(), 1);
}

INSTANTIATE_TEST_SUITE_P(OnTheConnection, PartlySentRequest, ::testing::Values(0, 1),
                         [](const auto& info) {
                             return std::string(info.param == 0 ? "New" : "Kept");
                         });

TEST_F(SocketTransportTest, AConnectionWhoseReplyDidNotComeIsNotUsedAgain) {
    // The first connection answers its request late, after the transport gave
    // up; the late reply must not pass for the next request's.
    StartKorvane([this](int connection, int number) {
        EchoOne(connection, number, number == 1 ? 300ms : 0ms);
        return EchoEach(connection, number);
    });
    SocketTransport transport(socketPath_, 100ms);
    EXPECT_EQ(transport.Send(Eval("first"), ReplyWait::Limited).error, kEventTimedOut);
    const EventReply second = transport.Send(Eval("second"), ReplyWait::Unlimited);
    EXPECT_EQ(second.error, 0);
    EXPECT_EQ(second.directObject, "second");
    EXPECT_EQ(Received(), (std::vector<std::string>{"1:first", "2:second"}));
}

TEST_F(SocketTransportTest, KorvaneGoneAfterAKeptRequestIsSendFailed) {
    StartKorvane(AnswerOnce({"8.0.1", 0, ""}));
    SocketTransport transport(socketPath_);
    EXPECT_EQ(transport.Send(Eval("version"), ReplyWait::Limited).error, 0);
    korvane_->Stop();
    const EventReply reply = transport.Send(Eval("version"), ReplyWait::Limited);
    EXPECT_EQ(reply.error, kEventSendFailed);
    EXPECT_EQ(reply.errorText, "AppleEvent send failed");
}

// The user is the effective uid throughout: a program whose effective uid is
// not its real one finds the runtime folder by it and talks to a Korvane of
// that user, whose peer checks take the same uid. Run apart, as another user.
TEST_F(SocketTransportTest, TheUserIsTheEffectiveUid) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to take another effective uid";
    struct stat temporary {};
    ASSERT_EQ(::stat(socketFolder_.Path().parent_path().c_str(), &temporary), 0);
    if ((temporary.st_mode & S_IXOTH) == 0)
        GTEST_SKIP() << "needs a temporary folder other users may pass through";
    constexpr uid_t kOther = 4242;
    ASSERT_EQ(::chown(socketFolder_.Path().c_str(), kOther, kOther), 0);
    EXPECT_EXIT(
        {
            ::unsetenv("XDG_RUNTIME_DIR");
            if (::seteuid(kOther) != 0)
                std::_Exit(2);
            std::cerr << "runtime folder " << KorvaneRuntimeFolder() << "\n";
            StartKorvane(AnswerOnce({"answered", 0, ""}));
            SocketTransport transport(socketPath_);
            const EventReply reply = transport.Send(Eval("version"), ReplyWait::Limited);
            std::cerr << "reply \"" << reply.directObject << "\" " << reply.error << "\n";
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "runtime folder /tmp/korvane-4242\nreply \"answered\" 0\n");
}

TEST(SocketPath, NamedAfterTheSignatureUnlessOverridden) {
    ::unsetenv("KORVANE_SOCKET");
    EXPECT_EQ(SocketPathFor("KRVN"), KorvaneRuntimeFolder() + "/KRVN.sock");
    ::setenv("KORVANE_SOCKET", "/tmp/elsewhere.sock", 1);
    EXPECT_EQ(SocketPathFor("KRVN"), "/tmp/elsewhere.sock");
    ::unsetenv("KORVANE_SOCKET");
}

} // namespace
} // namespace kv
