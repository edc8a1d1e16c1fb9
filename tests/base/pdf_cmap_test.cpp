// The character maps of fonts in a PDF read into their entries and written back as single
// entries, the way the compaction rewrites what the text drew.
#include "base/pdf_cmap.h"

#include <gtest/gtest.h>

namespace {

const QByteArray kQtMap = "/CIDInit /ProcSet findresource begin\n"
                          "12 dict begin\n"
                          "begincmap\n"
                          "/CMapName /Adobe-Identity-UCS def\n"
                          "1 begincodespacerange\n"
                          "<0000> <FFFF>\n"
                          "endcodespacerange\n"
                          "3 beginbfrange\n"
                          "<0001> <0003> [<0009> <0041> <00DF>]\n"
                          "<0004> <0006> <0061>\n"
                          "<0007> <0007> [<D83DDC4D>]\n"
                          "endbfrange\n"
                          "1 beginbfchar\n"
                          "<0008> <1100>\n"
                          "endbfchar\n"
                          "endcmap\n"
                          "CMapName currentdict /CMap defineresource pop\n"
                          "end\n"
                          "end\n";

} // namespace

TEST(PdfCmap, EntriesComeFromRangesArraysAndSingles)
{
    const auto entries = ToUnicodeEntries(kQtMap);
    ASSERT_TRUE(entries);
    const std::map<unsigned, QString> expected {
        { 1, QStringLiteral("\t") },
        { 2, QStringLiteral("A") },
        { 3, QStringLiteral("\u00DF") },
        { 4, QStringLiteral("a") },
        { 5, QStringLiteral("b") },
        { 6, QStringLiteral("c") },
        { 7, QStringLiteral("\U0001F44D") },
        { 8, QStringLiteral("\u1100") },
    };
    EXPECT_EQ(*entries, expected);
}

// Entries told by the text replace the writer's (a blank named by the tab that shares its glyph,
// a compatibility jamo by the initial jamo, a joined sequence on one glyph); the rest of the map
// stays, and the result reads back as written.
TEST(PdfCmap, EntriesWrittenAsSingleEntriesReadBackTheSame)
{
    auto entries = *ToUnicodeEntries(kQtMap);
    entries[1] = QStringLiteral(" ");
    entries[8] = QStringLiteral("\u314B");
    entries[9] = QStringLiteral("\U0001F468\u200D");
    const std::optional<QByteArray> written = ToUnicodeWithOnly(kQtMap, entries);
    ASSERT_TRUE(written);
    EXPECT_TRUE(written->startsWith(kQtMap.first(kQtMap.indexOf("3 beginbfrange"))));
    EXPECT_TRUE(written->endsWith(kQtMap.sliced(kQtMap.indexOf("endcmap"))));
    EXPECT_FALSE(written->contains("beginbfrange"));
    EXPECT_TRUE(written->contains("<0009> <D83DDC68200D>"));
    EXPECT_EQ(ToUnicodeEntries(*written), entries);
}

TEST(PdfCmap, MapsOfAnotherShapeAreLeftAlone)
{
    EXPECT_FALSE(ToUnicodeEntries("1 beginbfchar\n<0001> garbage\nendbfchar\nendcmap\n"));
    EXPECT_FALSE(ToUnicodeEntries("1 beginbfrange\n<0005> <0001> <0041>\nendbfrange\nendcmap\n"));
    EXPECT_FALSE(ToUnicodeWithOnly("no map here", { { 1, QStringLiteral("a") } }));
}

// A range that ends at the largest code a map can name ends there (the count once ran on past it).
TEST(PdfCmap, ARangeToTheLastCodeEnds)
{
    const QByteArray map = "1 beginbfrange\n<FFFFFFFE> <FFFFFFFF> <0041>\nendbfrange\nendcmap\n";
    EXPECT_EQ(MappedCodes(map), (std::set<unsigned> { 0xFFFFFFFEu, 0xFFFFFFFFu }));
    const auto entries = ToUnicodeEntries(map);
    ASSERT_TRUE(entries);
    EXPECT_EQ(*entries, (std::map<unsigned, QString> { { 0xFFFFFFFEu, QStringLiteral("A") }, { 0xFFFFFFFFu, QStringLiteral("B") } }));
}

// Ranges that list their characters, and ranges of one code to a character beyond Latin-1, become
// single entries (Ghostscript misreads both); a longer plain range and one to a Latin character stay.
TEST(PdfCmap, RangesGhostscriptMisreadsBecomeSingleEntries)
{
    const QByteArray map = "4 beginbfrange\n<0001> <0001> <0041>\n<0002> <0002> <05D3>\n<0003> <0004> <0061>\n"
                           "<0005> <0006> [<0591> <0020>]\nendbfrange\nendcmap\n";
    const std::optional<QByteArray> written = ToUnicodeWithSingleEntries(map);
    ASSERT_TRUE(written);
    EXPECT_TRUE(written->contains("2 beginbfrange\n<0001> <0001> <0041>\n<0003> <0004> <0061>\nendbfrange"));
    EXPECT_TRUE(written->contains("3 beginbfchar\n<0002> <05D3>\n<0005> <0591>\n<0006> <0020>\nendbfchar"));
    EXPECT_EQ(ToUnicodeEntries(*written), ToUnicodeEntries(map));
}
