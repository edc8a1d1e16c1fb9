/*
 * Stores and paints a line field: one horizontal or vertical band, or a frame of four. Paint
 * splits the field into bands, PaintBand fills each with the blend Farbe and lays a narrower or
 * wider pattern band over it, and PaintPatternShapes fills a row of shapes with MusterFarbe.
 * PaintBandOnCanvas does the same for one horizontal band with a QPainter and whole pixels. The
 * pattern's thickness is a percentage of the band's, its length and gap percentages of the
 * pattern's thickness. Reading and writing must keep the same order of values.
 */
#include "document/feld_linie.h"

#include "base/poly_regions.h"
#include "base/program_state.h"
#include "document/feld_geometry.h"
#include "document/feld_handles.h"
#include "document/felder.h"
#include "blends/band_blends.h"
#include "blends/blend_kinds.h"
#include "blends/gp_blend_painting.h"
#include "platform/filer/filer.h"
#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_path.h"
#include "platform/gdiplus/gp_string_format.h"

#include <QPainter>
#include <QRect>
#include <QRegion>

#include <algorithm>
#include <cmath>

namespace {

constexpr TColor kRot = 0x0000FF;
constexpr TColor kGelb = 0x00FFFF;

// A row longer than this is not a picture anybody asked for, only a damaged size.
constexpr int kMaxPatternShapes = 100000;

// Both alphas are 255, so nothing shows through a new field's blend.
TOldBlendSettings OpaqueBlend(TColor color1, TColor color2)
{
    TOldBlendSettings blend;
    blend.Color1 = int32_t(color1);
    blend.Color2 = int32_t(color2);
    blend.Alpha1 = 255;
    blend.Alpha2 = 255;
    blend.Kind = bfHorz;
    blend.Valid = true;
    return blend;
}

// Minor versions below 3, 3 to 9, and from 10 on each have their own reader. A wrong choice could
// also shift the values read after the blend, as all come from one stream.
TOldBlendSettings ReadBlendOfVersion(TReader& reader)
{
    const int minor = reader.Version.Minor;
    if (minor >= 10)
        return ReadOldBlendSettingsV10(reader);
    if (minor < 3)
        return ReadOldestBlendSettings(reader);
    return ReadOldBlendSettings(reader);
}

// Valid is not written; the order of the five numbers is part of the file format.
void WriteBlend(TWriter& writer, const TOldBlendSettings& blend)
{
    writer.WriteInteger(blend.Color1);
    writer.WriteInteger(blend.Color2);
    writer.WriteInteger(int32_t(blend.Alpha1));
    writer.WriteInteger(int32_t(blend.Alpha2));
    writer.WriteInteger(int32_t(blend.Kind));
}

uint8_t CheckedLinienArt(int32_t value)
{
    // The range is checked before the cast to a byte, which would turn 257 into a valid-looking 1.
    return value >= laRahmen && value <= laVertikal ? uint8_t(value) : uint8_t(laHorizontal);
}

uint8_t CheckedMusterType(int32_t value)
{
    // An unknown type falls back to a plain pattern band without shapes.
    return value >= mtKeins && value <= mtSchraeg2 ? uint8_t(value) : uint8_t(mtKeins);
}

// Also false for NaN and for negative sizes, which a frame's sides get when the thickness is more
// than half the height.
bool HasArea(const TGPRectF& r)
{
    return r.Width > 0 && r.Height > 0;
}

// `reversed` swaps the two slants and leaves the other shapes as they are. An unknown type adds
// nothing, and PaintPatternShapes then stops at the empty path.
void AddHorzShape(TGPGraphicsPath& path, int type, const TGPRectF& r, bool reversed)
{
    switch (type) {
    case mtRechteck:
        path.AddRectangle(r);
        break;
    case mtOval:
        path.AddEllipse(r);
        break;
    case mtRaute:
        AddDiamondPath(path, r);
        break;
    case mtSechseck:
        AddHexagonPathH(path, r);
        break;
    case mtSchraeg1:
        reversed ? AddSlantPathLeft(path, r) : AddSlantPathRight(path, r);
        break;
    case mtSchraeg2:
        reversed ? AddSlantPathRight(path, r) : AddSlantPathLeft(path, r);
        break;
    default:
        break;
    }
}

void AddVertShape(TGPGraphicsPath& path, int type, const TGPRectF& r)
{
    switch (type) {
    case mtRechteck:
        path.AddRectangle(r);
        break;
    case mtOval:
        path.AddEllipse(r);
        break;
    case mtRaute:
        AddDiamondPath(path, r);
        break;
    case mtSechseck:
        AddHexagonPathV(path, r);
        break;
    case mtSchraeg1:
        AddSlantPathDown(path, r);
        break;
    case mtSchraeg2:
        AddSlantPathUp(path, r);
        break;
    default:
        break;
    }
}

// Gives null for mtKeins and unknown types, so the caller has to test the result.
std::unique_ptr<TRegion> CanvasShapeRegion(int type, const TRect& r, bool reversed)
{
    switch (type) {
    case mtRechteck:
        return RectRegion(r);
    case mtOval:
        return EllipseRegion(r);
    case mtRaute:
        return DiamondRegion(r);
    case mtSechseck:
        return HexagonRegion(r);
    case mtSchraeg1:
        return reversed ? SlantRegionLeft(r) : SlantRegionRight(r);
    case mtSchraeg2:
        return reversed ? SlantRegionRight(r) : SlantRegionLeft(r);
    default:
        return nullptr;
    }
}

// Damaged percentages must not overflow the pixel arithmetic.
int RoundPercent(int value, int32_t percent)
{
    constexpr double kLimit = 1'000'000;
    // The product is formed in double and limited before the cast to int. Halves round away from
    // zero: 50 percent of 45 is 22.5 and gives 23.
    return int(std::round(std::clamp(double(value) * percent / 100.0, -kLimit, kLimit)));
}

} // namespace

