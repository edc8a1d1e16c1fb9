// A folded card of the document model shown in the layout window: the owner paints the area
// and its fields through OnPaint, and the selection handles the document draws by exclusive-or
// land on the screen image where the sheet mapping puts them.

#include "base/my_graphics.h"
#include "document/feld_flaeche.h"
#include "document/feld_text.h"
#include "document/felder.h"
#include "document/layout_karte.h"
#include "fills/fill_info.h"
#include "printing/seriendruck_info.h"
#include "views/layout_window.h"
#include "tests/views/view_test_support.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <QTest>

#include <cmath>

using namespace viewtest;

namespace {

// Shows one plain green field on the first area of a folded sheet and checks the pixels the
// preview then holds. The fixture builds sheet, field and window; its OnPaint handler paints
// background, fields and, on request, the selection handles. Tests change the field or the merge
// data, repaint through Painted and compare with an earlier copy or with places computed through
// SheetMapping. SetLayoutKarte registers the sheet before the field is made, and the destructor
// withdraws it.
class LayoutCard : public ::testing::Test {
protected:
    LayoutCard()
    {
        InstallPrinters(true);
        Window = std::make_unique<TLayoutWindow>();
        Sheet.SetCardType(5); // A4 folded across into A5 pages
        SetLayoutKarte(&Sheet);
        Area = Sheet.GetBereich1();

        auto field = std::make_unique<TFeldFlaeche>(Area, Window->Preview(), 0, 0);
        field->IsNew = false;
        field->PosX = 300;
        field->PosY = 500;
        field->Width = 800;
        field->Height = 600;
        // Both colours are the same opaque 2E8B57, so the fill is even and a test can ask for that
        // exact colour in the middle.
        field->Fill = TFillInfo::CreateWithBlend(0, 0xFF2E8B57, 0xFF2E8B57, true, fvsByOwner);
        field->BorderVisible = true;
        field->Dirty = false;
        field->ResizePending = false;
        field->Recalc();
        Field = field.get();
        Felder.Add(std::move(field));

        Window->SetPrinterPage(false);
        Window->SetSheetUnitsPerMM(10);
        Window->resize(560, 440);
        // Ten sheet units make a millimetre, so an area 1480 units wide gives a page of 148.
        Window->SetUserPage(
            QSize(int(std::lround(Area->Width / 10)), int(std::lround(Area->Height / 10))), 0, 0);
        Window->OnPaint = [this](QObject*, TMyGraphics& graphics) {
            Area->ResetWorkRect();
            Area->PaintBackground(graphics);
            Felder.PaintFieldsOfBereich(graphics, TPaintContext(), Area);
            if (HandlesInPaint && Field->Selected)
                Field->DrawHandlesOnPreview();
        };
        Window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    }
    ~LayoutCard() override
    {
        // The fields go first, while the sheet is still registered and the window whose preview
        // they were given still exists.
        Felder.Clear();
        SetLayoutKarte(nullptr);
    }

    // grab() paints the preview at once, without waiting for the event loop. The answer refers to
    // the preview's own picture, which later drawing changes, so a caller that needs it as a
    // reference must take a copy().
    const QImage& Painted()
    {
        Window->Preview()->grab();
        return Window->Preview()->ScreenImage();
    }

