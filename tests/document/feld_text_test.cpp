/*
 * Tests the text field: its record in the current form and in older ones written by hand, the text
 * it shows for fixed and merged content, the editing of a text path with the mouse, and the
 * painting of texts too long for their field. Several painting tests compare two roads to the same
 * picture, such as a field that keeps ready outlines against one that builds its own. Merged text
 * comes from the one list FixtureMerge returns, which the MergedText fixture fills before a test
 * and clears afterwards. Two tests read a printed PDF with pdftotext and are skipped where that
 * tool is missing.
 */
#include "document/feld_text.h"

#include "base/my_graphics.h"
#include "base/path_point_cursors.h"
#include "document/feld_gruppe.h"
#include "document/felder.h"
#include "fills/fill_info.h"
#include "fills/line_info.h"
#include "document/layout_karte.h"
#include "printing/seriendruck_info.h"
#include "tests/document/field_test_fakes.h"
#include "tests/pdf_test_tools.h"
#include "tests/print_into_pdf.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <QPdfWriter>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace fieldtest;
using doctest::TBytesReader;
using doctest::Written;

namespace {

class FeldTextTest : public ::testing::Test {
protected:
    TSheetFixture Fixture;
};

TEST_F(FeldTextTest, CurrentFormRoundTrip)
{
    TFeldText field(Fixture.Area, nullptr, 300, 400);
    field.SetText(QStringLiteral("Hallo\rWelt"));
    field.TextKind = tkMerge;
    field.MergeText = QStringLiteral("Lieber \u00BBName\u00AB");
    field.InheritFont = false;
    field.InnerMargin = 25;
    const QByteArray bytes = Written([&](TWriter& w) { field.WriteToWriter(w); });

    TBytesReader in(bytes, 17, 27);
    // The record opens with the code of the field's kind. ReadFromReader expects it to be gone
    // already, so it is taken here; ReadFieldWithCode does that by itself.
    EXPECT_EQ(in.Reader().ReadInteger(), FieldCodeOfKind(fkText));
    TFeldText read(nullptr, nullptr, 0, 0);
    read.ReadFromReader(in.Reader());
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(read.Text, field.Text);
    EXPECT_TRUE(read.Layout->MultiLine);
    EXPECT_EQ(read.TextKind, tkMerge);
    EXPECT_EQ(read.MergeText, field.MergeText);
    EXPECT_FALSE(read.InheritFont);
    EXPECT_FLOAT_EQ(read.InnerMargin, 25);
    EXPECT_FLOAT_EQ(read.Width, field.Width);
}

TEST_F(FeldTextTest, DisplayedTextByKind)
{
    TFeldText field(Fixture.Area, nullptr, 0, 0);
    EXPECT_EQ(field.GetTreeCaption(),
        QStringLiteral("<??"
                       "?>"));
    field.SetFixText(QStringLiteral("Fest"));
    field.MergeText = QStringLiteral("\u00BBName\u00AB");
    EXPECT_EQ(field.GetTreeCaption(), QStringLiteral("Fest"));
    // The fixed and the merge text are kept side by side and TextKind picks the one shown, so
    // switching the kind loses neither. The old quantity kind shows a fixed caption whatever the
    // two hold.
    field.TextKind = tkMerge;
    EXPECT_EQ(field.GetTreeCaption(), FixtureMerge().GetMergedText(field.MergeText));
    field.TextKind = tkOldQuantity;
    EXPECT_EQ(field.GetTreeCaption(), QStringLiteral("Mengentext ..."));
}

TEST_F(FeldTextTest, FactoryBuildsTextField)
{
    TFeldText field(Fixture.Area, nullptr, 0, 0);
    EXPECT_EQ(field.Kind, fkText);
    EXPECT_TRUE(field.NeedsAltClipFormat());
    EXPECT_FALSE(field.Fill->Visible);
}

} // namespace

// ---- older records, written by hand ------------------------------------------------------------

