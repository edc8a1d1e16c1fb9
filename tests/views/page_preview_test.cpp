// The page preview widget: its properties, the screen image it builds from the owner's
// painting, exclusive-or marks, mouse positions and dropped files.

#include "base/my_graphics.h"
#include "platform/gdiplus/gp_brush.h"
#include "views/page_preview.h"
#include "tests/views/view_test_support.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <vector>

using namespace viewtest;

namespace {

// Each test starts from a 210 x 297 mm user sheet without borders in a 408 x 308 control. Less 4
// pixels above and below, 300 pixels remain for 297 mm, or 1.0101 pixels per millimetre; the width
// becomes 212 pixels, centred at (408 - 212) / 2 = 98. The pixel positions in the tests rest on
// these numbers.
class PagePreview : public ::testing::Test {
protected:
    PagePreview()
    {
        InstallPrinters(true);
        Preview = std::make_unique<TPagePreview>();
        // Has to precede SetUserPage, which is ignored while the printer's paper is shown.
        Preview->SetPrinterPage(false);
        Preview->SetSheetUnitsPerMM(10);
        Preview->resize(408, 308);
        Preview->SetUserPage(QSize(210, 297), 0, 0);
    }

    // Paints the screen image as a paint event does and answers it.
    const QImage& Painted()
    {
        // grab() runs the paint event even though the widget is hidden; the picture it returns is
        // not needed. The image handed out stays the preview's own, so a test that compares before
        // and after has to copy it.
        Preview->grab();
        return Preview->ScreenImage();
    }

    // A blue block in sheet units, as a document would paint it.
    static void PaintBlock(QObject*, TMyGraphics& graphics)
    {
        const TGPSolidBrush brush(0xFF3060C0);
        graphics.FillRectangle(&brush, TGPRectF(200, 300, 800, 600));
    }

