#pragma once
// The one way from the application object's operations to the bridge object,
// checked: a run without it ends at the step boundary with the error instead
// of touching a nothing-object.

namespace kv {

class App;
class KorvaneApplication;

KorvaneApplication& BridgeOf(App& app);

} // namespace kv