namespace {

class FeldTextOldRecord : public ::testing::Test {
protected:
    // Old records name their area by number, which is looked up in this sheet, so it has to exist
    // while a record is read.
    TSheetFixture Fixture;
};

// The common record of text fields before minor 23, whatever the version: area number,
// integer geometry, fit flags, anchors, turn and the contents flag.
void WriteOldTextCommonRecord(TWriter& w)
{
    w.WriteInteger(int32_t(1));
    for (const int32_t v : { 120, 80, 640, 320 })
        w.WriteInteger(v);
    w.WriteBoolean(true);
    w.WriteBoolean(false);
    w.WriteInteger(int32_t(2));
    w.WriteInteger(int32_t(1));
    // The turn is stored in radians and with the opposite sign: -pi / 2 comes back as 90 degrees.
    w.WriteFloat(-M_PI / 2);
    w.WriteBoolean(false);
}

// Border and fill of minor 13 and later.
void WriteAreaRecord(TWriter& w)
{
    // Border and fill visibility stand ahead of the two records. The fill is made with fvsByOwner,
    // so its own record leaves the visibility to these flags.
    w.WriteBoolean(true);
    w.WriteBoolean(true);
    TLineInfo(0, 0xFF102030, 0xFF102030, 11).WriteToWriter(w);
    TFillInfo::CreateWithBlend(3, 0xFFAA0000, 0xFF00AA00, true, fvsByOwner)->WriteToWriter(w);
}

// Effects of minors 13 to 22: code 2 (relief) with its size, the outline flag with a window
// colour, the fill flag and the fill.
void WriteOldEffects(TWriter& w)
{
    w.WriteInteger(int32_t(2));
    w.WriteInteger(int32_t(6));
    w.WriteBoolean(true);
    // Window colours hold blue in the high byte and red in the low one, without alpha. 0xFF0000 is
    // therefore blue and becomes 0xFF0000FF in ARGB.
    w.WriteInteger(int32_t(0xFF0000)); // window blue
    w.WriteBoolean(false);
    TFillInfo::CreateWithBlend(0, 0xFFFFFF00, 0xFFFFFFFF, true, fvsByOwner)->WriteToWriter(w);
}

// The text layout of minors 13 to 22.
void WriteOldLayout(TWriter& w)
{
    // This 1 is the horizontal alignment. Minor 22 takes it as it stands, older minors count in
    // another order in which it means right, so the two tests that check it expect 1 and 2 from
    // the same bytes.
    w.WriteInteger(int32_t(1));
    w.WriteInteger(int32_t(2));
    w.WriteBoolean(false);
    w.WriteBoolean(true); // several lines
    w.WriteFloat(0.0);
    w.WriteBoolean(false);
    w.WriteBoolean(false);
    w.WriteInteger(int32_t(1));
    w.WriteFloat(225.0);
    w.WriteFloat(45.0);
    w.WriteBoolean(false);
}

// Shared by the tests of minors 22 and 19. The expected numbers are those written by the helpers
// above, so a change there has to be repeated here; area is what the sheet gives for the stored
// number 1.
void ExpectOldCommonAndArea(const TFeldText& field, TLayoutBereich* area)
{
    EXPECT_EQ(field.Bereich, area);
    EXPECT_FLOAT_EQ(field.PosX, 120);
    EXPECT_FLOAT_EQ(field.Height, 320);
    EXPECT_TRUE(field.FitWidth);
    EXPECT_EQ(field.AnchorH, akCentre);
    EXPECT_FLOAT_EQ(field.GetAngle(), 90);
    EXPECT_FALSE(field.RotateContents);
    EXPECT_TRUE(field.BorderVisible);
    EXPECT_TRUE(field.Fill->Visible);
    EXPECT_FLOAT_EQ(field.Line->Width, 11);
    EXPECT_EQ(field.Effects->EffectKind, teRelief);
    EXPECT_FLOAT_EQ(field.Effects->ReliefSize, 6);
    EXPECT_EQ(field.Effects->OutlineColor, 0xFF0000FFu);
}

TEST_F(FeldTextOldRecord, MinorTwentyTwoAndItsCurrentFormAfterSaving)
{
    TFontInfo font;
    font.SetName(QStringLiteral("Times New Roman"));
    font.Size = 24;
    // The helpers and the single values follow the order of the record. No kind code is written,
    // since the field is built by hand and ReadFromReader starts behind the code.
    const QByteArray bytes = Written([&](TWriter& w) {
        WriteOldTextCommonRecord(w);
        WriteAreaRecord(w);
        font.WriteToWriter(w);
        WriteOldEffects(w);
        WriteOldLayout(w);
        w.WriteBoolean(false); // own font
        w.WriteString(QStringLiteral("Zeile 1\rZeile 2"));
        w.WriteFloat(7.5);
        w.WriteString(QStringLiteral("\u00BBName\u00AB"));
        w.WriteInteger(int32_t(tkMerge));
    });
    TBytesReader in(bytes, 17, 22);
    TFeldText field(nullptr, nullptr, 0, 0);
    field.ReadFromReader(in.Reader());
    EXPECT_TRUE(in.AtEnd());
    ExpectOldCommonAndArea(field, Fixture.Sheet.MapOldBereich(1));
    EXPECT_EQ(field.Font.Name(), QStringLiteral("Times New Roman"));
    EXPECT_FLOAT_EQ(field.Font.Size, 24);
    EXPECT_FALSE(field.InheritFont);
    EXPECT_EQ(field.Text, QStringLiteral("Zeile 1\rZeile 2"));
    EXPECT_FLOAT_EQ(field.InnerMargin, 7.5f);
    EXPECT_EQ(field.Layout->Alignment, 1);
    EXPECT_EQ(field.MergeText, QStringLiteral("\u00BBName\u00AB"));
    EXPECT_EQ(field.TextKind, tkMerge);
    // The record of minor 22 ends with the text kind and holds no quantity text, so the member
    // stays empty.
    EXPECT_TRUE(field.OldQuantityText.isEmpty());

    // Saved again, the field is written in the current form and keeps its geometry.
    const QByteArray current = Written([&](TWriter& w) { field.WriteToWriter(w); });
    TBytesReader again(current, 17, 27);
    auto read = ReadFieldWithCode(again.Reader(), nullptr);
    EXPECT_TRUE(again.AtEnd());
    auto& copy = static_cast<TFeldText&>(*read);
    EXPECT_EQ(copy.Bereich, field.Bereich);
    EXPECT_FLOAT_EQ(copy.PosX, 120);
    // FitWidth is on, so the width may have been adapted to the text. The check therefore asks for
    // what the field had on saving, not for the 640 of the old record.
    EXPECT_FLOAT_EQ(copy.Width, field.Width);
    EXPECT_FLOAT_EQ(copy.Height, 320);
    EXPECT_FLOAT_EQ(copy.GetAngle(), 90);
    EXPECT_EQ(copy.Text, field.Text);
    EXPECT_EQ(copy.MergeText, field.MergeText);
    EXPECT_EQ(copy.Effects->EffectKind, teRelief);
}

TEST_F(FeldTextOldRecord, MinorNineteenCarriesTheOldQuantityText)
{
    const QByteArray bytes = Written([&](TWriter& w) {
        WriteOldTextCommonRecord(w);
        WriteAreaRecord(w);
        // Font of major versions before 13: name, whole points, colour, bold, italic.
        w.WriteString(QStringLiteral("Arial"));
        w.WriteInteger(int32_t(14));
        w.WriteInteger(int32_t(0x0000FF));
        w.WriteBoolean(true);
        w.WriteBoolean(false);
        WriteOldEffects(w);
        WriteOldLayout(w);
        w.WriteBoolean(true);
        w.WriteString(QString());
        w.WriteInteger(int32_t(20)); // inner margin as an integer
        w.WriteString(QString());
        w.WriteInteger(int32_t(tkOldQuantity));
        // The quantity text closes the record. It is kept as it stands, RTF marks included, and
        // the caption shows a fixed wording in its place.
        w.WriteString(QStringLiteral("{\\rtf1 Menge}"));
    });
    TBytesReader in(bytes, 12, 19);
    TFeldText field(nullptr, nullptr, 0, 0);
    field.ReadFromReader(in.Reader());
    EXPECT_TRUE(in.AtEnd());
    ExpectOldCommonAndArea(field, Fixture.Sheet.MapOldBereich(1));
    EXPECT_EQ(field.Font.Name(), QStringLiteral("Arial"));
    EXPECT_EQ(field.Font.Color, 0xFFFF0000u);
    EXPECT_TRUE(field.InheritFont);
    EXPECT_FLOAT_EQ(field.InnerMargin, 20);
    EXPECT_EQ(field.Layout->Alignment, 2); // right in the order of minors before 22
    EXPECT_TRUE(field.IsOldQuantityText());
    EXPECT_EQ(field.OldQuantityText, QStringLiteral("{\\rtf1 Menge}"));
    EXPECT_EQ(field.GetTreeCaption(), QStringLiteral("Mengentext ..."));
}

TEST_F(FeldTextOldRecord, MajorSevenStoresTheMergeFlagAsABoolean)
{
    // Both values of the flag are tried, because a reader that took it for an integer or skipped
    // it could be right for one of them by chance.
    for (const bool merge : { true, false }) {
        const QByteArray bytes = Written([&](TWriter& w) {
            WriteOldTextCommonRecord(w);
            WriteAreaRecord(w);
            w.WriteString(QStringLiteral("Arial"));
            w.WriteInteger(int32_t(14));
            w.WriteInteger(int32_t(0));
            w.WriteBoolean(false);
            w.WriteBoolean(false);
            WriteOldEffects(w);
            WriteOldLayout(w);
            w.WriteBoolean(true);
            w.WriteString(QStringLiteral("Fest"));
            w.WriteInteger(int32_t(0));
            w.WriteString(QStringLiteral("\u00BBOrt\u00AB"));
            // Where later records hold the text kind as an integer, this one holds a boolean: true
            // for the merge text and false for the fixed one. No quantity text follows.
            w.WriteBoolean(merge);
        });
        TBytesReader in(bytes, 7, 19);
        TFeldText field(nullptr, nullptr, 0, 0);
        field.ReadFromReader(in.Reader());
        EXPECT_TRUE(in.AtEnd());
        EXPECT_EQ(field.TextKind, merge ? tkMerge : tkFixed);
    }
}

// ---- merged text --------------------------------------------------------------------------------

class MergedText : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Two names and two records, set by record index and then column index. The filtered
        // positions are worked out by ApplyFilterAndSort, so the current position is chosen last:
        // 0 is Anna Berg, 1 Wilhelmine Zimmermann.
        TSeriendruckInfo& info = FixtureMerge();
        info.SetFieldNames({ QStringLiteral("Vorname"), QStringLiteral("Name") });
        info.AddRecord();
        info.SetFieldValue(0, 0, QStringLiteral("Anna"));
        info.SetFieldValue(0, 1, QStringLiteral("Berg"));
        info.AddRecord();
        info.SetFieldValue(1, 0, QStringLiteral("Wilhelmine"));
        info.SetFieldValue(1, 1, QStringLiteral("Zimmermann"));
        info.ApplyFilterAndSort();
        info.SetFilteredPosition(0);
    }
    void TearDown() override
    {
        // The merge list is shared with other tests and outlives this one, so the names are
        // removed and the placeholders switched back on, which the tests here turn off.
        TSeriendruckInfo& info = FixtureMerge();
        info.ShowPlaceholders = true;
        info.SetFieldNames({});
        info.ApplyFilterAndSort();
    }
    TSheetFixture Fixture;
};

