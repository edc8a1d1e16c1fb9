/*
 * Checks how the program judges its arguments before any window is involved: InformationAnswer
 * gives a text for a help or version request and nothing otherwise, and UnknownOption gives back
 * the first argument it does not know, or an empty string. The tests pass literal lists and share
 * no state.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

TEST(CommandLine, HelpAndVersionAnswerWhereverTheyStand)
{
    EXPECT_FALSE(InformationAnswer({}).has_value());
    EXPECT_FALSE(InformationAnswer({ "karte.gal", "-Debug" }).has_value());
    const std::optional<QString> help = InformationAnswer({ "karte.gal", "--help" });
    ASSERT_TRUE(help.has_value());
    EXPECT_TRUE(help->startsWith(UsageLine()));
    EXPECT_TRUE(help->contains("--version"));
    const std::optional<QString> version = InformationAnswer({ "--version" });
    ASSERT_TRUE(version.has_value());
    EXPECT_TRUE(version->contains("3.04"));
}

TEST(CommandLine, OnlyOptionsTheProgramKnowsPass)
{
    const QStringList switches = { "/DSN", "/S=" };
    const struct {
        QStringList Args;
        const char* Unknown;
    } cases[] = {
        { {}, "" },
        { { "karte.gal", "/home/k/zweite.gal" }, "" },
        { { "-Debug", "-debugprot", "/SAVE=/sicher", "/dsn", "/S=abc" }, "" },
        { { "karte.gal", "--hilfe" }, "--hilfe" },
        { { "-x", "-y" }, "-x" },
        { { "-" }, "-" },
    };
    // "/dsn" passes against the listed "/DSN", so case does not count, and a path with a leading
    // slash is no option. Of "-x" and "-y" only the first is reported.
    for (const auto& c : cases)
        EXPECT_EQ(UnknownOption(c.Args, switches), c.Unknown) << c.Args.join(' ').toStdString();
    // A design switch set to an option's form is known.
    EXPECT_EQ(UnknownOption({ "-entwurf" }, { "-ENTWURF", "/S=" }), "");
    EXPECT_TRUE(RefusedOptionMessage("--hilfe").contains("unbekannte Option „--hilfe“"));
    EXPECT_TRUE(RefusedOptionMessage("--hilfe").contains(UsageLine()));
}