    std::unique_ptr<TLayoutWindow> Window;
    TLayoutKarte Sheet;
    TLayoutBereich* Area = nullptr;
    TFelder Felder { nullptr };
    TFeldFlaeche* Field = nullptr;
    bool HandlesInPaint = false;
};

TEST_F(LayoutCard, AreaFieldPaintedAndHandlesDrawnByTheDocument)
{
    const QImage base = Painted().copy();
    const QTransform map = Window->Preview()->SheetMapping();
    const TGPRectF& f = Field->FieldRect;
    const QPoint middle = map.map(QPointF(f.X + f.Width / 2, f.Y + f.Height / 2)).toPoint();
    EXPECT_EQ(base.pixel(middle), qRgb(0x2E, 0x8B, 0x57));
    const QPoint outside = map.map(QPointF(f.X - 100, f.Y + f.Height / 2)).toPoint();
    EXPECT_EQ(base.pixel(outside), qRgb(255, 255, 255));

    Field->SetSelected(true);
    Field->DrawHandlesOnPreview();
    const QImage& marked = Window->Preview()->ScreenImage();
    QRect changed;
    // 160 pixels are 20 for each of the eight handles. The total alone would hide a missing
    // handle, so the loop below counts them one by one.
    ASSERT_GT(ChangedPixels(base, marked, &changed), 8 * 20);
    // Every handle changed pixels inside its own square, and nothing changed outside them.
    QRect handles;
    for (int i = 1; i <= 8; ++i) {
        const TRect& r = Field->HandleRects[size_t(i)];
        const QRect pixels
            = map.mapRect(QRectF(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top)).toAlignedRect();
        handles |= pixels;
        int inside = 0;
        for (int y = pixels.top(); y <= pixels.bottom(); ++y)
            for (int x = pixels.left(); x <= pixels.right(); ++x)
                inside += base.pixel(x, y) != marked.pixel(x, y);
        EXPECT_GT(inside, 10) << "handle " << i;
    }
    EXPECT_TRUE(handles.adjusted(-1, -1, 1, 1).contains(changed));
    // The top-left handle sits just outside the field's corner.
    const QPoint corner = map.map(QPointF(f.X, f.Y)).toPoint();
    // The handle's outer edge is expected 14 pixels before the corner, give or take 2: with the
    // corner at 100, changes start between 84 and 88.
    EXPECT_LE(std::abs(changed.left() - (corner.x() - 14)), 2);
    EXPECT_LE(std::abs(changed.top() - (corner.y() - 14)), 2);

    // Exclusive-or undoes itself: the same handles drawn a second time must restore the picture to
    // the last pixel.
    Field->DrawHandlesOnPreview();
    EXPECT_EQ(Window->Preview()->ScreenImage(), base);
}

TEST_F(LayoutCard, HandlesDrawnWhilePaintingMatchHandlesDrawnAfter)
{
    Field->SetSelected(true);
    Painted();
    Field->DrawHandlesOnPreview();
    const QImage after = Window->Preview()->ScreenImage().copy();
    HandlesInPaint = true;
    // Asks for a fresh painting, now with the handles drawn by OnPaint; otherwise the picture that
    // already carries them could be compared with itself.
    Window->InvalidatePreview();
    EXPECT_EQ(Painted(), after);
}

// Pictures for a person to look at: rulers, guides and a rubber band at two zooms.
TEST_F(LayoutCard, PicturesAtTwoZooms)
{
    Field->SetSelected(true);
    HandlesInPaint = true;
    for (int zoom : { 100, 250 }) {
        Window->SetZoom(zoom);
        if (zoom == 250) {
            // At 250 the sheet is larger than the window; one step down and one to the right give
            // a picture with both offsets in play.
            Window->ScrollForward({});
            Window->ScrollForward(Qt::ShiftModifier);
        }
        const TPreviewGeometry& g = Window->Preview()->Geometry();
        const QPoint over = Window->Preview()
                                ->SheetMapping()
                                .map(QPointF(Field->FieldRect.X + 200, Field->FieldRect.Y + 150))
                                .toPoint();
        QTest::mouseMove(Window->Preview(), over);
        EXPECT_GE(Window->GuideX(), 0);
        Window->InvalidatePreview();
        Painted();
        // The rubber bands go onto the finished picture, so they follow Painted(); a painting
        // after them could wipe them out before the grab.
        Window->DrawTrackingRect(QRect(150, 300, 1100, 1000));
        Window->DrawTrackingRectBlue(QRect(Field->FieldRect.ToQ().toRect()));
        const QImage picture = Window->grab().toImage();
        testsupport::SaveArtifact(picture, QStringLiteral("layout_window_card_%1").arg(zoom));
        EXPECT_EQ(picture.size(), Window->size());
        EXPECT_TRUE(g.IsValid());
    }
}

// The sheet owns its merge: a print or an export paints any record into its own picture while
// the page view keeps painting the record the document shows, and no position moves.
TEST_F(LayoutCard, AnyRecordPaintedWhileThePageViewKeepsItsOwn)
{
    TSeriendruckInfo& merge = Sheet.Merge();
    merge.SetFieldNames({ QStringLiteral("Name") });
    for (int record = 0; record < 8; ++record) {
        merge.AddRecord();
        merge.SetFieldValue(record, 0, QStringLiteral("Gast %1").arg(record + 1));
    }
    merge.ApplyFilterAndSort();
    // No filter or sort order was set, so the records stay as added and position 1 is the one with
    // "Gast 2".
    merge.SetFilteredPosition(1);
    merge.ShowPlaceholders = false;
    const auto addText = [&](int kind, const QString& text) {
        auto field = std::make_unique<TFeldText>(Area, Window->Preview(), 300, 1500);
        field->IsNew = false;
        field->Width = 1800;
        field->Height = 600;
        field->TextKind = kind;
        if (kind == tkMerge)
            field->SetMergeText(text);
        else
            field->SetFixText(text);
        field->Recalc();
        TFeldText* made = field.get();
        Felder.Add(std::move(field));
        return made;
    };
    TFeldText* mergeField = addText(tkMerge, QStringLiteral("\u00BBName\u00AB"));
    const auto paintRecord = [&](int record) {
        // At scale 0.2 the 500 by 700 pixels cover 2500 by 3500 sheet units, enough for the 1800
        // by 600 text field.
        QImage image(500, 700, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        TMyGraphics graphics(&image, false, true);
        graphics.ScaleTransform(0.2f, 0.2f);
        // The record travels in the paint context, so the merge's own position need not move.
        Felder.PaintFieldsOfBereich(graphics, TPaintContext { record }, Area);
        return image;
    };
    const QImage shown = Painted().copy();

    const QImage third = paintRecord(2);
    const QImage seventh = paintRecord(6);
    Window->InvalidatePreview();
    EXPECT_EQ(Painted(), shown) << "the page view keeps the record it shows";
    EXPECT_EQ(paintRecord(2), third) << "a record painted again after another";
    // Guards the comparisons above: two empty pictures would be equal as well.
    EXPECT_NE(third, seventh);
    EXPECT_EQ(merge.GetFilteredPosition(), 1);
    EXPECT_FALSE(merge.ShowPlaceholders);

    // Each picture shows its record's value, as a fixed text of that value paints.
    mergeField->TextKind = tkFixed;
    mergeField->SetFixText(QStringLiteral("Gast 7"));
    // What the field kept from painting the old text must go, or the next picture could still show
    // it.
    mergeField->ResetCache();
    EXPECT_EQ(paintRecord(kMergeShown), seventh);
    mergeField->SetFixText(QStringLiteral("Gast 2"));
    mergeField->ResetCache();
    Window->InvalidatePreview();
    EXPECT_EQ(Painted(), shown);
}

} // namespace
