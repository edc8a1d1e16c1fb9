// The graphic-text field: its record, the missing-font question, how its text is laid out,
// painting (turned), the selection outline and printing.

#include "base/geometry.h"
#include "base/my_graphics.h"
#include "document/felder.h"
#include "document/text_info.h"
#include "document/graphicfonts/feld_grafik_text.h"
#include "document/graphicfonts/graphic_font_pool.h"
#include "platform/filer/exceptions.h"
#include "platform/gdiplus/gp_graphics.h"
#include "tests/document/field_test_fakes.h"
#include "tests/document/graphicfonts/graphicfonts_test_support.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPdfWriter>

using namespace fieldtest;
using namespace gftest;

namespace {

// The font pool, the character pool and the missing-font hook are global, so each test starts with
// the same two fonts and no hook, and leaves the pools empty for the next one.
class GraphicTextField : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterGraphicTextFieldKind();
        GraphicFontsPool().Clear();
        GraphicFontsPool().AddFont(
            MakeFont(QStringLiteral("Rot"), QStringLiteral("abcAB"), 100, 100, 0xFFFF0000));
        GraphicFontsPool().AddFont(
            MakeFont(QStringLiteral("Blau"), QStringLiteral("abc"), 100, 100, 0xFF0000FF));
        SetMissingGraphicFontHook({});
    }
    void TearDown() override
    {
        // A test's hook may hold references to its local variables, so it has to go even when the
        // test ended early on a failed assertion.
        SetMissingGraphicFontHook({});
        GFCharPool().Clear();
        GraphicFontsPool().Clear();
    }

    std::unique_ptr<TFeldGrafikText> MakeField(REAL x, REAL y, REAL w, REAL h, TPreview* preview = nullptr)
    {
        // The field is built with its flags cleared, as one that is neither new nor changed nor
        // waiting for a resize. Recalc comes last because it has to see the final width and
        // height.
        auto f = std::make_unique<TFeldGrafikText>(Fixture.Area, preview, x, y);
        f->IsNew = false;
        f->Width = w;
        f->Height = h;
        f->Dirty = false;
        f->ResizePending = false;
        f->Recalc();
        return f;
    }

    QByteArray Record(TFeldGrafikText& f)
    {
        return doctest::Written([&](TWriter& w) { f.WriteToWriter(w); });
    }

    std::unique_ptr<TFeldBasis> ReadBack(const QByteArray& bytes)
    {
        // The reader works on bytes for the length of this call; the field returned is owned by
        // the caller and has no preview.
        doctest::TBytesReader in(bytes, 17, 27);
        return ReadFieldWithCode(in.Reader(), nullptr);
    }

    TSheetFixture Fixture;
};

// The point on the field's text path halfway (by the flattened curve) between two control
// points, on the sheet; the field is not turned.
TGPPointF OnPathBetween(const TFeldGrafikText& f, int a)
{
    const TPointFDynArray& points = *f.TextInfo->PointsOfKind(f.TextInfo->PathKind);
    // Built without a turn and flattened to straight pieces, so that the curve becomes a list of
    // vertices that can be searched by distance.
    auto curve = f.TextInfo->CreatePath(f.TextRect, 0);
    curve->Flatten(nullptr, 0.25f);
    const std::vector<TGPPointF>& flat = curve->Points();
    // Index of the flattened vertex closest to c; on a tie the earlier one wins.
    const auto nearest = [&](const TGPPointF& c) {
        size_t best = 0;
        for (size_t i = 1; i < flat.size(); ++i)
            if (GPPointFDistance(flat[i], c) < GPPointFDistance(flat[best], c))
                best = i;
        return best;
    };
    // Takes the vertex at the mean of the two indices: neighbours found at 10 and 30 give vertex
    // 20. The point therefore lies on the curve itself, not on the chord between the control
    // points. Point a + 1 must exist.
    const TGPPointF p = flat[(nearest(TextPathPoint(f.TextRect, points[a]))
                                 + nearest(TextPathPoint(f.TextRect, points[a + 1])))
        / 2];
    // Path coordinates count from the middle of the field, so the field's centre is added to reach
    // the sheet.
    return TGPPointF(
        f.FieldRect.X + f.FieldRect.Width / 2 + p.X, f.FieldRect.Y + f.FieldRect.Height / 2 + p.Y);
}

