/*
 * Builds a fixed greeting card out of document fields and paints its outer side to an image, to
 * bands, to a JPEG file or to a printer. The constructor adds the fields, with positions written
 * in millimetres on the whole sheet and turned into tenths of a millimetre inside a page. Each
 * output ends in PaintSide; they differ in the target and the scale set before it. The photos have
 * to be in the folder before a card is built from it. A living card has its sheet registered as
 * the program's current one, so keep one card at a time.
 */
#include "bench/common/reference_card.h"

#include "base/banded_painting.h"
#include "base/jpeg_gif_encoders.h"
#include "base/my_graphics.h"
#include "document/bild_info.h"
#include "document/feld_bild.h"
#include "document/feld_flaeche.h"
#include "document/feld_linie.h"
#include "document/feld_schatten.h"
#include "document/feld_shape.h"
#include "document/feld_text.h"
#include "document/schrift_info.h"
#include "document/text_info.h"
#include "blends/blend_kinds.h"
#include "blends/old_blend_settings.h"
#include "fills/fill_info.h"
#include "fills/line_info.h"
#include "fills/pattern_flowers_stars.h"
#include "fills/pattern_vichy_tartan.h"
#include "platform/gdiplus/gp_raster_thread.h"
#include "printing/osk_printer.h"
#include "printing/printer_graphics.h"
#include "printing/qt_printer_backend.h"
#include "shapes/catalogue/shape_catalogue.h"

#include <QColor>
#include <QDir>
#include <QRandomGenerator>
#include <QSaveFile>

#include <cmath>

namespace refcard {

// Writes position and size straight into the members, so Recalc() has to come last to work from
// the final values. Coordinates are sheet units relative to the field's own area.
void PlaceField(TFeldBasis& field, REAL x, REAL y, REAL w, REAL h)
{
    field.IsNew = false;
    field.PosX = x;
    field.PosY = y;
    field.Width = w;
    field.Height = h;
    field.Recalc();
}

namespace {

constexpr ARGB Opaque(uint32_t rgb)
{
    return 0xFF000000u | rgb;
}
// The percentage is cut down to a whole alpha step: 70 gives 17850 / 100 = 178, or 0xB2. Since the
// parts are joined by OR, rgb must leave its top byte zero and percent must stay within 0 to 100.
constexpr ARGB WithAlpha(uint32_t rgb, int percent)
{
    return (uint32_t(percent * 255 / 100) << 24) | rgb;
}

QImage MakePhoto(int seed)
{
    QImage image(1500, 1000, QImage::Format_RGB32);
    // The fixed seed repeats the same noise on every run, so runs stay comparable.
    QRandomGenerator random { uint32_t(seed) };
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // One value from -12 to 11 is shared by the three channels, so the grain changes the
            // brightness and hardly the hue. The clamps are needed: with seed 2 the red at the
            // right edge is 60 + 159 + 40 = 259 even before noise.
            const int noise = int(random.bounded(24u)) - 12;
            const int r = std::clamp(60 + x * 160 / 1500 + noise + seed * 20, 0, 255);
            const int g = std::clamp(90 + y * 140 / 1000 + noise, 0, 255);
            const int b = std::clamp(200 - (x + y) * 120 / 2500 + noise, 0, 255);
            line[x] = qRgb(r, g, b);
        }
    }
    return image;
}

template <typename T> T& Place(TFelder& felder, TLayoutBereich* area, REAL x, REAL y, REAL w, REAL h)
{
    auto field = std::make_unique<T>(area, nullptr, x, y);
    // The reference is taken before the pointer is moved into the list. The object itself stays
    // where it is, so callers can go on setting it up until the list drops the field.
    T& ref = *field;
    PlaceField(ref, x, y, w, h);
    felder.Add(std::move(field));
    return ref;
}

// Millimetres on the whole sheet to sheet units inside an area that starts at originMM.
REAL U(double mm, double originMM = 0)
{
    // With F = 105, U(109, F) is 40: 4 mm from the front page's left edge. Widths and heights are
    // passed without an origin.
    return REAL((mm - originMM) * 10);
}

} // namespace

// The file names must match those the TReferenceCard constructor puts together. The two seeds make
// the pictures differ.
void WritePhotos(const QString& folder)
{
    QDir().mkpath(folder);
    MakePhoto(1).save(folder + QStringLiteral("/foto1.png"));
    MakePhoto(2).save(folder + QStringLiteral("/foto2.png"));
}

