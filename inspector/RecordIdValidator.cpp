/*
 * Accepts empty text, or up to ten ASCII digits whose value fits in an unsigned 32-bit record ID.
 * Anything else is Invalid, so the edit refuses that keystroke. E.g. "4294967296" is refused.
 */
#include "inspector/RecordIdValidator.h"

#include <cstdint>
#include <limits>

namespace kv::inspector {

namespace {

// Record IDs are stored in four bytes.
constexpr std::uint64_t kHighestRecordId = std::numeric_limits<std::uint32_t>::max();
constexpr qsizetype kMostDigits = 10;

} // namespace

QValidator::State RecordIdValidator::validate(QString& input, int&) const {
    if (input.size() > kMostDigits)
        return Invalid;
    for (QChar c : input)
        if (c < u'0' || c > u'9')
            return Invalid;
    // The ten-digit cap above keeps toULongLong from overflowing before this comparison.
    if (!input.isEmpty() && input.toULongLong() > kHighestRecordId)
        return Invalid;
    return Acceptable;
}

} // namespace kv::inspector
