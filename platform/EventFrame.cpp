/*
 * Turns event requests and replies into the byte bodies of the wire format and back, and moves
 * whole frames over a stream socket. BodyWriter appends big-endian integers, four-byte codes and
 * length-prefixed texts; BodyReader consumes the same shapes, each read bounded by the bytes left,
 * and throws FrameError on any mismatch. FramingOf computes a reply's fixed head and error-text
 * length from the sizes alone, and EncodeReply splices them around the texts. ReadFrame and
 * WriteFrame strip and add the four-byte length prefix, with ReadExactly and WaitReadable handling
 * partial reads and an optional deadline.
 */
#include "platform/EventFrame.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kv {
namespace {

// Each body starts with one of these; DecodeRequest and DecodeReply reject a body whose first four
// bytes differ.
constexpr std::string_view kRequestMagic = "KVRQ";
constexpr std::string_view kReplyMagic = "KVRP";
constexpr std::size_t kCodeLength = 4;

// Wire values of an item's kind, shared by WriteItem and ReadItem.
enum ItemKindByte : std::uint8_t { kTextByte = 0, kFileByte = 1, kBooleanByte = 2 };

class BodyWriter {
  public:
    void Bytes(std::string_view bytes) { out_.append(bytes); }
    void U8(std::uint8_t value) { out_.push_back(static_cast<char>(value)); }
    // Most significant byte first: 300 becomes 00 00 01 2C.
    void U32(std::uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8)
            U8(static_cast<std::uint8_t>(value >> shift));
    }
    void I64(std::int64_t value) {
        // The signed value goes out as its two's-complement bits, so -1 is eight 0xFF bytes and
        // BodyReader::I64 turns them back into -1.
        const auto bits = static_cast<std::uint64_t>(value);
        for (int shift = 56; shift >= 0; shift -= 8)
            U8(static_cast<std::uint8_t>(bits >> shift));
    }
    void Code(const std::string& code, const char* what) {
        // Codes are fixed-width on the wire with no length, so any other size would shift every
        // later field; the error names the field and the bad code.
        if (code.size() != kCodeLength)
            throw FrameError(std::string(what) + " must be four bytes: \"" + code + "\"");
        Bytes(code);
    }
    void Text(std::string_view text) {
        // Checked against kMaxFrameBody, so the u32 length written next cannot wrap.
        if (text.size() > kMaxFrameBody)
            throw FrameError("text too long for a frame");
        U32(static_cast<std::uint32_t>(text.size()));
        Bytes(text);
    }
    std::string Take() { return std::move(out_); }

  private:
    std::string out_;
};

// A request decoded takes about four times its frame at most: the frame, its
// texts, and the lists that hold them. A list entry takes far more memory than
// its bytes in the frame (a Boolean item is two bytes there), so the entries a
// frame may ask for are held to twice its size, with room for the small frames.
constexpr std::size_t kEntryRoom = 64 * 1024;

// Every read checks the bytes left first, so no length or count in the body
// can move the position outside it.
class BodyReader {
  public:
    explicit BodyReader(std::string_view body)
        : body_(body), entryRoom_(2 * body.size() + kEntryRoom) {}

    std::string_view Bytes(std::size_t count, const char* what) {
        // pos_ only advances when the count fits, so it never passes the body's size, the
        // subtraction cannot wrap, and a huge count simply fails here.
        if (count > body_.size() - pos_)
            throw FrameError(std::string("frame ends inside ") + what);
        const auto bytes = body_.substr(pos_, count);
        pos_ += count;
        return bytes;
    }
    std::uint8_t U8(const char* what) { return static_cast<std::uint8_t>(Bytes(1, what)[0]); }
    std::uint32_t U32(const char* what) {
        std::uint32_t value = 0;
        for (char byte : Bytes(4, what))
            value = (value << 8) | static_cast<std::uint8_t>(byte);
        return value;
    }
    std::int64_t I64(const char* what) {
        std::uint64_t value = 0;
        for (char byte : Bytes(8, what))
            value = (value << 8) | static_cast<std::uint8_t>(byte);
        return static_cast<std::int64_t>(value);
    }
    std::string Code(const char* what) { return std::string(Bytes(kCodeLength, what)); }
    std::string Text(const char* what) {
        // The length is checked by Bytes before any string is built, so a text claiming more than
        // is left throws instead of allocating.
        const std::uint32_t length = U32(what);
        return std::string(Bytes(length, what));
    }
    // A count of things that each take at least minSize bytes cannot exceed
    // what is left, nor can their entries of entrySize bytes exceed the room
    // left for entries; checked before anything is reserved for them.
    std::uint32_t Count(std::size_t minSize, std::size_t entrySize, const char* what) {
        const std::uint32_t count = U32(what);
        // With 100 bytes left and minSize 8, a parameter count above 12 cannot be real and is
        // refused before anything is reserved.
        if (count > (body_.size() - pos_) / minSize)
            throw FrameError(std::string("count of ") + what + " exceeds the frame");
        // entryRoom_ starts at twice the body size plus kEntryRoom and is shared by every Count
        // call on one body, so parameter and item counts together cannot reserve more than that.
        if (count > entryRoom_ / entrySize)
            throw FrameError(std::string("more ") + what + " than a frame of its size may hold");
        entryRoom_ -= count * entrySize;
        return count;
    }
    void Magic(std::string_view magic) {
        if (Bytes(magic.size(), "the frame kind") != magic)
            throw FrameError("not a " + std::string(magic) + " frame");
    }
    void End() const {
        // Trailing bytes are an error, so an accepted body is exactly as long as its fields.
        if (pos_ != body_.size())
            throw FrameError("bytes after the end of the frame");
    }