TReferenceCard::TReferenceCard(const QString& photoFolder)
    : Felder(nullptr)
{
    EnterShapeCatalogue();
    Sheet.SetCardType(23);
    SetLayoutKarte(&Sheet);
    TLayoutBereich* back = Sheet.GetBereich4();
    TLayoutBereich* front = Sheet.GetBereich1();
    back->ReplaceFill(
        TFillInfo::CreateWithBlend(bfVert, Opaque(0xfff8e7), Opaque(0xfde2e4), true, fvsByOwner));
    front->ReplaceFill(
        TFillInfo::CreateWithBlend(bfElliptic, Opaque(0xffffff), Opaque(0xf6c667), true, fvsByOwner));
    constexpr double F = 105; // the front page's left edge on the sheet

    // Starts each shape as plain white without a border; callers then replace or hide the fill and
    // switch the border on through border().
    auto shape = [&](TLayoutBereich* area, int number, REAL x, REAL y, REAL w, REAL h) -> TFeldShape& {
        TFeldShape& s = Place<TFeldShape>(Felder, area, x, y, w, h);
        s.SetShapeType(number);
        s.Fill = TFillInfo::CreateWithBlend(bfColor1, Opaque(0xffffff), Opaque(0xffffff), true, fvsByOwner);
        s.BorderVisible = false;
        return s;
    };
    auto area = [&](TLayoutBereich* a, REAL x, REAL y, REAL w, REAL h, ARGB color) -> TFeldFlaeche& {
        TFeldFlaeche& f = Place<TFeldFlaeche>(Felder, a, x, y, w, h);
        f.Fill = TFillInfo::CreateWithBlend(bfColor1, color, color, true, fvsByOwner);
        f.BorderVisible = false;
        return f;
    };
    // Installs a new line object, so DashKind has to be set after this call; a dash set earlier
    // would be lost with the old line.
    auto border = [](TFeldFlaeche& f, ARGB color, REAL width) {
        f.BorderVisible = true;
        f.Line = std::make_unique<TLineInfo>(bfColor1, color, color, width);
    };

    // Bands: tartan on navy (a red band with a yellow stripe, a clear band with a teal stripe)
    // and flowers (five pink petals about a yellow centre) every 10 mm.
    TPatternTartan tartan;
    // Drops whatever bands a new pattern starts with, so the cloth repeats just the two added
    // here.
    tartan.Bands.clear();
    auto red = std::make_unique<TPatternTartanBand>(WithAlpha(0xc1121f, 70));
    red->Width = U(4);
    red->Overlap = 0;
    red->AddStripe(std::make_unique<TPatternTartanStripe>(WithAlpha(0xffd60a, 80), U(0.8), 0.5f));
    tartan.AddBand(std::move(red));
    auto clear = std::make_unique<TPatternTartanBand>(0x00000000);
    clear->Width = U(8);
    clear->Overlap = 0;
    clear->AddStripe(std::make_unique<TPatternTartanStripe>(WithAlpha(0x2a9d8f, 60), U(1), 0.5f));
    tartan.AddBand(std::move(clear));
    tartan.Rebuild();
    area(front, U(105, F), U(128), U(105), U(20.5), Opaque(0x1d3557)).Fill->SetPattern(&tartan);
    TPatternFlower flower;
    flower.PetalCount = 5;
    flower.PetalLength = U(3);
    flower.PetalWidth = U(3);
    flower.PetalGap = 0;
    flower.CentreRadius = U(1.1);
    flower.PetalFill.Assign(TPatternFill(Opaque(0xff8fab)));
    flower.CentreFill.Assign(TPatternFill(Opaque(0xffd60a)));
    TGPRectF motif;
    // Measured after petals and centre have their sizes, because the spacing and the offset below
    // are worked out from the result.
    flower.GetMotifBounds(motif);
    // The spacing is the gap between motifs, not their pitch: a motif 80 units wide would get 20
    // to make up 100. A motif wider than 10 mm gets no gap instead of a negative one.
    flower.SpacingX = std::max(REAL(0), U(10) - motif.Width);
    flower.SpacingY = U(20); // one row in the band
    // Centres the row in the 14 mm band: a motif 80 units high would start at (140 - 80) / 2 = 30.
    flower.OffsetY = (U(14) - motif.Height) / 2;
    area(back, U(0), U(0), U(105), U(14), Opaque(0xe9f5db)).Fill->SetPattern(&flower);
    // Dashed rounded borders and the fold line.
    TFeldShape& backFrame = shape(back, 2, U(4), U(17), U(97), U(127));
    // Without its fill the frame leaves only the dashed line, and the page behind it stays
    // visible.
    backFrame.Fill->Visible = false;
    border(backFrame, Opaque(0x9d4edd), 6);
    backFrame.Line->DashKind = 6;
    TFeldShape& frontFrame = shape(front, 2, U(109, F), U(4), U(97), U(121));
    frontFrame.Fill->Visible = false;
    border(frontFrame, Opaque(0xc9184a), 6);
    frontFrame.Line->DashKind = 10;
    // The front page's left edge is the fold, so x is 0 here; the line runs over the full 148.5 mm
    // of the sheet's height.
    TFeldLinie& fold = Place<TFeldLinie>(Felder, front, 0, 0, 2, U(148.5));
    fold.LinienArt = laVertikal;
    fold.Muster = true;
    fold.MusterType = mtRechteck;
    fold.Dicke = 2;
    fold.MitHintergrund = false;
    fold.MusterFarbe = TOldBlendSettings { 0x888888, 255, 0x888888, 255, 0, true };
    fold.MusterLaenge = 500; // 1 mm dashes every 2 mm on a 0.2 mm line
    fold.MusterAbstand = 1000;
    // Ribbon and banner.
    TFeldShape& ribbon = shape(front, 22, U(105, F), U(24), U(105), U(14));
    ribbon.Fill = TFillInfo::CreateWithBlend(
        bfDiagTL, WithAlpha(0x3a86ff, 85), WithAlpha(0x8338ec, 85), true, fvsByOwner);
    TFeldShape& banner = shape(front, 2, U(113, F), U(8), U(89), U(30));
    banner.Fill = TFillInfo::CreateWithBlend(
        bfColor1, WithAlpha(0xffffff, 55), WithAlpha(0xffffff, 55), true, fvsByOwner);
    border(banner, Opaque(0xffffff), 5);
    // Photo 1 in a white frame with a soft shadow.
    TFeldShape& frame1 = shape(front, 2, U(120, F), U(42), U(76), U(52));
    frame1.Shadow->Kind = TFeldSchatten::skShadow;
    // Built by hand and not through Place, because the picture's constructor also takes the file.
    // The 72 x 48 mm photo sits 2 mm inside its 76 x 52 mm frame on each side.
    auto photo1 = std::make_unique<TFeldBild>(
        front, nullptr, U(122, F), U(44), photoFolder + QStringLiteral("/foto1.png"));
    photo1->IsNew = false;
    photo1->Width = U(72);
    photo1->Height = U(48);
    photo1->BildInfo->BildFormat = bildKomplett;
    photo1->Recalc();
    Felder.Add(std::move(photo1));
    // Photo 2, turned.
    TFeldFlaeche& frame2 = area(back, U(58), U(90), U(40), U(28), Opaque(0xffffff));
    border(frame2, Opaque(0xdddddd), 3);
    frame2.Shadow->Kind = TFeldSchatten::skShadow;
    // Frame and photo share the centre (78, 104) and the angle. Change them together, or the white
    // margin becomes uneven.
    frame2.SetAngle(4);
    auto photo2 = std::make_unique<TFeldBild>(
        back, nullptr, U(60), U(92), photoFolder + QStringLiteral("/foto2.png"));
    photo2->IsNew = false;
    photo2->Width = U(36);
    photo2->Height = U(24);
    photo2->BildInfo->BildFormat = bildKomplett;
    photo2->Recalc();
    photo2->SetAngle(4);
    Felder.Add(std::move(photo2));

    // Texts: face, bold, italic, em in mm, colour, rectangle.
    auto text = [&](TLayoutBereich* a, const QString& s, const char* face, bool bold, bool italic, double em,
                    uint32_t color, REAL x, REAL y, REAL w, int lines) -> TFeldText& {
        // The height allows 1.4 em for each line: 3.6 mm and 7 lines give 352.8 units, about 35
        // mm. The count must therefore follow the line breaks in the text.
        TFeldText& t = Place<TFeldText>(Felder, a, x, y, w, REAL(em * 10 * 1.4 * lines));
        t.InheritFont = false;
        t.Font.SetName(QString::fromLatin1(face));
        t.Font.SetBold(bold);
        t.Font.SetItalic(italic);
        // Millimetres to points: an em of 6 mm is 6 * 72 / 25.4, about 17 points.
        t.Font.Size = REAL(em * 72 / 25.4);
        t.Font.Color = Opaque(color);
        t.SetText(s);
        return t;
    };
    auto shadow = [](TFeldText& t) {
        t.Effects->EffectKind = teShadow;
        t.Effects->SoftEdge = true;
        t.Effects->ShadowSize = 7;
    };
    auto outline = [](TFeldText& t, uint32_t color, REAL width) {
        t.Effects->OutlineKind = tolSingle;
        t.Effects->OutlineColor = Opaque(color);
        t.Effects->OutlineWidth = width;
    };
    for (const auto& [s, em, top] :
        { std::tuple { "Herzlichen", 10.0, 22.0 }, std::tuple { "Glückwunsch!", 9.0, 34.0 } }) {
        // The tops in the list are lowered by 8 mm, so the two lines start at 14 and 26 mm.
        TFeldText& t = text(front, QString::fromUtf8(s), "Liberation Sans", true, false, em, 0xc9184a,
            U(117.5, F), U(top - 8), U(80), 1);
        t.Effects->FillKind = tfAreaFill;
        t.Effects->Fill().Assign(
            *TFillInfo::CreateWithBlend(bfHorz, Opaque(0xc9184a), Opaque(0x7b2cbf), true, fvsByOwner));
        outline(t, 0xffffff, 7);
        shadow(t);
    }
    TFeldText& age = text(front, QStringLiteral("zum 50. Geburtstag"), "DejaVu Serif", false, true, 6,
        0x1d3557, U(117.5, F), U(100), U(80), 1);
    outline(age, 0xffd60a, 3.5f);
    shadow(age);
    shadow(text(back, QStringLiteral("Liebe Anna,"), "DejaVu Serif", false, true, 6.5, 0x7b2cbf, U(10), U(24),
        U(60), 1));
    // The six carriage returns make seven lines, the number passed at the end for the height.
    text(back,
        QStringLiteral(
            "zu Deinem runden Geburtstag wünschen wir Dir\rvon ganzem Herzen alles Gute, viel Glück,\r"
            "Gesundheit und Zufriedenheit. Möge das neue\rLebensjahr Dir viele schöne Überraschungen,\r"
            "fröhliche Stunden mit Familie und Freunden\rund genügend Zeit für Träume bringen.\r"
            "Wir freuen uns schon auf die große Feier!"),
        "DejaVu Sans", false, false, 3.6, 0x333333, U(10), U(36), U(93), 7);
    TFeldText& names = text(back, QStringLiteral("Deine Jürgen & Käthe"), "DejaVu Serif", true, true, 5,
        0xc9184a, U(10), U(80), U(70), 1);
    outline(names, 0xffffff, 3);
    shadow(names);
    text(back, QStringLiteral("Köln, im März 2025 · Grußkarte Nr. 42 · Straße der Äpfel 7"),
        "Liberation Sans", false, false, 2.4, 0x666666, U(10), U(137), U(90), 1);
    // Text on a circle with a dashed guide circle inside.
    TFeldShape& guide = shape(back, 19, U(30 - 16.5), U(113 - 16.5), U(33), U(33));
    guide.Fill = TFillInfo::CreateWithBlend(
        bfColor1, WithAlpha(0xffffff, 50), WithAlpha(0xffffff, 50), true, fvsByOwner);
    border(guide, Opaque(0xf2b705), 5);
    guide.Line->DashKind = 6;
    TFeldText& ring = text(back, QStringLiteral("✶ Alles Liebe und Gute ✶ Glück · Freude · Gesundheit"),
        "DejaVu Sans", true, false, 3.2, 0x7b2cbf, U(30 - 21), U(113 - 21), U(42), 1);
    // The helper made the box one line high, 44.8 units. The circle needs a square box, so the
    // height is raised to the width, and Recalc() runs again for the new height and orientation.
    ring.Height = U(42);
    ring.Layout->Orientation = toCircular;
    ring.Recalc();

    // Stars and hearts.
    struct Figure {
        TLayoutBereich* area;
        double x, y, size, angle;
    };
    // Positions are centres in millimetres, with the page origin already taken off, so U gets no
    // origin below. For stars the size is half the width: 5 gives a star 10 mm wide with a border
    // of 2.5 units.
    for (const Figure& s : { Figure { front, 116 - F, 52, 5, 0 }, Figure { front, 200 - F, 48, 4, 12 },
             Figure { front, 201 - F, 100, 6, -8 }, Figure { back, 90, 24, 4.5, 20 },
             Figure { back, 30, 114, 8, 0 } }) {
        TFeldShape& star = shape(s.area, 115, U(s.x - s.size), U(s.y - s.size), U(2 * s.size), U(2 * s.size));
        star.Fill = TFillInfo::CreateWithBlend(bfVert, Opaque(0xfff3a0), Opaque(0xb07800), true, fvsByOwner);
        border(star, Opaque(0x8a5a00), REAL(s.size / 2));
        star.SetAngle(REAL(s.angle));
    }
    for (const Figure& h : { Figure { front, 116 - F, 108, 0.9, 0 }, Figure { front, 197 - F, 114, 0.7, 15 },
             Figure { back, 56, 126, 0.8, -10 }, Figure { back, 94, 78, 0.6, 0 },
             Figure { back, 91, 121, 0.8, 8 } }) {
        // For hearts the size is a factor on 10 mm, unlike the stars: 0.9 gives 9 mm.
        const double size = 10 * h.size;
        TFeldShape& heart = shape(h.area, 166, U(h.x - size / 2), U(h.y - size / 2), U(size), U(size));
        heart.Fill
            = TFillInfo::CreateWithBlend(bfElliptic, Opaque(0xffb3c1), Opaque(0xc9184a), true, fvsByOwner);
        border(heart, Opaque(0x800f2f), 4);
        heart.SetAngle(REAL(h.angle));
    }
    // Confetti.
    struct Dot {
        TLayoutBereich* area;
        double x, y, w, h, angle;
        uint32_t color;
        int alpha;
    };
    // Here w and h are full sizes about the centre, and the last number is the opacity in per
    // cent: 80 becomes an alpha of 204.
    for (const Dot& d : { Dot { front, 130 - F, 100, 2.4, 2.4, 0, 0x3a86ff, 100 },
             Dot { front, 188 - F, 96, 1.8, 1.8, 0, 0xff006e, 80 },
             Dot { front, 112 - F, 120, 3.2, 1.6, 30, 0x8338ec, 100 },
             Dot { back, 98, 60, 2.8, 2.8, 0, 0xffbe0b, 90 },
             Dot { back, 50, 92, 3.6, 1.8, -20, 0xff4d6d, 100 } }) {
        TFeldShape& dot = shape(d.area, 19, U(d.x - d.w / 2), U(d.y - d.h / 2), U(d.w), U(d.h));
        dot.Fill = TFillInfo::CreateWithBlend(
            bfColor1, WithAlpha(d.color, d.alpha), WithAlpha(d.color, d.alpha), true, fvsByOwner);
        dot.SetAngle(REAL(d.angle));
    }
    area(front, U(180 - 1.2, F), U(40 - 0.6), U(2.4), U(1.2), Opaque(0xfb5607)).SetAngle(-25);
    area(back, U(70 - 1.2), U(20 - 0.6), U(2.4), U(1.2), Opaque(0x06d6a0)).SetAngle(40);
    TFeldShape& triangle = shape(back, 143, U(92), U(38.5), U(4), U(3));
    triangle.Fill
        = TFillInfo::CreateWithBlend(bfColor1, Opaque(0x118ab2), Opaque(0x118ab2), true, fvsByOwner);
}

