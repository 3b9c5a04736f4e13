// Reads any bytes as the body of a request frame and of a reply frame, as the
// stand-in and the program's transport read what comes over the socket. A body
// either is refused with a FrameError or decodes to a request (reply) whose
// encoding is exactly that body: the encoding has one form, so a body read
// differently from how it was written shows up as a difference. Anything else
// aborts, so the fuzzer keeps the input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/EventFrame.h"

namespace {

template <typename Decode, typename Encode>
void RoundTrip(std::string_view body, Decode decode, Encode encode, const char* what) {
    try {
        if (encode(decode(body)) != body) {
            std::fprintf(stderr, "event_frame_fuzzer: a %s is not encoded as it was read\n", what);
            std::abort();
        }
    } catch (const kv::FrameError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    RoundTrip(body, kv::DecodeRequest, kv::EncodeRequest, "request");
    RoundTrip(body, kv::DecodeReply, kv::EncodeReply, "reply");
    return 0;
}
