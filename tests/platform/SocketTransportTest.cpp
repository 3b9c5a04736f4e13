#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include "platform/EventFrame.h"
#include "platform/EventListener.h"
#include "platform/SocketTransport.h"

namespace kv {
namespace {

using namespace std::chrono_literals;

class SocketTransportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("kvsock-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        socketPath_ = (folder_ / "KRVN.sock").string();
    }
    void TearDown() override {
        if (server_.joinable())
            server_.join();
        std::filesystem::remove_all(folder_);
    }
    // Serves one connection on a thread with the given handler.
    void ServeOnce(std::function<void(EventConnection&)> handler) {
        listener_ = std::make_unique<EventListener>(socketPath_);
        server_ = std::thread([this, handler] {
            auto connection = listener_->Accept();
            handler(*connection);
        });
    }
    static EventRequest Eval(const std::string& expression) {
        return {"KRVN", "Eval", "KRVN", {{"----", {EventItem::Text(expression)}}}};
    }

    std::filesystem::path folder_;
    std::string socketPath_;
    std::unique_ptr<EventListener> listener_;
    std::thread server_;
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
    ServeOnce([&](EventConnection& connection) {
        std::string problem;
        ASSERT_TRUE(connection.ReadRequest(received, problem));
        connection.Reply({"7.1", 42, ""});
    });
    SocketTransport transport(socketPath_);
    const EventReply reply = transport.Send(Eval("version"), ReplyWait::Limited);
    server_.join();
    EXPECT_EQ(received, Eval("version"));
    EXPECT_EQ(reply.directObject, "7.1");
    EXPECT_EQ(reply.error, 42);
    EXPECT_EQ(reply.errorText, "");
}

TEST_F(SocketTransportTest, ATextInKorvanesReplyIsNotRead) {
    ServeOnce([](EventConnection& connection) {
        EventRequest request;
        std::string problem;
        connection.ReadRequest(request, problem);
        connection.Reply({"partly", 42, "Korvane's own words"});
    });
    SocketTransport transport(socketPath_);
    const EventReply reply = transport.Send(Eval("version"), ReplyWait::Limited);
    EXPECT_EQ(reply.directObject, "partly");
    EXPECT_EQ(reply.error, 42);
    EXPECT_EQ(reply.errorText, "");
}

TEST_F(SocketTransportTest, LimitedWaitGivesUpAsAnAutomationError) {
    ServeOnce([](EventConnection& connection) {
        EventRequest request;
        std::string problem;
        connection.ReadRequest(request, problem);
        std::this_thread::sleep_for(400ms);
    });
    SocketTransport transport(socketPath_, 100ms);
    const EventReply reply = transport.Send(Eval("version"), ReplyWait::Limited);
    EXPECT_EQ(reply.error, kEventTimedOut);
    EXPECT_EQ(reply.errorText, "AppleEvent timed out");
}

TEST_F(SocketTransportTest, UnlimitedWaitOutlastsTheLimit) {
    ServeOnce([](EventConnection& connection) {
        EventRequest request;
        std::string problem;
        connection.ReadRequest(request, problem);
        std::this_thread::sleep_for(300ms);
        connection.Reply({"done", 0, ""});
    });
    SocketTransport transport(socketPath_, 50ms);
    const EventReply reply = transport.Send(Eval("version"), ReplyWait::Unlimited);
    EXPECT_EQ(reply.error, 0);
    EXPECT_EQ(reply.directObject, "done");
}

TEST_F(SocketTransportTest, ConnectionDroppedWithoutReplyIsAnAutomationError) {
    ServeOnce([](EventConnection& connection) {
        EventRequest request;
        std::string problem;
        connection.ReadRequest(request, problem);
    });
    SocketTransport transport(socketPath_);
    const EventReply reply = transport.Send(Eval("version"), ReplyWait::Unlimited);
    EXPECT_EQ(reply.error, kEventNoReply);
    EXPECT_FALSE(reply.errorText.empty());
}

TEST_F(SocketTransportTest, ListenerReportsADamagedRequest) {
    std::string problem;
    bool read = true;
    ServeOnce([&](EventConnection& connection) {
        EventRequest request;
        read = connection.ReadRequest(request, problem);
    });
    const int client = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", socketPath_.c_str());
    ASSERT_EQ(::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_TRUE(WriteFrame(client, "KVRQgarbage"));
    server_.join();
    ::close(client);
    EXPECT_FALSE(read);
    EXPECT_FALSE(problem.empty());
}

TEST_F(SocketTransportTest, ListenerRefusesAPathInUseAndReplacesAStaleOne) {
    {
        EventListener first(socketPath_);
        EXPECT_THROW(EventListener second(socketPath_), std::runtime_error);
    }
    // A socket file left behind by a listener that died.
    const int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", socketPath_.c_str());
    ASSERT_EQ(::bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(stale);
    EXPECT_NO_THROW(EventListener again(socketPath_));
}

TEST_F(SocketTransportTest, ListenerRefusesAFolderOthersMayWriteTo) {
    std::filesystem::create_directories(folder_);
    std::filesystem::permissions(folder_, std::filesystem::perms::all);
    EXPECT_THROW(EventListener listener(socketPath_), std::runtime_error);
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_all);
    EXPECT_NO_THROW(EventListener listener(socketPath_));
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
