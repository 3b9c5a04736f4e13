/*
 * Times Eval requests sent one after another over the link: each reply is awaited, its wall time
 * kept in microseconds, and the median returned.
 */
#include "EvalRoundTrip.h"

#include "RunClock.h"

#include "platform/KorvaneRequests.h"

#include <algorithm>
#include <stdexcept>

namespace bench {

kv::EventRequest Eval(const std::string& expression) {
    return {kv::korvane::kEvaluate.eventClass,
            kv::korvane::kEvaluate.eventID,
            kv::korvane::kKorvaneSignature,
            {{kv::korvane::kDirectObject, {kv::EventItem::Text(expression)}}}};
}

double MedianRoundTrip(kv::SocketTransport& transport, const std::vector<kv::EventRequest>& evals,
                       int count) {
    std::vector<double> micros;
    micros.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // Requests cycle through evals by index, so evals must not be empty.
        const kv::EventRequest& request = evals[static_cast<std::size_t>(i) % evals.size()];
        const double start = WallSeconds();
        // A nonzero reply error ends the measurement with an exception.
        if (transport.Send(request, kv::ReplyWait::Limited).error != 0)
            throw std::runtime_error("the stand-in did not answer an Eval");
        micros.push_back((WallSeconds() - start) * 1e6);
    }
    // The median is the element at count/2, so with count 4 it is the third smallest.
    const auto middle = micros.begin() + count / 2;
    std::nth_element(micros.begin(), middle, micros.end());
    return *middle;
}

double MedianEvalRoundTrip(kv::SocketTransport& transport, int count) {
    return MedianRoundTrip(transport, {Eval("version")}, count);
}

} // namespace bench
