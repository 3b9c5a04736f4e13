#pragma once
// A month-end adjustment total the run keeps, for the step tests.

#include <string>

#include <gtest/gtest.h>

#include "app/App.h"

namespace kv::test {

// The total kept under the key (month end @ account @ kind); the key must be there.
inline double AdjustmentTotal(const App& app, const std::string& key) {
    EXPECT_TRUE(app.AdjDatesIDX && app.AdjDatesIDX->HasKey(key)) << key;
    return app.AdjDatesIDX ? app.AdjDatesIDX->Lookup(key, 0.0) : 0.0;
}

} // namespace kv::test
