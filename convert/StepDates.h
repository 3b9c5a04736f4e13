#pragma once
// The date a transaction is converted at.

#include <optional>

#include "platform/Date.h"

namespace kv {

// The transaction's date, or the last date the conversion covers
// (App::LastValidDate) when the transaction lies on a later day: such a
// transaction is converted at that date, never left out. Only days count:
// MYOB dates carry the time of day of the run.
inline Date DateUpTo(const Date& date, const std::optional<Date>& lastValidDate) {
    if (lastValidDate && date.JulianDay() > lastValidDate->JulianDay())
        return *lastValidDate;
    return date;
}

} // namespace kv
