#pragma once
// The bytes of a request and of its reply on the wire between the program and
// Korvane (or its stand-in). A frame is a 4-byte big-endian body length and the
// body. Decoding never trusts a length or count: every read is checked against
// the bytes that are there, so a damaged frame is a FrameError, never a crash.
//
// Request body: "KVRQ", class (4 bytes), ID (4), target (4), parameter count
// (u32), then per parameter: keyword (4), item count (u32), items; an item is a
// kind byte (0 text, 1 file, 2 Boolean) then a text (u32 length, bytes) or one
// byte 0/1. Reply body: "KVRP", error number (i64), direct object (text),
// error text (text). Integers are big-endian.

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/AppleEvent.h"

namespace kv {

class FrameError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The largest body either side accepts; a length above it is a damaged frame.
constexpr std::size_t kMaxFrameBody = 64u * 1024u * 1024u;

// The length prefix in front of every body.
constexpr std::size_t kFrameLengthSize = 4;
// Bytes asked for in one read of a body: a body grows with the bytes that came,
// at most this much ahead of them, never with the length its prefix claims, so
// a peer that names a long frame and stops costs no more than it sent.
constexpr std::size_t kFrameReadChunk = 64 * 1024;
std::array<char, kFrameLengthSize> EncodeFrameLength(std::uint32_t length);
std::uint32_t DecodeFrameLength(const char* prefix);
// The body with its length prefix in front, as it goes over the socket.
std::string Framed(std::string_view body);

std::string EncodeRequest(const EventRequest& request);
EventRequest DecodeRequest(std::string_view body); // throws FrameError
// Throws FrameError when the body would be longer than kMaxFrameBody.
std::string EncodeReply(const EventReply& reply);
EventReply DecodeReply(std::string_view body); // throws FrameError

// The bytes of a reply's frame around its two texts, so that a large reply
// goes out from its own texts, never copied: the frame is the head, the direct
// object, the error text's length and the error text.
struct ReplyFraming {
    // Length prefix, "KVRP", error number, the direct object's length.
    std::array<char, kFrameLengthSize + 16> head;
    std::array<char, 4> errorTextLength;
};
// Throws FrameError when the body would be longer than kMaxFrameBody.
ReplyFraming FramingOf(std::int64_t error, std::size_t directObjectSize, std::size_t errorTextSize);
inline ReplyFraming FramingOf(const EventReply& reply) {
    return FramingOf(reply.error, reply.directObject.size(), reply.errorText.size());
}

// Reading and writing whole frames on a connected stream socket.
enum class FrameRead {
    Complete, // the body is in hand
    Closed,   // the peer closed the connection (before or inside the frame)
    TimedOut, // the deadline passed first
    Damaged   // the length prefix is above kMaxFrameBody
};

// Reads one frame. With a deadline, gives up when it has passed.
FrameRead ReadFrame(int socket, std::string& body,
                    std::optional<std::chrono::steady_clock::time_point> deadline = {});
// Writes one frame; false when the connection broke.
bool WriteFrame(int socket, std::string_view body);

} // namespace kv
