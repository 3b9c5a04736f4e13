/*
 * Send forwards each request to the inner transport and times it with a Stopwatch. The times are
 * added to the total and to a tally keyed by class/ID. Each import also records its map name, the
 * reply's row count and whether it was accepted.
 */
#include "TimedTransport.h"

#include "RunClock.h"
#include "platform/KorvaneRequests.h"

#include <charconv>

namespace bench {
namespace {

// Returns empty when no map-name parameter holds an item.
std::string MapName(const kv::EventRequest& request) {
    for (const kv::EventParam& param : request.params)
        if (param.keyword == kv::korvane::kMapName && !param.items.empty())
            return param.items.front().text;
    return {};
}

std::int64_t RowCount(const std::string& answer) {
    std::int64_t rows = 0;
    // Parses a leading decimal number: "1200 rows" gives 1200, and an answer without leading
    // digits leaves 0.
    std::from_chars(answer.data(), answer.data() + answer.size(), rows);
    return rows;
}

} // namespace

kv::EventReply TimedTransport::Send(const kv::EventRequest& request, kv::ReplyWait wait) {
    const Stopwatch watch;
    kv::EventReply reply = inner_->Send(request, wait);
    const RequestTimes spent{1, watch.Wall(), watch.Cpu()};
    total.Add(spent);
    byKind[request.eventClass + "/" + request.eventID].Add(spent);
    if (request.eventClass == kv::korvane::kImport.eventClass &&
        request.eventID == kv::korvane::kImport.eventID)
        imports.push_back({MapName(request), reply.error == 0 ? RowCount(reply.directObject) : 0,
                           spent.wall, reply.error == 0});
    return reply;
}

} // namespace bench
