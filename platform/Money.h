#pragma once
// Amounts of money worked out by the program (a share of a tax, a total) are
// doubles; the books hold whole cents.

namespace kv {

// The amount rounded once to whole cents, a half cent away from zero. An amount
// worked out from money carries binary noise (2.675 is held as 2.67499999...),
// so one within a millionth of a cent of a half cent counts as a half cent.
double RoundToCents(double amount);

} // namespace kv
