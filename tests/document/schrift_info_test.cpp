#include "document/schrift_info.h"

#include "base/gdip_stuff.h"
#include "base/geometry.h"
#include "base/my_graphics.h"
#include "base/pdf_compactor.h"
#include "base/path_effects.h"
#include "document/font_info.h"
#include "document/text_info.h"
#include "blends/blend_kinds.h"
#include "fills/fill_info.h"
#include "fills/plain_fills.h"
#include "tests/fills/fills_test_support.h"
#include "tests/pdf_test_tools.h"
#include "tests/platform/filer/filer_test_support.h"
#include "tests/print_into_pdf.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QLineF>
#include <QPdfWriter>
#include <QFont>
#include <QGlyphRun>
#include <QRawFont>
#include <QStandardPaths>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <cmath>
#include <functional>

// The text effects need the picture pool and the shared empty fills of the start-up.
static auto* const TextEffectsEnvironment = ::testing::AddGlobalTestEnvironment(new TFillsEnvironment);

namespace {

using testsupport::Written;

void ReadInto(TSchriftInfo& info, const QByteArray& bytes, int minor)
{
    QBuffer in;
    in.setData(bytes);
    in.open(QIODevice::ReadOnly);
    TReader reader(&in, TDocVersion { minor, minor });
    info.ReadFromReader(reader);
    EXPECT_EQ(in.pos(), bytes.size());
}

const QString kFace = QStringLiteral("Liberation Sans");

struct TCanvas {
    QImage Image;
    std::unique_ptr<TMyGraphics> Graphics;
    explicit TCanvas(int w = 420, int h = 200)
        : Image(w, h, QImage::Format_ARGB32_Premultiplied)
    {
        Image.fill(Qt::white);
        Graphics = std::make_unique<TMyGraphics>(&Image, false, true);
    }
    QRgb Pixel(int x, int y) const { return Image.pixel(x, y); }
};

// Builds and draws a text the way a field does, about the centre of the text rectangle.
struct TTextScene {
    TTextInfo Layout;
    TFontInfo Font { kFace, 0xFF102060, 24 };
    TGPRectF TextRect { 20, 20, 380, 160 };
    TGPGraphicsPath Path;
    TGPRectF FillRect;
    std::unique_ptr<TGPTextCharPaths> Chars;
    REAL FieldAngle = 0;
    TGPRectF ClipRect { 0, 0, 420, 200 };

    void Build(TSchriftInfo& effects, TMyGraphics& graphics, const QString& text, REAL fieldAngle = 0)
    {
        TGPPointF centre;
        GPRectFCentre(TextRect, centre);
        Path.Reset();
        if (Layout.Orientation == toFillShape) {
            TGPGraphicsPath shape;
            shape.AddEllipse(TextRect);
            Chars = effects.BuildEnvelopeTextPath(
                graphics, text, FillRect, Path, fieldAngle, Layout, Font, shape, TextRect);
        } else {
            Chars = effects.BuildTextPath(
                graphics, text, FillRect, centre, centre, Path, fieldAngle, Layout, Font, TextRect);
        }
    }
    void Draw(TSchriftInfo& effects, TMyGraphics& graphics, REAL fieldAngle = 0)
    {
        TGPPointF centre;
        GPRectFCentre(TextRect, centre);
        effects.Draw(
            graphics, Chars.get(), centre, 0, fieldAngle, Layout, Font, TextRect, ClipRect, FillRect, Path);
    }
    QImage Render(TSchriftInfo& effects, const QString& text = QStringLiteral("Hallo Welt"))
    {
        TCanvas canvas;
        const TGPRectF page = TextRect;
        if (FieldAngle != 0) {
            // Turned fields draw about their centre, which is the origin.
            canvas.Graphics->TranslateTransform(210, 100);
            TextRect = TGPRectF(page.X - 210, page.Y - 100, page.Width, page.Height);
            ClipRect = TGPRectF(-210, -100, 420, 200);
        }
        Build(effects, *canvas.Graphics, text, FieldAngle);
        Draw(effects, *canvas.Graphics, FieldAngle);
        TextRect = page;
        canvas.Graphics.reset();
        return canvas.Image;
    }
};

int MarkerSections(const TGPGraphicsPath& path)
{
    TGPGraphicsPathIterator sections(&path);
    int count = 0;
    while (sections.NextMarker(static_cast<TGPGraphicsPath*>(nullptr)) > 0)
        ++count;
    return count;
}

bool IsWhite(QRgb c)
{
    return qRed(c) > 245 && qGreen(c) > 245 && qBlue(c) > 245;
}

} // namespace

TEST(SchriftInfo, OldFormsByEffectCode)
{
    struct TCase {
        int Code;
        bool Outlined;
        bool FillFlag;
        uint8_t Effect, Fill, Outline;
        REAL Shadow, Relief, Width;
    } cases[] = {
        { 1, false, false, teShadow, tfFontColor, tolNone, 7, 2, 1 },
        { 2, true, false, teRelief, tfNone, tolNone, 2, 7, 1 },
        { 0x103, false, false, teEngraved, tfNone, tolNone, 2, 7, 1 }, // only the low byte counts
        { 4, true, false, teNone, tfNone, tolSingle, 2, 2, 0.1f },
        { 4, true, true, teNone, tfAreaFill, tolSingle, 2, 2, 0.1f },
        { 4, false, true, teNone, tfAreaFill, tolNone, 2, 2, 0.1f }, // invisible text, kept so
        { 4, false, false, teNone, tfNone, tolNone, 2, 2, 0.1f },
        { 0, true, true, teNone, tfFontColor, tolNone, 2, 2, 1 },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Code << " " << c.Outlined << " " << c.FillFlag);
        const auto fill = TFillInfo::CreateWithBlend(3, 0xFF112233, 0xFF445566, true, fvsByOwner);
        const QByteArray bytes = Written([&](TWriter& w) {
            w.WriteInteger(int32_t(c.Code));
            w.WriteInteger(7);
            w.WriteBoolean(c.Outlined);
            w.WriteInteger(int32_t(0x0000FF)); // window red
            w.WriteBoolean(c.FillFlag);
            fill->WriteToWriter(w);
        });
        TSchriftInfo info;
        ReadInto(info, bytes, 22);
        EXPECT_EQ(info.EffectKind, c.Effect);
        EXPECT_EQ(info.FillKind, c.Fill);
        EXPECT_EQ(info.OutlineKind, c.Outline);
        EXPECT_EQ(info.ShadowSize, c.Shadow);
        EXPECT_EQ(info.ReliefSize, c.Relief);
        EXPECT_FLOAT_EQ(info.OutlineWidth, c.Width);
        EXPECT_EQ(info.OutlineColor, 0xFFFF0000u);
        EXPECT_NE(dynamic_cast<TFillBlending*>(info.Fill().BaseFill()), nullptr);
    }
}

