// The transaction steps of the run and their helpers. Not built yet: the run
// calls them and they move nothing.

#include "app/App.h"

namespace kv {

void App::ProcessUnpresented() {}

void App::ProcessOrders() {}

void App::AdjustmentsOutput() {}

void App::Junk() {}

} // namespace kv
