#pragma once
// The wall time of Eval round trips over a transport's kept link, one request
// after another: what a request costs apart from its work.

#include "platform/SocketTransport.h"

namespace bench {

// The median of count round trips, in microseconds; throws when the stand-in
// does not answer one.
double MedianEvalRoundTrip(kv::SocketTransport& transport, int count);

} // namespace bench