  private:
    std::string_view body_;
    std::size_t pos_ = 0;
    std::size_t entryRoom_; // bytes
};

void WriteItem(BodyWriter& out, const EventItem& item) {
    switch (item.kind) {
    case EventItem::Kind::Text:
        out.U8(kTextByte);
        out.Text(item.text);
        break;
    case EventItem::Kind::File:
        out.U8(kFileByte);
        out.Text(item.text);
        break;
    case EventItem::Kind::Boolean:
        out.U8(kBooleanByte);
        out.U8(item.flag ? 1 : 0);
        break;
    }
}

// A Boolean byte other than 0 or 1, and any kind byte other than the three known ones, throws
// FrameError.
EventItem ReadItem(BodyReader& in) {
    switch (in.U8("an item kind")) {
    case kTextByte:
        return EventItem::Text(in.Text("a text item"));
    case kFileByte:
        return EventItem::File(in.Text("a file item"));
    case kBooleanByte: {
        const std::uint8_t flag = in.U8("a Boolean item");
        if (flag > 1)
            throw FrameError("a Boolean item is neither 0 nor 1");
        return EventItem::Boolean(flag == 1);
    }
    default:
        throw FrameError("unknown item kind");
    }
}

// Smallest encoded sizes, for the count checks.
constexpr std::size_t kMinItemSize = 2;                // kind byte + Boolean byte
// A parameter is at least its four-byte keyword and its item count, eight bytes, even with no
// items.
constexpr std::size_t kMinParamSize = kCodeLength + 4; // keyword + item count

// Returns false only once the deadline has passed; without one, poll waits indefinitely. The time
// left is re-measured each round and each wait capped at one minute, so EINTR or a long deadline
// just loops; 0.9 ms left truncates to 0 and counts as passed.
bool WaitReadable(int socket, std::optional<std::chrono::steady_clock::time_point> deadline) {
    for (;;) {
        int timeoutMs = -1;
        if (deadline) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                *deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return false;
            timeoutMs = static_cast<int>(std::min<std::int64_t>(left.count(), 60'000));
        }
        pollfd entry{socket, POLLIN, 0};
        const int ready = ::poll(&entry, 1, timeoutMs);
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return true; // let the read report the failure
    }
}

// Reads exactly size bytes into out; Complete, Closed or TimedOut.
FrameRead ReadExactly(int socket, char* out, std::size_t size,
                      std::optional<std::chrono::steady_clock::time_point> deadline) {
    std::size_t done = 0;
    while (done < size) {
        if (!WaitReadable(socket, deadline))
            return FrameRead::TimedOut;
        const ssize_t got = ::recv(socket, out + done, size - done, 0);
        // Zero bytes means the peer shut down its writing end; any error other than EINTR or
        // EAGAIN is reported as Closed too.
        if (got == 0)
            return FrameRead::Closed;
        if (got < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return FrameRead::Closed;
        }
        done += static_cast<std::size_t>(got);
    }
    return FrameRead::Complete;
}

} // namespace

// A code of the wrong size throws FrameError from Code, so no partial body is returned.
std::string EncodeRequest(const EventRequest& request) {
    BodyWriter out;
    out.Bytes(kRequestMagic);
    out.Code(request.eventClass, "event class");
    out.Code(request.eventID, "event ID");
    out.Code(request.target, "target signature");
    out.U32(static_cast<std::uint32_t>(request.params.size()));
    for (const EventParam& param : request.params) {
        out.Code(param.keyword, "keyword");
        out.U32(static_cast<std::uint32_t>(param.items.size()));
        for (const EventItem& item : param.items)
            WriteItem(out, item);
    }
    return out.Take();
}

EventRequest DecodeRequest(std::string_view body) {
    BodyReader in(body);
    in.Magic(kRequestMagic);
    EventRequest request;
    request.eventClass = in.Code("the event class");
    request.eventID = in.Code("the event ID");
    request.target = in.Code("the target signature");
    const std::uint32_t paramCount = in.Count(kMinParamSize, sizeof(EventParam), "parameters");
    request.params.reserve(paramCount);
    for (std::uint32_t p = 0; p < paramCount; ++p) {
        EventParam param;
        param.keyword = in.Code("a keyword");
        const std::uint32_t itemCount = in.Count(kMinItemSize, sizeof(EventItem), "items");
        param.items.reserve(itemCount);
        for (std::uint32_t i = 0; i < itemCount; ++i)
            param.items.push_back(ReadItem(in));
        request.params.push_back(std::move(param));
    }
    in.End();
    return request;
}

