// The card step of the run. Not built yet: the run calls it and it moves
// nothing.

#include "app/App.h"

namespace kv {

void App::ProcessCardFile() {}

} // namespace kv
