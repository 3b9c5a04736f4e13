/*
 * Tests the framing of requests and replies. Encoding then decoding must give back an equal value.
 * A reply body may reach kMaxFrameBody exactly but not one byte more. Decoding must refuse with
 * FrameError every truncated prefix, each hand-built damaged body, and any one-byte change that
 * would not encode back to the same bytes. The damaged bodies start from a raw header, so a count
 * or length field can be set to any bytes. Codes that are not four bytes long are refused when
 * encoding.
 */
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/EventFrame.h"

namespace kv {
namespace {

// Holds file, text and Boolean items, a keyword with two items and a keyword with none.
EventRequest SampleRequest() {
    return EventRequest{"KRVN",
                        "IMPO",
                        "KRVN",
                        {{"----", {EventItem::File("/home/me/Books/KVJnl.txt")}},
                         {"UMAP", {EventItem::Text("JnlXfer.impo")}},
                         {"SDlg", {EventItem::Boolean(true), EventItem::Boolean(false)}},
                         {"dteg", {}}}};
}

TEST(EventFrame, RequestSurvivesTheRoundTrip) {
    const EventRequest request = SampleRequest();
    EXPECT_EQ(DecodeRequest(EncodeRequest(request)), request);
}

TEST(EventFrame, ReplySurvivesTheRoundTrip) {
    const EventReply reply{"G,E,\xC3\xA9", -9999, "AppleEvent send failed"};
    const EventReply back = DecodeReply(EncodeReply(reply));
    EXPECT_EQ(back.directObject, reply.directObject);
    EXPECT_EQ(back.error, reply.error);
    EXPECT_EQ(back.errorText, reply.errorText);
}

// A directObject of kMaxFrameBody - 20 bytes fills the body exactly, so with the default error and
// an empty error text the rest of the reply takes 20 bytes. One more byte must be refused by both
// FramingOf and EncodeReply.
TEST(EventFrame, AReplyIsFramedUpToTheLimitOnTheWholeBody) {
    EventReply reply;
    reply.directObject.assign(kMaxFrameBody - 20, 'x'); // with the rest of the body: the limit
    const std::string body = EncodeReply(reply);
    EXPECT_EQ(body.size(), kMaxFrameBody);
    EXPECT_EQ(DecodeReply(body).directObject.size(), reply.directObject.size());
    reply.directObject.push_back('x');
    EXPECT_THROW(FramingOf(reply), FrameError);
    EXPECT_THROW(EncodeReply(reply), FrameError);
}

// Every prefix, from empty to one byte short, must throw rather than read past its end or return
// part of a request.
TEST(EventFrame, EveryTruncatedRequestIsAnError) {
    const std::string body = EncodeRequest(SampleRequest());
    for (std::size_t length = 0; length < body.size(); ++length)
        EXPECT_THROW(DecodeRequest(std::string_view(body).substr(0, length)), FrameError)
            << "cut at " << length;
}

TEST(EventFrame, EveryTruncatedReplyIsAnError) {
    const std::string body = EncodeReply({"answer", 42, "text"});
    for (std::size_t length = 0; length < body.size(); ++length)
        EXPECT_THROW(DecodeReply(std::string_view(body).substr(0, length)), FrameError);
}

std::string Repeated(const std::string& bytes, int times) {
    std::string repeated;
    for (int i = 0; i < times; ++i)
        repeated += bytes;
    return repeated;
}

// The four-byte magic and the three codes of an Eval request, then the parameter count as four raw
// bytes, so each case can put any count there.
std::string Header(std::string_view paramCount) {
    return std::string("KVRQKRVNEvalKRVN") + std::string(paramCount);
}

// withItem ends where a single item under "----" begins, so what is appended to it sets that
// item's kind byte and contents.
TEST(EventFrame, DamagedRequestsAreErrors) {
    const std::string sample = EncodeRequest(SampleRequest());
    const std::string withItem =
        Header(std::string("\0\0\0\1", 4)) + "----" + std::string("\0\0\0\1", 4);
    const struct {
        const char* what;
        std::string body;
    } cases[] = {
        {"wrong magic", "KVRP" + sample.substr(4)},
        {"bytes after the end", sample + "x"},
        {"huge parameter count", Header("\xFF\xFF\xFF\xFF")},
        {"huge item count", Header(std::string("\0\0\0\1", 4)) + "----\xFF\xFF\xFF\xFF"},
        {"huge text length", withItem + std::string("\0\xFF\xFF\xFF\xF0", 5) + "abc"},
        // 100,000 Boolean items are 200 kB of frame but would take 5 MB as items.
        {"more items than its size may hold", Header(std::string("\0\0\0\1", 4)) + "----" +
                                                  std::string("\0\x01\x86\xA0", 4) +
                                                  Repeated(std::string("\x02\x01", 2), 100'000)},
        {"unknown item kind", withItem + "\x07"},
        {"Boolean neither 0 nor 1", withItem + std::string("\x02\x05", 2)},
    };
    for (const auto& c : cases)
        EXPECT_THROW(DecodeRequest(c.body), FrameError) << c.what;
}

// Changes each byte of a body in turn: the changed body is either refused or
// decodes to what encodes back to exactly those bytes. The encoding has one
// form, so a byte read differently from how it would be written shows up.
template <typename Decode, typename Encode>
void ExpectEveryChangedByteIsAnErrorOrEncodesBack(const std::string& body, Decode decode,
                                                  Encode encode) {
    // decoded counts the changes that were accepted. The values are both ends of a byte and both
    // sides of its top bit.
    int decoded = 0;
    for (std::size_t at = 0; at < body.size(); ++at) {
        for (int value : {0x00, 0x01, 0x7F, 0x80, 0xFF}) {
            std::string changed = body;
            changed[at] = static_cast<char>(value);
            // Declared before the try so it can be used after it; it holds a value only when
            // decode returned.
            std::optional<decltype(decode(changed))> read;
            try {
                read = decode(changed);
            } catch (const FrameError&) {
                continue;
            }
            ++decoded;
            // An accepted change must be exactly what the encoder writes for the decoded value.
            EXPECT_EQ(encode(*read), changed) << "byte " << at << " set to " << value;
        }
    }
    // The texts take any byte, so some changes must decode for the test to show anything.
    EXPECT_GT(decoded, 0);
}

TEST(EventFrame, AnyChangedByteIsAnErrorOrEncodesBackTheSame) {
    ExpectEveryChangedByteIsAnErrorOrEncodesBack(EncodeRequest(SampleRequest()), DecodeRequest,
                                                 EncodeRequest);
    ExpectEveryChangedByteIsAnErrorOrEncodesBack(EncodeReply({"answer", 42, "text"}), DecodeReply,
                                                 EncodeReply);
}

// A three-byte event ID and a five-byte keyword must each be refused at encoding.
TEST(EventFrame, CodesMustBeFourBytes) {
    EventRequest request = SampleRequest();
    request.eventID = "IMP";
    EXPECT_THROW(EncodeRequest(request), FrameError);
    request = SampleRequest();
    request.params[0].keyword = "-----";
    EXPECT_THROW(EncodeRequest(request), FrameError);
}

} // namespace
} // namespace kv
