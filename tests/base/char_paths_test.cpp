#include "base/char_paths.h"
#include "base/gdip_stuff.h"
#include "base/geometry.h"
#include "platform/gdiplus/gp_region.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>

namespace {

TGPGraphicsPath TextPath(const QString& text, REAL size)
{
    TGPGraphicsPath path;
    path.AddString(text, &SharedArialFamily(), FontStyleRegular, size, TGPRectF(10, 10, 0, 0),
        TGPStringFormat::GenericTypographic());
    return path;
}

TGPRectF PathBounds(const TGPGraphicsPath& path)
{
    TGPRectF bounds;
    path.GetBounds(&bounds);
    return bounds;
}

struct CharPathsFixture : ::testing::Test {
    QImage image { 600, 300, QImage::Format_ARGB32 };
    std::unique_ptr<TMyGraphics> graphics;
    void SetUp() override
    {
        image.fill(Qt::white);
        graphics = std::make_unique<TMyGraphics>(&image, false, true);
    }
};

TEST_F(CharPathsFixture, CharactersFromAPathTakeTheRotationsInTurnAcrossLines)
{
    const TGPGraphicsPath text = TextPath(QStringLiteral("abc\ndef"), 30);
    TGPTextCharPaths chars;
    TGPGraphicsPath out;
    chars.CreateFromPath(text, out, { TGPPointF(0, 4) }, { 10, -10 }, true, true);
    ASSERT_EQ(chars.GetCount(), 6);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(chars.GetChar(i)->Angle, i % 2 ? -10 : 10);
        if (i > 0) { // the first is compared with the top of the whole text
            EXPECT_EQ(chars.GetChar(i)->NewLine, i == 3);
        }
    }
    TGPGraphicsPathIterator sections(&out);
    int count = 0;
    while (sections.NextMarker(static_cast<TGPGraphicsPath*>(nullptr)) > 0)
        ++count;
    EXPECT_EQ(count, 6);
    // The offset moved every character down.
    EXPECT_NEAR(PathBounds(out).Y, PathBounds(text).Y + 4, 1.5);

    std::vector<TGPRectF> lines;
    ASSERT_TRUE(chars.GetLineBounds(lines, false));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_LT(lines[0].GetBottom(), lines[1].GetBottom());
    ASSERT_TRUE(chars.GetLineBounds(lines, true));
    EXPECT_EQ(lines.size(), 1u);

    chars.Truncate(-1);
    EXPECT_FALSE(chars.GetLineBounds(lines, false));
}

TEST_F(CharPathsFixture, RotationsAndOffsetsAppliedLaterAddUp)
{
    TGPTextCharPaths chars;
    TGPGraphicsPath out;
    chars.CreateFromPath(TextPath(QStringLiteral("xyz"), 30), out, {}, {}, false, false);
    const TGPRectF before = chars.GetChar(1)->Bounds;
    chars.ApplyRotationsAndOffsets(true, true, { TGPPointF(3, -2) }, { 5 });
    chars.ApplyRotationsAndOffsets(true, false, {}, { 5 });
    EXPECT_EQ(chars.GetChar(1)->Angle, 10);
    EXPECT_EQ(chars.GetChar(1)->Bounds.X, before.X + 3);
    chars.ApplyRotationsAndOffsets(true, true, {}, {}); // empty lists change nothing
    EXPECT_EQ(chars.GetChar(1)->Angle, 10);
    chars.Truncate(5);
    EXPECT_EQ(chars.GetCount(), 3);
    chars.Truncate(1);
    EXPECT_EQ(chars.GetCount(), 1);
}

