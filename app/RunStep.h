#pragma once
// One step of the conversion run as App::ProcessAll drives it: the status text
// shown before it, the operation's name for the run log, and the call itself.
// The run's steps are a table so that tests can put recording steps in their place.

#include <functional>
#include <string>
#include <vector>

namespace kv {

class App;
class StatusLabel;

struct RunStep {
    std::string statusText;
    std::string operation;
    // Answers false to end the run.
    std::function<bool(App&, StatusLabel&)> call;
};

// The eight steps of a conversion, in the order the data flows between them.
std::vector<RunStep> ConversionSteps();

} // namespace kv