// The fields point to areas of the sheet, so they go first, while it is still registered. It is
// unregistered before the member is destroyed, which keeps the global pointer from outliving it.
TReferenceCard::~TReferenceCard()
{
    Felder.Clear();
    SetLayoutKarte(nullptr);
}

namespace {

void PaintSide(TReferenceCard& card, TGPGraphics& graphics, TKartenSeite& side)
{
    // LastArea is the index of the last area and not a count, hence the <=.
    for (int i = 0; i <= side.LastArea; ++i) {
        TLayoutBereich& area = *side.Bereiche[size_t(i)];
        // The shifted work rectangle has to be set before the pivot is read and anything is
        // painted. The plain one is put back at the end of the pass, because the area objects are
        // used again by later paintings.
        area.ResetWorkRectShifted();
        const GraphicsState state = graphics.Save();
        if (area.HeadOverOnSide) {
            const TGPRectF& r = area.WorkRect;
            // Turns the area half round about its own centre. Each call acts before the ones
            // already set, so a point is first moved by minus the centre, then rotated, then moved
            // back: the top left corner lands on the bottom right.
            graphics.TranslateTransform(r.X + r.Width / 2, r.Y + r.Height / 2);
            graphics.RotateTransform(180);
            graphics.TranslateTransform(-(r.X + r.Width / 2), -(r.Y + r.Height / 2));
        }
        area.PaintBackground(graphics);
        card.Felder.PaintFieldsOfBereich(graphics, TPaintContext(), &area);
        // Takes the rotation off again, so the next area starts from the caller's scale.
        graphics.Restore(state);
        area.ResetWorkRect();
    }
}

QSize OutsideSize(TKartenSeite& side, double dpi)
{
    // Sheet units are 1/254 inch, so 254 dpi gives one pixel per unit. At 300 dpi a side of 2100 x
    // 1485 units becomes 2480 x 1754 pixels. Image, bands and JPEG writer share this rounding and
    // so agree on the size.
    const double scale = dpi / 254.0;
    return QSize(int(std::lround(side.Width * scale)), int(std::lround(side.Height * scale)));
}

} // namespace