QImage White(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels until it is filled.
    image.fill(Qt::white);
    return image;
}

} // namespace

TEST_F(GraphicTextField, NewFieldTakesTheFirstFontAndDefaults)
{
    auto f = MakeField(200, 200, 600, 300);
    EXPECT_EQ(f->Kind, fkGraphicText);
    // Blau was added after Rot and is still the one taken, so "first" does not mean the order of
    // adding; alphabetical order would explain the result.
    EXPECT_EQ(f->GetFont(), GraphicFontsPool().FindFont(QStringLiteral("Blau")));
    EXPECT_FALSE(f->Fill->Visible);
    EXPECT_EQ(f->CharRotations, QList<REAL>({ -5, 5 }));
    EXPECT_EQ(f->GetKindName(), QStringLiteral("Grafiktext"));
}

TEST_F(GraphicTextField, RecordRoundTripsAndCopiesLayOutAnew)
{
    auto f = MakeField(200, 200, 600, 300);
    f->Text = QStringLiteral("ab\nc");
    // Looked up in lower case although the font is named Rot; the name read back below is the
    // font's own spelling.
    f->SetFont(GraphicFontsPool().FindFont(QStringLiteral("rot")));
    f->CharHeight = 150;
    f->LineSpacingPercent = 25;
    f->TextInfo->Orientation = toCurved;
    f->TextInfo->PathKind = kFreeCurvePath;
    f->RotateChars = true;
    f->CharRotations = { 1, 2, 3 };
    f->OffsetChars = true;
    f->CharOffsets = { TGPPointF(1.5f, -2) };
    f->BorderVisible = true;
    const QByteArray bytes = Record(*f);
    auto back = ReadBack(bytes);
    auto* g = dynamic_cast<TFeldGrafikText*>(back.get());
    ASSERT_TRUE(g);
    // The single line feed comes back as a carriage return and line feed. The next record has to
    // match the first byte for byte, so a second round changes nothing more.
    EXPECT_EQ(g->Text, QStringLiteral("ab\r\nc"));
    EXPECT_EQ(g->GetFont()->Name, QStringLiteral("Rot"));
    EXPECT_EQ(g->CharRotations, QList<REAL>({ 1, 2, 3 }));
    EXPECT_EQ(Record(*g), bytes);

    auto copy = CreateCopy(*g);
    auto* c = dynamic_cast<TFeldGrafikText*>(copy.get());
    ASSERT_TRUE(c);
    EXPECT_FALSE(c->LayoutCache);
    EXPECT_EQ(Record(*c), bytes);
}

TEST_F(GraphicTextField, DamagedListCountsAreRefused)
{
    auto f = MakeField(200, 200, 600, 300);
    f->Text = QStringLiteral("a");
    QByteArray bytes = Record(*f);
    // The offset count stands right behind the rotation list's last float and the two maxima.
    auto back = ReadBack(bytes); // sound
    ASSERT_TRUE(back);
    f->CharOffsets.clear();
    bytes = Record(*f);
    // With the offsets cleared, their count is the last thing in the record: a type byte 02 and
    // the value 00. Swapping the final byte for 100 keeps it a valid integer, and the reader then
    // runs out of data.
    ASSERT_EQ(bytes.right(2), QByteArray::fromHex("0200")); // Integer 0
    bytes.chop(1);
    bytes.append(char(100)); // a hundred offsets that are not there
    EXPECT_THROW(ReadBack(bytes), EReadError);
}