TEST(SchriftInfo, CurrentRecordRoundTrip)
{
    TSchriftInfo info;
    info.EffectKind = teExtruded;
    info.FillKind = tfMultiColor;
    info.OutlineKind = tolGlowing;
    info.BackgroundKind = tbPlate;
    info.PlateForm = 5;
    info.PlateCoversAllLines = true;
    info.FillRotation = 3;
    info.EffectDirection = 2;
    info.ShadowColor = 0x12345678;
    info.GlowSize = 3.5f;
    info.SoftEdge = true;
    info.FillColors = { 0x01020304, 0xFFFFFFFF };
    info.OutlineColors = { 0x80FF0000 };
    info.OutlineColorsOscillate = true;
    info.RoundJoins = true;
    info.GlowLineHaloWidth = 6;
    info.CharRotations = { 1, 2, 3 };
    info.CharOffsets = { TGPPointF(1, -1) };
    info.PlateBulgeSize = 0.4f;
    info.Fill().SetBaseFill(TFillBlending::CreateWithColors(5, 0xFF0000FF, 0xFF00FF00).release());
    const QByteArray bytes = Written([&](TWriter& w) { info.WriteToWriter(w); });

    TSchriftInfo back;
    ReadInto(back, bytes, 27);
    EXPECT_EQ(back.EffectKind, teExtruded);
    EXPECT_EQ(back.FillKind, tfMultiColor);
    EXPECT_EQ(back.OutlineKind, tolGlowing);
    EXPECT_EQ(back.BackgroundKind, tbPlate);
    EXPECT_EQ(back.PlateForm, 5);
    EXPECT_TRUE(back.PlateCoversAllLines);
    EXPECT_EQ(back.FillRotation, 3);
    EXPECT_EQ(back.EffectDirection, 2);
    EXPECT_EQ(back.ShadowColor, 0x12345678u);
    EXPECT_EQ(back.GlowSize, 3.5f);
    EXPECT_TRUE(back.SoftEdge);
    EXPECT_EQ(back.FillColors, info.FillColors);
    EXPECT_EQ(back.OutlineColors, info.OutlineColors);
    EXPECT_TRUE(back.OutlineColorsOscillate);
    EXPECT_TRUE(back.RoundJoins);
    EXPECT_EQ(back.GlowLineHaloWidth, 6);
    EXPECT_EQ(back.CharRotations, info.CharRotations);
    EXPECT_EQ(back.CharOffsets, info.CharOffsets);
    EXPECT_FLOAT_EQ(back.PlateBulgeSize, 0.4f);
    EXPECT_EQ(Written([&](TWriter& w) { back.WriteToWriter(w); }), bytes);

    TSchriftInfo copy;
    copy.Assign(info);
    EXPECT_EQ(Written([&](TWriter& w) { copy.WriteToWriter(w); }), bytes);
}

TEST(SchriftInfo, HostileSizesAreReadClampedAndPaintWithinBoundedWork)
{
    // Each stored size against the range its dialog offers: effect sizes and line widths
    // 1 .. 60 (0.1 .. 6 mm), background factors up to 1; NaN and infinity give the default.
    struct TCase {
        double Stored;
        REAL Effect, Factor; // expected effect size (default 4 for extrusion), plate overhang
    } cases[] = {
        { 1e9, 60, 1 },
        { 3e7, 60, 1 },
        { 2147483648.0, 60, 1 },
        { std::nan(""), 4, 0.5f },
        { INFINITY, 4, 0.5f },
        { -INFINITY, 4, 0.5f },
        { -5, 1, 0 },
        { 0.5, 1, 0.5f },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Stored);
        TSchriftInfo hostile;
        for (REAL* v : { &hostile.ShadowSize, &hostile.ReliefSize, &hostile.ExtrudeDepth, &hostile.GlowSize,
                 &hostile.OutlineWidth, &hostile.InnerOutlineWidth, &hostile.GlowLineWidth,
                 &hostile.GlowLineHaloWidth, &hostile.BackGlowSize, &hostile.OversizeSize,
                 &hostile.PlateOverhangX, &hostile.PlateOverhangY, &hostile.PlateGradientWidth,
                 &hostile.PlateRoundSize, &hostile.PlateBulgeSize })
            *v = REAL(c.Stored);
        const QByteArray bytes = Written([&](TWriter& w) { hostile.WriteToWriter(w); });
        TSchriftInfo info;
        ReadInto(info, bytes, 27);
        EXPECT_EQ(info.ExtrudeDepth, c.Effect);
        EXPECT_FLOAT_EQ(info.PlateOverhangX, c.Factor);
        for (REAL v : { info.ShadowSize, info.ReliefSize, info.GlowSize, info.InnerOutlineWidth,
                 info.GlowLineWidth, info.GlowLineHaloWidth })
            EXPECT_TRUE(v >= 1 && v <= 60) << v;
        // The old form's hairline outline of 0.1 is a width the program writes.
        EXPECT_TRUE(info.OutlineWidth >= 0.1f && info.OutlineWidth <= 60) << info.OutlineWidth;
        for (REAL v : { info.BackGlowSize, info.OversizeSize, info.PlateGradientWidth, info.PlateRoundSize,
                 info.PlateBulgeSize })
            EXPECT_TRUE(v >= 0 && v <= 1) << v;
        // Writing keeps the clamped values.
        TSchriftInfo again;
        ReadInto(again, Written([&](TWriter& w) { info.WriteToWriter(w); }), 27);
        EXPECT_EQ(again.ExtrudeDepth, info.ExtrudeDepth);
        EXPECT_EQ(again.GlowLineHaloWidth, info.GlowLineHaloWidth);

        // Every effect, outline and background of the clamped record paints in bounded work.
        info.SoftEdge = true;
        for (uint8_t effect : { teShadow, teRelief, teExtruded, teGlow }) {
            info.EffectKind = effect;
            info.OutlineKind = uint8_t(tolSingle + effect % 3);
            info.BackgroundKind = uint8_t(tbGlow + effect % 3);
            TTextScene scene;
            const uint64_t before = PathEffectSteps();
            const QImage image = scene.Render(info, QStringLiteral("Ab"));
            EXPECT_LE(PathEffectSteps() - before, 2000u) << int(effect);
            int inked = 0;
            for (int y = 0; y < image.height(); y += 2)
                for (int x = 0; x < image.width(); x += 2)
                    inked += IsWhite(image.pixel(x, y)) ? 0 : 1;
            EXPECT_GT(inked, 50) << int(effect); // the text and its effects still show
        }
    }
}

TEST(SchriftInfo, ListEditingAndColourCycles)
{
    TSchriftInfo info;
    InsertListEntry(info.OutlineColors, 0, ARGB(1));
    MoveListEntry(info.OutlineColors, 0, 4);
    EXPECT_EQ(info.OutlineColors.last(), 1u);
    DeleteListEntry(info.OutlineColors, 9);
    SetListCount(info.CharRotations, 4);
    EXPECT_EQ(info.CharRotations, TSingleDynArray({ -5, 5, 0, 0 }));

    // Back and forth over four colours: 0 1 2 3 2 1 0 1 ..
    const int oscillating[10] = { 0, 1, 2, 3, 2, 1, 0, 1, 2, 3 };
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(ColorCycleIndex(i, 4, true), oscillating[i]) << i;
        EXPECT_EQ(ColorCycleIndex(i, 4, false), i % 4) << i;
        EXPECT_EQ(ColorCycleIndex(i, 1, true), 0);
    }
}

