/*
 * Reads the command-line arguments as option and value pairs into StandinSettings, stopping at the
 * first problem: it writes the reason into problem and returns nullopt. Each option takes the
 * argument after it as its value; the code list, millisecond and date-form values are checked by
 * the helpers here. A repeated option overwrites the earlier value, except --fail-import, which
 * adds each map to a list. A missing socket path is derived from the Korvane signature.
 */
#include "korvane_standin/StandinSettings.h"

#include <charconv>

#include "platform/KorvaneRequests.h"
#include "platform/SocketTransport.h"
#include "platform/Text.h"

namespace kv::standin {
namespace {

// A comma-separated list of codes, none of them empty.
std::optional<std::vector<std::string>> CodeList(const std::string& text) {
    std::vector<std::string> codes;
    for (const std::string& part : Split(text, ",")) {
        // Parts are trimmed, so " a , b " gives "a" and "b", while "a,,b" or "a," has an empty
        // part and fails the whole list.
        std::string code = Trim(part);
        if (code.empty())
            return std::nullopt;
        codes.push_back(std::move(code));
    }
    return codes;
}

// The locale whose short date form reads as the text.
std::optional<DateLocale> DateLocaleOf(const std::string& form) {
    // Tries three orders with three separators, nine patterns, compared case-blind with the text.
    for (DateOrder order :
         {DateOrder::DayMonthYear, DateOrder::MonthDayYear, DateOrder::YearMonthDay})
        for (char separator : {'/', '.', '-'})
            if (EqualsCaseBlind(ShortDatePattern({order, separator}), form))
                return DateLocale{order, separator};
    return std::nullopt;
}

// A whole number of milliseconds, from the lowest given up to ten minutes.
std::optional<std::chrono::milliseconds> Milliseconds(const std::string& text, long long lowest) {
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars must use the whole text, so "250ms" and " 250" fail; the range includes both
    // ends: "600000" passes, "600001" fails.
    if (error != std::errc() || end != text.data() + text.size() || value < lowest ||
        std::chrono::milliseconds(value) > std::chrono::minutes(10))
        return std::nullopt;
    return std::chrono::milliseconds(value);
}

} // namespace

std::optional<StandinSettings> ParseSettings(const std::vector<std::string>& arguments,
                                             std::string& problem) {
    StandinSettings settings;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        // An option given last has no value; an unknown option there gets this message too.
        if (i + 1 >= arguments.size()) {
            problem = "unknown option or missing value: " + option;
            return std::nullopt;
        }
        // Taking the value here makes the loop step two arguments at a time.
        const std::string& value = arguments[++i];
        if (option == "--socket") {
            settings.socketPath = value;
        } else if (option == "--version") {
            settings.version = value;
        } else if (option == "--locale") {
            settings.locale = value;
        } else if (option == "--tax-codes" || option == "--control-accounts") {
            auto codes = CodeList(value);
            if (!codes) {
                problem = option + " needs codes separated by commas: " + value;
                return std::nullopt;
            }
            (option == "--tax-codes" ? settings.seed.taxCodes : settings.seed.controlAccounts) =
                std::move(*codes);
        } else if (option == "--request-log") {
            settings.requestLog = value;
        } else if (option == "--fail-import") {
            settings.failingMaps.push_back(value);
        } else if (option == "--idle-limit" || option == "--busy-timeout") {
            // A connection closed at once could never be served; a request may fail at once.
            const bool idle = option == "--idle-limit";
            // The idle limit must be at least 1 millisecond, the busy timeout may be 0.
            const long long lowest = idle ? 1 : 0;
            const auto milliseconds = Milliseconds(value, lowest);
            if (!milliseconds) {
                problem = option + " needs milliseconds from " + std::to_string(lowest) +
                          " to 600000: " + value;
                return std::nullopt;
            }
            (idle ? settings.idleLimit : settings.busyTimeout) = *milliseconds;
        } else if (option == "--date-format") {
            settings.dateLocale = DateLocaleOf(value);
            if (!settings.dateLocale) {
                problem = "--date-format needs a form such as dd/mm/yyyy: " + value;
                return std::nullopt;
            }
        } else {
            problem = "unknown option: " + option;
            return std::nullopt;
        }
    }
    // Filled only after every option is read, so an explicit --socket always wins.
    if (settings.socketPath.empty())
        settings.socketPath = SocketPathFor(korvane::kKorvaneSignature);
    return settings;
}

} // namespace kv::standin