QImage TReferenceCard::PaintOutside(double dpi)
{
    TKartenSeite& side = *Sheet.GetOutside();
    const double scale = dpi / 254.0;
    QImage image(OutsideSize(side, dpi), QImage::Format_ARGB32_Premultiplied);
    // The lambda borrows local variables and the image is returned right after, so this relies on
    // the call coming back only when the painting is done.
    RunOnPaintingThread([&] {
        // A new QImage has undefined pixels, so the white has to come before any painting.
        image.fill(Qt::white);
        TMyGraphics graphics(&image, false, true);
        graphics.ScaleTransform(REAL(scale), REAL(scale));
        PaintSide(*this, graphics, side);
    });
    return image;
}

// The band image is reused, so takeBand must have finished with its rows when it returns. The
// result is what PaintInBands reports.
bool TReferenceCard::PaintOutsideInBands(
    double dpi, int bandRows, const std::function<bool(const QImage&, int, int)>& takeBand)
{
    TKartenSeite& side = *Sheet.GetOutside();
    TBandedPainting painting;
    painting.Size = OutsideSize(side, dpi);
    painting.BandRows = bandRows;
    painting.Paint = [&](TMyGraphics& graphics) {
        // Sets the scale on the graphics it is handed, since PaintSide draws in sheet units
        // whatever the target.
        graphics.ScaleTransform(REAL(dpi / 254.0), REAL(dpi / 254.0));
        PaintSide(*this, graphics, side);
    };
    painting.TakeBand = takeBand;
    bool done = false;
    RunOnPaintingThread([&] { done = PaintInBands(painting); });
    return done;
}