TEST(SchriftInfo, MultiColouredTextKeepsOneSectionPerCharacter)
{
    TCanvas canvas;
    TTextScene scene;
    TSchriftInfo effects;
    effects.FillKind = tfMultiColor;
    scene.Build(effects, *canvas.Graphics, QStringLiteral("WAVE"));
    ASSERT_EQ(scene.Chars->GetCount(), 4);
    EXPECT_EQ(MarkerSections(scene.Path), 4);
    // Letters that overlap keep their own sub-paths; an outlined text gets the merged outline
    // (its line would show where they overlap), of other figures, once a drawing needs it.
    const int separate = int(scene.Path.Points().size());
    effects.FillKind = tfFontColor;
    effects.OutlineKind = tolSingle;
    scene.Build(effects, *canvas.Graphics, QStringLiteral("WAVE"));
    EXPECT_NE(int(effects.MergedOutline(scene.Path).Points().size()), separate);
    // Only filled, the letters keep their curves: the winding rule fills overlaps alike.
    effects.OutlineKind = tolNone;
    scene.Build(effects, *canvas.Graphics, QStringLiteral("WAVE"));
    EXPECT_EQ(int(scene.Path.Points().size()), separate);
    EXPECT_EQ(scene.Path.GetFillMode(), FillModeWinding);
}

TEST(SchriftInfo, UpperHalfCircleRunsClockwiseOverTheTop)
{
    TCanvas canvas;
    TTextScene scene;
    scene.Layout.Orientation = toCircular;
    scene.Layout.CircleKind = 1;
    scene.Layout.UseNewAlignment = false;
    scene.Layout.Alignment = 0;
    scene.Font.Size = 8;
    scene.TextRect = TGPRectF(60, 10, 300, 300);
    TSchriftInfo effects;
    scene.Build(effects, *canvas.Graphics, QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
    const int n = scene.Chars->GetCount();
    ASSERT_GE(n, 15);
    const TGPPointF centre(210, 160);
    auto at = [&](int i) {
        TGPPointF c;
        GPRectFCentre(scene.Chars->GetChar(i)->Bounds, c);
        return c;
    };
    // The first character just above the left end of the horizontal diameter, upright turned left.
    EXPECT_LT(at(0).X, centre.X - 100);
    EXPECT_LT(at(0).Y, centre.Y);
    EXPECT_NEAR(scene.Chars->GetChar(0)->Angle, 180 - (181 + 0.5 - 90), 6);
    REAL lastX = -1e9f;
    for (int i = 0; i < n; ++i) {
        EXPECT_LT(at(i).Y, centre.Y + 1) << i; // all over the top
        EXPECT_GT(at(i).X, lastX) << i; // left to right
        lastX = at(i).X;
    }
}

TEST(SchriftInfo, CentredWholeCircleTextSitsInTheMiddleOfItsArc)
{
    // Clockwise from 225 to 45 degrees (upper left over the upper right to the lower right): the
    // middle of the arc is 315 degrees, up and right of the centre.
    TCanvas canvas;
    TTextScene scene;
    scene.Layout.Orientation = toCircular;
    scene.Layout.CircleKind = 0;
    scene.Layout.UseNewAlignment = true;
    scene.Layout.NewHorzAlignment = 1;
    scene.Font.Size = 8;
    scene.TextRect = TGPRectF(60, 10, 300, 300);
    TSchriftInfo effects;
    scene.Build(effects, *canvas.Graphics, QStringLiteral("MMMMM"));
    ASSERT_EQ(scene.Chars->GetCount(), 5);
    TGPPointF middle;
    GPRectFCentre(scene.Chars->GetChar(2)->Bounds, middle);
    const double angle = std::atan2(middle.Y - 160, middle.X - 210) * 180 / M_PI;
    EXPECT_NEAR(angle, -45, 3);
}

TEST(SchriftInfo, ShadowLiesBottomRightAndNeverInsideTheLetters)
{
    TTextScene scene;
    TSchriftInfo effects;
    effects.FillKind = tfNone;
    effects.EffectKind = teShadow;
    effects.ShadowColor = 0xFF000000;
    effects.ShadowSize = 6;
    const QImage image = scene.Render(effects, QStringLiteral("IIII"));
    testsupport::SaveArtifact(image, "text_shadow_probe");
    TGPRectF bounds;
    scene.Path.GetBounds(&bounds);
    int inside = 0, below = 0, aboveLeft = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const bool dark = !IsWhite(image.pixel(x, y));
            if (!dark)
                continue;
            // Probe the letters well inside their edges (anti-aliasing aside).
            bool deepInside = true;
            for (int d : { -1, 1 })
                deepInside = deepInside && scene.Path.IsVisible(REAL(x + 0.5 + d), REAL(y + 0.5))
                    && scene.Path.IsVisible(REAL(x + 0.5), REAL(y + 0.5 + d));
            if (deepInside)
                ++inside;
            if (y > bounds.GetBottom() + 1)
                ++below;
            if (y < bounds.Y - 1 || x < bounds.X - 1)
                ++aboveLeft;
        }
    EXPECT_EQ(inside, 0);
    EXPECT_GT(below, 4 * 20);
    EXPECT_EQ(aboveLeft, 0);
}

TEST(SchriftInfo, FieldFillKindLeavesLettersUnfilledAndPlateOutsideThem)
{
    TTextScene scene;
    TSchriftInfo effects;
    effects.FillKind = tfFieldFill;
    effects.BackgroundKind = tbPlate;
    effects.PlateGradientWidth = 0;
    effects.PlateColor = 0xFF00A000;
    const QImage image = scene.Render(effects, QStringLiteral("IIII"));
    TGPRectF bounds;
    scene.Path.GetBounds(&bounds);
    int plate = 0, inLetters = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            const bool green = qGreen(c) > 120 && qRed(c) < 60;
            const bool deep = scene.Path.IsVisible(x + 0.5f, y + 0.5f)
                && scene.Path.IsVisible(x - 0.5f, y + 0.5f) && scene.Path.IsVisible(x + 1.5f, y + 0.5f);
            plate += green;
            inLetters += deep && !IsWhite(c);
        }
    EXPECT_GT(plate, 1000);
    EXPECT_EQ(inLetters, 0);
}

