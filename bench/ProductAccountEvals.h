#pragma once
// The Evals the order step sends most: a product's sales or stock account.
// The stand-in keeps these answers, so after the first of each it answers
// from what it keeps, as it does in a run.

#include "StandinProcess.h"
#include "platform/AppleEvent.h"
#include "platform/SocketTransport.h"

#include <vector>

namespace bench {

// Makes a new document in the stand-in's folder, gives it products, and
// returns the Evals of their accounts; throws when the stand-in refuses the
// document or the products cannot be written.
std::vector<kv::EventRequest> ProductAccountEvals(const kv::test::StandinProcess& standin,
                                                  kv::SocketTransport& link);

} // namespace bench