    std::unique_ptr<TPagePreview> Preview;
};

TEST_F(PagePreview, PropertyLimits)
{
    Preview->SetZoom(30);
    EXPECT_EQ(Preview->Zoom(), 50);
    // Sides below 1 are raised to 1, so 0 and -4 both read back as 1; the border of 2 is kept
    // although it is wider than that sheet.
    Preview->SetUserPage(QSize(0, -4), 2, 3);
    EXPECT_EQ(Preview->UserWidth(), 1);
    EXPECT_EQ(Preview->UserHeight(), 1);
    EXPECT_EQ(Preview->UserBorderX(), 2);
    Preview->SetUserWidth(-1);
    EXPECT_EQ(Preview->UserWidth(), 1);
}

TEST_F(PagePreview, PrinterPageNeedsAUsablePrinter)
{
    InstallPrinters(false);
    // Without a printer the request is refused: the flag reads false and the user sheet remains.
    Preview->SetPrinterPage(true);
    EXPECT_FALSE(Preview->PrinterPage());
    EXPECT_EQ(Preview->Geometry().Sheet.Width, 210); // the user sheet
    TPagePreview fresh;
    EXPECT_FALSE(fresh.PrinterPage());

    InstallPrinters(true);
    Preview->SetPrinterPage(true);
    ASSERT_TRUE(Preview->PrinterPage());
    Preview->SetUserPage(QSize(100, 50), 0, 0); // ignored while the printer's paper is shown
    const TSheetMetrics& sheet = Preview->Geometry().Sheet;
    EXPECT_EQ(sheet.Width, 210);
    EXPECT_EQ(sheet.Height, 297);
    // The fake's left and top margins of 40 and 50 dots at 254 dpi, a tenth of a millimetre each,
    // come to 4 and 5 mm.
    EXPECT_EQ(sheet.OffsetX, 4);
    EXPECT_EQ(sheet.OffsetY, 5);
}

TEST_F(PagePreview, SmallControlKeepsTheGeometry)
{
    const QRect page = Preview->Geometry().PageRect;
    ASSERT_EQ(page, QRect(98, 4, 212, 300));
    // A height of 8 leaves nothing once the margins of 4 pixels above and below are gone, so the
    // fit is refused and the old one stands.
    Preview->resize(408, 8);
    // A hidden widget gets its resize event only when it is shown, so the refit is asked for
    // directly.
    Preview->Resize();
    EXPECT_EQ(Preview->Geometry().PageRect, page);
    EXPECT_NEAR(Preview->PixelsPerMM(), 1.0101, 0.0001);
}

TEST_F(PagePreview, ScreenImageOfSurroundingsSheetAndDocument)
{
    Preview->OnPaint = &PaintBlock;
    const QImage& image = Painted();
    ASSERT_EQ(image.size(), QSize(408, 308));
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    EXPECT_EQ(image.pixel(50, 150), PreviewSurroundColor);
    EXPECT_EQ(image.pixel(105, 10), qRgb(255, 255, 255)); // the sheet
    // The block at 20..100 mm, 30..90 mm from the sheet's corner at (98, 4).
    EXPECT_EQ(image.pixel(98 + 50, 4 + 50), qRgb(0x30, 0x60, 0xC0));
    // 15 pixels are 14.9 mm, short of the block's left edge at 20 mm.
    EXPECT_EQ(image.pixel(98 + 15, 4 + 50), qRgb(255, 255, 255));

    // Scrolled by 20 pixels, the block moves with the sheet mapping.
    Preview->SetZoom(250);
    Preview->SetScrollY(20);
    const QImage& zoomed = Painted();
    // At 2.5 times 1.0101 pixels per millimetre the corner at 20, 30 mm falls near (50.5, 55.8),
    // the scroll of 20 taken off. Testing 3 pixels inside and 3 outside leaves room for rounding
    // at the edge.
    const QPointF corner = Preview->SheetMapping().map(QPointF(200, 300));
    EXPECT_EQ(zoomed.pixel(corner.toPoint() + QPoint(3, 3)), qRgb(0x30, 0x60, 0xC0));
    EXPECT_NE(zoomed.pixel(corner.toPoint() - QPoint(3, 3)), qRgb(0x30, 0x60, 0xC0));
}

TEST_F(PagePreview, ShowPrintRectHatchesOnlyTheBorder)
{
    Preview->SetUserPage(QSize(210, 297), 10, 10);
    Preview->SetShowPrintRect(true);
    const QImage& image = Painted();
    testsupport::SaveArtifact(image, QStringLiteral("page_preview_print_rect"));
    const QRect page = Preview->Geometry().PageRect;
    const QRect print = Preview->Geometry().PrintRect;
    ASSERT_EQ(print, QRect(108, 14, 192, 280));
    int redInBorder = 0, borderPixels = 0;
    for (int y = page.top(); y <= page.bottom(); ++y) {
        for (int x = page.left(); x <= page.right(); ++x) {
            const QRgb c = image.pixel(x, y);
            if (print.contains(x, y)) {
                // No OnPaint is set, so inside the print rectangle nothing but the white sheet may
                // show.
                ASSERT_EQ(c, qRgb(255, 255, 255)) << x << "," << y;
            } else {
                ++borderPixels;
                redInBorder += Reddish(c);
                ASSERT_TRUE(Reddish(c) || c == qRgb(255, 255, 255)) << x << "," << y;
            }
        }
    }
    // A diagonal hatch of 8-pixel cells covers about one pixel in eight.
    EXPECT_GT(redInBorder, borderPixels / 10);
    EXPECT_EQ(image.pixel(page.left() - 2, 100), PreviewSurroundColor);
}

TEST_F(PagePreview, TrackingRectanglesRestoreTheImageWhenDrawnTwice)
{
    Preview->OnPaint = &PaintBlock;
    const QImage before = Painted().copy();
    const QRect sheetRect(100, 200, 1000, 700);
    for (bool blue : { false, true }) {
        SCOPED_TRACE(blue);
        blue ? Preview->DrawTrackingRectBlue(sheetRect) : Preview->DrawTrackingRect(sheetRect);
        QRect changed;
        // The frame is about 101 by 71 pixels, some 340 round, so its dots have to change more
        // than 100 of them.
        EXPECT_GT(ChangedPixels(before, Preview->ScreenImage(), &changed), 100);
        // The dotted frame through the mapped corners, one pixel wide.
        const QRect expected = Preview->SheetMapping().mapRect(QRectF(sheetRect)).toRect();
        EXPECT_LE(std::abs(changed.left() - expected.left()), 1);
        EXPECT_LE(std::abs(changed.bottom() - expected.bottom()), 2);
        EXPECT_EQ(Preview->ScreenImage().pixel(expected.center()), before.pixel(expected.center()));
        blue ? Preview->DrawTrackingRectBlue(sheetRect) : Preview->DrawTrackingRect(sheetRect);
        // Exclusive-or undoes itself, so the second call with the same rectangle has to bring back
        // each pixel.
        EXPECT_EQ(Preview->ScreenImage(), before);
    }
    // A rebuild drops a frame left on the image.
    Preview->DrawTrackingRect(sheetRect);
    // After a rebuild the frame is gone, so a second call meant to erase it would draw it instead.
    Preview->InvalidatePreview();
    EXPECT_EQ(Painted(), before);
}

TEST_F(PagePreview, MarksDrawnWhileTheOwnerPaintsLandAsIfDrawnAfter)
{
    const QRect sheetRect(150, 250, 900, 400);
    // In pixels, unlike sheetRect. Its rows 60 to 74 lie on the block and cross the frame's lower
    // side near row 70, so both marks and the painting meet here.
    const QRect glyphRect(120, 60, 15, 15);
    const auto mark = [&] {
        Preview->DrawTrackingRect(sheetRect);
        QImage glyph(15, 15, QImage::Format_RGB32);
        glyph.fill(qRgb(255, 255, 255));
        XorGlyph(Preview->ScreenImage(), glyphRect, glyph);
    };
    Preview->OnPaint = &PaintBlock;
    Painted();
    mark();
    const QImage after = Preview->ScreenImage().copy();

    // Now the marks are asked for while the preview is still inside OnPaint and its new image is
    // unfinished. They must not be lost or painted over when the rebuild ends.
    Preview->OnPaint = [&](QObject* sender, TMyGraphics& graphics) {
        PaintBlock(sender, graphics);
        mark();
    };
    // Without it an image kept from the first pass, which already carries both marks, would
    // compare equal without OnPaint having run.
    Preview->InvalidatePreview();
    EXPECT_EQ(Painted(), after);
}

TEST_F(PagePreview, MousePositionsInSheetUnitsOrPixels)
{
    Preview->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Preview.get()));
    std::vector<QPoint> downs;
    int clicks = 0, leavings = 0;
    Preview->OnMouseDown = [&](QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) {
        EXPECT_EQ(sender, Preview.get());
        EXPECT_EQ(button, Qt::LeftButton);
        downs.emplace_back(x, y);
    };
    Preview->OnClick = [&](QObject*) { ++clicks; };
    Preview->OnMouseLeaving = [&](QObject*) { ++leavings; };

    QTest::mouseClick(Preview.get(), Qt::LeftButton, {}, QPoint(98 + 101, 4 + 50));
    Preview->SetRawMousePos(true);
    QTest::mouseClick(Preview.get(), Qt::LeftButton, {}, QPoint(98 + 101, 4 + 50));
    ASSERT_EQ(downs.size(), 2u);
    EXPECT_NEAR(downs[0].x(), 1000, 1); // 101 pixels at 1.0101 per millimetre
    EXPECT_NEAR(downs[0].y(), 495, 1);
    EXPECT_EQ(downs[1], QPoint(199, 54));
    EXPECT_EQ(clicks, 2);

    QEvent leave(QEvent::Leave);
    // sendEvent() handles the event before it returns and takes no ownership, so a local event
    // will do.
    QApplication::sendEvent(Preview.get(), &leave);
    EXPECT_EQ(leavings, 1);
}

