#pragma once
// The step tests' bench with a Korvane simulated in memory.

#include <memory>

#include "tests/convert/support/ImportRows.h"
#include "tests/convert/support/SimulatedKorvane.h"
#include "tests/convert/support/StepBench.h"

namespace kv::test {

class StepTest : public StepBench {
  protected:
    StepTest();

    std::shared_ptr<SimulatedKorvane> korvane;
};

} // namespace kv::test