bool TReferenceCard::WriteOutsideJpeg(double dpi, int quality, const QString& file)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit(), so a failure
    // on the way leaves an existing file as it was.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    TJpegLineWriter writer(out, OutsideSize(*Sheet.GetOutside(), dpi), quality, int(std::lround(dpi)));
    // The band's top line is ignored: the writer takes rows one after another, so bands must
    // arrive from the top down. A failed write returns false and stops the painting.
    const bool painted = PaintOutsideInBands(
        dpi, 0, [&](const QImage& band, int, int rows) { return writer.WriteLines(band, rows); });
    // The order matters: the JPEG is finished only after all rows were painted, and the file is
    // committed only after that succeeded.
    return painted && writer.Finish() && out.commit();
}

void TReferenceCard::PrintOutside(TPrinter& printer)
{
    // No scale is set here, unlike for the images: the printer must already measure in tenths of a
    // millimetre, as PrintToPdf arranges. The graphics object is gone when this returns, before
    // the caller ends the document.
    auto graphics = CreatePrinterGraphics(printer, true);
    PaintSide(*this, *graphics, *Sheet.GetOutside());
}

void UseSystemPrinters()
{
    SetOskPrinterBackend(CreateSystemPrinterBackend());
}

// The backend that offers the PDF printer has to be installed first, see UseSystemPrinters().
// Printer, unit, paper and orientation are set before BeginDoc(), and the page is painted between
// it and EndDoc().
void PrintToPdf(TReferenceCard& card, const QString& file)
{
    TPrinter& printer = OskPrinter();
    printer.SetPrinterByName(PdfFilePrinterName);
    printer.SetMeasureUnit(muTenthsMM);
    printer.SetPaperFormat(1); // A5
    printer.SetOrientation(1);
    // Answers the request for an output file with the given path, whatever name is suggested. The
    // path is captured by value, so the callback does not depend on the caller's string.
    printer.SetOutputFileRequest([file](const QString&) { return file; });
    printer.Title = QStringLiteral("Karte");
    printer.BeginDoc();
    card.PrintOutside(printer);
    printer.EndDoc();
}

} // namespace refcard
