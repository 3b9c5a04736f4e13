#pragma once
// The wall time of Eval round trips over a transport's kept link, one request
// after another: what a request costs apart from its work.

#include "platform/AppleEvent.h"
#include "platform/SocketTransport.h"

#include <vector>

namespace bench {

// The median of count round trips of "version", in microseconds; throws when
// the stand-in does not answer one.
double MedianEvalRoundTrip(kv::SocketTransport& transport, int count);

// The same for count requests taken from evals in turn.
double MedianRoundTrip(kv::SocketTransport& transport, const std::vector<kv::EventRequest>& evals,
                       int count);

// An Eval of the expression.
kv::EventRequest Eval(const std::string& expression);

} // namespace bench
