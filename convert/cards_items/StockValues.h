#pragma once
// The numbers of an opening stock row, in whole cents so that each journal
// balances exactly as Korvane keeps money.

#include <cstdint>

namespace kv::cards_items {

// The value of the stock divided by its quantity, rounded half away from zero
// to cents; 0 for a negative value.
std::int64_t UnitValueCents(double value, double quantity);

// The quantity times the unit value, rounded half away from zero to cents,
// worked out exactly on the quantity's shortest decimal digits (those its row
// shows): 1.5 at 0.09 is 0.14. Beyond 64 bits it stays at the largest value.
std::int64_t LineValueCents(double quantity, std::int64_t unitCents);

} // namespace kv::cards_items
