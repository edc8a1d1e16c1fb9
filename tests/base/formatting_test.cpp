#include "base/formatting.h"
#include "base/random.h"
#include "base/rounding.h"

#include <gtest/gtest.h>

#include <QList>
#include <QLocale>

#include <functional>

namespace {

constexpr TFormatSettings German { u',', u'.' };

} // namespace

TEST(Formatting, DelphiStyleFormats)
{
    struct Case {
        const char* What;
        std::function<QString()> Actual;
        QString Expected;
    };
    const auto fixed = [](const char* f, auto... a) { return FormatWith(FixedFormatSettings, f, a...); };
    const auto german = [](const char* f, auto... a) { return FormatWith(German, f, a...); };
    const Case cases[] = {
        { "text", [&] { return fixed("Datei %s fehlt", QString::fromUtf8("Müller.gal")); },
            QString::fromUtf8("Datei Müller.gal fehlt") },
        { "utf-8 literal", [&] { return fixed("%s", "Größe"); }, QString::fromUtf8("Größe") },
        { "integer", [&] { return fixed("%d", -42); }, "-42" },
        { "width", [&] { return fixed("[%5d]", 42); }, "[   42]" },
        { "left justified", [&] { return fixed("[%-5d]", 42); }, "[42   ]" },
        { "least digits", [&] { return fixed("%.3d", -7); }, "-007" },
        { "digits from argument", [&] { return fixed("%.*d", 4, 12); }, "0012" },
        { "width from argument", [&] { return fixed("[%*d]", 4, 12); }, "[  12]" },
        { "64-bit", [&] { return fixed("%d", int64_t(-9000000000)); }, "-9000000000" },
        { "unsigned of negative", [&] { return fixed("%u", -1); }, "4294967295" },
        { "hex upper, 8 digits", [&] { return fixed("%.8X", 0xBEEFu); }, "0000BEEF" },
        { "hex lower", [&] { return fixed("%x", 255); }, "ff" },
        { "hex of negative", [&] { return fixed("%X", -2); }, "FFFFFFFE" },
        { "fixed", [&] { return fixed("[%5.2f]", 3.14159); }, "[ 3.14]" },
        { "fixed german", [&] { return german("%5.2f", 3.14159); }, " 3,14" },
        { "fixed default decimals", [&] { return fixed("%f", 1.0); }, "1.00" },
        { "half away from zero", [&] { return fixed("%.2f", 0.125); }, "0.13" },
        { "negative half", [&] { return fixed("%.0f", -2.5); }, "-3" },
        { "carry into a new digit", [&] { return fixed("%.1f", 9.96); }, "10.0" },
        { "small value", [&] { return fixed("%.2f", 0.004); }, "0.00" },
        { "small value rounds up", [&] { return fixed("%.2f", 0.005); }, "0.01" },
        { "number", [&] { return german("%n", 1234567.891); }, "1.234.567,89" },
        { "number, no decimals", [&] { return fixed("%.0n", 999.5); }, "1,000" },
        { "scientific", [&] { return fixed("%e", 12345.678); }, "1.23456780000000E+004" },
        { "scientific short", [&] { return fixed("%.3e", -0.000123); }, "-1.23E-004" },
        { "general", [&] { return fixed("%g", 0.5); }, "0.5" },
        { "general integer", [&] { return fixed("%g", 100.0); }, "100" },
        { "general large", [&] { return fixed("%g", 1e20); }, "1E20" },
        { "general small", [&] { return german("%g", 0.00001234); }, "0,00001234" },
        { "general tiny", [&] { return german("%g", 0.000001234); }, "1,234E-6" },
        { "text cut", [&] { return fixed("%.2s", "abcdef"); }, "ab" },
        { "argument index", [&] { return fixed("%1:s %0:s %s", "a", "b", "c"); }, "b a b" },
        { "percent", [&] { return fixed("100%% von %d", 5); }, "100% von 5" },
        { "char", [&] { return fixed("%s%s", 'x', QChar(u'y')); }, "xy" },
        { "not a number", [&] { return fixed("%.2f", std::nan("")); }, "NAN" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.Actual(), c.Expected) << c.What;
}

TEST(Formatting, MismatchedFormatsRaise)
{
    EXPECT_THROW(FormatWith(FixedFormatSettings, "%d", "Text"), EFormatError);
    EXPECT_THROW(FormatWith(FixedFormatSettings, "%d %d", 1), EFormatError);
    EXPECT_THROW(FormatWith(FixedFormatSettings, "%f", 3), EFormatError);
    EXPECT_THROW(FormatWith(FixedFormatSettings, "%q", 3), EFormatError);
    EXPECT_THROW(FormatWith(FixedFormatSettings, "%5", 3), EFormatError);
    EXPECT_THROW(FormatWith(FixedFormatSettings, "%99999999d", 3), EFormatError);
    try {
        FormatWith(FixedFormatSettings, "%d", "x");
    } catch (const EFormatError& e) {
        EXPECT_TRUE(e.Message().contains("%d"));
    }
}

TEST(Formatting, RoundHalfEven)
{
    const std::pair<double, int> cases[] = { { 0.5, 0 }, { 1.5, 2 }, { 2.5, 2 }, { -2.5, -2 }, { -3.5, -4 },
        { 2.4999, 2 }, { 2.5001, 3 }, { -0.4, 0 }, { 1e12, INT32_MAX }, { -1e12, INT32_MIN } };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(RoundHalfEven(value), expected) << value;
    EXPECT_EQ(RoundHalfEven(std::nan("")), 0);
    EXPECT_EQ(RoundHalfEven64(4503599627370497.0), 4503599627370497LL);
}

TEST(Random, RangeSeedAndRepeatability)
{
    const uint32_t saved = RandomSeed();
    EXPECT_EQ(Random(0), 0);
    EXPECT_EQ(Random(-5), 0);
    EXPECT_EQ(Random(1), 0);
    SetRandomSeed(4711);
    QList<int> first;
    bool seen[10] = {};
    for (int i = 0; i < 1000; ++i) {
        const int r = Random(10);
        ASSERT_GE(r, 0);
        ASSERT_LT(r, 10);
        seen[r] = true;
        first.append(r);
    }
    for (bool s : seen)
        EXPECT_TRUE(s);
    SetRandomSeed(4711);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(Random(10), first[i]);
    SetRandomSeed(saved);
}

// The program's numbers are German whatever the locale the test runs under (C, as in CI).
TEST(Formatting, TheProgramsNumberFormatIsGermanUnderAnyLocale)
{
    const QLocale saved;
    QLocale::setDefault(QLocale::c());
    InitDefaultFormatSettings();
    EXPECT_EQ(DefaultFormatSettings().DecimalSeparator, u',');
    EXPECT_EQ(DefaultFormatSettings().ThousandSeparator, u'.');
    EXPECT_EQ(FormatUserNumber(31.05, 1), "31,1");
    EXPECT_EQ(Format("%.1f / %.1f", 31.1, 92.0), "31,1 / 92,0");
    EXPECT_EQ(QLocale().toString(1234.5, 'f', 1), "1234,5") << "Qt's own views: German, no grouping";
    QLocale::setDefault(saved);
}

TEST(Formatting, ReadsTheNumbersAUserTypes)
{
    struct TCase {
        const char* Text;
        bool Thousands;
        bool Ok;
        double Value;
    };
    const TCase cases[] = {
        { "2,5", false, true, 2.5 },
        { "2.5", false, true, 2.5 }, // a full stop in place of the comma
        { " -0,75 ", false, true, -0.75 },
        { "+3", false, true, 3 },
        { "1.234,5", false, true, 1234.5 }, // points before a comma group thousands
        { "1.234.567", false, true, 1234567 },
        { "1.234", true, true, 1234 }, // grouped as the edit writes it
        { "1.5", true, true, 1.5 }, // no group of three: a decimal point
        { "1,2,3", false, false, 0 },
        { "", false, false, 0 },
        { "-", false, false, 0 },
        { "abc", false, false, 0 },
        { "inf", false, false, 0 },
    };
    for (const TCase& c : cases) {
        double value = -99;
        EXPECT_EQ(TryReadUserNumber(QString::fromLatin1(c.Text), value, c.Thousands), c.Ok) << c.Text;
        if (c.Ok) {
            EXPECT_DOUBLE_EQ(value, c.Value) << c.Text;
        }
    }
}
