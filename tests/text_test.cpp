/*
 * Checks how numbers turn into text and back, both by the rules of a locale and by the locale-free
 * rules of the command line. The tests are tables of cases run through one loop, each row under a
 * SCOPED_TRACE that names it on failure. The culture tests come first, since the later ones obtain
 * their separators and special texts from cultureForLocale. The two readers are then held against
 * each other, and the shortest formatter against std::to_chars, so that one implementation serves
 * as the other's reference. Quantities come last, as they put a unit and its conversion on top of
 * either reader.
 */
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <random>
#include <string>

#include "bits.hpp"
#include "grouped_number_cases.hpp"
#include "text/culture.hpp"
#include "text/culture_number.hpp"
#include "text/plain_number.hpp"
#include "text/quantity.hpp"

namespace rodtemp::text {
namespace {

using rodtemp::testing::hexfloat;
using rodtemp::testing::sameBits;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The locale names come in several spellings: bare, with a codeset and with an @ modifier.
// Separators that look like a plain space are written as escapes, because U+00A0 in Russian and
// U+202F in French cannot be told apart in an editor.
TEST(Culture, SymbolsComeFromCldr) {
    const NumberCulture root = cultureForLocale("C");
    EXPECT_EQ(root.decimalSeparator, ".");
    EXPECT_EQ(root.groupSeparator, ",");
    const NumberCulture ru = cultureForLocale("ru_RU.UTF-8");
    EXPECT_EQ(ru.decimalSeparator, ",");
    EXPECT_EQ(ru.groupSeparator, "\u00A0");
    EXPECT_EQ(ru.nanText, "не\u00A0число");
    EXPECT_EQ(ru.negativeInfinityText, "-∞");
    EXPECT_EQ(cultureForLocale("de_DE@euro").groupSeparator, ".");
    EXPECT_EQ(cultureForLocale("fr_FR").groupSeparator, "\u202F");
    EXPECT_TRUE(isKnownLocale("ru_RU"));
    EXPECT_FALSE(isKnownLocale("xx_YY"));
}

// Changes the environment of the whole process, so nothing else may read or set these variables
// while it runs.
TEST(Culture, EnvironmentOrder) {
    const char* saved[3];
    const char* names[] = {"LC_ALL", "LC_NUMERIC", "LANG"};
    for (int i = 0; i < 3; ++i) saved[i] = std::getenv(names[i]);
    ::setenv("LC_ALL", "", 1);
    ::setenv("LC_NUMERIC", "de_DE.UTF-8", 1);
    ::setenv("LANG", "ru_RU.UTF-8", 1);
    // LC_ALL is set but empty here and counts as unset, so LC_NUMERIC decides, ahead of LANG.
    EXPECT_EQ(numericLocaleFromEnvironment(), "de_DE.UTF-8");
    ::setenv("LC_ALL", "ru_RU", 1);
    EXPECT_EQ(cultureFromEnvironment().decimalSeparator, ",");
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_NUMERIC");
    ::setenv("LANG", "C.UTF-8", 1);
    // Only LANG is left to decide, and its codeset suffix must not hide the C locale, whose
    // decimal separator is the point.
    EXPECT_EQ(cultureFromEnvironment().decimalSeparator, ".");
    for (int i = 0; i < 3; ++i) {
        if (saved[i])
            ::setenv(names[i], saved[i], 1);
        else
            ::unsetenv(names[i]);
    }
}

// One text and what reading it must give. The value is compared only where error is None, so rows
// that expect a failure simply write 0.
struct ParseCase {
    const char* locale;
    const char* text;
    double value;
    NumberError error;
};

TEST(ParseNumber, CultureRules) {
    // Rows worth knowing before changing the reader: 9007199254740993 is 2^53 + 1, halfway between
    // two doubles, and goes to the even one, 2^53. The exponent in 0e99999999999999999999 does not
    // fit in 64 bits, yet the zero digits must win over it, giving 0 and not TooLarge. NaN is
    // matched in the culture's own spelling, so "nan" is malformed. An ordinary space is accepted
    // where the culture has a no-break one, both as group separator and inside "не число".
    const ParseCase cases[] = {
        {"C", "  1.5e3\t", 1500, NumberError::None},
        {"C", "+.5", 0.5, NumberError::None},
        {"C", "5.", 5, NumberError::None},
        {"C", "-0", -0.0, NumberError::None},
        {"C", ",5", 0, NumberError::Malformed},
        {"C", "1.5,0", 0, NumberError::Malformed},
        {"C", "1e", 0, NumberError::Malformed},
        {"C", "1e+", 0, NumberError::Malformed},
        {"C", "1 5", 0, NumberError::Malformed},
        {"C", "--1", 0, NumberError::Malformed},
        {"C", "0x10", 0, NumberError::Malformed},
        {"C", "nan", 0, NumberError::Malformed},
        {"C", "NaN", kNaN, NumberError::None},
        {"C", " -∞ ", -kInf, NumberError::None},
        {"C", "", 0, NumberError::Empty},
        {"C", "   ", 0, NumberError::Empty},
        {"C", "1e309", 0, NumberError::TooLarge},
        {"C", "1.8e308", 0, NumberError::TooLarge},
        // Too small reads as zero of its sign; subnormals are kept.
        {"C", "1e-400", 0.0, NumberError::None},
        {"C", "-1e-400", -0.0, NumberError::None},
        {"C", "4.9e-324", 4.9e-324, NumberError::None},
        {"C", "0e99999999999999999999", 0.0, NumberError::None},
        // Correct rounding of a halfway case.
        {"C", "9007199254740993", 9007199254740992.0, NumberError::None},
        {"ru_RU", "0,005", 0.005, NumberError::None},
        {"ru_RU", "0.005", 0, NumberError::Malformed},
        {"ru_RU", "1\u00A0000,5", 1000.5, NumberError::None},
        {"ru_RU", "1 000,5", 1000.5, NumberError::None},
        {"ru_RU", "не\u00A0число", kNaN, NumberError::None},
        {"ru_RU", "не число", kNaN, NumberError::None},
        {"ru_RU", "-1,5E-3", -0.0015, NumberError::None},
        {"de_DE", "1.000,25", 1000.25, NumberError::None},
        {"fr_FR", "2 500,5", 2500.5, NumberError::None},
        // A typed hyphen is a minus where the culture's own is U+2212.
        {"sv_SE", "-20", -20, NumberError::None},
        {"sv_SE", "\u221220", -20, NumberError::None},
        {"sv_SE", "-1,5e-3", -0.0015, NumberError::None},
        {"sv_SE", "-∞", -kInf, NumberError::None},
        {"C", " -\f", 0, NumberError::Malformed},  // a lone sign is no infinity
        {"sv_SE", "-", 0, NumberError::Malformed},
        {"fi_FI", "-0,5", -0.5, NumberError::None},
        {"en_US", "+2", 2, NumberError::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " [" + c.text + "]");
        const NumberResult result = parseNumber(c.text, cultureForLocale(c.locale));
        EXPECT_EQ(result.error, c.error);
        if (c.error == NumberError::None) {
            // Compared by bits because == would let 0.0 pass for -0.0 and would fail a NaN that
            // was read correctly.
            EXPECT_TRUE(sameBits(result.value, c.value));
        }
    }
}

// The cases live in a shared header, so a rule changed there changes what this test expects.
TEST(ParseNumber, GroupSeparatorsOnlyBetweenWholeGroups) {
    for (const auto& c : rodtemp::testing::kGroupedNumberCases) {
        SCOPED_TRACE(std::string(c.locale) + " [" + c.text + "]");
        const NumberResult result = parseNumber(c.text, cultureForLocale(c.locale));
        EXPECT_EQ(result.error, c.error);
        if (c.error == NumberError::None) {
            EXPECT_TRUE(sameBits(result.value, c.value));
        }
    }
    // The message says where the decimal separator is, when the misplaced
    // separator is a decimal one elsewhere.
    EXPECT_EQ(describe(NumberError::MisplacedGroupSeparator, cultureForLocale("de_DE")),
              "has a misplaced group separator ('.' groups digits here; the decimal separator is ',')");
    // Russian groups digits with a no-break space, which nobody takes for a decimal separator, so
    // the hint in parentheses is left out.
    EXPECT_EQ(describe(NumberError::MisplacedGroupSeparator, cultureForLocale("ru_RU")),
              "has a misplaced group separator");
}

struct FormatCase {
    const char* locale;
    double value;
    const char* text;
};

TEST(FormatNumber, FifteenSignificantDigits) {
    // The notation is chosen after rounding to 15 digits: 123456789012345.6 becomes
    // 123456789012346 and stays fixed, while 999999999999999.9 rounds up to 10^15 and so turns
    // into 1E+15. On the small side 0.0001 is still fixed and 1.5e-5 is not. Exponents have a sign
    // and at least two digits, and negative zero loses its sign.
    const FormatCase cases[] = {
        {"C", 404.67344954377842, "404.673449543778"},
        {"C", 1799.2512137308327, "1799.25121373083"},
        {"C", 2275.954771496844, "2275.95477149684"},
        {"C", 1e15, "1E+15"},
        {"C", 1.5e-5, "1.5E-05"},
        {"C", 0.0001, "0.0001"},
        {"C", 123456789012345.6, "123456789012346"},
        {"C", 999999999999999.9, "1E+15"},
        {"C", -2.5e-300, "-2.5E-300"},
        {"C", 1e100, "1E+100"},
        {"C", -0.0, "0"},
        {"C", kNaN, "NaN"},
        {"C", -kInf, "-∞"},
        {"ru_RU", 404.67344954377842, "404,673449543778"},
        {"ru_RU", -1.5e-5, "-1,5E-05"},
        {"ru_RU", kNaN, "не\u00A0число"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.text);
        EXPECT_EQ(formatNumber(c.value, cultureForLocale(c.locale)), c.text);
    }
}

TEST(FormatNumber, ReadsBackToFifteenDigits) {
    const NumberCulture ru = cultureForLocale("ru_RU");
    for (double v : {1.0 / 3.0, -2.0 / 7.0 * 1e200, 6.02214076e23, 5e-324, 1.79769313486231e308}) {
        SCOPED_TRACE(v);
        const NumberResult back = parseNumber(formatNumber(v, ru), ru);
        EXPECT_TRUE(back.ok());
        if (back.ok()) {
            // Rounding to 15 significant digits moves a value by at most half a unit in the last
            // one, relatively worst just above a power of ten: 0.5 · 10^-14 = 5e-15. For 5e-324
            // the tolerance itself underflows to 0, so that value must come back exactly.
            EXPECT_NEAR(back.value, v, std::fabs(v) * 5e-15);
        }
    }
}

// The command line's two readers agree on every text both accept: white
// space around a number, and numbers too small for a double, which read as
// a zero of their sign as the window reads them.
TEST(PlainNumber, AgreesWithTheCultureReader) {
    const NumberCulture root = cultureForLocale("C");
    // 2.5e-324 lies just above half the smallest subnormal, about 2.47e-324, so it must round up
    // to 4.9e-324 rather than to zero. 1e-400 lies far below that half and gives zero.
    for (const char* text : {"1e-400", "-1e-400", "  1.5e3 ", "\t-0\n", "4.9e-324", "2.5e-324", "1e308",
                             "9007199254740993", "0.1", "-.5", "+7", "5."}) {
        SCOPED_TRACE(text);
        const NumberResult plain = parsePlainNumber(text);
        const NumberResult culture = parseNumber(text, root);
        // ASSERT leaves the test at the first text that is refused, because the comparison below
        // makes sense only for two accepted values.
        ASSERT_TRUE(plain.ok());
        ASSERT_TRUE(culture.ok());
        EXPECT_TRUE(sameBits(plain.value, culture.value));
    }
}

// This reader takes the special values as std::from_chars spells them, so "nan" and "-inf" are
// accepted here though the culture reader refuses "nan". A leading plus is accepted too, which
// std::from_chars alone would refuse, but "+-1" must stay malformed: dropping the plus may not let
// a second sign through.
TEST(PlainNumber, FromCharsRules) {
    const struct {
        const char* text;
        double value;
        NumberError error;
    } cases[] = {
        {"1e8", 1e8, NumberError::None},    {"+0.005", 0.005, NumberError::None}, {"-inf", -kInf, NumberError::None},
        {"nan", kNaN, NumberError::None},   {"", 0, NumberError::Empty},          {" 1\t", 1, NumberError::None},
        {"1,5", 0, NumberError::Malformed}, {"+-1", 0, NumberError::Malformed},   {"1e400", 0, NumberError::TooLarge},
        {"1e-400", 0, NumberError::None},   {"-1e-400", -0.0, NumberError::None}, {"1 5", 0, NumberError::Malformed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const NumberResult result = parsePlainNumber(c.text);
        EXPECT_EQ(result.error, c.error);
        if (c.error == NumberError::None) {
            EXPECT_TRUE(sameBits(result.value, c.value));
        }
    }
    EXPECT_EQ(formatShortest(404.6734495437784), "404.6734495437784");
    // The largest double shows as 1.79769313486232E+308, which lies beyond
    // it: reading that back is correctly an overflow.
    const NumberCulture root = cultureForLocale("C");
    EXPECT_EQ(parseNumber(formatNumber(1.7976931348623157e308, root), root).error, NumberError::TooLarge);
    // Negative zero keeps its sign here, unlike in formatNumber, so the text reads back to the
    // same bits.
    EXPECT_EQ(formatShortest(-0.0), "-0");
}

// appendShortest promises the bytes of the plain std::to_chars overload.
std::string toChars(double v) {
    // std::to_chars writes no terminating zero, so the string is built from the range up to the
    // returned pointer. The longest shortest form, such as -2.2250738585072014e-308, takes 24
    // characters, well within the buffer.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, result.ptr);
}

TEST(PlainNumber, ShortestEdges) {
    // The shorter notation is used: 1e5 is "1e+05" with five characters against six for "100000",
    // whereas 1e4 takes five either way and stays fixed. The same count decides far up the range:
    // 1.2345678901234567e21 ties at 22 characters and is written out, while 9.876543210987654e+21
    // needs only 21.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0"},
        {-0.0, "-0"},
        {kInf, "inf"},
        {-kInf, "-inf"},
        {kNaN, "nan"},
        {std::bit_cast<double>(std::uint64_t{0xFFF0000000000001}), "-nan"},
        {5e-324, "5e-324"},
        {-5e-324, "-5e-324"},
        {2.225073858507201e-308, "2.225073858507201e-308"},  // largest subnormal
        {2.2250738585072014e-308, "2.2250738585072014e-308"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {1e-100, "1e-100"},
        {1e100, "1e+100"},
        // Either side of the lengths where the notations tie; fixed wins ties.
        {1e4, "10000"},
        {1e5, "1e+05"},
        {1.2e6, "1200000"},
        {1.2e7, "1.2e+07"},
        {0.001, "0.001"},
        {1e-4, "1e-04"},
        {0.00012, "0.00012"},
        {1.2e-5, "1.2e-05"},
        {1e-7, "1e-07"},
        {1e22, "1e+22"},
        // Integers beyond 2^53 in fixed notation show their exact value.
        {9007199254740993.0, "9007199254740992"},
        {18446744073709551616.0, "18446744073709551616"},
        {123456789012345680000.0, "123456789012345683968"},
        {1.2345678901234567e21, "1234567890123456774144"},
        {9.8765432109876543e21, "9.876543210987654e+21"},
        {1234567890123456.8, "1234567890123456.8"},
        {404.67344954377842, "404.6734495437784"},
        {1335860982.4398403, "1335860982.4398403"},
        {0.006874743083912367, "0.006874743083912367"},
        {-2.5, "-2.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(hexfloat(c.value));
        // The table is held against the standard library as well, so a failure shows whether the
        // expected text or appendShortest is at odds with it.
        EXPECT_EQ(toChars(c.value), c.text);
        // The line starts with text already in it, to show that appendShortest adds to the string
        // and does not overwrite it.
        std::string line = "q,";
        appendShortest(line, c.value);
        EXPECT_EQ(line, std::string("q,") + c.text);
    }
}

TEST(PlainNumber, ShortestMatchesToCharsOnMillionsOfDoubles) {
    // A fixed seed makes each run try the same doubles, so a mismatch can be reproduced.
    std::mt19937_64 random(20240611);
    int mismatches = 0;
    std::string line;
    const auto check = [&](double v) {
        line.clear();
        appendShortest(line, v);
        const std::string expected = toChars(v);
        // Each mismatch is counted, since the increment runs whenever the texts differ, but only
        // the first ten are printed, so a broken formatter does not flood the log.
        if (line != expected && ++mismatches <= 10) {
            ADD_FAILURE() << hexfloat(v) << ": got " << line << ", to_chars " << expected;
        }
    };
    // Any bit pattern: NaNs of either sign, subnormals, every exponent.
    for (int i = 0; i < 2'000'000; ++i) check(std::bit_cast<double>(random()));
    const double scales[] = {1e-6, 1e-4, 1e-3, 1e-2, 1, 1e3, 1e4, 1e9, 1e15, 1e16, 1e17, 1e19, 1e21, 1e22};
    // Powers of ten up to 1e22 are exact doubles, and so are the integers below 10^9 they are
    // combined with. One division or product then rounds once and gives the double nearest the
    // typed decimal: 12345 / 1e3 is the same double as 12.345.
    const double powersOfTen[] = {1, 10, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e15, 1e16, 1e21, 1e22};
    for (int i = 0; i < 1'000'000; ++i) {
        // Results of a computation: 16 or 17 digits, around every boundary
        // between the notations and across the integers beyond 2^53.
        check(std::ldexp(double(random() >> 11), -53) * scales[random() % std::size(scales)]);
        // Data typed by people: a few digits, the point anywhere.
        const double digits = double((random() % 1'000'000'000) >> (random() % 30));
        const double power = powersOfTen[random() % std::size(powersOfTen)];
        // The larger values are the negative ones, and zero digits in this branch give -0.0, so
        // that case is drawn as well.
        check(random() % 2 == 0 ? digits / power : -digits * power);
    }
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace rodtemp::text

namespace rodtemp::text {
namespace {

// Units are applied to the decimal as typed, before its one rounding.
TEST(Quantity, UnitsInDecimal) {
    // Kelvin shows why the order matters: 0.1 K is 0.1 − 273.15 = -273.05 in decimal and then
    // rounded once, where subtracting doubles would round several times. Likewise 1.000,5 K in
    // German is 1000.5 − 273.15 = 727.35. A unit that belongs to another quantity is WrongUnit,
    // one not known at all is UnknownUnit, and an unfinished exponent such as "1e" is Malformed,
    // not a number with a unit "e".
    const struct {
        const char* locale;  // "" for the C reader
        const char* text;
        Quantity quantity;
        double value;
        NumberError error;
    } cases[] = {
        {"", "773.15K", Quantity::temperature, 500, NumberError::None},
        {"", "0.1 K", Quantity::temperature, -273.05, NumberError::None},
        {"", "-1e-500K", Quantity::temperature, -273.15, NumberError::None},
        {"", "1e-2K", Quantity::temperature, -273.14, NumberError::None},
        {"", "1e400K", Quantity::temperature, 0, NumberError::TooLarge},
        {"", "nan K", Quantity::temperature, kNaN, NumberError::None},
        {"", "300C", Quantity::temperature, 300, NumberError::None},
        {"", " 300 °C ", Quantity::temperature, 300, NumberError::None},
        {"", "300", Quantity::temperature, 300, NumberError::None},
        {"", "4.1mm", Quantity::length, 0.0041, NumberError::None},
        {"", "4.1e2 um", Quantity::length, 0.00041, NumberError::None},
        {"", "4.1µm", Quantity::length, 4.1e-6, NumberError::None},
        {"", "0.41cm", Quantity::length, 0.0041, NumberError::None},
        {"", "20kW/m", Quantity::linearPower, 20000, NumberError::None},
        {"", "2.5W/cm", Quantity::linearPower, 250, NumberError::None},
        {"", "2.5 W/cm3", Quantity::powerDensity, 2.5e6, NumberError::None},
        {"", "400MW/m³", Quantity::powerDensity, 4e8, NumberError::None},
        {"", "1e8W/m3", Quantity::powerDensity, 1e8, NumberError::None},
        // The layers' units as the tool writes them read back.
        {"", "5000 W/(m²·K)", Quantity::heatTransfer, 5000, NumberError::None},
        {"", "16W/(m·K)", Quantity::conductivity, 16, NumberError::None},
        {"", "16W/(m·K)", Quantity::heatTransfer, 0, NumberError::WrongUnit},
        {"ru_RU", "1,5 kW/m", Quantity::linearPower, 1500, NumberError::None},
        {"ru_RU", "4,1 mm", Quantity::length, 0.0041, NumberError::None},
        {"de_DE", "1.000,5 K", Quantity::temperature, 727.35, NumberError::None},
        {"", "20kW/m", Quantity::powerDensity, 0, NumberError::WrongUnit},
        {"", "5mm", Quantity::temperature, 0, NumberError::WrongUnit},
        {"", "5ft", Quantity::length, 0, NumberError::UnknownUnit},
        {"", "300 F", Quantity::temperature, 0, NumberError::UnknownUnit},
        {"", "1e", Quantity::temperature, 0, NumberError::Malformed},
        {"", "1e+", Quantity::temperature, 0, NumberError::Malformed},
        {"", "mm", Quantity::length, 0, NumberError::Malformed},
        {"", "", Quantity::length, 0, NumberError::Empty},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " [" + c.text + "]");
        const NumberCulture culture = cultureForLocale(c.locale);
        // A null culture selects the C reader. For the rows with an empty locale the culture built
        // above is therefore not used.
        const QuantityResult result = parseQuantity(c.text, c.quantity, *c.locale ? &culture : nullptr);
        EXPECT_EQ(result.number.error, c.error);
        if (c.error == NumberError::None) {
            EXPECT_TRUE(sameBits(result.number.value, c.value)) << result.number.value;
        }
    }
    QuantityResult wrong = parseQuantity("5mm", Quantity::temperature, nullptr);
    // The message names both the unit that was found and those that would be accepted, so it needs
    // the result of the failed parse along with the quantity asked for.
    EXPECT_EQ(describeUnitError(wrong, Quantity::temperature),
              "has a unit of length (mm), not of temperature (C, °C, K)");
}

}  // namespace
}  // namespace rodtemp::text