TEST_F(GraphicTextField, MissingFontAsksPerFieldAndSavesTheChoice)
{
    auto f = MakeField(200, 200, 600, 300);
    f->Text = QStringLiteral("abc");
    QByteArray bytes = Record(*f);
    // The name is stored as a type byte 06, a length byte and the characters. Grau is as long as
    // Blau, so the rest of the record keeps its place. The literal is split after \x04 because the
    // B of Blau would otherwise be read as another hex digit.
    bytes.replace(QByteArray("\x06\x04"
                             "Blau",
                      6),
        QByteArray("\x06\x04"
                   "Grau",
            6));
    QStringList asked;
    SetMissingGraphicFontHook([&](const QString& name, const QString& text) {
        asked << name + QStringLiteral(":") + text;
        return GraphicFontsPool().FindFont(QStringLiteral("Rot"));
    });
    // The same record is read three times and the hook has to be asked each time: one answer is
    // not remembered for the next field. The record written afterwards names the chosen font.
    for (int i = 0; i < 3; ++i) {
        auto back = ReadBack(bytes);
        EXPECT_EQ(static_cast<TFeldGrafikText&>(*back).FontName(), QStringLiteral("Rot"));
        EXPECT_TRUE(Record(static_cast<TFeldGrafikText&>(*back))
                        .contains(QByteArray("\x06\x03"
                                             "Rot",
                            5)));
    }
    EXPECT_EQ(asked, QStringList(3, QStringLiteral("Grau:abc")));

    // Without an answer the name read is kept and written back.
    SetMissingGraphicFontHook({});
    auto kept = ReadBack(bytes);
    auto& k = static_cast<TFeldGrafikText&>(*kept);
    // The field has no font but still carries the name Grau, so saving it does not lose which font
    // it wanted.
    EXPECT_EQ(k.GetFont(), nullptr);
    EXPECT_EQ(Record(k), bytes);
    QImage image = White(100, 100);
    TGPGraphics g(&image);
    k.Paint(g, TPaintContext()); // draws only its area
}

TEST_F(GraphicTextField, OrientationsAndLineEndsChooseTheLayout)
{
    auto f = MakeField(200, 200, 1000, 1000);
    f->CharHeight = 100;
    f->LineSpacingPercent = 10;
    f->TextInfo->VertAlignment = 0;
    QImage image = White(10, 10);
    TGPGraphics g(&image);
    const auto rows = [&]() {
        // Drops the layout of the previous call, so that the rows come from the text and
        // orientation just set.
        f->ResetCache();
        f->DrawCharacters(g, f->LocalRect);
        std::vector<REAL> ys;
        for (const auto& c : *f->LayoutCache)
            ys.push_back(c.CenterY);
        return ys;
    };
    f->Text = QStringLiteral("abc");
    f->TextInfo->Orientation = toVertical;
    // Characters are 100 high and the spacing is 10 percent, so rows lie 110 apart: centres at 50,
    // 160 and 270 from the top, one row per character.
    EXPECT_EQ(rows(), std::vector<REAL>({ 50, 160, 270 }));
    f->Text = QStringLiteral("ab\r\nc");
    // A line break overrides the vertical setting, and the curved one below: a and b share the
    // first row at 50 and c stands in the second at 160.
    EXPECT_EQ(rows(), std::vector<REAL>({ 50, 50, 160 }));
    f->TextInfo->Orientation = toCurved;
    EXPECT_EQ(rows(), std::vector<REAL>({ 50, 50, 160 }));
    f->Text = QStringLiteral("   ");
    f->ResetCache();
    f->DrawCharacters(g, f->LocalRect);
    // Text made of blanks alone gives no layout at all, so code that reads LayoutCache after
    // drawing must expect null.
    EXPECT_FALSE(f->LayoutCache);
}

TEST_F(GraphicTextField, AligningInTheAreaAlsoAlignsTheText)
{
    auto f = MakeField(200, 200, 600, 300);
    f->AlignLeftInArea(true);
    EXPECT_EQ(f->TextInfo->NewHorzAlignment, 0);
    f->AlignBottomInArea(true);
    EXPECT_EQ(f->TextInfo->VertAlignment, 2);
    // With false only the field is centred; the text keeps the alignment 0 it got from
    // AlignLeftInArea.
    f->CenterHorzInArea(false);
    EXPECT_EQ(f->TextInfo->NewHorzAlignment, 0);
}