TEST_F(CharPathsFixture, ColourCyclesRoundOrBackAndForth)
{
    TGPGraphicsPath squares;
    for (int i = 0; i < 6; ++i) {
        squares.AddRectangle(TGPRectF(10 + 30 * REAL(i), 10, 20, 20));
        squares.SetMarker();
    }
    const std::vector<ARGB> colors = { 0xFFFF0000, 0xFF00FF00, 0xFF0000FF };
    TGPTextCharPaths::FillCharsColorCycle(*graphics, squares, false, colors);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(image.pixel(20 + 30 * i, 20), QColor(colors[size_t(i % 3)]).rgb()) << i;
    TGPTextCharPaths::FillCharsColorCycle(*graphics, squares, true, colors);
    const int backAndForth[6] = { 0, 1, 2, 1, 0, 1 };
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(image.pixel(20 + 30 * i, 20), QColor(colors[size_t(backAndForth[i])]).rgb()) << i;
}

// ---- curve text -------------------------------------------------------------------------------

// A wide first character, narrow ones and a short last one, so the ends can be told apart.
const QString kProbeText = QStringLiteral("Wlllllllll.");

struct TCurveCase {
    int alignment;
    bool keepsFirst;
    bool keepsLast;
};

class CurveTextTruncation : public CharPathsFixture, public ::testing::WithParamInterface<TCurveCase> { };

TEST_P(CurveTextTruncation, TextLongerThanItsGuideLosesCharactersAtTheEndsOfItsAlignment)
{
    const TCurveCase c = GetParam();
    TGPGraphicsPath guide;
    guide.AddLine(20, 100, 150, 100);
    TGPTextCharPaths chars;
    chars.CreateFromText(
        *graphics, guide, c.alignment, true, FontStyleRegular, 60, SharedArialFamily(), kProbeText);
    ASSERT_GT(chars.GetCount(), 0);
    EXPECT_LT(chars.GetCount(), kProbeText.size());
    const TGPRectF first = PathBounds(chars.GetChar(0)->Path);
    const TGPRectF last = PathBounds(chars.GetChar(chars.GetCount() - 1)->Path);
    EXPECT_EQ(first.Width > 30, c.keepsFirst); // "W"
    EXPECT_EQ(last.Height < 15, c.keepsLast); // "."
    for (int i = 0; i < chars.GetCount(); ++i) {
        const TGPTextCharInfo& info = *chars.GetChar(i);
        EXPECT_GE(info.Centre.X, 20 - 0.01) << i;
        EXPECT_LE(info.Centre.X, 150 + 0.01) << i;
        EXPECT_NEAR(info.Centre.Y, 100, 1e-3) << i;
        EXPECT_NEAR(info.Angle, 0, 1e-3);
        if (i > 0) {
            EXPECT_GT(info.Centre.X, chars.GetChar(i - 1)->Centre.X);
        }
    }
}

std::string AlignmentName(const ::testing::TestParamInfo<TCurveCase>& info)
{
    static const char* const names[] = { "Left", "Right", "Centre" };
    return names[info.param.alignment];
}

INSTANTIATE_TEST_SUITE_P(Alignments, CurveTextTruncation,
    ::testing::Values(
        TCurveCase { 0, true, false }, TCurveCase { 1, false, true }, TCurveCase { 2, false, false }),
    AlignmentName);

TEST_F(CharPathsFixture, CharactersAfterASharpBendArePushedApart)
{
    // Down and sharply back up: the characters on the two legs would touch at the bend.
    TGPGraphicsPath guide;
    const TGPPointF legs[3] = { { 100, 40 }, { 160, 200 }, { 220, 40 } };
    guide.AddLines(legs, 3);
    TGPTextCharPaths chars;
    chars.CreateFromText(
        *graphics, guide, 2, true, FontStyleBold, 40, SharedArialFamily(), QStringLiteral("OOOOOO"));
    ASSERT_GE(chars.GetCount(), 4);
    for (int i = 1; i < chars.GetCount(); ++i) {
        const TGPRegion a(&chars.GetChar(i - 1)->Path);
        const TGPRegion b(&chars.GetChar(i)->Path);
        EXPECT_FALSE(GPRegionsOverlapOn(*graphics, a, b)) << i;
    }
    // The characters follow the legs: the first ones turn down, the last ones up.
    EXPECT_LT(chars.GetChar(0)->Angle, -45);
    EXPECT_GT(chars.GetChar(chars.GetCount() - 1)->Angle, 45);
}