std::string EncodeReply(const EventReply& reply) {
    // FramingOf throws first when the reply is too long, before the body is allocated.
    const ReplyFraming framing = FramingOf(reply);
    std::string body;
    body.reserve(framing.head.size() - kFrameLengthSize + reply.directObject.size() +
                 framing.errorTextLength.size() + reply.errorText.size());
    // The head's first four bytes are the length prefix, left out here because the returned body
    // goes out without it.
    body.append(framing.head.data() + kFrameLengthSize, framing.head.size() - kFrameLengthSize);
    body.append(reply.directObject);
    body.append(framing.errorTextLength.data(), framing.errorTextLength.size());
    body.append(reply.errorText);
    return body;
}

ReplyFraming FramingOf(std::int64_t error, std::size_t directObjectSize,
                       std::size_t errorTextSize) {
    ReplyFraming framing{};
    // Sixteen head bytes after the prefix (magic 4, error 8, direct object length 4), plus the
    // texts and the error text's 4-byte length: with both texts empty the body is 20 bytes and the
    // head starts 00 00 00 14.
    const std::size_t body = framing.head.size() - kFrameLengthSize + directObjectSize +
                             framing.errorTextLength.size() + errorTextSize;
    // Bounding the body here also keeps both text sizes within the 4-byte lengths written below.
    if (body > kMaxFrameBody)
        throw FrameError("a reply of " + std::to_string(body) +
                         " bytes is longer than a frame carries");
    // Written in place: a reply is framed without taking memory.
    char* at = framing.head.data();
    const auto put = [&at](std::uint64_t value, int bytes) {
        for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
            *at++ = static_cast<char>(value >> shift);
    };
    put(body, static_cast<int>(kFrameLengthSize));
    at = std::copy(kReplyMagic.begin(), kReplyMagic.end(), at);
    put(static_cast<std::uint64_t>(error), 8);
    put(directObjectSize, 4);
    framing.errorTextLength = EncodeFrameLength(static_cast<std::uint32_t>(errorTextSize));
    return framing;
}

EventReply DecodeReply(std::string_view body) {
    BodyReader in(body);
    in.Magic(kReplyMagic);
    EventReply reply;
    reply.error = in.I64("the error number");
    reply.directObject = in.Text("the direct object");
    reply.errorText = in.Text("the error text");
    in.End();
    return reply;
}

std::array<char, kFrameLengthSize> EncodeFrameLength(std::uint32_t length) {
    return {static_cast<char>(length >> 24), static_cast<char>(length >> 16),
            static_cast<char>(length >> 8), static_cast<char>(length)};
}

std::string Framed(std::string_view body) {
    const auto prefix = EncodeFrameLength(static_cast<std::uint32_t>(body.size()));
    std::string frame;
    frame.reserve(kFrameLengthSize + body.size());
    frame.append(prefix.data(), prefix.size());
    frame.append(body);
    return frame;
}

std::uint32_t DecodeFrameLength(const char* prefix) {
    std::uint32_t length = 0;
    for (std::size_t i = 0; i < kFrameLengthSize; ++i)
        length = (length << 8) | static_cast<std::uint8_t>(prefix[i]);
    return length;
}

FrameRead ReadFrame(int socket, std::string& body,
                    std::optional<std::chrono::steady_clock::time_point> deadline) {
    char prefix[kFrameLengthSize];
    // One deadline covers the prefix and every chunk of the body, not each read separately.
    FrameRead result = ReadExactly(socket, prefix, kFrameLengthSize, deadline);
    if (result != FrameRead::Complete)
        return result;
    const std::uint32_t length = DecodeFrameLength(prefix);
    // An oversized length is refused before any body memory is taken.
    if (length > kMaxFrameBody)
        return FrameRead::Damaged;
    body.clear();
    // Grows the body one chunk at a time: a 200000-byte frame is read as 65536, 65536, 65536 and
    // 3392 bytes. After a failure inside the body, body keeps the size of the chunk being read,
    // not just the bytes received.
    while (body.size() < length) {
        const std::size_t had = body.size();
        body.resize(had + std::min<std::size_t>(length - had, kFrameReadChunk));
        result = ReadExactly(socket, body.data() + had, body.size() - had, deadline);
        if (result != FrameRead::Complete)
            return result;
    }
    return FrameRead::Complete;
}

bool WriteFrame(int socket, std::string_view body) {
    // An oversized body is refused before any byte is sent, so the peer never sees a frame it
    // would call damaged.
    if (body.size() > kMaxFrameBody)
        return false;
    const std::string frame = Framed(body);
    std::size_t done = 0;
    while (done < frame.size()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an EPIPE error and a false return
        // rather than a SIGPIPE.
        const ssize_t sent = ::send(socket, frame.data() + done, frame.size() - done, MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(sent);
    }
    return true;
}

} // namespace kv