TEST_F(GraphicTextField, TurnedFieldDrawsItsCharactersTurned)
{
    // One wide red character in the middle of a field at the sheet's (0,0).
    GraphicFontsPool().Clear();
    // A new field takes its font from the pool, so with Breit as the sole entry no SetFont is
    // needed.
    GraphicFontsPool().AddFont(MakeFont(QStringLiteral("Breit"), QStringLiteral("A"), 300, 40, 0xFFFF0000));
    auto f = MakeField(200, 200, 400, 400);
    f->Text = QStringLiteral("A");
    f->CharHeight = 40;
    f->SetAngle(30);
    f->Recalc();
    QImage image = White(1000, 1000);
    {
        TGPGraphics g(&image);
        g.TranslateTransform(-Fixture.Area->WorkRect.X, -Fixture.Area->WorkRect.Y);
        f->Paint(g, TPaintContext());
    }
    testsupport::SaveArtifact(image, QStringLiteral("graphic_text_turned"));
    // The character reaches 150 to each side of this centre and 20 above and below its axis.
    // Turned by 30 degrees, its axis passes about (110, -63), 127 from the centre. The point (140,
    // 0) would be covered without the turn, but now lies 70 off the axis and stays white.
    const QPointF c(f->FieldRect.X + f->FieldRect.Width / 2 - Fixture.Area->WorkRect.X,
        f->FieldRect.Y + f->FieldRect.Height / 2 - Fixture.Area->WorkRect.Y);
    // Turned counter-clockwise on the page: the right end rises.
    EXPECT_EQ(image.pixel(int(c.x() + 110), int(c.y() - 63)), 0xFFFF0000u);
    EXPECT_EQ(image.pixel(int(c.x() + 110), int(c.y() + 63)), 0xFFFFFFFFu);
    EXPECT_EQ(image.pixel(int(c.x() + 140), int(c.y())), 0xFFFFFFFFu);
}

TEST_F(GraphicTextField, SelectionOutlineDrawnTwiceRestoresTheView)
{
    TFakePreview preview(0.2);
    auto f = MakeField(200, 200, 600, 300, &preview);
    f->Text = QStringLiteral("abc");
    f->SetAngle(20);
    f->Recalc();
    QImage scratch = White(10, 10);
    TGPGraphics g(&scratch);
    f->Paint(g, TPaintContext());
    f->SetSelected(true);
    // Taken after SetSelected, so that whatever selecting draws belongs to the picture the second
    // outline has to restore.
    const QImage before = preview.Image.copy();
    f->DrawSelectionOutline();
    EXPECT_NE(preview.Image, before);
    testsupport::SaveArtifact(preview.Image, QStringLiteral("graphic_text_outline"));
    f->DrawSelectionOutline();
    EXPECT_EQ(preview.Image, before);
}

