// Reads any bytes as a stream of frames, the way they come over the socket:
// the stand-in's reader takes them as they arrive, in pieces of any size, and
// the program's reader takes one frame at a time. Both must find exactly the
// frames a plain walk over the stream finds (a length prefix, then that many
// bytes), stop at a length above the limit, never read past a frame's end, and
// report the peer gone once the stream ends. Anything else aborts, so the
// fuzzer keeps the input.
//
// Input: one byte that seeds the sizes of the pieces, then the stream.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "platform/EventFrame.h"
#include "platform/IncomingFrame.h"

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "frame_stream_fuzzer: %s\n", what);
    std::abort();
}

// What the stream holds: its whole frames, and whether it then names a length
// above the limit.
struct Frames {
    std::vector<std::string_view> bodies;
    bool tooLong = false;
};

Frames WalkFrames(std::string_view stream) {
    Frames frames;
    while (stream.size() >= kv::kFrameLengthSize) {
        const std::uint32_t length = kv::DecodeFrameLength(stream.data());
        if (length > kv::kMaxFrameBody) {
            frames.tooLong = true;
            break;
        }
        if (stream.size() - kv::kFrameLengthSize < length)
            break;
        frames.bodies.push_back(stream.substr(kv::kFrameLengthSize, length));
        stream.remove_prefix(kv::kFrameLengthSize + length);
    }
    return frames;
}

// Both ends of a local stream socket, closed on the way out.
class SocketPair {
  public:
    SocketPair() {
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends_) != 0)
            Fail("no socket pair");
    }
    ~SocketPair() {
        for (int end : ends_)
            if (end >= 0)
                ::close(end);
    }
    SocketPair(const SocketPair&) = delete;
    SocketPair& operator=(const SocketPair&) = delete;

    int Reader() const { return ends_[0]; }
    void Write(std::string_view bytes) const {
        while (!bytes.empty()) {
            const ssize_t sent = ::send(ends_[1], bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (sent <= 0)
                Fail("the test's own write failed");
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        }
    }
    void CloseWriter() {
        ::close(ends_[1]);
        ends_[1] = -1;
    }

  private:
    int ends_[2] = {-1, -1};
};

// The stand-in's reader, given the stream in pieces of 1 to 64 bytes.
void ReadInPieces(std::string_view stream, std::uint8_t seed, const Frames& expected) {
    SocketPair socket;
    kv::IncomingFrame frame;
    std::size_t found = 0;
    std::uint32_t state = seed * 2654435761u + 1;
    bool stopped = false;
    while (!stream.empty() && !stopped) {
        state = state * 1664525u + 1013904223u;
        const std::size_t piece = std::min<std::size_t>(stream.size(), 1 + (state >> 26));
        socket.Write(stream.substr(0, piece));
        stream.remove_prefix(piece);
        for (;;) {
            const kv::IncomingFrame::Progress progress = frame.Read(socket.Reader());
            if (progress == kv::IncomingFrame::Progress::Partial)
                break;
            if (progress == kv::IncomingFrame::Progress::Closed)
                Fail("the reader found the peer gone while it was still there");
            if (progress == kv::IncomingFrame::Progress::TooLong) {
                if (!expected.tooLong || found != expected.bodies.size())
                    Fail("a length within the limit was taken as too long");
                stopped = true;
                break;
            }
            if (found >= expected.bodies.size() || frame.TakeBody() != expected.bodies[found])
                Fail("the reader found a frame the stream does not hold");
            ++found;
        }
    }
    if (stopped)
        return;
    if (expected.tooLong)
        Fail("a length above the limit was not refused");
    socket.CloseWriter();
    // Whatever is left is part of a frame, or nothing: either way the peer is gone.
    if (frame.Read(socket.Reader()) != kv::IncomingFrame::Progress::Closed)
        Fail("the end of the stream was not taken as the peer gone");
    if (found != expected.bodies.size())
        Fail("the reader missed a frame");
}

// The program's reader, one frame at a time from the whole stream.
void ReadWhole(std::string_view stream, const Frames& expected) {
    SocketPair socket;
    socket.Write(stream);
    socket.CloseWriter();
    for (const std::string_view body : expected.bodies) {
        std::string read;
        if (kv::ReadFrame(socket.Reader(), read) != kv::FrameRead::Complete || read != body)
            Fail("the program's reader found a frame the stream does not hold");
    }
    std::string rest;
    const kv::FrameRead last = kv::ReadFrame(socket.Reader(), rest);
    if (last != (expected.tooLong ? kv::FrameRead::Damaged : kv::FrameRead::Closed))
        Fail("the program's reader misread the end of the stream");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::string_view stream(reinterpret_cast<const char*>(data) + 1, size - 1);
    const Frames expected = WalkFrames(stream);
    ReadInPieces(stream, data[0], expected);
    ReadWhole(stream, expected);
    return 0;
}
