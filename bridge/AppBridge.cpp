/*
 * Returns the App's Korvane bridge, and throws logic_error when none has been made.
 */
#include "bridge/AppBridge.h"

#include <stdexcept>

#include "app/App.h"

namespace kv {

KorvaneApplication& BridgeOf(App& app) {
    if (!app.kv)
        throw std::logic_error("the Korvane bridge object has not been made");
    return *app.kv;
}

} // namespace kv
