/*
 * Formats and parses dates according to a process-wide DateLocale, a field order and a separator.
 * The locale is read from the system's LC_TIME date format on first use unless SetDateLocale set
 * one earlier, and every function without a locale argument goes through CurrentDateLocale.
 * Parsing splits text into digit and letter runs, picks day, month and year from a month name, a
 * four-digit leading year or the locale order, and validates them through Make.
 */
#include "platform/DateText.h"

#include <array>
#include <clocale>
#include <cstdio>
#include <langinfo.h>
#include <vector>

#include "platform/Text.h"

namespace kv {

namespace {

constexpr std::array<const char*, 12> kMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::optional<DateLocale>& LocaleSlot() {
    static std::optional<DateLocale> slot;
    return slot;
}

std::string Two(int n) {
    return PadLeft(std::to_string(n), 2, '0');
}

// Returns 1 to 12, or 0 when the word has fewer than three letters or StartsWithCaseBlind accepts
// no name; the first match in January-to-December order wins.
int MonthFromName(std::string_view word) {
    if (word.size() < 3)
        return 0;
    for (std::size_t i = 0; i < kMonthNames.size(); ++i)
        if (StartsWithCaseBlind(word, kMonthNames[i]))
            return static_cast<int>(i) + 1;
    return 0;
}

struct Token {
    bool isNumber;
    std::string text;
};

// Splits into runs of ASCII digits and runs of ASCII letters; every other byte only separates, so
// "31.12.2012", "31/12/2012" and "31 12 2012" give the same three tokens.
std::vector<Token> Tokenise(std::string_view text) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c >= '0' && c <= '9') {
            std::size_t start = i;
            while (i < text.size() && text[i] >= '0' && text[i] <= '9')
                ++i;
            tokens.push_back({true, std::string(text.substr(start, i - start))});
        } else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            std::size_t start = i;
            while (i < text.size() &&
                   ((text[i] >= 'A' && text[i] <= 'Z') || (text[i] >= 'a' && text[i] <= 'z')))
                ++i;
            tokens.push_back({false, std::string(text.substr(start, i - start))});
        } else {
            ++i;
        }
    }
    return tokens;
}

std::optional<Date> Make(long year, long month, long day, std::size_t yearDigits) {
    // A one- or two-digit year gets a century: 49 becomes 2049, 50 becomes 1950; longer years are
    // kept as written.
    if (yearDigits <= 2)
        year += year >= 50 ? 1900 : 2000;
    // The day is checked against the real month length, so 29/02/2013 is rejected while 29/02/2012
    // passes.
    if (month < 1 || month > 12 || day < 1 || year < 1 || year > 9999 ||
        day > Date::DaysInMonth(static_cast<int>(year), static_cast<int>(month)))
        return std::nullopt;
    return Date(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day));
}

} // namespace

DateLocale SystemDateLocale() {
    std::setlocale(LC_TIME, "");
    std::string format = nl_langinfo(D_FMT);
    DateLocale locale;
    std::size_t d = format.find("%d"), m = format.find("%m"), y = format.find_first_of("yY");
    if (format.find("%e") != std::string::npos)
        d = format.find("%e");
    // Any field missing keeps the default day-first order. "%Y-%m-%d" has year before month before
    // day, so YearMonthDay; "%m/%d/%y" has month before day but the year last, so MonthDayYear;
    // anything else stays DayMonthYear.
    if (y != std::string::npos && d != std::string::npos && m != std::string::npos) {
        if (y < m && m < d)
            locale.order = DateOrder::YearMonthDay;
        else if (m < d)
            locale.order = DateOrder::MonthDayYear;
    }
    for (char c : format)
        if (c == '/' || c == '.' || c == '-') {
            locale.separator = c;
            break;
        }
    std::setlocale(LC_TIME, "C");
    return locale;
}

void SetDateLocale(const DateLocale& locale) {
    LocaleSlot() = locale;
}

const DateLocale& CurrentDateLocale() {
    auto& slot = LocaleSlot();
    if (!slot)
        slot = SystemDateLocale();
    return *slot;
}

