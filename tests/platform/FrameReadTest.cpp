// The program's frame reader takes a body a chunk at a time: bodies of every
// size around the chunk come out whole, the next frame stays untouched, and a
// body cut short is the peer gone, however long its prefix said it was.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "platform/EventFrame.h"

namespace kv {
namespace {

using namespace std::chrono_literals;

// Bytes that differ from their neighbours, so a piece read into the wrong
// place shows.
std::string Body(std::size_t size) {
    std::string body(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        body[i] = static_cast<char>(i * 31 % 251);
    return body;
}

// A connected pair whose far end sends the given bytes from its own thread (a
// body larger than the socket's buffer would block a single thread) and then
// closes.
class SentBytes {
  public:
    explicit SentBytes(std::string bytes) {
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends_) != 0)
            ADD_FAILURE() << "no socket pair";
        sender_ = std::thread([this, bytes = std::move(bytes)] {
            std::size_t done = 0;
            while (done < bytes.size()) {
                const ssize_t sent =
                    ::send(ends_[1], bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
                if (sent <= 0)
                    break;
                done += static_cast<std::size_t>(sent);
            }
            ::close(ends_[1]);
        });
    }
    ~SentBytes() {
        ::close(ends_[0]); // unblocks a sender whose bytes were not all read
        sender_.join();
    }
    SentBytes(const SentBytes&) = delete;
    SentBytes& operator=(const SentBytes&) = delete;

    int Reader() const { return ends_[0]; }

  private:
    int ends_[2] = {-1, -1};
    std::thread sender_;
};

FrameRead Read(int socket, std::string& body) {
    return ReadFrame(socket, body, std::chrono::steady_clock::now() + 10s);
}

class FrameReadOfSize : public testing::TestWithParam<std::size_t> {};

TEST_P(FrameReadOfSize, BodyComesWholeAndTheNextFrameStaysIntact) {
    const std::string body = Body(GetParam());
    const SentBytes peer(Framed(body) + Framed("next"));
    std::string read = "left from before";
    ASSERT_EQ(Read(peer.Reader(), read), FrameRead::Complete);
    EXPECT_TRUE(read == body) << "the body of " << body.size() << " bytes came back changed";
    ASSERT_EQ(Read(peer.Reader(), read), FrameRead::Complete);
    EXPECT_EQ(read, "next");
    EXPECT_EQ(Read(peer.Reader(), read), FrameRead::Closed);
}

INSTANTIATE_TEST_SUITE_P(AroundTheChunk, FrameReadOfSize,
                         testing::Values(0, 1, kFrameReadChunk - 1, kFrameReadChunk,
                                         kFrameReadChunk + 1, 3 * kFrameReadChunk + 17));

TEST(FrameRead, ABodyCutShortIsThePeerGone) {
    struct Case {
        std::size_t claimed;
        std::size_t sent;
    };
    for (const Case& cut : {Case{10, 0}, Case{10, 9}, Case{kFrameReadChunk + 1, kFrameReadChunk},
                            Case{kMaxFrameBody, 100}}) {
        const auto prefix = EncodeFrameLength(static_cast<std::uint32_t>(cut.claimed));
        const SentBytes peer(std::string(prefix.data(), prefix.size()) + Body(cut.sent));
        std::string read;
        EXPECT_EQ(Read(peer.Reader(), read), FrameRead::Closed)
            << cut.sent << " of " << cut.claimed << " bytes";
    }
}

TEST(FrameRead, ALengthAboveTheLimitIsDamaged) {
    const auto prefix = EncodeFrameLength(static_cast<std::uint32_t>(kMaxFrameBody + 1));
    const SentBytes peer(std::string(prefix.data(), prefix.size()) + "body");
    std::string read;
    EXPECT_EQ(Read(peer.Reader(), read), FrameRead::Damaged);
}

} // namespace
} // namespace kv