TEST_F(GraphicTextField, PathPointsAreInsertedMovedAndDeleted)
{
    TFakePreview preview(0.2); // handles of 25 units
    auto f = MakeField(200, 200, 600, 300, &preview);
    f->Text = QStringLiteral("abc");
    f->TextInfo->Orientation = toCurved;
    f->TextInfo->PathKind = kFreeCurvePath;
    QImage scratch = White(10, 10);
    TGPGraphics g(&scratch);
    f->PaintEditOverlay(g, true, 1);
    const TGPPointF centre(f->FieldRect.X + f->FieldRect.Width / 2, f->FieldRect.Y + f->FieldRect.Height / 2);
    const auto onSheet
        = [&](const TGPPointF& local) { return TGPPointF(centre.X + local.X, centre.Y + local.Y); };
    // A reference to the live list, so control and between follow every edit, and an index means a
    // different point once one has been inserted or deleted before it. The snapshots four and
    // three below are copies.
    TPointFDynArray& points = f->TextInfo->FreeCurvePoints;
    const auto control = [&](int i) { return onSheet(TextPathPoint(f->TextRect, points[i])); };
    const auto between = [&](int a) { return OnPathBetween(*f, a); };
    const auto paint = [&] {
        f->Paint(g, TPaintContext());
        ASSERT_TRUE(f->LayoutCache);
    };
    ASSERT_EQ(points.size(), 3);

    // Far outside the curve: nothing to do.
    const TGPPointF away(centre.X + 1000, centre.Y + 1000);
    // The two flags allow inserting and deleting. The answers seen in this test are 0 for nothing
    // to do, 202 for inserting, 203 for deleting, 204 for moving an inner point and 205 for an end
    // point.
    EXPECT_EQ(f->GetPathPointCursor(away, true, true), 0);
    EXPECT_FALSE(f->EditPathPoint(away, true, true));

    // On the curve between the first two points: offered only when inserting is allowed, and
    // the new point lands where the mouse is, between them.
    const TGPPointF onCurve = between(0);
    EXPECT_EQ(f->GetPathPointCursor(onCurve, false, true), 0);
    EXPECT_EQ(f->GetPathPointCursor(onCurve, true, true), 202);
    // Paints first so that a layout exists; otherwise the check that the edit dropped it would
    // prove nothing. The invalidated area is emptied for the same reason.
    paint();
    preview.Invalidated = QRectF();
    EXPECT_TRUE(f->EditPathPoint(onCurve, true, false));
    ASSERT_EQ(points.size(), 4);
    EXPECT_NEAR(control(1).X, onCurve.X, 0.01);
    EXPECT_NEAR(control(1).Y, onCurve.Y, 0.01);
    EXPECT_FALSE(f->LayoutCache); // laid out anew
    EXPECT_FALSE(preview.Invalidated.isEmpty());
    const TPointFDynArray four = points;

    // Inserting on a point's handle adds nothing.
    EXPECT_EQ(f->GetPathPointCursor(control(2), true, false), 204);
    EXPECT_FALSE(f->EditPathPoint(control(2), true, false));
    EXPECT_EQ(points, four);

    // One more between the third and the last, then both inner ones deleted again.
    const TGPPointF second = between(2);
    // The new point becomes index 3, between the third point and the last, and deleting control(3)
    // must bring back exactly the four points from before.
    EXPECT_EQ(f->GetPathPointCursor(second, true, true), 202);
    EXPECT_TRUE(f->EditPathPoint(second, true, false));
    ASSERT_EQ(points.size(), 5);
    EXPECT_EQ(f->GetPathPointCursor(control(3), true, true), 203);
    EXPECT_TRUE(f->EditPathPoint(control(3), false, true));
    EXPECT_EQ(points, four);
    EXPECT_EQ(f->GetPathPointCursor(control(1), true, true), 203);
    paint();
    EXPECT_TRUE(f->EditPathPoint(control(1), false, true));
    ASSERT_EQ(points.size(), 3);
    EXPECT_FALSE(f->LayoutCache);
    const TPointFDynArray three = points;

    // Three points always remain: the middle one then only moves, and the ends never go.
    EXPECT_EQ(f->GetPathPointCursor(control(1), true, true), 204);
    EXPECT_FALSE(f->EditPathPoint(control(1), false, true));
    for (int end : { 0, 2 }) {
        EXPECT_EQ(f->GetPathPointCursor(control(end), true, true), 205) << end;
        EXPECT_FALSE(f->EditPathPoint(control(end), true, true)) << end;
    }
    EXPECT_EQ(points, three);

    // The first point moves only vertically.
    const TGPPointF first = control(0);
    // DragPathPoint receives nothing but the target position, so the point to move has to be
    // picked beforehand, which is what this query on the handle is for. Of the drag by (40, 30)
    // just the 30 takes effect.
    EXPECT_EQ(f->GetPathPointCursor(first, true, true), 205);
    f->DragPathPoint(TGPPointF(first.X + 40, first.Y + 30));
    EXPECT_FLOAT_EQ(control(0).X, first.X);
    EXPECT_NEAR(control(0).Y, first.Y + 30, 0.01);
    EXPECT_EQ(points.size(), 3);
}