QList<REAL> HorzPatternStarts(REAL bandStart, REAL bandLength, REAL length, REAL step, bool reversed)
{
    QList<REAL> starts;
    // Written as negations so that NaN is refused too. A step of at least 1 keeps the row moving.
    if (!(step >= 1) || !(bandLength > 0))
        return starts;
    const REAL bandEnd = bandStart + bandLength;
    // For a band from 0 to 100, length 30 and step 40, forward gives 0, 40 and 80, the last shape
    // ending at 110 beyond the band. Reversed starts flush with the end and gives 70 and 30; -10
    // would begin before the band and is left out.
    if (reversed) {
        for (REAL x = bandEnd - length; x >= bandStart && starts.size() < kMaxPatternShapes; x -= step)
            starts.append(x);
    } else {
        for (REAL x = bandStart; x < bandEnd && starts.size() < kMaxPatternShapes; x += step)
            starts.append(x);
    }
    return starts;
}

QList<REAL> VertPatternStarts(REAL bandStart, REAL bandLength, REAL length, REAL step)
{
    QList<REAL> starts;
    if (!(step >= 1) || !(bandLength > 0))
        return starts;
    // As many whole steps as fit best, centred on the band. For 0 to 100, length 30 and step 40,
    // 2.5 rounds to 3, the run starts at -10 and half the gap is 5, so the starts are -5, 35 and
    // 75. Both end shapes overhang by 5 and rely on the caller's clip. A band shorter than half a
    // step gets none.
    const double count = std::round(double(bandLength) / step);
    // Limited while still a double, so that the cast to int cannot overflow.
    const int n = int(std::min<double>(count, kMaxPatternShapes));
    const REAL runStart = bandStart + (bandLength - n * step) / 2;
    const REAL halfGap = (step - length) / 2;
    starts.reserve(n);
    for (int i = 0; i < n; ++i)
        starts.append(runStart + halfGap + i * step);
    return starts;
}

QList<int> CanvasPatternStarts(int left, int right, int length, int step, bool reversed)
{
    QList<int> starts;
    if (step < 1 || right <= left)
        return starts;
    // Unlike HorzPatternStarts, the reversed row also keeps a shape that only partly reaches the
    // band: 0 to 100, length 30 and step 40 give 70, 30 and -10.
    if (reversed) {
        for (int x = right - length; x + length > left && starts.size() < kMaxPatternShapes; x -= step)
            starts.append(x);
    } else {
        for (int x = left; x < right && starts.size() < kMaxPatternShapes; x += step)
            starts.append(x);
    }
    return starts;
}

// The pattern's blend has the same two colours in opposite order, so it stands out against the
// band.
TFeldLinie::TFeldLinie(TLayoutBereich* bereich, TPreview* preview, REAL x, REAL y)
    : TFeldBasis(bereich, preview, x, y)
    , Farbe(OpaqueBlend(kRot, kGelb))
    , MusterFarbe(OpaqueBlend(kGelb, kRot))
{
    Kind = fkLine;
    CanRotate = true;
}

QString TFeldLinie::GetKindName() const
{
    switch (LinienArt) {
    case laRahmen:
        return QStringLiteral("Linie: Rahmen");
    case laVertikal:
        return QStringLiteral("vert. Linie");
    default:
        return QStringLiteral("horiz. Linie");
    }
}

