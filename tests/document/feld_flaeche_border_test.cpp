/*
 * Paints an area field that has only a blended border onto a white image and samples single pixels
 * to see where the border's colour lands. One unit is one pixel and the field's centre is fixed at
 * (400, 300), so a point given from the centre and turned by the field's angle is directly a pixel
 * position. Each case builds its own sheet, field and image, so nothing carries over from one
 * angle to the next.
 */
#include "document/feld_flaeche.h"

#include "blends/blend_kinds.h"
#include "platform/gdiplus/gp_graphics.h"
#include "tests/document/field_test_fakes.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>

using namespace fieldtest;

namespace {

constexpr QRgb kBackground = 0xFFFFFFFF;

// An area field of 600 x 300 layout units (tenths of a millimetre, one pixel each) with a
// 40 units wide blended border and no fill, centred at (400, 300).
std::unique_ptr<TFeldFlaeche> BorderOnlyArea(TLayoutBereich* area, REAL angle, bool rotateContents)
{
    auto field = std::make_unique<TFeldFlaeche>(area, nullptr, 100, 150);
    field->IsNew = false;
    field->Width = 600;
    field->Height = 300;
    field->Dirty = false;
    field->ResizePending = false;
    field->BorderVisible = true;
    field->Line->Width = 40;
    field->Line->LineFill->Blending->Blend = TBlendInfo(bfVert, 0xFFFF0000, 0xFF0000FF);
    field->Fill->Visible = false;
    field->RotateContents = rotateContents;
    field->SetAngle(angle);
    field->Recalc();
    return field;
}

QImage Painted(TFeldFlaeche& field)
{
    QImage image(800, 600, QImage::Format_ARGB32);
    image.fill(kBackground);
    // 10000 dots per metre are 10 per millimetre; with a page scale of 0.1 mm one unit becomes
    // exactly one pixel, which Turned relies on.
    image.setDotsPerMeterX(10000);
    image.setDotsPerMeterY(10000);
    TGPGraphics graphics(&image);
    graphics.SetPageUnit(UnitMillimeter);
    graphics.SetPageScale(0.1f);
    graphics.SetSmoothingMode(SmoothingModeAntiAlias);
    field.Paint(graphics, TPaintContext());
    return image;
}

// A point of the field at (dx, dy) from its centre, turned with it (counter-clockwise).
QPoint Turned(REAL angle, double dx, double dy)
{
    const double a = angle * M_PI / 180;
    // y grows downwards, hence the minus before the sine: at 90 degrees (100, 0) lands on (400,
    // 200), straight above the centre.
    return QPoint(int(std::lround(400 + dx * std::cos(a) + dy * std::sin(a))),
        int(std::lround(300 - dx * std::sin(a) + dy * std::cos(a))));
}

TEST(FeldFlaecheBorder, BlendedBorderStrokesOnlyItsBandAlsoWhenTurned)
{
    struct Case {
        REAL Angle;
        bool RotateContents;
    };
    for (const Case& c : { Case { 0, true }, Case { 20, true }, Case { 20, false }, Case { 200, true } }) {
        SCOPED_TRACE(testing::Message() << c.Angle << (c.RotateContents ? " turned contents" : ""));
        TSheetFixture fixture;
        auto field = BorderOnlyArea(fixture.Area, c.Angle, c.RotateContents);
        const QImage image = Painted(*field);
        testsupport::SaveArtifact(image,
            QStringLiteral("feld_flaeche_border_%1%2")
                .arg(int(c.Angle))
                .arg(c.RotateContents ? "" : "_path"));
        // The band leaves an inner half size of 260 x 110, so (250, -90) is only 10 and 20 units
        // clear of it, while the band points below sit mid-band at 280 and 130.
        for (const QPoint inside :
            { Turned(c.Angle, 0, 0), Turned(c.Angle, -200, 80), Turned(c.Angle, 250, -90) })
            EXPECT_EQ(image.pixel(inside), kBackground) << inside.x() << "," << inside.y();
        // The band: 40 wide inside the field's edge, on all four sides.
        for (const QPoint band : { Turned(c.Angle, 0, -130), Turned(c.Angle, 0, 130),
                 Turned(c.Angle, -280, 0), Turned(c.Angle, 280, 0) })
            EXPECT_NE(image.pixel(band), kBackground) << band.x() << "," << band.y();
        EXPECT_EQ(image.pixel(Turned(c.Angle, 0, -170)), kBackground); // outside the field
    }
}

} // namespace