std::string ShortDateText(const Date& date) {
    return ShortDateText(date, CurrentDateLocale());
}

std::string ShortDateText(const Date& date, const DateLocale& locale) {
    std::string sep(1, locale.separator);
    // Years below 1000 are zero-padded, so 812 gives "0812"; day and month always take two digits,
    // e.g. 5 March 2012 day-first with '/' is "05/03/2012".
    std::string year = PadLeft(std::to_string(date.Year()), 4, '0');
    switch (locale.order) {
    case DateOrder::MonthDayYear:
        return Two(date.Month()) + sep + Two(date.Day()) + sep + year;
    case DateOrder::YearMonthDay:
        return year + sep + Two(date.Month()) + sep + Two(date.Day());
    case DateOrder::DayMonthYear:
        break;
    }
    return Two(date.Day()) + sep + Two(date.Month()) + sep + year;
}

std::string ShortDatePattern(const DateLocale& locale) {
    const std::string sep(1, locale.separator);
    switch (locale.order) {
    case DateOrder::MonthDayYear:
        return "mm" + sep + "dd" + sep + "yyyy";
    case DateOrder::YearMonthDay:
        return "yyyy" + sep + "mm" + sep + "dd";
    case DateOrder::DayMonthYear:
        break;
    }
    return "dd" + sep + "mm" + sep + "yyyy";
}

std::string AbbreviatedDateText(const Date& date) {
    std::string month = kMonthNames[static_cast<std::size_t>(date.Month() - 1)];
    std::string year = std::to_string(date.Year());
    // Only a month-first locale gets "Dec 31, 2012"; day-first and year-first both give "31 Dec
    // 2012". The day is not padded.
    if (CurrentDateLocale().order == DateOrder::MonthDayYear)
        return month + " " + std::to_string(date.Day()) + ", " + year;
    return std::to_string(date.Day()) + " " + month + " " + year;
}

std::optional<Date> ParseDate(std::string_view text) {
    auto tokens = Tokenise(text);
    if (tokens.size() != 3)
        return std::nullopt;
    // A token of more than six digits becomes -1, which every range check in Make rejects; six
    // digits always fit in a long.
    auto number = [](const Token& t) { return t.text.size() > 6 ? -1L : std::stol(t.text); };
    int nameAt = -1;
    for (int i = 0; i < 3; ++i)
        if (!tokens[static_cast<std::size_t>(i)].isNumber) {
            if (nameAt >= 0)
                return std::nullopt;
            nameAt = i;
        }
    if (nameAt >= 0) {
        long month = MonthFromName(tokens[static_cast<std::size_t>(nameAt)].text);
        // A month name must come first or second, with the year always last: "Dec 31, 2012" takes
        // the day from the second token, "31 Dec 2012" from the first.
        if (month == 0 || nameAt == 2)
            return std::nullopt;
        const Token& dayToken = nameAt == 0 ? tokens[1] : tokens[0];
        return Make(number(tokens[2]), month, number(dayToken), tokens[2].text.size());
    }
    // A four-digit first number is read as year-month-day whatever the locale, so ISO dates parse
    // everywhere.
    if (tokens[0].text.size() == 4)
        return Make(number(tokens[0]), number(tokens[1]), number(tokens[2]), 4);
    // Otherwise the locale order decides: "03/04/12" is 3 April 2012 day-first and 4 March 2012
    // month-first.
    switch (CurrentDateLocale().order) {
    case DateOrder::MonthDayYear:
        return Make(number(tokens[2]), number(tokens[0]), number(tokens[1]), tokens[2].text.size());
    case DateOrder::YearMonthDay:
        return Make(number(tokens[0]), number(tokens[1]), number(tokens[2]), tokens[0].text.size());
    case DateOrder::DayMonthYear:
        break;
    }
    return Make(number(tokens[2]), number(tokens[1]), number(tokens[0]), tokens[2].text.size());
}

} // namespace kv