// A new property of the line has to be added here as well as in WriteToWriter and ReadFromReader.
void TFeldLinie::Assign(const TFeldLinie& source)
{
    TFeldBasis::Assign(source);
    LinienArt = source.LinienArt;
    Dicke = source.Dicke;
    MitHintergrund = source.MitHintergrund;
    Farbe = source.Farbe;
    Muster = source.Muster;
    MusterType = source.MusterType;
    MusterFarbe = source.MusterFarbe;
    MusterDicke = source.MusterDicke;
    MusterLaenge = source.MusterLaenge;
    MusterAbstand = source.MusterAbstand;
}

void TFeldLinie::WriteToWriter(TWriter& writer)
{
    // The field code comes before the base's data. ReadFromReader does not read it, so its caller
    // must have taken it from the stream already.
    writer.WriteInteger(FieldCodeOfKind(fkLine));
    TFeldBasis::WriteToWriter(writer);
    writer.WriteInteger(int32_t(LinienArt));
    writer.WriteInteger(Dicke);
    writer.WriteBoolean(MitHintergrund);
    WriteBlend(writer, Farbe);
    writer.WriteBoolean(Muster);
    writer.WriteInteger(int32_t(MusterType));
    WriteBlend(writer, MusterFarbe);
    writer.WriteInteger(MusterDicke);
    writer.WriteInteger(MusterLaenge);
    writer.WriteInteger(MusterAbstand);
}

void TFeldLinie::ReadFromReader(TReader& reader)
{
    TFeldBasis::ReadFromReader(reader);
    LinienArt = CheckedLinienArt(reader.ReadInteger());
    // Brought into the dialog's ranges: a thickness of billions makes bands far outside the
    // card that the clip of a turned field must still rasterise.
    Dicke = std::clamp(reader.ReadInteger(), 0, kMaxDicke);
    MitHintergrund = reader.ReadBoolean();
    Farbe = ReadBlendOfVersion(reader);
    Muster = reader.ReadBoolean();
    MusterType = CheckedMusterType(reader.ReadInteger());
    MusterFarbe = ReadBlendOfVersion(reader);
    // The lower limit of 0 keeps lengths and steps from going negative; if length and gap are both
    // 0, the step is 0 and no shapes are made.
    MusterDicke = std::clamp(reader.ReadInteger(), 0, kMaxMusterDicke);
    MusterLaenge = std::clamp(reader.ReadInteger(), 0, kMaxMusterSchritt);
    MusterAbstand = std::clamp(reader.ReadInteger(), 0, kMaxMusterSchritt);
}

void TFeldLinie::Paint(TGPGraphics& graphics, const TPaintContext&)
{
    // The state returned here is restored at the end, which undoes the turn for the fields painted
    // later.
    const int state = BeginRotatedPaint(graphics);
    PaintDefault(graphics);
    if (DraftViewActive()) {
        PaintDraftLabel(graphics);
    } else {
        if (Angle != 0)
            graphics.RotateTransform(-Angle);
        const REAL l = LocalRect.X, t = LocalRect.Y, w = LocalRect.Width, h = LocalRect.Height;
        const REAL d = REAL(Dicke);
        switch (LinienArt) {
        case laHorizontal:
            // The band is centred across the field: a height of 100 and a thickness of 10 put it
            // at 45 to 55.
            PaintBand(graphics, TGPRectF(l, t + (h - d) / 2, w, d), false, false);
            break;
        case laVertikal:
            PaintBand(graphics, TGPRectF(l + (w - d) / 2, t, d, h), true, false);
            break;
        default:
            // Top and bottom take the full width and the sides fit between them, so corners are
            // not painted twice, which would show with translucent colours. With a height of 100
            // and a thickness of 10 the sides run from 10 to 90.
            PaintBand(graphics, TGPRectF(l, t, w, d), false, false);
            PaintBand(graphics, TGPRectF(l + w - d, t + d, d, h - 2 * d), true, false);
            PaintBand(graphics, TGPRectF(l, t + h - d, w, d), false, true);
            PaintBand(graphics, TGPRectF(l, t + d, d, h - 2 * d), true, true);
            break;
        }
    }
    graphics.Restore(GraphicsState(state));
}

