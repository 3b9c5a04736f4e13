/*
 * Turns a short-date cell into yyyy-mm-dd, and accepts the cell only when the parsed date writes
 * back as exactly the same text.
 */
#include "korvane_standin/DocumentDate.h"

#include "platform/DateText.h"
#include "platform/Text.h"

namespace kv::standin {

std::optional<std::string> StoredDate(std::string_view shortDate) {
    const std::optional<Date> date = ParseDate(shortDate);
    if (!date || ShortDateText(*date) != shortDate)
        return std::nullopt;
    // Zero padding keeps text order, so 0987-03-05 sorts before 2024-11-30.
    return PadLeft(std::to_string(date->Year()), 4, '0') + "-" +
           PadLeft(std::to_string(date->Month()), 2, '0') + "-" +
           PadLeft(std::to_string(date->Day()), 2, '0');
}

} // namespace kv::standin
