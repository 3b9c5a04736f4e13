// Numbers have one form whatever the locale the program starts in (the window
// toolkit takes it from the environment): a point before the decimals, no
// grouping inside an amount, written and read alike in every locale.

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

#include "ProcessLocale.h"
#include "platform/Text.h"

namespace kv {
namespace {

struct Locale {
    const char* name;
    const char* decimalPoint; // the C library's own in that locale
};

void PrintTo(const Locale& locale, std::ostream* out) {
    *out << locale.name;
}

// A value written with a pattern; an empty pattern is the default number text.
struct Written {
    double value;
    const char* pattern;
    const char* text;
};

struct Read {
    const char* text;
    double value;
};

constexpr double kInfinity = std::numeric_limits<double>::infinity();

const Written kWritten[] = {
    // negative
    {-100.5, "-0.00", "-100.50"},
    {-0.5, "-#.00", "-.50"},
    {-1234.5, "-#.##", "-1234.5"},
    {-100.5, "", "-100.5"},
    {-12345678901234.5, "-#.00", "-12345678901234.50"}, // a money text too large for cents
    // under one
    {0.04, "-#.00", ".04"},
    {0.04, "-0.00", "0.04"},
    {0.25, "-#.##", ".25"},
    // half cents: shown whole, or rounded to two decimals as the C library rounds
    {0.005, "", "0.005"},
    {0.125, "-0.00", "0.12"},
    {0.375, "-#.00", ".38"},
    // a million and a half, grouped only where the pattern asks for it
    {1500000.5, "-0.00", "1500000.50"},
    {1500000.5, "-#.##", "1500000.5"},
    {1500000.5, "", "1500000.5"},
    {1753213.4, "-#,##0.00", "1,753,213.40"},
    {-1500000, "-#,##0.00", "-1,500,000.00"},
    // a quantity
    {6, "-0.00", "6.00"},
    {2.5, "", "2.5"},
    {40, "0000", "0040"},
};

const Read kRead[] = {
    {"-100.50", -100.5},
    {"-.50", -0.5},
    {".04", 0.04},
    {"0.005", 0.005},
    {"1500000.50", 1500000.5},
    {"1753213.40", 1753213.4},
    {"6.00", 6},
    {"2.5", 2.5},
    // past the range of a double
    {"1.5e400", kInfinity},
    {"-2.5e-400", 0},
};

class NumberLocaleTest : public ::testing::TestWithParam<Locale> {};

TEST_P(NumberLocaleTest, WritesAndReadsTheCLocalesForm) {
    const auto locale = test::ProcessLocale::Take(GetParam().name);
    if (!locale)
        GTEST_SKIP() << GetParam().name << " is not installed and localedef cannot make it";
    ASSERT_STREQ(std::localeconv()->decimal_point, GetParam().decimalPoint)
        << "the locale is not in force";

    for (const Written& w : kWritten) {
        const std::string text =
            *w.pattern ? FormatNumber(w.value, w.pattern) : NumberText(w.value);
        EXPECT_EQ(text, w.text) << w.value << " with \"" << w.pattern << "\"";
    }
    for (const Read& r : kRead) {
        EXPECT_EQ(NumberValue(r.text), r.value) << r.text;
        if (std::isfinite(r.value)) {
            EXPECT_EQ(IntegerValue(r.text), static_cast<std::int64_t>(r.value)) << r.text;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, NumberLocaleTest,
                         ::testing::Values(Locale{"C", "."}, Locale{"en_AU.UTF-8", "."},
                                           Locale{"en_US.UTF-8", "."}, Locale{"de_DE.UTF-8", ","},
                                           Locale{"fr_FR.UTF-8", ","}),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             return name.substr(0, name.find('.'));
                         });

} // namespace
} // namespace kv