TEST(SchriftInfo, PicturesOfEveryKind)
{
    struct TPicture {
        QString Name;
        std::function<void(TTextScene&, TSchriftInfo&)> Set;
    };
    std::vector<TPicture> pictures;
    for (int o = 0; o <= 8; ++o)
        pictures.push_back({ QStringLiteral("text_orientation_%1").arg(o), [o](TTextScene& s, TSchriftInfo&) {
                                s.Layout.Orientation = uint8_t(o);
                                s.Layout.PathKind = 6;
                                s.Layout.Angle = 20;
                                s.Layout.CircleKind = 0;
                                if (o == 4)
                                    s.Font.Size = 7;
                                if (o == 7)
                                    s.Font.Size = 9;
                                if (o == 5)
                                    s.Font.Size = 12;
                            } });
    for (int k = 1; k <= 5; ++k)
        pictures.push_back({ QStringLiteral("text_effect_%1").arg(k), [k](TTextScene&, TSchriftInfo& e) {
                                e.EffectKind = uint8_t(k);
                                e.ShadowSize = e.ReliefSize = 4;
                                e.ExtrudeDepth = 8;
                                e.SoftEdge = k == 1;
                            } });
    for (int k = 0; k <= 5; ++k)
        pictures.push_back({ QStringLiteral("text_fill_%1").arg(k), [k](TTextScene& s, TSchriftInfo& e) {
                                e.FillKind = uint8_t(k);
                                e.FillRotation = k == 4 ? 3 : 2;
                                e.RotateEachChar = k == 4;
                                e.Fill().SetBaseFill(
                                    TFillBlending::CreateWithColors(2, 0xFFFF0000, 0xFF0000FF).release());
                                e.OutlineKind = k <= 2 ? tolSingle : tolNone;
                                e.OutlineColor = 0xFF000000;
                                s.Layout.NewHorzAlignment = 1;
                            } });
    for (int k = 1; k <= 4; ++k)
        pictures.push_back({ QStringLiteral("text_outline_%1").arg(k), [k](TTextScene&, TSchriftInfo& e) {
                                e.OutlineKind = uint8_t(k);
                                e.OutlineWidth = 3;
                                e.OutlineColor = 0xFFE0A000;
                                e.OutlineColorsOscillate = true;
                            } });
    pictures.push_back({ QStringLiteral("text_old_alignment_wrapped"), [](TTextScene& s, TSchriftInfo&) {
                            s.Layout.UseNewAlignment = false;
                            s.Layout.Alignment = 2;
                            s.Layout.WordWrap = true;
                        } });
    pictures.push_back(
        { QStringLiteral("text_field_turned_fill_with_text"), [](TTextScene& s, TSchriftInfo& e) {
             s.FieldAngle = 25;
             s.Layout.Orientation = toRotated;
             s.Layout.Angle = 15;
             e.FillKind = tfAreaFill;
             e.FillRotation = 2;
             e.Fill().SetBaseFill(TFillBlending::CreateWithColors(2, 0xFFFF0000, 0xFF0000FF).release());
         } });
    for (int k = 1; k <= 3; ++k)
        pictures.push_back(
            { QStringLiteral("text_background_%1").arg(k), [k](TTextScene& s, TSchriftInfo& e) {
                 e.BackgroundKind = uint8_t(k);
                 e.PlateForm = 5;
                 s.Layout.WordWrap = true;
             } });

    for (const TPicture& picture : pictures) {
        SCOPED_TRACE(picture.Name.toStdString());
        TTextScene scene;
        TSchriftInfo effects([](TMyGraphics& g, const TGPRectF& r, REAL) {
            SharedBrush().SetColor(0xFFB0D0FF);
            g.FillRectangle(&SharedBrush(), r);
        });
        picture.Set(scene, effects);
        const QString text = scene.Layout.Orientation == toFillShape
            ? QStringLiteral("Herzliche Glückwünsche zum Geburtstag und alles Gute für das neue Jahr!")
            : QStringLiteral("Alles Gute!");
        const QImage image = scene.Render(effects, text);
        testsupport::SaveArtifact(image, picture.Name);
        int ink = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ink += !IsWhite(image.pixel(x, y));
        EXPECT_GT(ink, 300);
    }
}

