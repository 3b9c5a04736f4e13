/*
 * Connects the bench to a SimulatedKorvane whose plug-ins folder lies in the temp folder, so its
 * open document starts as Open.korvane there.
 */
#include "tests/convert/support/StepTest.h"

namespace kv::test {

StepTest::StepTest()
    : korvane(std::make_shared<SimulatedKorvane>(folder.Path() / "Korvane Custom Plug-Ins")) {
    Connect(korvane);
}

} // namespace kv::test
