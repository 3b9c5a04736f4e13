/*
 * Scales to cents, nudges away from zero, then rounds: 2.675 gives 267.4999... plus 0.000001, so
 * 268 cents, 2.68.
 */
#include "platform/Money.h"

#include <cmath>

namespace kv {

namespace {
constexpr double kHalfCentTolerance = 1e-6; // in cents
}

double RoundToCents(double amount) {
    const double cents = amount * 100.0;
    return std::round(cents + std::copysign(kHalfCentTolerance, cents)) / 100.0;
}

} // namespace kv