// Outlined letters that surely lie apart keep their curves and are merged only when a drawing
// needs it; the picture is the one the merged outline always gave, and the merge never waits
// for letters the merge would find overlapping.
TEST(SchriftInfo, MergeOfLettersApartWaitsWithoutChangingThePicture)
{
    struct Case {
        const char* Name;
        const char* Face;
        REAL Size;
        bool Italic;
        REAL Overlap; // every other letter moved left by this much, onto its neighbour
        uint8_t OutlineKind;
        const char* Text;
        int Waits; // 1 must wait, 0 must not, -1 either (only where the merge finds them apart)
    };
    const Case cases[] = {
        { "sans_apart", "DejaVu Sans", 24, false, 0, tolSingle, "Hallo Welt", 1 },
        { "serif_small", "Liberation Serif", 9, false, 0, tolSingle, "Grüße, Anna!", 1 },
        { "sans_large_two_lines", "Liberation Sans", 40, false, 0, tolSingle, "Wasser\r\nTafel", -1 },
        { "italic_kerned", "DejaVu Serif", 28, true, 0, tolSingle, "fliegt Affe", -1 },
        { "script_joined", "Z003", 30, false, 0, tolSingle, "Hallo Welt", -1 },
        { "pushed_together", "DejaVu Sans", 24, false, 14, tolSingle, "Hallo Welt", 0 },
        { "double_outline", "DejaVu Sans", 24, false, 0, tolDouble, "Hallo Welt", 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TTextScene scene;
        scene.Font = TFontInfo(QString::fromLatin1(c.Face), 0xFF1D3557, c.Size);
        scene.Font.SetItalic(c.Italic);
        TSchriftInfo effects;
        effects.OutlineKind = c.OutlineKind;
        effects.OutlineColor = 0xFFFFD60A;
        effects.OutlineWidth = 2;
        effects.EffectKind = teShadow;
        effects.ShadowSize = 4;
        effects.ShadowColor = 0x80000000;
        if (c.Overlap != 0) {
            effects.OffsetEachChar = true;
            effects.CharOffsets = { TGPPointF(0, 0), TGPPointF(-c.Overlap, 0) };
        }
        const QString text = QString::fromUtf8(c.Text);
        TCanvas waiting;
        scene.Build(effects, *waiting.Graphics, text);
        const bool waits = &effects.MergedOutline(scene.Path) != &scene.Path;
        TGPGraphicsPath merged(scene.Path);
        bool apart = false;
        merged.Outline(nullptr, 0.1f, apart);
        if (c.Waits >= 0) {
            EXPECT_EQ(waits, c.Waits == 1);
        }
        EXPECT_TRUE(!waits || apart);
        if (!waits)
            continue;
        scene.Draw(effects, *waiting.Graphics);
        waiting.Graphics.reset();
        // The same letters drawn from their merged outline, as before the merge could wait.
        TCanvas reference;
        scene.Path = merged;
        scene.Draw(effects, *reference.Graphics);
        reference.Graphics.reset();
        testsupport::SaveArtifact(waiting.Image, QStringLiteral("merge_waits_%1").arg(c.Name));
        EXPECT_TRUE(waiting.Image == reference.Image);
    }
}

TEST(SchriftInfo, OldestFormTakesTheBlendAsLetterFill)
{
    const QByteArray bytes = Written([](TWriter& w) {
        w.WriteInteger(4);
        w.WriteInteger(0);
        w.WriteBoolean(true);
        w.WriteInteger(int32_t(0x00FF00));
        w.WriteInteger(int32_t(0x0000FF)); // blend from red
        w.WriteInteger(int32_t(0xFF0000)); // to blue
        w.WriteInteger(2); // top to bottom
    });
    TSchriftInfo info;
    ReadInto(info, bytes, 2);
    EXPECT_EQ(info.OutlineKind, tolSingle);
    EXPECT_EQ(info.FillKind, tfAreaFill);
    EXPECT_EQ(info.OutlineColor, 0xFF00FF00u);
    EXPECT_NE(dynamic_cast<TFillBlending*>(info.Fill().BaseFill()), nullptr);
}

namespace {

// A text scene in tenths of a millimetre on an A6 page, painted at 300 dpi and printed into a
// PDF at 300 dpi; the PDF's page rendered back.
struct TPrintedText {
    QImage Painted, Printed;
    QString PdfText, Fonts;
    qint64 PdfSize = 0;
    QByteArray PdfStreams;
};

TPrintedText PaintAndPrint(TSchriftInfo& effects, TTextScene& scene, const QString& text)
{
    TPrintedText result;
    auto draw = [&](TMyGraphics& graphics) {
        graphics.TranslateTransform(525, 300); // the field's centre, about which it turns
        scene.Build(effects, graphics, text, scene.FieldAngle);
        scene.Draw(effects, graphics, scene.FieldAngle);
    };
    result.Painted = QImage(1240, 1748, QImage::Format_RGB32); // A6 at 300 dpi
    result.Painted.fill(Qt::white);
    {
        TMyGraphics graphics(&result.Painted, false, true);
        const REAL scale = REAL(300 / 254.0);
        graphics.ScaleTransform(scale, scale);
        draw(graphics);
    }
    testsupport::TempDir dir;
    const QString pdf = dir.file(QStringLiteral("text.pdf"));
    testsupport::PrintIntoA6Pdf(pdf, draw);
    result.PdfSize = QFileInfo(pdf).size();
    result.PdfStreams = testsupport::PdfStreams(pdf);
    result.Printed = testsupport::RenderPdfPage(pdf, dir.file(QStringLiteral("seite")));
    result.PdfText = testsupport::RunPdfTool(QStringLiteral("pdftotext"), { QStringLiteral("-raw"), pdf, QStringLiteral("-") });
    result.Fonts = testsupport::RunPdfTool(QStringLiteral("pdffonts"), { pdf });
    return result;
}

// Pixels of the printed page that differ by more than 64 in a channel from every pixel within
// one pixel of them in the painting: what is wrong beyond the edges the two rasterisers
// smooth differently.
int DifferingBeyondEdges(const QImage& painted, const QImage& printed)
{
    int differing = 0;
    const int w = std::min(painted.width(), printed.width()), h = std::min(painted.height(), printed.height());
    for (int y = 1; y + 1 < h; ++y)
        for (int x = 1; x + 1 < w; ++x) {
            const QRgb b = printed.pixel(x, y);
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx) {
                    const QRgb a = painted.pixel(x + dx, y + dy);
                    near = std::max({ std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                               std::abs(qBlue(a) - qBlue(b)) })
                        <= 64;
                }
            differing += !near;
        }
    return differing;
}

} // namespace

