// The card and item steps of the run. Not built yet: the run calls them and
// they move nothing.

#include "app/App.h"

namespace kv {

void App::ProcessCardFile() {}

void App::ProcessItemsFile() {}

} // namespace kv