TEST_F(CharPathsFixture, BlankTextGivesNoCharacters)
{
    TGPGraphicsPath guide;
    guide.AddLine(0, 0, 100, 0);
    TGPTextCharPaths chars;
    chars.CreateFromText(*graphics, guide, 0, true, 0, 20, SharedArialFamily(), QStringLiteral("   "));
    EXPECT_EQ(chars.GetCount(), 0);
    TGPGraphicsPath empty;
    chars.CreateFromText(*graphics, empty, 2, true, 0, 20, SharedArialFamily(), QStringLiteral("abc"));
    EXPECT_EQ(chars.GetCount(), 0);
}

TEST_F(CharPathsFixture, CurveTextWithBlurredBandPicture)
{
    TGPGraphicsPath guide;
    guide.AddArc(60, 40, 480, 400, 200, 140);
    TGPTextCharPaths chars;
    chars.CreateFromText(*graphics, guide, 2, true, FontStyleBold, 44, SharedArialFamily(),
        QStringLiteral("Herzlichen Glückwunsch"));
    ASSERT_GT(chars.GetCount(), 10);
    TGPGraphicsPath text;
    chars.GetPath(text);
    TGPRectF bounds;
    text.GetBounds(&bounds);
    chars.DrawBlurredBand(*graphics, bounds, 0, 6, 0xFFFFD040);
    TGPTextCharPaths::FillCharsColorCycle(*graphics, text, true, { 0xFFC01030, 0xFF2040C0, 0xFF108030 });
    TGPPen pen(0xFFB0B0B0, 1);
    graphics->DrawPath(&pen, &guide);
    graphics.reset();
    testsupport::SaveArtifact(image, QStringLiteral("char_paths_curve_text"));
    // The band shows between the characters' outlines, around the middle of the arc.
    const int cx = int(bounds.X + bounds.Width / 2);
    bool band = false;
    for (int y = int(bounds.Y); y < int(bounds.GetBottom()) && !band; ++y) {
        const QColor c = image.pixelColor(cx, y);
        band = c.red() > 200 && c.green() > 180 && c.blue() < 200;
    }
    EXPECT_TRUE(band);
}

TEST(SplitToCharLines, PutsEveryClusterOnItsOwnLine)
{
    EXPECT_EQ(SplitToCharLines(QStringLiteral("abc")), QStringLiteral("a\r\nb\r\nc"));
    EXPECT_EQ(SplitToCharLines(QString()), QString());
    EXPECT_EQ(SplitToCharLines(QStringLiteral("x")), QStringLiteral("x"));
    const QString clef = QString::fromUcs4(U"a\U0001D11E");
    EXPECT_EQ(SplitToCharLines(clef), QStringLiteral("a\r\n") + QString::fromUcs4(U"\U0001D11E"));
    // Clusters stay whole: a family joined by U+200D, a Devanagari conjunct, a letter with its
    // combining accent.
    const QString family = QString::fromUcs4(U"\U0001F468\u200D\U0001F469\u200D\U0001F467");
    EXPECT_EQ(SplitToCharLines(family + QStringLiteral("x")), family + QStringLiteral("\r\nx"));
    const QString ksha = QString::fromUcs4(U"\u0915\u094D\u0937");
    EXPECT_EQ(SplitToCharLines(ksha), ksha);
    EXPECT_EQ(SplitToCharLines(QString::fromUcs4(U"e\u0301a")), QString::fromUcs4(U"e\u0301\r\na"));
    // Together in one text (Qt's own boundaries then fall inside the emoji).
    EXPECT_EQ(SplitToCharLines(family + ksha), family + QStringLiteral("\r\n") + ksha);
}

} // namespace