// Letters of the font colour or of a linear blend go into a PDF as text painted with that colour
// or blend, their shadow copies as figures; the page looks as the painting does, and the text is
// found once.
TEST(SchriftInfo, EffectTextInAPdfMatchesItsPaintingAndIsText)
{
    struct Case {
        const char* Name;
        bool Blend;
        ARGB Color; // the font colour
        REAL FieldAngle;
        uint8_t FillRotation;
        bool Outline;
        REAL Overlap = 0; // every other letter moved left by this much, onto its neighbour
    };
    const Case cases[] = {
        { "blend_outline_shadow", true, 0xFFC9184A, 0, 0, true },
        { "blend_turned_with_text", true, 0xFFC9184A, 12, 2, true },
        { "blend_turned_upright", true, 0xFFC9184A, -20, 1, false },
        { "colour_outline_shadow", false, 0xFF1D3557, 0, 0, true },
        // Half-transparent letters: their shadow must stay outside them.
        { "translucent_shadow", false, 0x801D3557, 0, 0, false },
        // The outline runs round the overlapping letters together, never across them.
        { "overlapping_letters_outlined", true, 0xFFC9184A, 8, 0, true, 30 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TTextScene scene;
        scene.TextRect = TGPRectF(-450, -150, 900, 300);
        scene.ClipRect = TGPRectF(-525, -300, 1050, 1480);
        scene.FieldAngle = c.FieldAngle;
        scene.Font = TFontInfo(QStringLiteral("DejaVu Serif"), c.Color, 28);
        TSchriftInfo effects;
        effects.EffectKind = teShadow;
        effects.SoftEdge = true;
        effects.ShadowSize = 7;
        effects.ShadowColor = 0xFF000000;
        if (c.Blend) {
            effects.FillKind = tfAreaFill;
            effects.FillRotation = c.FillRotation;
            effects.Fill().Assign(*TFillInfo::CreateWithBlend(bfHorz, 0xFFC9184A, 0xFF2A9D8F, true, fvsByOwner));
        }
        if (c.Outline) {
            effects.OutlineKind = tolSingle;
            effects.OutlineColor = 0xFFFFD60A;
            effects.OutlineWidth = 4;
        }
        if (c.Overlap != 0) {
            effects.OffsetEachChar = true;
            effects.CharOffsets = { TGPPointF(0, 0), TGPPointF(-c.Overlap, 0) };
        }
        const TPrintedText result = PaintAndPrint(effects, scene, QStringLiteral("Grüße, Anna!"));
        ASSERT_FALSE(result.Printed.isNull()) << "no PDF rasteriser";
        testsupport::SaveArtifact(result.Painted, QStringLiteral("effect_text_painted_%1").arg(c.Name));
        testsupport::SaveArtifact(result.Printed, QStringLiteral("effect_text_printed_%1").arg(c.Name));
        const testsupport::TPageDifference difference = testsupport::ComparePages(result.Painted, result.Printed);
        EXPECT_GT(difference.Inked, 20'000);
        EXPECT_LT(DifferingBeyondEdges(result.Painted, result.Printed), difference.Inked / 1000);
        // The shadow's copies are no text: the text is found once.
        EXPECT_EQ(QString(result.PdfText).remove(QRegularExpression(QStringLiteral("\\s"))).count(QStringLiteral("Grüße,Anna!")), 1)
            << result.PdfText.toStdString();
        EXPECT_TRUE(result.Fonts.contains(QStringLiteral("DejaVuSerif"))) << result.Fonts.toStdString();
        // The outline of letters apart runs along their curves, on whole numbers of a fine
        // grid; that of overlapping letters is the merged one, flattened. (The shadow's steps are
        // the letters' figures, filled.)
        const QString streams = QString::fromLatin1(result.PdfStreams);
        const qsizetype gridCurves = streams.count(QRegularExpression(QStringLiteral("(?m)^(-?[0-9]+ ){6}c$")));
        EXPECT_EQ(gridCurves > 0, c.Outline && c.Overlap == 0) << gridCurves;
        // The letters of a straight line share one baseline: only each run's first glyph is
        // placed off it.
        if (c.FieldAngle == 0) {
            const qsizetype stepped = streams.count(QRegularExpression(QStringLiteral("(?m)^-?[0-9.]+ -?[0-9.]*[1-9][0-9.]* Td <")));
            EXPECT_EQ(stepped, streams.count(QRegularExpression(QStringLiteral("(?m)^BT$"))));
        }
    }
}

namespace {

// Strings of the scripts people write on cards; the faces that draw them are Debian packages
// the install script brings (DejaVu, Droid Sans Fallback, Symbola).
struct TScriptString {
    const char* Name;
    QString Text;
};

const std::vector<TScriptString>& ScriptStrings()
{
    static const std::vector<TScriptString> strings {
        { "german", QStringLiteral("Grüße aus Köln, Maß") },
        { "greek", QStringLiteral("Χρόνια πολλά") },
        { "cyrillic", QStringLiteral("С днём рождения") },
        { "turkish", QStringLiteral("İyi ki doğdun Şükrü") },
        { "chinese", QStringLiteral("你好世界，生日快乐") },
        { "japanese", QStringLiteral("こんにちは") },
        { "emoji", QStringLiteral("🎉🎂🎁🎈") },
        { "arabic", QStringLiteral("مرحبا بالعالم") },
        { "hebrew", QStringLiteral("שלום עולם") },
        { "arabic_german", QStringLiteral("Alles Gute مرحبا Anna") },
        { "devanagari", QStringLiteral("नमस्ते दुनिया") },
        { "combining_marks", QStringLiteral("Cafe\u0301 n\u0303o") },
    };
    return strings;
}

// The sizes of the glyphs (in their faces) Qt's own text gives the string in the family, cluster by cluster in
// the order of the characters, each glyph with an outline once; the glyph numbers in `missing`
// count the glyphs that are the face's missing-glyph box.
std::vector<QSizeF> QtGlyphSizes(const QString& text, const QString& family, int& missing)
{
    QFont font(family);
    font.setPixelSize(1000);
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    std::vector<QSizeF> sizes;
    missing = 0;
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype from = 0; from < text.size();) {
        qsizetype to = clusters.toNextBoundary();
        if (to < 0)
            to = text.size();
        for (const QGlyphRun& run : layout.glyphRuns(int(from), int(to - from)))
            for (const quint32 glyph : run.glyphIndexes()) {
                missing += glyph == 0;
                // The glyph of the face itself: Qt's layout may stretch a fallback face's glyphs.
                QFont face(run.rawFont().familyName());
                face.setPixelSize(1000);
                const QRectF box = QRawFont::fromFont(face).pathForGlyph(glyph).boundingRect();
                if (!box.isEmpty())
                    sizes.push_back(box.size());
            }
        from = to;
    }
    return sizes;
}

// Sizes in parts of the tallest one, so that glyphs of two sizes of the same text compare.
std::vector<QSizeF> Normalised(std::vector<QSizeF> sizes)
{
    qreal tallest = 0;
    for (const QSizeF& s : sizes)
        tallest = std::max(tallest, s.height());
    for (QSizeF& s : sizes)
        s /= tallest > 0 ? tallest : 1;
    return sizes;
}

std::string Describe(const std::vector<QSizeF>& sizes)
{
    std::string text;
    for (const QSizeF& s : sizes)
        text += QStringLiteral("%1x%2 ").arg(s.width(), 0, 'f', 3).arg(s.height(), 0, 'f', 3).toStdString();
    return text;
}

QString PrintedPdf(const testsupport::TempDir& dir, TSchriftInfo& effects, TTextScene& scene, const QString& text)
{
    const QString pdf = dir.file(QStringLiteral("text.pdf"));
    testsupport::PrintIntoA6Pdf(pdf, [&](TMyGraphics& graphics) {
        graphics.TranslateTransform(525, 300);
        scene.Build(effects, graphics, text, scene.FieldAngle);
        scene.Draw(effects, graphics, scene.FieldAngle);
    });
    EXPECT_TRUE(CompactPdfFile(pdf)); // as the printing backend finishes every PDF
    return pdf;
}

TTextScene ScriptScene(const QString& face)
{
    TTextScene scene;
    scene.TextRect = TGPRectF(-450, -150, 900, 300);
    scene.ClipRect = TGPRectF(-525, -300, 1050, 1480);
    scene.Font = TFontInfo(face, 0xFF1D3557, 20);
    return scene;
}

} // namespace

// Each script in a field of a face that lacks many of its characters: every character is drawn
// with the glyphs Qt's own text takes for it (from a fallback face where the field's face lacks
// it), none is a missing-glyph box, a character outside the BMP is one glyph, the page view
// shows it, and a PDF holds it as text found once by every extractor.
TEST(SchriftInfo, EveryScriptDrawsWithTheGlyphsOfQtsOwnTextAndIsFoundOnceInAPdf)
{
    const QString face = QStringLiteral("DejaVu Sans");
    for (const TScriptString& s : ScriptStrings()) {
        SCOPED_TRACE(s.Name);
        int missing = 0;
        const std::vector<QSizeF> expected = Normalised(QtGlyphSizes(s.Text, face, missing));
        ASSERT_EQ(missing, 0) << "a face for the script is not installed (scripts/install-deps.sh)";

        TTextScene scene = ScriptScene(face);
        TSchriftInfo effects;
        TCanvas canvas(1050, 600);
        canvas.Graphics->TranslateTransform(525, 300);
        scene.Build(effects, *canvas.Graphics, s.Text);
        ASSERT_TRUE(scene.Chars);
        std::vector<QSizeF> drawn;
        for (int i = 0; i < scene.Chars->GetCount(); ++i)
            drawn.push_back(scene.Chars->GetChar(i)->Path.ToQPainterPath().boundingRect().size());
        drawn = Normalised(drawn);
        ASSERT_EQ(drawn.size(), expected.size()) << Describe(drawn) << "/ " << Describe(expected);
        for (size_t i = 0; i < drawn.size(); ++i) {
            EXPECT_NEAR(drawn[i].width(), expected[i].width(), 0.03) << i << ": " << Describe(drawn);
            EXPECT_NEAR(drawn[i].height(), expected[i].height(), 0.03) << i << ": " << Describe(drawn);
        }
        scene.Draw(effects, *canvas.Graphics);
        canvas.Graphics.reset();
        testsupport::SaveArtifact(canvas.Image, QStringLiteral("script_%1").arg(QString::fromLatin1(s.Name)));
        int inked = 0;
        for (int y = 0; y < canvas.Image.height(); ++y)
            for (int x = 0; x < canvas.Image.width(); ++x)
                inked += qGray(canvas.Image.pixel(x, y)) < 128;
        EXPECT_GT(inked, 200);

        testsupport::TempDir dir;
        TTextScene printed = ScriptScene(face);
        const QString pdf = PrintedPdf(dir, effects, printed, s.Text);
        const QString want = QString(s.Text).remove(QRegularExpression(QStringLiteral("\\s")));
        for (const auto& [tool, text] : testsupport::ExtractedTexts(pdf))
            EXPECT_TRUE(testsupport::FoundOnce(tool, text, want)) << tool.toStdString() << ": " << text.toStdString();
    }
}

// Text of every kind of drawing goes into a PDF once: fill-the-line text, hard and soft shadows,
// relief, outlines and overlapping letters (curves with invisible text) are found exactly once
// by every extractor, and the copies of an effect yield no characters.
TEST(SchriftInfo, EveryTextEffectIsFoundOnceByEveryExtractor)
{
    struct Case {
        const char* Name;
        std::function<void(TSchriftInfo&, TTextScene&)> Set;
        QString Text = QStringLiteral("Grüße, Anna! 你好");
    };
    const Case cases[] = {
        { "plain", [](TSchriftInfo&, TTextScene&) {} },
        { "hard_shadow",
            [](TSchriftInfo& e, TTextScene&) {
                e.EffectKind = teShadow;
                e.ShadowSize = 7;
                e.ShadowColor = 0xFF000000;
            } },
        { "soft_shadow",
            [](TSchriftInfo& e, TTextScene&) {
                e.EffectKind = teShadow;
                e.SoftEdge = true;
                e.ShadowSize = 7;
                e.ShadowColor = 0xFF000000;
            } },
        { "relief",
            [](TSchriftInfo& e, TTextScene&) {
                e.EffectKind = teRelief;
                e.ReliefSize = 4;
            } },
        { "outline",
            [](TSchriftInfo& e, TTextScene&) {
                e.OutlineKind = tolSingle;
                e.OutlineColor = 0xFFFFD60A;
                e.OutlineWidth = 4;
            } },
        { "overlapping_outlined",
            [](TSchriftInfo& e, TTextScene&) {
                e.OutlineKind = tolSingle;
                e.OutlineWidth = 4;
                e.OffsetEachChar = true;
                e.CharOffsets = { TGPPointF(0, 0), TGPPointF(-30, 0) };
            } },
        { "pattern_fill_with_shadow",
            [](TSchriftInfo& e, TTextScene&) {
                e.FillKind = tfAreaFill;
                e.FillRotation = 3;
                e.Fill().Assign(*TFillInfo::CreateWithBlend(bfHorz, 0xFFC9184A, 0xFF2A9D8F, true, fvsByOwner));
                e.EffectKind = teShadow;
                e.ShadowSize = 5;
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TTextScene scene = ScriptScene(QStringLiteral("DejaVu Serif"));
        TSchriftInfo effects;
        c.Set(effects, scene);
        testsupport::TempDir dir;
        const QString pdf = PrintedPdf(dir, effects, scene, c.Text);
        const QString want = QString(c.Text).remove(QRegularExpression(QStringLiteral("\\s")));
        for (const auto& [tool, text] : testsupport::ExtractedTexts(pdf)) {
            EXPECT_EQ(text.count(want), 1) << tool.toStdString() << ": " << text.toStdString();
            EXPECT_FALSE(text.contains(QChar(0xFFFD))) << tool.toStdString() << ": " << text.toStdString();
        }
    }
}

// A soft shadow's steps are the letters' figures at small offsets. In a compacted PDF every step
// after the first is a move of the first one's bytes, so the shadow costs about what one step
// costs; the page looks as Qt's file did, and the text is found once.
TEST(SchriftInfo, SoftShadowInAPdfCostsAboutOneStep)
{
    const QString text = QStringLiteral("Herzlichen Glückwunsch");
    testsupport::TempDir dir;
    auto print = [&](TTextEffectKind kind, bool soft, const QString& name) {
        TTextScene scene = ScriptScene(QStringLiteral("DejaVu Serif"));
        TSchriftInfo effects;
        effects.EffectKind = kind;
        effects.SoftEdge = soft;
        effects.ShadowSize = 7;
        effects.ShadowColor = 0xFF000000;
        const QString pdf = dir.file(name + QStringLiteral(".pdf"));
        testsupport::PrintIntoA6Pdf(pdf, [&](TMyGraphics& graphics) {
            graphics.TranslateTransform(525, 300);
            scene.Build(effects, graphics, text);
            scene.Draw(effects, graphics);
        });
        return pdf;
    };
    const QString qtSoft = print(teShadow, true, QStringLiteral("qt"));
    const QString soft = dir.file(QStringLiteral("weich.pdf"));
    ASSERT_TRUE(QFile::copy(qtSoft, soft));
    const QString hard = print(teShadow, false, QStringLiteral("hart"));
    const QString plain = print(teNone, false, QStringLiteral("ohne"));
    for (const QString& pdf : { soft, hard, plain })
        ASSERT_TRUE(CompactPdfFile(pdf));

    // Seven steps against one: a copy costs far less than the first.
    const qint64 oneStep = QFileInfo(hard).size() - QFileInfo(plain).size();
    const qint64 sevenSteps = QFileInfo(soft).size() - QFileInfo(plain).size();
    EXPECT_GT(oneStep, 1000);
    EXPECT_LT(sevenSteps, 2 * oneStep) << "one step " << oneStep;

    const QImage before = testsupport::RenderPdfPage(qtSoft, dir.file(QStringLiteral("vorher")), 150);
    const QImage after = testsupport::RenderPdfPage(soft, dir.file(QStringLiteral("nachher")), 150);
    ASSERT_FALSE(before.isNull()) << "no PDF rasteriser";
    testsupport::SaveArtifact(after, QStringLiteral("soft_shadow_compacted"));
    EXPECT_GT(testsupport::ComparePages(before, after).Inked, 5'000);
    EXPECT_EQ(testsupport::PixelsOffByMoreThanAPixel(after, before, 8), 0);
    const QString want = QString(text).remove(u' ');
    for (const auto& [tool, found] : testsupport::ExtractedTexts(soft))
        EXPECT_TRUE(testsupport::FoundOnce(tool, found, want)) << tool.toStdString() << ": " << found.toStdString();
}

// Text laid out to fill its area repeats the text; the PDF holds each repetition that is drawn
// as text, once, in the order of the lines.
TEST(SchriftInfo, FillTheLineTextIsFoundAsDrawnByEveryExtractor)
{
    TTextScene scene = ScriptScene(QStringLiteral("DejaVu Sans"));
    scene.TextRect = TGPRectF(-450, -150, 900, 120);
    scene.Layout.TextFill = true;
    scene.Layout.LineBreakText = QStringLiteral(" * ");
    TSchriftInfo effects;
    effects.OutlineKind = tolSingle; // outlines with invisible text
    effects.OutlineWidth = 3;
    testsupport::TempDir dir;
    const QString pdf = PrintedPdf(dir, effects, scene, QStringLiteral("Alles Gute"));
    for (const auto& [tool, text] : testsupport::ExtractedTexts(pdf)) {
        EXPECT_GE(text.count(QStringLiteral("AllesGute*AllesGute")), 1) << tool.toStdString() << ": " << text.toStdString();
        EXPECT_FALSE(text.contains(QChar(0xFFFD))) << tool.toStdString();
    }
}

namespace {

// The size of each cluster of the string as Qt's own text sets it in the family: the glyphs of
// the cluster (in their faces) where they stand, united; clusters without ink left out.
std::vector<QSizeF> QtClusterSizes(const QString& text, const QString& family, int& missing)
{
    QFont font(family);
    font.setPixelSize(1000);
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    std::vector<QSizeF> sizes;
    missing = 0;
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype from = 0; from < text.size();) {
        qsizetype to = clusters.toNextBoundary();
        if (to < 0)
            to = text.size();
        QRectF ink;
        for (const QGlyphRun& run : layout.glyphRuns(int(from), int(to - from))) {
            QFont face(run.rawFont().familyName());
            face.setPixelSize(1000);
            const QRawFont raw = QRawFont::fromFont(face);
            for (qsizetype g = 0; g < run.glyphIndexes().size(); ++g) {
                missing += run.glyphIndexes()[g] == 0;
                const QRectF box = raw.pathForGlyph(run.glyphIndexes()[g]).boundingRect();
                if (!box.isEmpty())
                    ink |= box.translated(run.positions()[g]);
            }
        }
        if (!ink.isEmpty())
            sizes.push_back(ink.size());
        from = to;
    }
    return sizes;
}

// Whether every expected size has a drawn one of its own within the tolerance (in any order:
// clusters stand in the order of the line or of the arc).
bool SameSizes(std::vector<QSizeF> drawn, const std::vector<QSizeF>& expected, qreal tolerance)
{
    if (drawn.size() != expected.size())
        return false;
    for (const QSizeF& want : expected) {
        const auto match = std::find_if(drawn.begin(), drawn.end(), [&](const QSizeF& got) {
            return std::abs(got.width() - want.width()) <= tolerance && std::abs(got.height() - want.height()) <= tolerance;
        });
        if (match == drawn.end())
            return false;
        drawn.erase(match);
    }
    return true;
}

} // namespace

// Circular, curved and old-alignment text take the same road as block text: each cluster is set
// with the glyphs Qt's own text gives it (fallback faces, joined forms, marks on their letters),
// kept whole on the arc or the curve, the page shows it, and a PDF holds it as text found once.
TEST(SchriftInfo, EveryScriptOnEveryTextRoadDrawsWholeClustersOfQtsOwnText)
{
    struct TRoad {
        const char* Name;
        std::function<void(TTextInfo&)> Set;
    };
    const TRoad roads[] = {
        { "old_alignment", [](TTextInfo& l) { l.UseNewAlignment = false; } },
        { "circle",
            [](TTextInfo& l) {
                l.Orientation = toCircular;
                l.CircleKind = 1; // over the top, left to right
            } },
        { "curve", [](TTextInfo& l) { l.Orientation = toCurved; } },
    };
    const TScriptString strings[] = {
        { "chinese", QStringLiteral("你好世界，生日快乐") },
        { "arabic", QStringLiteral("مرحبا بالعالم") },
        { "emoji", QStringLiteral("🎉🎂🎁🎈") },
        { "combining_marks", QStringLiteral("Cafe\u0301 n\u0303o") },
    };
    const QString face = QStringLiteral("DejaVu Sans");
    for (const TRoad& road : roads)
        for (const TScriptString& s : strings) {
            SCOPED_TRACE(std::string(road.Name) + " " + s.Name);
            int missing = 0;
            const std::vector<QSizeF> expected = Normalised(QtClusterSizes(s.Text, face, missing));
            ASSERT_EQ(missing, 0) << "a face for the script is not installed (scripts/install-deps.sh)";
            TTextScene scene = ScriptScene(face);
            scene.TextRect = TGPRectF(-400, -280, 800, 560); // on the page, as PrintedPdf places it
            road.Set(scene.Layout);
            TSchriftInfo effects;
            TCanvas canvas(1050, 600);
            canvas.Graphics->TranslateTransform(525, 300);
            scene.Build(effects, *canvas.Graphics, s.Text);
            ASSERT_TRUE(scene.Chars);
            // Each cluster as it stands before it was turned onto the arc or the curve.
            std::vector<QSizeF> drawn;
            for (int i = 0; i < scene.Chars->GetCount(); ++i) {
                const TGPTextCharInfo& c = *scene.Chars->GetChar(i);
                const QTransform upright = QTransform::fromTranslate(c.Centre.X, c.Centre.Y)
                                               .rotate(c.Angle)
                                               .translate(-c.Centre.X, -c.Centre.Y);
                drawn.push_back(upright.map(c.Path.ToQPainterPath()).boundingRect().size());
            }
            // Each cluster stands in a place of its own (a right-to-left run is laid along the curve
            // in the order it stands, not stacked by its backward steps).
            qreal tallest = 0;
            for (const QSizeF& size : drawn)
                tallest = std::max(tallest, size.height());
            for (int i = 0; i < scene.Chars->GetCount(); ++i)
                for (int j = i + 1; j < scene.Chars->GetCount(); ++j) {
                    const QPointF a = scene.Chars->GetChar(i)->Path.ToQPainterPath().boundingRect().center();
                    const QPointF b = scene.Chars->GetChar(j)->Path.ToQPainterPath().boundingRect().center();
                    EXPECT_GT(QLineF(a, b).length(), 0.2 * tallest) << i << " and " << j;
                }
            drawn = Normalised(drawn);
            EXPECT_TRUE(SameSizes(drawn, expected, 0.04)) << Describe(drawn) << "/ " << Describe(expected);
            scene.Draw(effects, *canvas.Graphics);
            canvas.Graphics.reset();
            testsupport::SaveArtifact(canvas.Image, QStringLiteral("script_%1_%2").arg(QString::fromLatin1(road.Name), QString::fromLatin1(s.Name)));
            int inked = 0;
            for (int y = 0; y < canvas.Image.height(); ++y)
                for (int x = 0; x < canvas.Image.width(); ++x)
                    inked += qGray(canvas.Image.pixel(x, y)) < 128;
            EXPECT_GT(inked, 200);

            testsupport::TempDir dir;
            TTextScene printed = ScriptScene(face);
            printed.TextRect = scene.TextRect;
            road.Set(printed.Layout);
            const QString pdf = PrintedPdf(dir, effects, printed, s.Text);
            const QString want = QString(s.Text).remove(QRegularExpression(QStringLiteral("\\s")));
            for (const auto& [tool, text] : testsupport::ExtractedTexts(pdf))
                EXPECT_TRUE(testsupport::FoundOnce(tool, text, want)) << tool.toStdString() << ": " << text.toStdString();
        }
}