TEST_F(GraphicTextField, OtherCurvesKeepTheirPointCount)
{
    TFakePreview preview(0.2);
    auto f = MakeField(200, 200, 600, 300, &preview);
    f->Text = QStringLiteral("abc");
    f->TextInfo->Orientation = toCurved;
    // Positions are fractions of the text rectangle, from 0 to 1 across. The inner points lie
    // level at 0.2, which gives a stretch of curve on which to test inserting.
    f->TextInfo->FreeCurvePoints = { TGPPointF(0, 0.5f), TGPPointF(0.25f, 0.2f), TGPPointF(0.5f, 0.2f),
        TGPPointF(0.75f, 0.2f), TGPPointF(1, 0.5f) };
    const TPointFDynArray free = f->TextInfo->FreeCurvePoints;
    QImage scratch = White(10, 10);
    TGPGraphics g(&scratch);
    const TGPPointF centre(f->FieldRect.X + f->FieldRect.Width / 2, f->FieldRect.Y + f->FieldRect.Height / 2);
    f->TextInfo->PathKind = kFreeCurvePath;
    f->PaintEditOverlay(g, true, 1);
    const TGPPointF onFreeCurve = OnPathBetween(*f, 1);
    // Shows that the spot does accept a point while the free curve is active, so the 0 for the
    // other kinds below comes from the kind and not from a missed curve.
    ASSERT_EQ(f->GetPathPointCursor(onFreeCurve, true, true), 202);
    for (uint8_t kind : { 5, 6, 7, 8 }) {
        f->TextInfo->PathKind = kind;
        // Painted again after every change of kind, before the handles of the new curve are
        // tested.
        f->PaintEditOverlay(g, true, 1);
        const TPointFDynArray own = *f->TextInfo->PointsOfKind(kind);
        const TGPPointF inner = TextPathPoint(f->TextRect, own[1]);
        const TGPPointF innerOnSheet(centre.X + inner.X, centre.Y + inner.Y);
        // The query allows deleting, yet an inner point of these curves answers 204 for moving,
        // not 203.
        EXPECT_EQ(f->GetPathPointCursor(innerOnSheet, true, true), 204) << int(kind);
        EXPECT_FALSE(f->EditPathPoint(innerOnSheet, true, true)) << int(kind);
        // Off this curve's handles but on the free curve behind it: nothing to add there.
        EXPECT_EQ(f->GetPathPointCursor(onFreeCurve, true, true), 0) << int(kind);
        EXPECT_FALSE(f->EditPathPoint(onFreeCurve, true, true)) << int(kind);
        EXPECT_EQ(*f->TextInfo->PointsOfKind(kind), own) << int(kind);
        // The free curve's points are kept while another kind is active and must not be changed by
        // edits aimed at that kind.
        EXPECT_EQ(f->TextInfo->FreeCurvePoints, free) << int(kind);
    }
}

