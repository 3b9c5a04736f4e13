// The item step of the run. Not built yet: the run calls it and it moves nothing.

#include "app/App.h"

namespace kv {

void App::ProcessItemsFile() {}

} // namespace kv
