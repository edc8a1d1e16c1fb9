// A card folded once, with text and form fields on its four pages, painted side by side as
// they are printed (the back page turned over the front).

#include "base/my_graphics.h"
#include "document/feld_form.h"
#include "document/feld_text.h"
#include "document/felder.h"
#include "document/layout_karte.h"
#include "fills/plain_fills.h"
#include "tests/document/document_test_support.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

// Builds a four-page card in memory, fills its pages with text and form fields, paints both sides
// of the sheet into images and checks single pixels of them. The fixture registers the sheet and
// places the fields through the helpers, each of which hands back a reference so that a page can
// adjust shape, font or shadow afterwards. The test then paints each side and probes it at points
// computed from an area's position plus the offsets used at placement. Changing a field's
// rectangle therefore means changing the probes that rely on it. Painting and probing share this
// scale, so one pixel covers 4 by 4 sheet units.
constexpr REAL Scale = 0.25f; // pixels per sheet unit

// Creates a field at the origin, then writes its rectangle and font straight into the members and
// calls Recalc once they are all set. Coordinates are relative to the area. The list takes over
// ownership; the returned reference stays usable because moving the unique_ptr does not move the
// field itself, but it must not be used after the list is cleared.
template <typename T> T& Place(TFelder& felder, TLayoutBereich* area, REAL x, REAL y, REAL w, REAL h)
{
    auto field = std::make_unique<T>(area, nullptr, 0, 0);
    T& ref = *field;
    ref.IsNew = false;
    ref.PosX = x;
    ref.PosY = y;
    ref.Width = w;
    ref.Height = h;
    ref.InheritFont = false;
    ref.Font.SetName(QStringLiteral("Liberation Sans"));
    ref.Font.Size = 28;
    ref.Font.Color = 0xFF202060;
    ref.Recalc();
    felder.Add(std::move(field));
    return ref;
}

TFeldForm& PlaceForm(TFelder& felder, TLayoutBereich* area, uint8_t type, const QString& text, TGPRectF r)
{
    TFeldForm& form = Place<TFeldForm>(felder, area, r.X, r.Y, r.Width, r.Height);
    form.FormType = type;
    form.SetText(text);
    return form;
}

TFeldText& PlaceText(TFelder& felder, TLayoutBereich* area, const QString& text, TGPRectF r)
{
    TFeldText& field = Place<TFeldText>(felder, area, r.X, r.Y, r.Width, r.Height);
    field.SetText(text);
    return field;
}

// Holds the sheet and its fields for one test. The sheet is also registered globally, so the
// destructor has to take that pointer back before the sheet dies.
class FoldedCardFields : public ::testing::Test {
protected:
    FoldedCardFields()
        : Felder(nullptr)
    {
        doctest::InstallFakePrinter();
        Sheet.SetCardType(5); // A4 folded across into A5 pages
        SetLayoutKarte(&Sheet);
        AddFields();
    }
    ~FoldedCardFields() override
    {
        // The fields go first, while the sheet is still registered and their areas still exist.
        Felder.Clear();
        SetLayoutKarte(nullptr);
    }

    void AddFields()
    {
        // Seite 1, the front.
        TLayoutBereich* front = Sheet.GetBereich1();
        TFeldText& title = PlaceText(
            Felder, front, QStringLiteral("Herzlichen Glückwunsch"), TGPRectF(150, 120, 1800, 220));
        // Replaces the size of 28 that Place gives every field.
        title.Font.Size = 40;
        TFeldForm& star
            = PlaceForm(Felder, front, ftStern, QStringLiteral("30"), TGPRectF(550, 400, 1000, 1000));
        star.Ecken = 7;
        star.Font.Size = 60;
        TFeldForm& stripe
            = PlaceForm(Felder, front, ftStreifen, QStringLiteral("Hurra!"), TGPRectF(1300, 1000, 700, 400));
        stripe.StreifenPos = 3;
        stripe.StreifenHoehe = 40;

        // Seite 4, the back, printed head over above the front.
        TLayoutBereich* back = Sheet.GetBereich4();
        TFeldForm& label = PlaceForm(Felder, back, ftAbgerRechteck, QStringLiteral("Mit lieben Grüßen"),
            TGPRectF(500, 600, 1100, 300));
        label.Shadow->Kind = TFeldSchatten::skShadow;
        PlaceText(Felder, back, QStringLiteral("Rückseite"), TGPRectF(700, 1100, 700, 150)).Font.Size = 20;

        // Seite 2 and 3, inside.
        TLayoutBereich* left = Sheet.GetBereich2();
        TFeldForm& panel = PlaceForm(
            Felder, left, ftTafelErhoeht, QStringLiteral("Einladung"), TGPRectF(200, 200, 1700, 400));
        panel.RahmenBreite = 40;
        PlaceForm(Felder, left, ftEllipse, QStringLiteral("Samstag, 18 Uhr"), TGPRectF(300, 750, 1500, 500));
        TFeldForm& cross = PlaceForm(Felder, left, ftKreuzKonkav, QString(), TGPRectF(150, 1300, 200, 200));
        cross.BorderVisible = false;
        TFeldForm& gram = PlaceForm(
            Felder, left, ftParallelogramm, QStringLiteral("Gartenfest"), TGPRectF(600, 1300, 900, 160));
        gram.RelWert = 70;
        // Turned last, when the rectangle is already in place.
        gram.SetAngle(10);

        TLayoutBereich* right = Sheet.GetBereich3();
        TFeldText& text = PlaceText(Felder, right,
            QStringLiteral("Liebe Anna,\rwir freuen uns\rauf Deinen Besuch!"), TGPRectF(200, 150, 1700, 600));
        text.Layout->VertAlignment = 0;
        text.BorderVisible = true;
        PlaceForm(Felder, right, ftPolygon, QStringLiteral("6"), TGPRectF(250, 850, 500, 500)).Ecken = 6;
        TFeldForm& polygon
            = PlaceForm(Felder, right, ftSternPolygon, QStringLiteral("Stern"), TGPRectF(900, 800, 700, 600));
        polygon.Ecken = 12;
        polygon.Schaerfe = 25;
        polygon.Shadow->Kind = TFeldSchatten::skGlow;
    }