TEST_F(GraphicTextField, FieldListRoundTripsAndPrintsLikeTheScreen)
{
    GraphicFontsPool().AddFont(MakeSampleGraphicFont(QStringLiteral("Muster"), 30, 48));
    TFelder felder(nullptr);
    const struct {
        TGPRectF place;
        const char* text;
        uint8_t orientation;
        bool dance;
    } fields[] = { { { 50, 50, 900, 300 }, "Hallo\r\nWelt", toNormal, false },
        { { 50, 400, 200, 900 }, "Abc", toVertical, false },
        { { 300, 400, 700, 700 }, "Alles Gute zum Fest", toCurved, true } };
    for (const auto& d : fields) {
        auto f = MakeField(d.place.X, d.place.Y, d.place.Width, d.place.Height);
        f->SetFont(GraphicFontsPool().FindFont(QStringLiteral("Muster")));
        f->Text = QString::fromUtf8(d.text);
        f->CharHeight = 90;
        f->TextInfo->Orientation = d.orientation;
        f->TextInfo->PathKind = 0;
        f->RotateChars = d.dance;
        f->OffsetChars = d.dance;
        f->CharOffsets = { TGPPointF(0, 10), TGPPointF(0, -10) };
        f->BorderVisible = true;
        felder.Add(std::move(f));
    }
    const QByteArray bytes = doctest::Written([&](TWriter& w) { felder.WriteToWriter(w); });
    TFelder back(nullptr);
    doctest::TBytesReader in(bytes, 17, 27);
    back.ReadFromReader(in.Reader());
    ASSERT_EQ(back.GetCount(), 3);
    EXPECT_EQ(doctest::Written([&](TWriter& w) { back.WriteToWriter(w); }), bytes);

    // Draws the fields read back rather than the ones built above, so both pictures also depend on
    // what the record preserved.
    const auto paintAll = [&](TGPGraphics& g) {
        for (int i = 0; i < back.GetCount(); ++i)
            back.Items(i)->Paint(g, TPaintContext());
    };
    // Units are tenths of a millimetre, 254 to the inch, so this is 300 dpi. The 1050 x 1480 of an
    // A6 sheet become 1240 x 1748 pixels.
    const double scale = 300 / 254.0;
    QImage screen(int(1050 * scale), int(1480 * scale), QImage::Format_ARGB32_Premultiplied);
    screen.fill(Qt::white);
    {
        TGPGraphics g(&screen);
        g.SetSmoothingMode(SmoothingModeAntiAlias);
        g.TranslateTransform(-Fixture.Area->WorkRect.X, -Fixture.Area->WorkRect.Y);
        // Appended so that the shift to the work area is applied first, in sheet units, and the
        // scale afterwards. For the printer the scale is set first and the shift is put before it
        // by the default order, which gives the same mapping.
        g.ScaleTransform(REAL(scale), REAL(scale), MatrixOrderAppend);
        paintAll(g);
    }
    testsupport::SaveArtifact(screen, QStringLiteral("graphic_text_screen"));

    testsupport::TempDir dir;
    const QString pdf = dir.file(QStringLiteral("grafiktext.pdf"));
    {
        // The block closes the PDF before it is read: g is declared after writer and so is
        // destroyed before it, and the file is complete once both are gone.
        QPdfWriter writer(pdf);
        testsupport::UseA6At300Dpi(writer);
        const auto g = TMyGraphics::CreateForPrinter(&writer, true);
        g->SetSmoothingMode(SmoothingModeAntiAlias);
        g->ScaleTransform(0.1f / g->Scale, 0.1f / g->Scale);
        g->TranslateTransform(-Fixture.Area->WorkRect.X, -Fixture.Area->WorkRect.Y);
        paintAll(*g);
    }
    QFile written(pdf);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // JPEG would smear the transparent characters' edges on paper.
    EXPECT_FALSE(written.readAll().contains("/DCTDecode"));
    const QImage page = testsupport::RenderPdfPage(pdf, dir.file(QStringLiteral("seite")));
    // Without a renderer only the comparison is skipped; the record and the contents of the PDF
    // have been checked by now.
    if (page.isNull())
        GTEST_SKIP() << "no PDF rasteriser installed";
    testsupport::SaveArtifact(page, QStringLiteral("graphic_text_pdf_page"));
    const testsupport::TPageDifference diff = testsupport::ComparePages(screen, page);
    // Demands a minimum of ink, so that two empty pages cannot pass as equal. Up to 4 percent may
    // then differ: with 50000 inked pixels, fewer than 2000.
    ASSERT_GT(diff.Inked, 10000);
    EXPECT_LT(diff.Differing, diff.Inked / 25) << diff.Differing << " of " << diff.Inked;
}