TEST_F(MergedText, OnlyTheMergeKindShowsTheRecordInThePreview)
{
    const QString placeholders = QStringLiteral("\u00BBVorname\u00AB \u00BBName\u00AB");
    TFeldText merge(Fixture.Area, nullptr, 0, 0);
    merge.TextKind = tkMerge;
    merge.SetMergeText(placeholders);
    TFeldText fixed(Fixture.Area, nullptr, 0, 0);
    fixed.SetFixText(placeholders);

    // While editing both show the placeholders.
    EXPECT_EQ(merge.GetTreeCaption(), placeholders);
    EXPECT_EQ(fixed.GetTreeCaption(), placeholders);

    // No refresh is called: GetTreeCaption works the text out when asked, so the switch shows at
    // once.
    FixtureMerge().ShowPlaceholders = false;
    EXPECT_EQ(merge.GetTreeCaption(), QStringLiteral("Anna Berg"));
    EXPECT_EQ(fixed.GetTreeCaption(), placeholders);
}

// The record is the paint's argument, not a state of the graphics: a merge text paints the record
// it is handed, and without one what the document shows, each as a fixed text of that value
// paints; the document's own position stays.
TEST_F(MergedText, PaintsTheRecordItIsHandedElseWhatTheDocumentShows)
{
    const QString placeholders = QStringLiteral("\u00BBVorname\u00AB \u00BBName\u00AB");
    const auto paint = [&](int kind, const QString& text, const TPaintContext& context) {
        TFeldText field(Fixture.Area, nullptr, 100, 100);
        field.Width = 1400;
        field.Height = 500;
        field.TextKind = kind;
        if (kind == tkMerge)
            field.SetMergeText(text);
        else
            field.SetFixText(text);
        field.Recalc();
        QImage image(400, 200, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        TMyGraphics graphics(&image, false, true);
        graphics.ScaleTransform(0.25f, 0.25f);
        field.Paint(graphics, context);
        return image;
    };
    FixtureMerge().ShowPlaceholders = false;
    // The document stands on record 1, so handing over record 0 tells the context's record from
    // the document's.
    FixtureMerge().SetFilteredPosition(1);
    const struct {
        int record;
        const char* value;
    } cases[] = {
        { kMergeShown, "Wilhelmine Zimmermann" },
        { 0, "Anna Berg" },
        { 1, "Wilhelmine Zimmermann" },
        { kMergePlaceholders, "\u00BBVorname\u00AB \u00BBName\u00AB" },
    };
    // A picture without text. Comparing with it first makes sure that the equality after it is not
    // one of two empty pictures.
    const QImage blank = paint(tkFixed, QString(), TPaintContext());
    for (const auto& c : cases) {
        const QString value = QString::fromUtf8(c.value);
        const QImage painted = paint(tkMerge, placeholders, TPaintContext { c.record });
        EXPECT_NE(painted, blank) << c.record;
        EXPECT_EQ(painted, paint(tkFixed, value, TPaintContext())) << c.record;
        EXPECT_EQ(FixtureMerge().GetFilteredPosition(), 1);
    }
}

// A merge text inside a group shows the next record once the list refreshes its merge texts;
// the painted text then equals that of a field laid out afresh.
TEST_F(MergedText, RefreshSerialTextsReachesMergeTextsInsideGroups)
{
    const auto paint = [&](TFelder& fields) {
        QImage image(400, 200, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        TMyGraphics graphics(&image, false, true);
        graphics.ScaleTransform(0.25f, 0.25f);
        fields.PaintFieldsOfBereich(graphics, TPaintContext(), Fixture.Area);
        return image;
    };
    FixtureMerge().ShowPlaceholders = false;
    auto text = std::make_unique<TFeldText>(Fixture.Area, nullptr, 100, 100);
    text->Width = 1400;
    text->Height = 500;
    text->TextKind = tkMerge;
    text->SetMergeText(QStringLiteral("\u00BBVorname\u00AB \u00BBName\u00AB"));
    text->Recalc();
    auto group = std::make_unique<TFeldGruppe>(nullptr);
    group->Members.push_back(std::move(text));
    group->SetBereich(Fixture.Area);
    TFelder fields(nullptr);
    fields.Add(std::move(group));
    const QImage first = paint(fields);

    // Moving the position does not reach outlines already kept from the first painting;
    // RefreshSerialTexts has to go down into the group and renew them.
    FixtureMerge().SetFilteredPosition(1);
    fields.RefreshSerialTexts();
    const QImage second = paint(fields);
    testsupport::SaveArtifact(first, QStringLiteral("merge_text_in_group_record1"));
    testsupport::SaveArtifact(second, QStringLiteral("merge_text_in_group_record2"));
    EXPECT_NE(second, first);
    TFelder fresh(nullptr);
    // A copy starts without the outlines of the painted field, so it shows what a new layout gives
    // for the record now current.
    fresh.Add(CreateCopy(*fields.Items(0)));
    EXPECT_EQ(paint(fresh), second);
}

} // namespace

// ---- text-path editing -------------------------------------------------------------------------

namespace {

class TextPathEditing : public ::testing::Test {
protected:
    // Members are built in the order they are declared, and Field needs Fixture's area and the
    // address of Preview. The overlay is painted at the end because it fills TextRect, from which
    // the helpers below work out their points.
    TextPathEditing()
        : Preview(0.25)
        , Field(Fixture.Area, &Preview, 300, 400)
    {
        Field.Width = 1000;
        Field.Height = 500;
        Field.SetFixText(QStringLiteral("Bogen"));
        Field.Layout->Orientation = toCurved;
        Field.Layout->PathKind = kFreeCurvePath;
        Field.Recalc();
        PaintOverlay();
    }
    // The overlay lays the text rectangle out: the inner rectangle about the field's centre.
    void PaintOverlay()
    {
        QImage image(400, 400, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        TMyGraphics graphics(&image, false, true);
        graphics.ScaleTransform(0.25f, 0.25f);
        Field.PaintEditOverlay(graphics, true, 2.5f);
    }
    // A point given as a fraction of the text rectangle, in sheet units.
    TGPPointF OnSheet(const TGPPointF& fraction) const
    {
        // TextRect lies about the origin of the field's frame, so adding the centre gives the
        // sheet point. That holds because the field is not turned in this fixture.
        const TGPPointF local = TextPathPoint(Field.TextRect, fraction);
        return TGPPointF(local.X + Field.Centre.X, local.Y + Field.Centre.Y);
    }
    // A point of the free curve half-way between its first two control points.
    TGPPointF OnCurve() const
    {
        // The curve has three control points, so the first two span its first half, and a quarter
        // of the flattened points lies about midway between them.
        auto curve = Field.Layout->CreatePath(Field.TextRect, 0);
        curve->Flatten(nullptr, 0.25f);
        const TGPPointF p = curve->Points()[curve->Points().size() / 4];
        return TGPPointF(p.X + Field.Centre.X, p.Y + Field.Centre.Y);
    }

    TSheetFixture Fixture;
    TFakePreview Preview;
    TFeldText Field;
};

TEST_F(TextPathEditing, CursorsOfTheFreeCurve)
{
    EXPECT_TRUE(Field.HasTextPath());
    EXPECT_FLOAT_EQ(Field.TextRect.Width, 1000);
    const TGPPointF inner = OnSheet(Field.Layout->FreeCurvePoints[1]);
    const TGPPointF first = OnSheet(Field.Layout->FreeCurvePoints[0]);
    const TGPPointF last = OnSheet(Field.Layout->FreeCurvePoints[2]);
    struct TCase {
        const char* Name;
        TGPPointF Point;
        bool Insert, Delete;
        // Hover holds the index of the point under the mouse, with -1 for the last point and -2
        // for none, so the last of three points gives -1 and not 2.
        int Cursor, Hover;
    } cases[] = {
        { "three points never offer deleting", inner, true, true, CR_MOVECTRLPTR, 1 },
        { "first end point moves up and down", first, true, true, CR_VERTCTRLPTR, 0 },
        { "last end point too", last, true, true, CR_VERTCTRLPTR, -1 },
        { "on the curve", OnCurve(), true, true, CR_ADDCTRLPTR, -2 },
        { "on the curve, inserting not allowed", OnCurve(), false, true, 0, -2 },
        { "away from the curve", TGPPointF(Field.Centre.X, Field.Centre.Y + 200), true, true, 0, -2 },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The call also stores the point it found in PathPoints.Hover, so the check after it
        // depends on this order.
        EXPECT_EQ(Field.GetPathPointCursor(c.Point, c.Insert, c.Delete), c.Cursor);
        EXPECT_EQ(Field.PathPoints.Hover, c.Hover);
    }
}

TEST_F(TextPathEditing, InsertDeleteAndDragPoints)
{
    const TGPPointF onCurve = OnCurve();
    // EditPathPoint and DragPathPoint act on what the last cursor call found, so such a call comes
    // ahead of them, as a mouse move comes ahead of a click.
    Field.GetPathPointCursor(onCurve, true, true);
    EXPECT_FALSE(Field.EditPathPoint(onCurve, false, true)); // nothing to delete there
    EXPECT_TRUE(Field.EditPathPoint(onCurve, true, false));
    ASSERT_EQ(Field.Layout->FreeCurvePoints.size(), 4);

    // With four points the inner ones may go.
    const TGPPointF inner = OnSheet(Field.Layout->FreeCurvePoints[2]);
    // The new point went in between the first two, so the former inner point has moved from index
    // 1 to 2. With deleting not allowed the same point is offered for moving.
    EXPECT_EQ(Field.GetPathPointCursor(inner, true, true), CR_DELCTRLPTR);
    EXPECT_EQ(Field.GetPathPointCursor(inner, true, false), CR_MOVECTRLPTR);
    EXPECT_TRUE(Field.EditPathPoint(inner, false, true));
    EXPECT_EQ(Field.Layout->FreeCurvePoints.size(), 3);
    // Three points always remain, and a refused deletion says so.
    Field.GetPathPointCursor(OnSheet(Field.Layout->FreeCurvePoints[1]), true, true);
    EXPECT_FALSE(Field.EditPathPoint(OnSheet(Field.Layout->FreeCurvePoints[1]), false, true));
    EXPECT_EQ(Field.Layout->FreeCurvePoints.size(), 3);

    // Dragging moves the point under the mouse; nothing is dragged without one.
    Field.GetPathPointCursor(OnSheet(Field.Layout->FreeCurvePoints[1]), true, true);
    // The drop point is 0.6, 0.3 in fractions, and the dragged point takes that place. Index 1
    // moves because the cursor call above found it there, not because it is nearest to the target.
    Field.DragPathPoint(OnSheet(TGPPointF(0.6f, 0.3f)));
    EXPECT_NEAR(Field.Layout->FreeCurvePoints[1].X, 0.6f, 1e-4);
    EXPECT_NEAR(Field.Layout->FreeCurvePoints[1].Y, 0.3f, 1e-4);
    Field.GetPathPointCursor(TGPPointF(Field.Centre.X, Field.Centre.Y + 200), true, true);
    const TPointFDynArray before = Field.Layout->FreeCurvePoints;
    Field.DragPathPoint(OnSheet(TGPPointF(0.1f, 0.9f)));
    EXPECT_EQ(Field.Layout->FreeCurvePoints, before);
}

TEST_F(TextPathEditing, OtherPathKindsMoveEveryInnerPoint)
{
    Field.Layout->PathKind = 6;
    // A reference, not a copy: the checks below follow the layout's own array. The last of its
    // four points, index 3, moves up and down like the ends of the free curve.
    const TPointFDynArray& points = Field.Layout->Bezier2Points;
    EXPECT_EQ(Field.GetPathPointCursor(OnSheet(points[1]), true, true), CR_MOVECTRLPTR);
    EXPECT_EQ(Field.GetPathPointCursor(OnSheet(points[3]), true, true), CR_VERTCTRLPTR);
    EXPECT_EQ(Field.GetPathPointCursor(TGPPointF(Field.Centre.X, Field.Centre.Y + 240), true, true), 0);

    // Their point counts are fixed: neither inserting nor deleting touches the free curve.
    const TPointFDynArray freeCurve = Field.Layout->FreeCurvePoints;
    Field.GetPathPointCursor(OnSheet(points[1]), true, true);
    EXPECT_FALSE(Field.EditPathPoint(OnSheet(points[1]), false, true));
    EXPECT_FALSE(Field.EditPathPoint(OnSheet(points[1]), true, false));
    EXPECT_EQ(Field.Layout->FreeCurvePoints, freeCurve);
    EXPECT_EQ(Field.Layout->Bezier2Points.size(), 4);
}

TEST_F(TextPathEditing, SelectionOutlineShowsTheTextAndDisappearsWhenDrawnAgain)
{
    Field.Layout->Orientation = toNormal;
    QImage scratch(400, 400, QImage::Format_ARGB32_Premultiplied);
    TMyGraphics graphics(&scratch, false, true);
    Field.Paint(graphics, TPaintContext());
    // DrawSelectionOutline draws the outlines the painting left in TextPath; if there were none,
    // the comparison further down would test nothing of the text.
    ASSERT_GT(Field.TextPath.GetPointCount(), 0);

    Field.SetSelected(true);
    const QImage before = Preview.Image.copy();
    Field.DrawSelectionOutline();
    // Text in the middle of the field is marked besides the field's own outline.
    const QRect middle(int(Field.Centre.X * 0.25) - 40, int(Field.Centre.Y * 0.25) - 15, 80, 30);
    // At the preview's scale of 0.25 the field measures 250 by 125 pixels, so this window of 80 by
    // 30 about its centre stays clear of the field's frame and changes through the text alone.
    EXPECT_NE(Preview.Image.copy(middle), before.copy(middle));
    Field.DrawSelectionOutline();
    EXPECT_EQ(Preview.Image, before);
}

// Stacked text is split into one character per line once, also for owners of plain text.
TEST_F(TextPathEditing, PlainTextPathsStackEveryCharacterOnce)
{
    Field.Layout->Orientation = toVertical;
    Field.Layout->UseNewAlignment = false;
    Field.SetFixText(QStringLiteral("AB"));
    Field.LocalRect = TGPRectF(-500, -250, 1000, 500);
    Field.TextRect = Field.LocalRect;
    QImage scratch(40, 40, QImage::Format_ARGB32_Premultiplied);
    TMyGraphics graphics(&scratch, false, true);
    TGPRectF stacked, plain;
    Field.EnsureCharPaths(graphics, nullptr);
    Field.TextPath.GetBounds(&stacked);
    // Without this the paths of the first call would be kept and the second road never taken.
    Field.ResetCache();
    Field.EnsurePlainCharPaths(graphics);
    Field.TextPath.GetBounds(&plain);
    // A and B one above the other are taller than wide, side by side they would be wider. A second
    // split on the plain road would add lines and with them height, which the last check excludes.
    EXPECT_GT(stacked.Height, stacked.Width);
    EXPECT_NEAR(plain.Height, stacked.Height, 0.5);
}

} // namespace

// ---- texts longer than their field ------------------------------------------------------------

namespace {

// Lines that the field's clip hides, beyond the reach of every effect, get no outlines; the field
// looks as it does with every line's outlines. Qt's rasterizer cuts a path into bands by how many
// figures it holds, which moves anti-aliased edges by a level or two: a line missing or misplaced
// would differ by far more.
class LongTextField : public ::testing::Test {
protected:
    // A fresh field of 1000 x 700 holding text, set by set.
    void Fresh(const QString& text, const std::function<void(TFeldText&)>& set)
    {
        // The old field is destroyed and Field pointed at the new one. set runs after the text is
        // in place, so a case may replace it, and ahead of Recalc, which then sees the final
        // values.
        Owned = std::make_unique<TFeldText>(Fixture.Area, nullptr, 300, 300);
        Field = Owned.get();
        Field->Width = 1000;
        Field->Height = 700;
        Field->SetFixText(text);
        set(*Field);
        Field->Recalc();
    }
    QImage Paint()
    {
        QImage image(400, 400, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        TMyGraphics graphics(&image, false, true);
        graphics.SetSmoothingMode(SmoothingModeAntiAlias);
        graphics.ScaleTransform(0.25f, 0.25f);
        Field->Paint(graphics, TPaintContext());
        return image;
    }
    // The field painted from outlines of every line, built as the field builds them but without
    // its clip.
    QImage PaintWithEveryLine()
    {
        Paint(); // places the text rectangle
        QImage scratch(8, 8, QImage::Format_ARGB32_Premultiplied);
        TMyGraphics graphics(&scratch, false, true);
        const TGPRectF& r = Field->TextRect;
        const TGPRectF& f = Field->LocalRect;
        // Paint uses CharPaths if it finds them filled, so putting in paths for the full text
        // makes the next painting draw them. The centres passed are those of the text rectangle
        // and of the field's local one; the arguments have to follow what the field itself passes.
        Field->CharPaths = Field->Effects->BuildTextPath(graphics, Field->GetTreeCaption(), Field->TextBounds,
            TGPPointF(r.X + r.Width / 2, r.Y + r.Height / 2), TGPPointF(f.X + f.Width / 2, f.Y + f.Height / 2),
            Field->TextPath, Field->GetAngle(), *Field->Layout, Field->GetFontInfo(), Field->TextRect);
        return Paint();
    }

    TSheetFixture Fixture;
    std::unique_ptr<TFeldText> Owned;
    TFeldText* Field = nullptr;
};

// The largest difference of a colour channel between two pictures of one size, in levels of 255.
int LargestChannelDifference(const QImage& a, const QImage& b)
{
    // Takes the maximum and not a mean, so a single wrong pixel among the 160000 of a 400 by 400
    // picture counts in full. The loops run over the size of a, and b has to be as large.
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({ largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q)) });
        }
    return largest;
}

QString Repeated(const QString& piece, int times)
{
    QString text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

TEST_F(LongTextField, LinesOutsideTheFieldGetNoOutlinesAndThePictureStaysTheSame)
{
    struct TCase {
        const char* Name;
        std::function<void(TFeldText&)> Set;
        bool EveryLine; // the drawing needs the hidden lines too
    };
    // The cases vary what decides whether a line can be seen: where the text is anchored, how far
    // an effect reaches beyond its letters, and the turn of field and text. The last two need the
    // hidden lines, one for its plates and one for counting letters.
    const TCase cases[] = {
        { "centred", [](TFeldText&) {}, false },
        { "top, justified",
            [](TFeldText& f) {
                f.Layout->VertAlignment = 0;
                f.Layout->NewHorzAlignment = 3; // justified
            },
            false },
        { "bottom, right",
            [](TFeldText& f) {
                f.Layout->VertAlignment = 2;
                f.Layout->NewHorzAlignment = 2; // right
            },
            false },
        { "without a blank", [](TFeldText& f) { f.SetFixText(Repeated(QStringLiteral("abcdefghij"), 320)); },
            false },
        { "hard shadow",
            [](TFeldText& f) {
                f.Effects->EffectKind = teShadow;
                f.Effects->ShadowSize = 40;
            },
            false },
        { "glow",
            [](TFeldText& f) {
                f.Effects->EffectKind = teGlow;
                f.Effects->GlowSize = 8;
            },
            false },
        { "wide outline",
            [](TFeldText& f) {
                f.Effects->OutlineKind = tolSingle;
                f.Effects->OutlineWidth = 30;
            },
            false },
        { "field turned", [](TFeldText& f) { f.SetAngle(30); }, false },
        { "text top to bottom", [](TFeldText& f) { f.Layout->Orientation = 1; }, false },
        { "field and text turned",
            [](TFeldText& f) {
                f.SetAngle(-20);
                f.Layout->Orientation = 3;
                f.Layout->Angle = 45;
            },
            false },
        { "plate behind every line", [](TFeldText& f) { f.Effects->BackgroundKind = tbPlate; }, true },
        { "colours counted per letter", [](TFeldText& f) { f.Effects->FillKind = tfMultiColor; }, true },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // 200 times 16 characters make 3200, far more than the field can show. The case without a
        // blank has the same length, but offers no blank to wrap at.
        Fresh(Repeated(QStringLiteral("Herzliche Grüße "), 200), c.Set);
        const QImage seen = Paint();
        // Read before PaintWithEveryLine, which fills TextPath with the outlines of the whole
        // text.
        const int drawnPoints = Field->TextPath.GetPointCount();
        const QImage whole = PaintWithEveryLine();
        const int wholePoints = Field->TextPath.GetPointCount();
        // Fewer than two thirds of the points have to be enough: with 9000 for the whole text,
        // 6000 would already fail. Where hidden lines matter the counts are equal.
        if (c.EveryLine)
            EXPECT_EQ(drawnPoints, wholePoints);
        else
            EXPECT_LT(drawnPoints, wholePoints * 2 / 3);
        EXPECT_GT(drawnPoints, 0);
        const int difference = LargestChannelDifference(seen, whole);
        EXPECT_LE(difference, 6);
        if (difference > 6) {
            testsupport::SaveArtifact(seen, QStringLiteral("long_text_seen_%1").arg(c.Name));
            testsupport::SaveArtifact(whole, QStringLiteral("long_text_whole_%1").arg(c.Name));
        }
    }
}

} // namespace

namespace {

// Printed into a PDF, the lines the field shows are text of their font, found by a search; the
// lines it hides are not in the file at all.
TEST_F(LongTextField, PrintedLinesThatShowAreTextAndHiddenOnesAreNot)
{
    // Three digits throughout keep one line's text from being part of another's: an unpadded 1
    // would also be found in 150.
    QString text;
    for (int i = 1; i <= 300; ++i)
        text += QStringLiteral("Zeile %1\r\n").arg(i, 3, 10, QChar(u'0'));
    // Nothing is set, which leaves the text centred in height, so the lines around 150 show while
    // 001 and 300 lie far outside the field.
    Fresh(text, [](TFeldText&) {});
    testsupport::TempDir dir;
    const QString pdf = dir.file(QStringLiteral("lang.pdf"));
    testsupport::PrintIntoA6Pdf(pdf, [&](TMyGraphics& graphics) { Field->Paint(graphics, TPaintContext()); });
    const QString found = testsupport::RunPdfTool(QStringLiteral("pdftotext"), { pdf, QStringLiteral("-") });
    if (found.isEmpty())
        GTEST_SKIP() << "no pdftotext";
    EXPECT_TRUE(found.contains(QStringLiteral("Zeile 150"))) << found.toStdString();
    EXPECT_FALSE(found.contains(QStringLiteral("Zeile 001")));
    EXPECT_FALSE(found.contains(QStringLiteral("Zeile 300")));
    EXPECT_EQ(found.count(QStringLiteral("Zeile 150")), 1);
}

} // namespace

// ---- plain text printed straight from its layout -----------------------------------------------

namespace {

// Words pdftotext finds on page 1 with their boxes, one a line: "word xMin yMin xMax yMax".
QStringList WordBoxes(const QString& pdf)
{
    // With -bbox the tool writes a word element for each word, holding its corners and then the
    // word. An empty answer, as without the tool, gives an empty list.
    const QString html = testsupport::RunPdfTool(QStringLiteral("pdftotext"), { QStringLiteral("-bbox"), pdf, QStringLiteral("-") });
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QStringList words;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // The word is the fifth capture but goes first. Coordinates are rounded to one decimal, so
        // 12.34 and 12.31 count as the same place.
        words << QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(m.captured(5))
                     .arg(m.captured(1).toDouble(), 0, 'f', 1)
                     .arg(m.captured(2).toDouble(), 0, 'f', 1)
                     .arg(m.captured(3).toDouble(), 0, 'f', 1)
                     .arg(m.captured(4).toDouble(), 0, 'f', 1);
    }
    return words;
}

// A text that needs no outline goes into a PDF as glyph runs placed straight from its layout: no
// outline is built, and the page shows and holds what the outlines' road gives the same letters
// (the same field, its outlines built by a paint on pixels first and kept: its glyphs are then
// fitted onto them).
TEST(PlainTextStraightFromItsLayout, SameTextAndPixelsAsTheOutlinesRoadWithoutOutlines)
{
    struct TCase {
        const char* Name;
        QString Text;
        std::function<void(TFeldText&)> Set;
        // Checked through CharPaths, which stays null if no outlines were built. With -1 the road
        // is left open and only the result compared.
        int Straight; // the letters go without outlines (1), through them (0), or either (-1)
    };
    const QString letter = QStringLiteral("Liebe Anna,\r\nwir laden Dich herzlich ein: AVATAR Wolf-Dieter "
                                          "fährt über Köln/Bonn nach Überlingen.");
    const auto turned = [](int field, int text) {
        // Captured by value, since the numbers are gone by the time the returned setter runs. A
        // text angle of 0 leaves the orientation alone.
        return [field, text](TFeldText& f) {
            f.SetAngle(REAL(field));
            if (text != 0) {
                f.Layout->Orientation = 3;
                f.Layout->Angle = REAL(text);
            }
        };
    };
    const TCase cases[] = {
        { "left, one line", QStringLiteral("Zoe Öztürk-417"), [](TFeldText&) {}, 1 },
        { "left, wrapped", letter, [](TFeldText&) {}, 1 },
        { "centred", letter, [](TFeldText& f) { f.Layout->NewHorzAlignment = 1; }, 1 },
        { "right, bottom",
            letter,
            [](TFeldText& f) {
                f.Layout->NewHorzAlignment = 2;
                f.Layout->VertAlignment = 2;
            },
            1 },
        { "justified by spacing", letter, [](TFeldText& f) { f.Layout->NewHorzAlignment = 3; }, 1 },
        { "block fill, widths scaled",
            letter,
            [](TFeldText& f) {
                f.Layout->NewHorzAlignment = 4;
                f.Layout->VarCharWidth = true;
            },
            1 },
        { "repeated to fill", QStringLiteral("Grüße"), [](TFeldText& f) { f.Layout->TextFill = true; }, 1 },
        { "hyphenation mark", QStringLiteral("Donau\u00A6dampf\u00A6schiff\u00A6fahrt Donau\u00A6dampf\u00A6schiff"),
            [](TFeldText& f) { f.Width = 300; }, 1 },
        { "lines the field hides", QString(letter + QStringLiteral("\r\n")).repeated(12),
            [](TFeldText& f) { f.Layout->VertAlignment = 1; }, 1 },
        { "a line the field cuts", QStringLiteral("Zoe Öztürk-417 gjpqy"),
            [](TFeldText& f) {
                // The field is too low for its line, so the line is cut by the clip; it still has
                // to go as text.
                f.Height = 25;
                f.Layout->VertAlignment = 1;
            },
            1 },
        { "bold italic serif",
            letter,
            [](TFeldText& f) {
                f.Font.SetName(QStringLiteral("DejaVu Serif"));
                f.Font.SetBold(true);
                f.Font.SetItalic(true);
            },
            1 },
        { "a character from a fallback face", QStringLiteral("Pfeil → 漢字 Ende"), [](TFeldText&) {}, 1 },
        { "field turned", letter, turned(20, 0), -1 },
        { "text turned", letter, turned(0, 30), -1 },
        { "both turned", letter, turned(-15, 90), -1 },
        { "half-transparent colour", letter, [](TFeldText& f) { f.Font.Color = 0x80C9184A; }, 1 },
        { "shaped script", QStringLiteral("مرحبا بالعالم"), [](TFeldText&) {}, 0 },
        { "symbol face", QStringLiteral("abc"), [](TFeldText& f) { f.Font.SetName(QStringLiteral("Symbol")); }, -1 },
    };
    // Asked ahead of the loop, because without the tool the word lists would be empty and the
    // cases fail.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "no pdftotext";
    TSheetFixture fixture;
    testsupport::TempDir dir;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<TFeldText> fields[2];
        QString pdfs[2];
        // Field 0 takes whatever road it chooses, field 1 is made to take the one through
        // outlines; text and settings are the same for both.
        for (int k = 0; k < 2; ++k) {
            fields[k] = std::make_unique<TFeldText>(fixture.Area, nullptr, 150, 200);
            TFeldText& f = *fields[k];
            f.Width = 900;
            f.Height = 450;
            f.InheritFont = false;
            f.Font.SetName(QStringLiteral("Liberation Sans"));
            f.Font.Size = 12;
            f.Font.Color = 0xFF7B2CBF;
            f.SetFixText(c.Text);
            // The case comes after the common values, so it can override size, font and colour,
            // and ahead of Recalc.
            c.Set(f);
            f.Recalc();
            // Painting on pixels builds the outlines and the field keeps them, so the printing
            // below finds them ready. The size of the scratch picture does not matter.
            if (k == 1) {
                QImage scratch(64, 64, QImage::Format_ARGB32_Premultiplied);
                TMyGraphics graphics(&scratch, false, true);
                f.Paint(graphics, TPaintContext());
                ASSERT_NE(f.CharPaths, nullptr);
            }
            pdfs[k] = dir.file(QStringLiteral("%1-%2.pdf").arg(k).arg(&c - cases));
            testsupport::PrintIntoA6Pdf(pdfs[k], [&](TMyGraphics& graphics) { f.Paint(graphics, TPaintContext()); });
        }
        // The plain field built no outline where it went straight; the outlines' road always does.
        if (c.Straight >= 0) {
            // For 1 the pointer has to be null, for 0 it must not be; -1 is not asked.
            EXPECT_EQ(fields[0]->CharPaths == nullptr, c.Straight == 1);
        }
        EXPECT_NE(fields[1]->CharPaths, nullptr);
        const QStringList plain = WordBoxes(pdfs[0]);
        // Two empty lists would be equal too, so at least one word has to be found first.
        EXPECT_FALSE(plain.isEmpty());
        EXPECT_EQ(plain.join(u'\n'), WordBoxes(pdfs[1]).join(u'\n'));
        const QImage a = testsupport::RenderPdfPage(pdfs[0], dir.file(QStringLiteral("a%1").arg(&c - cases)), 150);
        const QImage b = testsupport::RenderPdfPage(pdfs[1], dir.file(QStringLiteral("b%1").arg(&c - cases)), 150);
        if (a.isNull() || b.isNull())
            continue;
        // An assertion, because LargestChannelDifference reads b at the coordinates of a.
        ASSERT_EQ(a.size(), b.size());
        EXPECT_LE(LargestChannelDifference(a, b), 2);
    }
}

} // namespace