TEST_F(PagePreview, DroppedLocalFilesArriveInOrder)
{
    QMimeData mime;
    mime.setUrls({ QUrl::fromLocalFile(QStringLiteral("/tmp/karte/bild1.png")),
        QUrl(QStringLiteral("https://example.org/bild.png")),
        QUrl::fromLocalFile(QStringLiteral("/tmp/b.jpg")) });
    const QPointF at(98 + 101, 4 + 202);
    // Qt delivers a drop only to the widget that accepted the drag's enter event, so the enter
    // goes first. `mime` is captured by reference, so a later setUrls() changes what the next call
    // drops.
    const auto drop = [&] {
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Preview.get(), &enter);
        QDropEvent event(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Preview.get(), &event);
    };
    drop(); // not registered for drops
    Preview->SetAcceptFiles(true);
    drop(); // no handler: nothing happens

    QStringList files;
    QPoint pos;
    int drops = 0;
    Preview->OnDropFiles = [&](QObject* sender, const QStringList& f, const QPoint& p) {
        EXPECT_EQ(sender, Preview.get());
        files = f;
        pos = p;
        ++drops;
    };
    drop();
    ASSERT_EQ(drops, 1);
    // The web address between the two files is left out; the others keep their order.
    EXPECT_EQ(files, QStringList({ "/tmp/karte/bild1.png", "/tmp/b.jpg" }));
    EXPECT_EQ(pos, QPoint(Preview->ClientToSheetX(199), Preview->ClientToSheetY(206)));

    // A handler that clears `accept` vetoes the drop, so OnDropFiles is not called again.
    Preview->OnAcceptFiles = [](QObject*, const QStringList&, bool& accept) { accept = false; };
    drop();
    EXPECT_EQ(drops, 1);

    // Cleared, so that only the address itself can be the reason for the next refusal.
    Preview->OnAcceptFiles = nullptr;
    mime.setUrls({ QUrl(QStringLiteral("https://example.org/bild.png")) });
    drop(); // only a remote address
    EXPECT_EQ(drops, 1);
}

} // namespace