void TFeldLinie::PaintBand(TGPGraphics& graphics, const TGPRectF& band, bool vertical, bool reversed) const
{
    if (!HasArea(band))
        return;
    // Without a background the gaps between the shapes stay open to what lies beneath.
    if (!Muster || MitHintergrund)
        PaintOldBlendInClipRect(graphics, band, LocalRect, Farbe);
    if (!Muster)
        return;
    const REAL thickness = vertical ? band.Width : band.Height;
    // The pattern band is centred in the thickness: 50 percent of 40 is 20, set in by 10.
    const REAL p = thickness * REAL(MusterDicke) / 100;
    TGPRectF patternBand = band;
    if (vertical) {
        patternBand.X += (band.Width - p) / 2;
        patternBand.Width = p;
    } else {
        patternBand.Y += (band.Height - p) / 2;
        patternBand.Height = p;
    }
    if (!HasArea(patternBand))
        return;
    if (MusterType == mtKeins)
        PaintOldBlendInClipRect(graphics, patternBand, LocalRect, MusterFarbe);
    else
        PaintPatternShapes(graphics, band, patternBand, vertical, reversed);
}

// `reversed` changes horizontal bands only; vertical rows are centred and have no direction.
void TFeldLinie::PaintPatternShapes(TGPGraphics& graphics, const TGPRectF& band, const TGPRectF& patternBand,
    bool vertical, bool reversed) const
{
    const REAL p = vertical ? patternBand.Width : patternBand.Height;
    // With a pattern thickness of 20, a length of 150 and a gap of 50 percent, shapes are 30 long
    // and follow each other every 40.
    const REAL e = p * REAL(MusterLaenge) / 100;
    const REAL s = e + p * REAL(MusterAbstand) / 100;
    TGPGraphicsPath path;
    if (vertical) {
        for (const REAL y : VertPatternStarts(band.Y, band.Height, e, s))
            AddVertShape(path, MusterType, TGPRectF(patternBand.X, y, p, e));
    } else {
        for (const REAL x : HorzPatternStarts(band.X, band.Width, e, s, reversed))
            AddHorzShape(path, MusterType, TGPRectF(x, patternBand.Y, e, p), reversed);
    }
    if (path.GetPointCount() == 0)
        return;
    // Shapes at the ends (and the slants' overhang) stay on their band, so that a frame's
    // corners and the field's bounds are kept.
    const GraphicsState state = graphics.Save();
    graphics.IntersectClip(band);
    PaintOldBlendInPath(graphics, path, LocalRect, MusterFarbe);
    graphics.Restore(state);
}

// The pattern type and both rectangles come from the caller, while sizes and colours are the
// field's own; MusterType is not read here.
void TFeldLinie::PaintBandOnCanvas(
    QPainter& canvas, const QRect& blendRect, bool reversed, int patternType, const QRect& bandRect) const
{
    constexpr int kShrink = 2;
    constexpr int kSteps = 128;
    if (!Muster || MitHintergrund)
        PaintBandBlendInRect(canvas, bandRect, blendRect, kShrink, kSteps, Farbe.Kind, TColor(Farbe.Color2),
            TColor(Farbe.Color1));
    if (!Muster)
        return;
    const int h = bandRect.height();
    const int p = RoundPercent(h, MusterDicke);
    // Whole pixels on both sides keep the pattern centred, but an odd difference loses one: a band
    // of 10 with a pattern of 15 grows by 2 on each side to 14.
    const int grow = (p - h) / 2;
    const QRect patternBand = bandRect.adjusted(0, -grow, 0, grow);
    if (patternType == mtKeins) {
        PaintBandBlendInRect(canvas, patternBand, blendRect, kShrink, kSteps, MusterFarbe.Kind,
            TColor(MusterFarbe.Color2), TColor(MusterFarbe.Color1));
        return;
    }
    const int e = RoundPercent(p, MusterLaenge);
    const int s = e + RoundPercent(p, MusterAbstand);
    const int top = patternBand.top();
    // QRect::bottom() names the last pixel inside, while the shapes need the edge after it.
    const int bottom = patternBand.top() + patternBand.height();
    QRegion shapes;
    for (const int x :
        CanvasPatternStarts(bandRect.left(), bandRect.left() + bandRect.width(), e, s, reversed))
        if (const auto region = CanvasShapeRegion(patternType, TRect { x, top, x + e, bottom }, reversed))
            shapes += region->Handle();
    if (shapes.isEmpty())
        return;
    // The world transform only: the band painter clips in that space, and a widget painter's
    // redirection offset is applied to both by the paint engine.
    const QTransform toDevice = canvas.transform();
    // The intersection cuts off shapes that overhang the band's ends or its thickness, as
    // IntersectClip does in PaintPatternShapes.
    const QRegion clip = toDevice.map(shapes).intersected(toDevice.mapRect(bandRect.normalized()));
    PaintBandBlend(canvas, clip, blendRect, kShrink, kSteps, MusterFarbe.Kind, TColor(MusterFarbe.Color2),
        TColor(MusterFarbe.Color1));
}
