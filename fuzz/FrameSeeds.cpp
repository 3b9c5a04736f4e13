// The frame fuzzers' seeds: the body of each request the program sends, as its
// bridge builds them, and of typical replies; for the frame readers, the same
// bodies as frames on a stream.
#include "Seeds.h"
#include "platform/EventFrame.h"
#include "platform/KorvaneRequests.h"

namespace kv::fuzz {
namespace {

using namespace kv::korvane;

// Fills a request from the event code's class and ID, kKorvaneSignature and the parameters, which
// default to none, as the locale and quit requests use.
EventRequest Request(EventCode code, std::vector<EventParam> params = {}) {
    return {code.eventClass, code.eventID, kKorvaneSignature, std::move(params)};
}

// A parameter holding a single text item under the keyword; File below differs only in holding a
// file item.
EventParam Text(const char* keyword, std::string text) {
    return {keyword, {EventItem::Text(std::move(text))}};
}

EventParam File(const char* keyword, std::string path) {
    return {keyword, {EventItem::File(std::move(path))}};
}

// The body of each request the program sends and of typical replies, by name.
std::vector<std::pair<std::string, std::string>> FrameBodies() {
    // One request of each event the program sends, with example arguments; the version request
    // carries a selector parameter with no items.
    const std::pair<const char*, EventRequest> requests[] = {
        {"eval-version", Request(kEvaluate, {Text(kDirectObject, "version")})},
        {"eval-lookup",
         Request(kEvaluate, {Text(kDirectObject, "Lookup(`WIDGET`, `Product.SalesAcct`)")})},
        {"import-file", Request(kImport, {File(kDirectObject, "/tmp/Books/KVJnl.txt"),
                                          Text(kMapName, "JnlXfer")})},
        {"import-text", Request(kImport, {Text(kDirectObject, "StockAdj\t51000\t11300"),
                                          Text(kMapName, "StockAdjXfer")})},
        {"export",
         Request(kExport, {Text(kDirectObject, "taxrate#[taxcode],"), Text(kExportSource, "1"),
                           File(kExportFile, "/tmp/Books/Tax codes.txt")})},
        {"report", Request(kReport, {Text(kDirectObject, "Trial Balance"),
                                     Text(kReportFrom, "1"),
                                     Text(kReportTo, "12"),
                                     Text(kReportDestination, "OFil"),
                                     File(kReportFile, "/tmp/Books/Trial.txt"),
                                     {kReportDialog, {EventItem::Boolean(true)}}})},
        {"open", Request(kOpen, {File(kDirectObject, "/tmp/Books/Books.korvane")})},
        {"make-new",
         Request(kMakeNew, {File(kNewDocument, "/tmp/Books/Books.korvane"),
                            Text(kBalanceDate, "30/06/2009"), Text(kCurrentPeriod, "31/07/2011")})},
        {"version", Request(kVersion, {{kVersionSelector, {}}})},
        {"locale", Request(kGetLocale)},
        {"quit", Request(kQuit)},
    };
    // Requests and replies get their own name prefixes so the seed names stay distinct.
    std::vector<std::pair<std::string, std::string>> bodies;
    for (const auto& [name, request] : requests)
        bodies.emplace_back(std::string("request-") + name, EncodeRequest(request));

    // The three replies differ in which members are set: one with only text, one with only
    // kErrImportRejected, one with kEventTimedOut and a message.
    const std::pair<const char*, EventReply> replies[] = {
        {"answer", {"8.0.1", 0, ""}},
        {"refused", {"", kErrImportRejected, ""}},
        {"timed-out", {"", kEventTimedOut, "The request timed out"}},
    };
    for (const auto& [name, reply] : replies)
        bodies.emplace_back(std::string("reply-") + name, EncodeReply(reply));
    return bodies;
}

} // namespace

// Bare bodies, one file each, for the fuzzer that decodes a single request or reply body.
void WriteFrameSeeds(const std::filesystem::path& folder) {
    for (const auto& [name, body] : FrameBodies())
        WriteSeed(folder, name, body);
}

// Each body is framed and put behind one seed byte, since the stream fuzzer takes its first byte
// as the piece-size seed. The every-frame seed joins all framed bodies behind a single seed byte,
// so one run reads many frames from one stream.
void WriteFrameStreamSeeds(const std::filesystem::path& folder) {
    // The first byte seeds the sizes of the pieces the stream arrives in.
    std::string everyFrame = "\x01";
    for (const auto& [name, body] : FrameBodies()) {
        // A lone frame ends the stream cleanly at its end, so the readers must then report the
        // peer gone.
        WriteSeed(folder, name, "\x2a" + Framed(body));
        everyFrame += Framed(body);
    }
    WriteSeed(folder, "every-frame", everyFrame);
}

} // namespace kv::fuzz