    // One side of the sheet as printed, a head-over area turned about its centre.
    QImage PaintSide(TKartenSeite& side)
    {
        // The cast cuts off fractions, and the extra pixel keeps the far edge inside the image: a
        // width of 2100 gives 526 pixels, so x = 2100 maps to column 525, the last one.
        QImage image(
            int(side.Width * Scale) + 1, int(side.Height * Scale) + 1, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        {
            // The inner block ends the graphics object's life before the image is returned.
            TMyGraphics graphics(&image, false, true);
            graphics.ScaleTransform(Scale, Scale);
            // LastArea is an index, not a count, hence the inclusive bound.
            for (int i = 0; i <= side.LastArea; ++i) {
                TLayoutBereich& area = *side.Bereiche[size_t(i)];
                // Must come before the turn below, which reads its centre from WorkRect.
                area.ResetWorkRectShifted();
                const GraphicsState state = graphics.Save();
                if (area.HeadOverOnSide) {
                    const TGPRectF& r = area.WorkRect;
                    // Moves the centre to the origin, turns, and moves it back, so a point (x, y)
                    // lands at (2cx - x, 2cy - y). In an area of 2100 by 1485 at the origin, (500,
                    // 600) lands at (1600, 885).
                    graphics.TranslateTransform(r.X + r.Width / 2, r.Y + r.Height / 2);
                    graphics.RotateTransform(180);
                    graphics.TranslateTransform(-(r.X + r.Width / 2), -(r.Y + r.Height / 2));
                }
                area.PaintBackground(graphics);
                // The list holds the fields of all four pages, so the area picks the ones to
                // paint; they come after the background to lie on top of it.
                Felder.PaintFieldsOfBereich(graphics, TPaintContext(), &area);
                // Drops the half turn but keeps the scale, which was set before the state was
                // saved.
                graphics.Restore(state);
                area.ResetWorkRect();
            }
        }
        return image;
    }

    // The pixel of a sheet point on a side, that side's areas shifted as painted.
    static QRgb At(const QImage& image, REAL x, REAL y)
    {
        return image.pixel(int(x * Scale), int(y * Scale));
    }

    // Declared before the fields so that it is destroyed after them, as they are built on its
    // areas.
    TLayoutKarte Sheet;
    TFelder Felder;
};

// Green must lead both other channels by more than 40, so white and greys fail: (100, 141, 100)
// passes, (100, 140, 100) does not.
bool Greenish(QRgb c)
{
    return qGreen(c) > qRed(c) + 40 && qGreen(c) > qBlue(c) + 40;
}

TEST_F(FoldedCardFields, OutsideAndInsideWithTextAndForms)
{
    const QImage outside = PaintSide(*Sheet.GetOutside());
    const QImage inside = PaintSide(*Sheet.GetInside());
    // Both images are saved before the first check, so they are there to look at when one fails.
    testsupport::SaveArtifact(outside, QStringLiteral("folded_card_fields_outside"));
    testsupport::SaveArtifact(inside, QStringLiteral("folded_card_fields_inside"));

    const TLayoutBereich& front = *Sheet.GetBereich1();
    // The star's fill shows in its points, the corner of its box stays white.
    const REAL sx = front.PosX + 550, sy = front.PosY + 400;
    // Probes the middle of the box, 120 units or 30 pixels below its top edge.
    EXPECT_TRUE(Greenish(At(outside, sx + 500, sy + 120))) << std::hex << At(outside, sx + 500, sy + 120);
    EXPECT_EQ(At(outside, sx + 30, sy + 30), qRgb(255, 255, 255));
    // The red border of the star.
    const QRgb tip = At(outside, sx + 500, sy + 6);
    EXPECT_GT(qRed(tip), 150) << std::hex << tip;

    // The head-over back: its label, drawn turned, lies mirrored about the area's centre.
    const TLayoutBereich& back = *Sheet.GetBereich4();
    // The label's centre is 1050 right of and 750 below the area's corner, and the half turn
    // measures the same distances from the opposite corner. With an area 2100 wide, x is 2100 -
    // 500 - 550 = 1050 from its left edge.
    const REAL lx = back.PosX + back.Width - 500 - 1100 / 2, ly = back.PosY + back.Height - 600 - 300 / 2;
    // 400 left of the centre is still inside the label's half width of 550, and well away from the
    // middle.
    EXPECT_TRUE(Greenish(At(outside, lx - 400, ly))) << std::hex << At(outside, lx - 400, ly);

    // The ellipse inside: fill at its middle edge, white outside its rounded corner.
    const TLayoutBereich& left = *Sheet.GetBereich2();
    // The box runs from x = 300 and is centred on y = 1000, so this point lies 50 units inside the
    // ellipse's left end.
    EXPECT_TRUE(Greenish(At(inside, left.PosX + 350, left.PosY + 1000)));
    // With half axes of 750 and 250 about (1050, 1000), this point gives about 0.95 + 0.85 = 1.8
    // in the ellipse equation, beyond the 1 of the outline though inside the box.
    EXPECT_EQ(At(inside, left.PosX + 320, left.PosY + 770), qRgb(255, 255, 255));
}

} // namespace
