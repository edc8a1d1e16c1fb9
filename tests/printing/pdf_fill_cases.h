#pragma once
// The fill table: every kind of fill the program offers, each drawn into a rounded box over most
// of a landscape A5 card, for the PDF fill test and the benchmark of its printing cost.
#include "base/geometry.h"
#include "base/my_graphics.h"
#include "blends/hatch_blend_info.h"
#include "fills/fill_info.h"
#include "fills/line_info.h"
#include "fills/pattern_flowers_stars.h"
#include "fills/pattern_rays_stripes.h"
#include "fills/pattern_threads.h"
#include "fills/pattern_tile_shapes.h"
#include "fills/pattern_tiles.h"
#include "fills/pattern_vichy_tartan.h"
#include "fills/plain_fills.h"
#include "fills/textures.h"
#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_linear_gradient_brush.h"
#include "platform/gdiplus/gp_path.h"
#include "platform/gdiplus/gp_pen.h"
#include "tests/placeable_wmf.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>

#include <algorithm>
#include <functional>
#include <optional>
#include <ostream>
#include <utility>
#include <vector>

namespace pdffills {

// The card's fill: a rounded box over most of the landscape A5 page, tenths of millimetres.
const TGPRectF kBox(80, 80, 1940, 1320);

using TDraw = std::function<void(TGPGraphics&)>;

struct TFillCase {
    QString Name;
    TDraw Draw;
    // Compared with the screen seen at this fraction of the resolution: half, as a viewer
    // shows the page, or coarser where only the tone can match.
    int Reduce = 2;
};

inline void PrintTo(const TFillCase& c, std::ostream* out)
{
    *out << c.Name.toStdString();
}

inline TGPGraphicsPath CardOutline(const TGPRectF& box = kBox)
{
    TGPGraphicsPath path;
    AddRoundRectangle(path, box, 120, 120);
    return path;
}

inline TDraw Filled(std::function<void(TFillInfo&)> make, const TGPRectF& box = kBox)
{
    return [make, box](TGPGraphics& g) {
        TFillInfo fill(true, fvsByOwner);
        make(fill);
        fill.DrawInPath(g, box, CardOutline(box));
    };
}

inline TDraw Blend(uint8_t kind, ARGB c1 = 0xFFC9184A, ARGB c2 = 0xFF3A86FF)
{
    return Filled(
        [=](TFillInfo& f) { f.SetBaseFill(TFillBlending::CreateWithColors(kind, c1, c2).release()); });
}

inline TDraw Hatch(int32_t style, ARGB fore = 0xFF204080, ARGB back = 0xFFF0E68C, const TGPRectF& box = kBox)
{
    return Filled(
        [=](TFillInfo& f) {
            auto hatch = std::make_unique<TFillHatch>();
            hatch->Hatch = TGPHatchInfo(style, fore, back);
            f.SetBaseFill(hatch.release());
        },
        box);
}

// A pattern over a light base blend, as the fill dialog lays it.
inline TDraw Pattern(std::function<TPatternPtr()> make, const TGPRectF& box = kBox)
{
    return Filled(
        [=](TFillInfo& f) {
            f.SetBaseFill(TFillBlending::CreateWithColors(bfVert, 0xFFFFF8E7, 0xFFFFE4E1).release());
            const TPatternPtr pattern = make();
            f.SetPattern(pattern.get());
        },
        box);
}

template <class T> TDraw Default()
{
    return Pattern([] { return TPatternPtr(new T); });
}

// Thin bands with blends across them fall up to a pixel apart on the two renderers, which
// a comparison at 64 levels cannot tell from a fault: their tone is compared.
constexpr int kThinBands = 8;

inline TDraw Tiles(uint8_t shape, float scale)
{
    return Pattern([=] {
        auto tile = NewPatternTile(shape);
        tile->JointWidth *= scale;
        if (auto* rect = dynamic_cast<TPatternTileRechteck*>(tile.get())) {
            rect->TileWidth *= scale;
            rect->TileHeight *= scale;
        }
        return TPatternPtr(new TPatternTiles(*tile));
    });
}

// A blend of a short period repeated across the whole card, straight and turned.
inline TDraw Repeated(float period, float angle, ARGB c1 = 0xFF2A9D8F, ARGB c2 = 0xFFF4A261)
{
    return [=](TGPGraphics& g) {
        TGPLinearGradientBrush brush(TGPRectF(0, 0, period, period), c1, c2, angle, false);
        static constexpr REAL Factors[] = { 0, 1, 0.3f };
        static constexpr REAL Positions[] = { 0, 0.6f, 1 };
        brush.SetBlend(Factors, Positions, 3);
        const TGPGraphicsPath outline = CardOutline();
        g.FillPath(&brush, &outline);
    };
}

// The card's outline drawn with a wide pen of a short repeated blend.
inline TDraw RepeatedOutline()
{
    return [](TGPGraphics& g) {
        TGPLinearGradientBrush brush(TGPRectF(0, 0, 30, 30), 0xFF2A9D8F, 0xFFF4A261, 20, false);
        const TGPPen pen(&brush, 40);
        const TGPGraphicsPath outline = CardOutline();
        g.DrawPath(&pen, &outline);
    };
}

inline std::vector<TFillCase> EveryFill()
{
    std::vector<TFillCase> cases;
    for (int kind = 0; kind < BlendKindCount; ++kind)
        cases.push_back({ QStringLiteral("Verlauf %1").arg(kind), Blend(uint8_t(kind)) });
    cases.push_back({ "Verlauf halbdurchsichtig", Blend(bfHorz, 0x80C9184A, 0x803A86FF) });
    for (const float period : { 40.f, 10.f })
        for (const float angle : { 0.f, 33.f })
            cases.push_back(
                { QStringLiteral("Wiederholt %1 %2").arg(period).arg(angle), Repeated(period, angle) });
    cases.push_back({ "Wiederholt halbdurchsichtig", Repeated(40, 33, 0x802A9D8F, 0x80F4A261) });
    cases.push_back({ "Umriss wiederholt", RepeatedOutline() });
    for (const int32_t style : { 0, 3, 9, 22, 35, 52, 53 })
        cases.push_back({ QStringLiteral("Schraffur %1").arg(style), Hatch(style) });
    cases.push_back({ "Textur", Filled([](TFillInfo& f) {
                         f.SetBaseFill(TFillTexture::CreateByName(QStringLiteral("Kacheln"), GPTextures()).release());
                     }) });
    cases.push_back({ "Struktur", Filled([](TFillInfo& f) {
                         f.SetBaseFill(
                             TFillBlending::CreateWithColors(bfHorz, 0xFFFFFFFF, 0xFF80C0FF).release());
                         f.Structure = Strukturen().Count() > 0 ? Strukturen().Get(0) : f.Structure;
                         f.StructureOn = true;
                     }) });
    cases.push_back({ "Blumen", Default<TPatternFlower>() });
    cases.push_back({ "Polygone/Sterne", Default<TPatternStar>() });
    cases.push_back({ "Kreise", Default<TPatternCircles>() });
    cases.push_back({ "Strahlen", Default<TPatternRays>(), kThinBands });
    cases.push_back({ "Streifen", Default<TPatternStripes>(), kThinBands });
    cases.push_back({ "Fäden", Default<TPatternThreads>() });
    cases.push_back({ "Vichy-Muster", Default<TPatternVichy>() });
    cases.push_back({ "Tartan-Muster", Default<TPatternTartan>() });
    for (uint8_t shape = tileRechteck; shape <= tileParkett; ++shape) {
        cases.push_back({ QStringLiteral("Kacheln %1").arg(shape), Tiles(shape, 1) });
        cases.push_back({ QStringLiteral("Kacheln %1 klein").arg(shape), Tiles(shape, 0.25f) });
    }
    // Extreme settings: many corners and rays; tiny flowers of 40 petals, some 80,000 blended
    // petals on the card.
    // Staggered rows of overlapping motifs repeat every two rows; with colours handed out in
    // turn no two neighbours look alike.
    // A blend that radiates from each petal's outline: on the screen a picture of each petal.
    enum TTiny { tinyPlain, tinyStaggered, tinyColoursInTurn, tinyRadiating };
    for (const TTiny tiny : { tinyPlain, tinyStaggered, tinyColoursInTurn, tinyRadiating })
        cases.push_back({ QString("Blumen winzig") + (tiny == tinyStaggered ? " versetzt" : "")
                + (tiny == tinyColoursInTurn ? " bunt" : "") + (tiny == tinyRadiating ? " strahlend" : ""),
            Pattern([=] {
                auto flower = new TPatternFlower;
                flower->CentreRadius = 5;
                flower->PetalGap = 1;
                flower->PetalLength = 12;
                flower->PetalWidth = 4;
                flower->PetalCount = 40;
                if (tiny == tinyStaggered) {
                    flower->Staggered = true;
                    flower->SpacingX = -6;
                    flower->SpacingY = -6;
                    flower->OffsetX = 7;
                    flower->OffsetY = -6;
                }
                if (tiny == tinyRadiating)
                    flower->PetalFill.Blend.Kind = bfToOuter;
                if (tiny == tinyColoursInTurn) {
                    flower->PetalFill.Kind = pfkColorList;
                    for (const ARGB colour : { 0xFFC9184A, 0xFF3A86FF, 0xFFF4A261 })
                        flower->PetalFill.AddColor(colour);
                }
                return TPatternPtr(flower);
            }) });
    cases.push_back({ "Sterne viele Ecken", Pattern([] {
                         auto star = new TPatternStar;
                         star->SetCorners(40);
                         star->GradientInside = true;
                         return TPatternPtr(star);
                     }) });
    cases.push_back({ "Strahlen viele", Pattern([] {
                         auto rays = new TPatternRays;
                         rays->RayCount = 360;
                         return TPatternPtr(rays);
                     }),
        kThinBands });
    return cases;
}

// ---- The generated table ------------------------------------------------------------------
// Every kind of fill with its settings sampled across the ranges the fill dialog offers, each
// drawn into a small card, so that the page view at two zooms can be put beside prints at two
// resolutions: what depends on the device's pixels shows there.

// The card of a cell, in tenths of millimetres, and its page.
const TGPRectF kCellBox(30, 30, 520, 360);
constexpr double kCellPageWidthMM = 58;
constexpr double kCellPageHeightMM = 42;

// A group of cells: one test of the table, its cells run side by side. Each cell is printed
// as a merge of `Records` cards, a page each, and every page is judged.
struct TFillGroup {
    QString Name;
    std::vector<TFillCase> Cells;
    int Records = 1;
};

inline void PrintTo(const TFillGroup& g, std::ostream* out)
{
    *out << g.Name.toStdString();
}

inline TDraw CellFill(std::function<void(TFillInfo&)> make)
{
    return Filled(std::move(make), kCellBox);
}

inline TDraw CellPattern(std::function<TPatternPtr()> make)
{
    return Pattern(std::move(make), kCellBox);
}

// The element fills a pattern's elements can have: a blend, a hatch (three kinds of lines and
// dots), the texture, colours in turn.
enum TElementFill { efBlend, efHatchDiagonal, efHatchCross, efHatchDots, efTexture, efColours };
inline constexpr TElementFill kElementFills[]
    = { efBlend, efHatchDiagonal, efHatchCross, efHatchDots, efTexture, efColours };

inline QString ElementFillName(TElementFill f)
{
    static const char* const names[]
        = { "Verlauf", "Schraffur diagonal", "Schraffur Gitter", "Schraffur Punkte", "Textur", "Farben" };
    return QString::fromLatin1(names[f]);
}

inline void SetElementFill(TPatternFill& fill, TElementFill kind)
{
    switch (kind) {
    case efBlend:
        fill.Kind = pfkBlend;
        break;
    case efHatchDiagonal:
    case efHatchCross:
    case efHatchDots:
        fill.Kind = pfkHatch;
        fill.Hatch = TGPHatchInfo(kind == efHatchDiagonal ? HatchStyleWideUpwardDiagonal
                : kind == efHatchCross                    ? HatchStyleCross
                                                          : HatchStyleLargeConfetti,
            0xFF1D3557, 0xFFF1FAEE);
        break;
    case efTexture:
        fill.Kind = pfkTexture;
        fill.Texture = GPTextures().FindByName(QStringLiteral("Kacheln"));
        break;
    case efColours:
        fill.Kind = pfkColorList;
        for (const ARGB colour : { 0xFFC9184A, 0xFF3A86FF, 0xFFF4A261 })
            fill.AddColor(colour);
        break;
    }
}

inline std::vector<TFillGroup> HatchGroups()
{
    std::vector<TFillGroup> groups;
    // Every style, dark lines on a light ground, in groups of a dozen.
    for (int32_t first = HatchStyleMin; first <= HatchStyleMax; first += 12) {
        TFillGroup group { QStringLiteral("Schraffur %1").arg(first), {} };
        for (int32_t style = first; style < first + 12 && style <= HatchStyleMax; ++style)
            group.Cells.push_back(
                { QStringLiteral("Stil %1").arg(style), Hatch(style, 0xFF204080, 0xFFF0E68C, kCellBox) });
        groups.push_back(std::move(group));
    }
    TFillGroup colours { QStringLiteral("Schraffur Farben"), {} };
    const std::pair<ARGB, ARGB> pairs[]
        = { { TGPHatchInfo().ForeColor, TGPHatchInfo().BackColor }, { 0xFF000000, 0xFFFFFFFF },
              { 0x80C9184A, 0x403A86FF }, { 0xFFFFFFFF, 0xFF1D3557 }, { 0xFF2A9D8F, 0x00FFFFFF } };
    for (const int32_t style : { 0, 5, 6, 11, 17, 21, 35, 40, 52, 53 })
        for (const auto& [fore, back] : pairs)
            colours.Cells.push_back(
                { QStringLiteral("Stil %1 %2 auf %3").arg(style).arg(fore, 8, 16).arg(back, 8, 16),
                    Hatch(style, fore, back, kCellBox) });
    groups.push_back(std::move(colours));
    return groups;
}

// The picture of the picture fill, written by LoadFillPictures.
inline QString& FillPictureFile()
{
    static QString file;
    return file;
}

// Metafile pictures of the cell's card (52 x 36 mm) filled by their own hatched brush: the
// pictures of the picture fill, written by LoadFillPictures.
inline QString& HatchedEmfFile()
{
    static QString file;
    return file;
}
inline QString& HatchedWmfFile()
{
    static QString file;
    return file;
}

// A GDI hatch style (0 horizontal .. 5 diagonal cross) and its colours (0x00BBGGRR).
struct TGdiHatch {
    uint32_t Style = 3; // upward diagonal lines
    uint32_t Fore = 0x0000BFBF; // the hatch row's defaults: olive
    uint32_t Back = 0x008CE6F0; // on yellow
};

// An EMF of the cell's card at 4 device pixels a millimetre, all of it one opaque hatched
// rectangle without an outline.
inline QByteArray HatchedEmf(TGdiHatch hatch = {})
{
    QByteArray records;
    const auto put = [](QByteArray& bytes, uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8)
            bytes.append(char((value >> shift) & 0xFF));
    };
    int count = 0;
    const auto rec = [&](uint32_t type, std::initializer_list<uint32_t> values) {
        put(records, type);
        put(records, uint32_t(8 + 4 * values.size()));
        for (uint32_t v : values)
            put(records, v);
        ++count;
    };
    rec(37, { 0x80000008 }); // the stock null pen
    rec(25, { hatch.Back }); // background colour
    rec(18, { 2 }); // opaque background
    rec(39, { 1, 2, hatch.Fore, hatch.Style }); // hatched brush
    rec(37, { 1 });
    rec(43, { uint32_t(-2), uint32_t(-2), 210, 146 }); // beyond the 208 x 144 pixels
    rec(14, { 0, 16, 20 }); // end of file
    QByteArray header;
    for (uint32_t v : { 1u, 88u, 0u, 0u, 207u, 143u, 0u, 0u, 5199u, 3599u, 0x464D4520u, 0x10000u })
        put(header, v);
    put(header, uint32_t(88 + records.size()));
    put(header, uint32_t(count + 1)); // with the header
    put(header, 2); // handles (16 bits) and reserved
    for (uint32_t v : { 0u, 0u, 0u, 400u, 400u, 100u, 100u })
        put(header, v);
    return header + records;
}

// The same as a placeable WMF of 1440 units an inch.
inline QByteArray HatchedWmf(TGdiHatch hatch = {})
{
    const auto low = [](uint32_t v) { return uint16_t(v & 0xFFFF); };
    const auto high = [](uint32_t v) { return uint16_t(v >> 16); };
    const uint16_t width = 2948, height = 2041; // 52 x 36 mm
    const std::vector<std::vector<uint16_t>> records = {
        { 5, 0, 0x020B, 0, 0 }, // window origin
        { 5, 0, 0x020C, height, width }, // window extent
        { 8, 0, 0x02FA, 5, 0, 0, 0, 0 }, // a null pen
        { 4, 0, 0x012D, 0 },
        { 5, 0, 0x0201, low(hatch.Back), high(hatch.Back) }, // background colour
        { 4, 0, 0x0102, 2 }, // opaque background
        { 7, 0, 0x02FC, 2, low(hatch.Fore), high(hatch.Fore), uint16_t(hatch.Style) }, // hatched brush
        { 4, 0, 0x012D, 1 },
        { 7, 0, 0x041B, uint16_t(height + 20), uint16_t(width + 20), uint16_t(-20), uint16_t(-20) },
    };
    return testsupport::PlaceableWmf(width, height, 1440, records);
}

inline TFillGroup BlendAndPictureGroup()
{
    TFillGroup group { QStringLiteral("Verlauf Textur Bild"), {} };
    for (int kind = 0; kind < BlendKindCount; kind += 2)
        group.Cells.push_back(
            { QStringLiteral("Verlauf %1").arg(kind), CellFill([=](TFillInfo& f) {
                 f.SetBaseFill(
                     TFillBlending::CreateWithColors(uint8_t(kind), 0xFFC9184A, 0xFF3A86FF).release());
             }) });
    group.Cells.push_back({ "Textur", CellFill([](TFillInfo& f) {
                               f.SetBaseFill(TFillTexture::CreateByName(QStringLiteral("Kacheln"), GPTextures()).release());
                           }) });
    group.Cells.push_back({ "Struktur", CellFill([](TFillInfo& f) {
                               f.SetBaseFill(
                                   TFillBlending::CreateWithColors(bfHorz, 0xFFFFFFFF, 0xFF80C0FF).release());
                               f.Structure = Strukturen().Count() > 0 ? Strukturen().Get(0) : f.Structure;
                               f.StructureOn = true;
                           }) });
    group.Cells.push_back({ "Bild", CellFill([](TFillInfo& f) {
                               f.SetBaseFill(TFillImage::CreateFromFile(FillPictureFile()).release());
                           }) });
    // Metafiles whose own brushes are hatched, at the card's size.
    group.Cells.push_back({ "Metadatei EMF schraffiert", CellFill([](TFillInfo& f) {
                               f.SetBaseFill(TFillImage::CreateFromFile(HatchedEmfFile()).release());
                           }) });
    group.Cells.push_back({ "Metadatei WMF schraffiert", CellFill([](TFillInfo& f) {
                               f.SetBaseFill(TFillImage::CreateFromFile(HatchedWmfFile()).release());
                           }) });
    return group;
}

inline TFillGroup FlowerGroup()
{
    TFillGroup group { QStringLiteral("Blumen"), {} };
    struct TSize {
        const char* Name;
        float Centre, Length, Width, Spacing;
        int Petals;
    };
    const TSize sizes[] = { { "winzig", 5, 12, 4, -6, 40 }, { "klein", 10, 20, 10, 4, 6 },
        { "mittel", 20, 40, 20, 0, 8 }, { "gross", 40, 90, 40, 20, 12 } };
    for (const TSize& size : sizes)
        for (const TElementFill fill : kElementFills)
            group.Cells.push_back(
                { QStringLiteral("%1 %2").arg(size.Name, ElementFillName(fill)), CellPattern([=] {
                     auto flower = new TPatternFlower;
                     flower->CentreRadius = size.Centre;
                     flower->PetalLength = size.Length;
                     flower->PetalWidth = size.Width;
                     flower->PetalCount = size.Petals;
                     flower->SpacingX = flower->SpacingY = size.Spacing;
                     flower->StartAngle = 15;
                     SetElementFill(flower->PetalFill, fill);
                     return TPatternPtr(flower);
                 }) });
    return group;
}

inline TFillGroup FlowerOutlineGroup()
{
    TFillGroup group { QStringLiteral("Blumen Umriss"), {} };
    // Outlines of every dash kind, thinner than a pixel and wide, the rows staggered.
    for (const uint8_t dash : { 0, 1, 2, 3, 4, 6, 9, 12, 16 })
        for (const float width : { 0.5f, 4.f })
            group.Cells.push_back({ QStringLiteral("Umriss %1 %2").arg(dash).arg(width), CellPattern([=] {
                                       auto flower = new TPatternFlower;
                                       flower->Staggered = true;
                                       flower->PetalLine = TLineStyle(0xFF6A040F, width, dash, true);
                                       flower->CentreLine = TLineStyle(0xFF03071E, width, dash, true);
                                       return TPatternPtr(flower);
                                   }) });
    return group;
}

inline TFillGroup StarCircleGroup()
{
    TFillGroup group { QStringLiteral("Sterne Kreise"), {} };
    for (const int corners : { 3, 6, 12, 40 })
        for (const float size : { 60.f, 200.f })
            for (const TElementFill fill : { efBlend, efHatchCross, efTexture })
                group.Cells.push_back(
                    { QStringLiteral("Stern %1 %2 %3").arg(corners).arg(size).arg(ElementFillName(fill)),
                        CellPattern([=] {
                            auto star = new TPatternStar;
                            star->SetCorners(corners);
                            star->SetRadius(size / 2);
                            star->Angle = 10;
                            star->StarLine = TLineStyle(0xFF0000FF, size / 100, uint8_t(corners % 5), true);
                            SetElementFill(star->StarFill, fill);
                            return TPatternPtr(star);
                        }) });
    for (const int count : { 3, 6, 16 })
        for (const TElementFill fill : { efBlend, efHatchDiagonal, efColours })
            group.Cells.push_back(
                { QStringLiteral("Kreise %1 %2").arg(count).arg(ElementFillName(fill)), CellPattern([=] {
                     auto circles = new TPatternCircles;
                     circles->CircleCount = count;
                     circles->OuterRadius = count > 6 ? 6 : 15;
                     circles->OuterLine = TLineStyle(0xFFFF00FF, 1.5f, 2, true);
                     SetElementFill(circles->OuterFill, fill);
                     return TPatternPtr(circles);
                 }) });
    return group;
}

inline TFillGroup RayStripeGroup()
{
    TFillGroup group { QStringLiteral("Strahlen Streifen"), {} };
    for (const int count : { 4, 20, 90 })
        for (const bool lines : { false, true })
            for (const TElementFill fill : { efBlend, efHatchDiagonal, efTexture })
                group.Cells.push_back(
                    { QStringLiteral("Strahlen %1 %2 %3").arg(count).arg(lines).arg(ElementFillName(fill)),
                        CellPattern([=] {
                            auto rays = new TPatternRays;
                            rays->RayCount = count;
                            rays->AsLines = lines;
                            rays->CentreX = 0.3f;
                            rays->RayLine = TLineStyle(0xFFFFA500, 2, uint8_t(count % 4), true);
                            SetElementFill(rays->RayFill, fill);
                            return TPatternPtr(rays);
                        }) });
    for (const float angle : { 0.f, 30.f, 90.f, 135.f })
        for (const float width : { 4.f, 40.f })
            for (const TElementFill fill : { efBlend, efHatchCross, efHatchDots, efTexture })
                group.Cells.push_back(
                    { QStringLiteral("Streifen %1 %2 %3").arg(angle).arg(width).arg(ElementFillName(fill)),
                        CellPattern([=] {
                            auto stripes = new TPatternStripes;
                            stripes->Angle = angle;
                            stripes->SameWidth = stripes->SameGap = true;
                            stripes->Width = width;
                            stripes->Gap = width / 2;
                            for (const auto& stripe : stripes->Stripes)
                                SetElementFill(stripe->Fill, fill);
                            return TPatternPtr(stripes);
                        }) });
    return group;
}

inline TFillGroup TileGroup()
{
    TFillGroup group { QStringLiteral("Kacheln"), {} };
    for (uint8_t shape = tileRechteck; shape <= tileParkett; ++shape)
        for (const float scale : { 0.25f, 1.f })
            for (const float joint : { 0.f, 12.f })
                for (const float angle : { 0.f, 30.f })
                    group.Cells.push_back(
                        { QStringLiteral("Form %1 %2 Fuge %3 %4").arg(shape).arg(scale).arg(joint).arg(angle),
                            CellPattern([=] {
                                auto tile = NewPatternTile(shape);
                                tile->JointWidth = joint * scale;
                                tile->Angle = angle;
                                if (auto* rect = dynamic_cast<TPatternTileRechteck*>(tile.get())) {
                                    rect->TileWidth *= scale;
                                    rect->TileHeight *= scale;
                                } else if (auto* rhombus = dynamic_cast<TPatternTileRaute*>(tile.get())) {
                                    rhombus->TileWidth *= scale;
                                    rhombus->TileHeight *= scale;
                                } else if (auto* hexagon = dynamic_cast<TPatternTileSechseck*>(tile.get())) {
                                    hexagon->TileSize *= scale;
                                } else if (auto* octagon = dynamic_cast<TPatternTileAchteck*>(tile.get())) {
                                    octagon->TileSize *= scale;
                                } else if (auto* elbow = dynamic_cast<TPatternTileEllenbogen*>(tile.get())) {
                                    elbow->StoneLength *= scale;
                                } else if (auto* parquet = dynamic_cast<TPatternTileParkett*>(tile.get())) {
                                    parquet->StoneLength *= scale;
                                }
                                return TPatternPtr(new TPatternTiles(*tile));
                            }) });
    return group;
}

inline TFillGroup WeaveGroup()
{
    TFillGroup group { QStringLiteral("Vichy Tartan Faeden"), {} };
    // The band styles the dialog offers: solid and five hatches.
    for (const uint8_t style : { 53, 12, 20, 21, 26, 27 })
        for (const uint8_t kind : { 0, 4 })
            group.Cells.push_back({ QStringLiteral("Vichy %1 Stil %2").arg(kind).arg(style), CellPattern([=] {
                                       auto vichy = new TPatternVichy;
                                       vichy->Kind = kind;
                                       vichy->HatchStyle = style;
                                       vichy->Angle = style == 53 ? 0 : 30;
                                       vichy->Rebuild();
                                       return TPatternPtr(vichy);
                                   }) });
    for (const uint8_t style : { 53, 12, 21, 27 })
        for (const bool opaque : { false, true })
            group.Cells.push_back(
                { QStringLiteral("Tartan Stil %1 %2").arg(style).arg(opaque), CellPattern([=] {
                     auto tartan = new TPatternTartan;
                     tartan->HatchStyle = style;
                     tartan->Opaque = opaque;
                     tartan->Angle = opaque ? 45 : 0;
                     tartan->Rebuild();
                     return TPatternPtr(tartan);
                 }) });
    for (const bool curved : { false, true })
        for (const int thickness : { 1, 4 })
            group.Cells.push_back(
                { QStringLiteral("Faeden %1 %2").arg(curved).arg(thickness), CellPattern([=] {
                     auto threads = new TPatternThreads;
                     threads->Curved = curved;
                     threads->Thickness = thickness;
                     threads->Cross = thickness > 1;
                     return TPatternPtr(threads);
                 }) });
    return group;
}

// Borders of every dash kind at widths from a hairline (thinner than a pixel of the page view
// and of the prints) to large, in one colour (stroked by the pen), a blend and a hatch (the
// pen's outline filled).
inline TFillGroup LineGroup()
{
    TFillGroup group { QStringLiteral("Linien"), {} };
    enum TLineFill { lfColour, lfBlend, lfHatch };
    for (uint8_t dash = 0; dash <= 16; dash += 2)
        for (const float width : { 0.5f, 2.f, 10.f, 40.f })
            for (const TLineFill fill : { lfColour, lfBlend, lfHatch })
                group.Cells.push_back({ QStringLiteral("Strich %1 %2 %3").arg(dash).arg(width).arg(int(fill)),
                    [=](TGPGraphics& g) {
                        TLineInfo line(fill == lfColour ? bfColor1 : bfHorz, 0xFF1D3557, 0xFFE63946, width);
                        line.DashKind = dash;
                        if (fill == lfHatch) {
                            line.LineFill->Code = 4;
                            line.LineFill->Hatch->Hatch
                                = TGPHatchInfo(HatchStyleDiagonalCross, 0xFF1D3557, 0xFFF1FAEE);
                        }
                        line.StrokePath(g, CardOutline(line.DeflateRectByHalfWidth(kCellBox)));
                    } });
    return group;
}

// The patterns whose elements show a second fill (the fill dialog's "Musterfüllung", which it
// lays under the elements of these kinds), with their defaults.
inline std::vector<std::pair<QString, std::function<TPatternPtr()>>> PatternsWithSecondFill()
{
    return {
        { QStringLiteral("Blumen"), [] { return TPatternPtr(new TPatternFlower); } },
        { QStringLiteral("Polygone/Sterne"), [] { return TPatternPtr(new TPatternStar); } },
        { QStringLiteral("Kreise"), [] { return TPatternPtr(new TPatternCircles); } },
        { QStringLiteral("Strahlen"), [] { return TPatternPtr(new TPatternRays); } },
        { QStringLiteral("Kacheln"), [] {
             TPatternPtr tiles(new TPatternTiles(*NewPatternTile(tileRechteck)));
             tiles->UseSecondFill = true;
             return tiles;
         } },
    };
}

// The second fill of each plain kind, the blend with the dialog's colours.
enum TSecondFill { sfBlend, sfHatch, sfTexture, sfPicture };
inline constexpr TSecondFill kSecondFills[] = { sfBlend, sfHatch, sfTexture, sfPicture };

inline TFillPtr SecondFillOf(TSecondFill kind)
{
    switch (kind) {
    case sfBlend:
        return TFillPtr(new TFillBlending);
    case sfHatch:
        return TFillPtr(new TFillHatch);
    case sfTexture:
        return TFillPtr(TFillTexture::CreateByName(QStringLiteral("Kacheln"), GPTextures()).release());
    case sfPicture:
        break;
    }
    return TFillPtr(TFillImage::CreateFromFile(FillPictureFile()).release());
}

inline QString SecondFillName(TSecondFill kind)
{
    static const char* const names[] = { "Verlauf", "Schraffur", "Textur", "Bild" };
    return QString::fromLatin1(names[kind]);
}

// A pattern with its defaults over the fill dialog's default base (a blend from blue to cyan),
// with a second fill where one is given: the fill as the dialog makes it.
inline TDraw DialogPattern(std::function<TPatternPtr()> make, std::optional<TSecondFill> second = {})
{
    return CellFill([=](TFillInfo& f) {
        f.SetBaseFill(new TFillBlending);
        const TPatternPtr pattern = make();
        f.SetPattern(pattern.get());
        if (second)
            f.SetSecondFill(SecondFillOf(*second));
    });
}

inline TFillGroup SecondFillGroup()
{
    TFillGroup group { QStringLiteral("Zweite Fuellung"), {} };
    for (const auto& [name, make] : PatternsWithSecondFill())
        for (const TSecondFill second : kSecondFills)
            group.Cells.push_back(
                { QStringLiteral("%1 %2").arg(name, SecondFillName(second)), DialogPattern(make, second) });
    return group;
}

// Cards of a merge: the fills as the dialog makes them, and blends and a hatch, on every
// record's page (the compaction draws a figure that comes back in the file from one form).
constexpr int kMergeRecords = 3;

inline TFillGroup MergeGroup()
{
    TFillGroup group { QStringLiteral("Serie"), {}, kMergeRecords };
    for (const auto& [name, make] : PatternsWithSecondFill())
        group.Cells.push_back({ name, DialogPattern(make) });
    group.Cells.push_back(
        { QStringLiteral("Kreise Verlauf"), DialogPattern([] { return TPatternPtr(new TPatternCircles); }, sfBlend) });
    for (const uint8_t kind : { uint8_t(bfVert), uint8_t(bfConic), uint8_t(bfCircular) })
        group.Cells.push_back({ QStringLiteral("Verlauf %1").arg(kind), CellFill([=](TFillInfo& f) {
                                   f.SetBaseFill(
                                       TFillBlending::CreateWithColors(kind, 0xFFC9184A, 0xFF3A86FF).release());
                               }) });
    group.Cells.push_back({ "Schraffur", Hatch(HatchStyleDiagonalCross, 0xFF204080, 0xFFF0E68C, kCellBox) });
    return group;
}

inline std::vector<TFillGroup> GeneratedFillTable()
{
    std::vector<TFillGroup> groups = HatchGroups();
    groups.push_back(BlendAndPictureGroup());
    groups.push_back(FlowerGroup());
    groups.push_back(FlowerOutlineGroup());
    groups.push_back(StarCircleGroup());
    groups.push_back(RayStripeGroup());
    groups.push_back(TileGroup());
    groups.push_back(WeaveGroup());
    groups.push_back(LineGroup());
    groups.push_back(SecondFillGroup());
    groups.push_back(MergeGroup());
    return groups;
}

// The table's texture ("Kacheln") and structure, written into the two folders and loaded.
inline void LoadFillPictures(const QString& textures, const QString& structures)
{
    QImage tile(16, 16, QImage::Format_RGB32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            tile.setPixel(x, y, (x / 8 + y / 8) % 2 ? 0xFFD4A373 : 0xFF6B4423);
    tile.save(textures + QStringLiteral("/Kacheln.png"));
    QImage grain(8, 8, QImage::Format_ARGB32);
    grain.fill(Qt::transparent);
    for (int i = 0; i < 8; ++i)
        grain.setPixel(i, i, 0x80000000);
    grain.save(structures + QStringLiteral("/Struktur.png"));
    GPTextures().LoadFolder(textures, FillPictureExtensions());
    Strukturen().LoadFolder(structures, FillPictureExtensions());
    // A picture of soft colours with fine detail, to scale into a card (after the textures are
    // loaded, so it is none of them).
    QImage picture(240, 160, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x, y + 60, (x / 6 + y / 6) % 2 ? 220 : 90));
    FillPictureFile() = textures + QStringLiteral("/Bild.png");
    picture.save(FillPictureFile(), "PNG");
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    };
    HatchedEmfFile() = textures + QStringLiteral("/Schraffur.emf");
    write(HatchedEmfFile(), HatchedEmf());
    HatchedWmfFile() = textures + QStringLiteral("/Schraffur.wmf");
    write(HatchedWmfFile(), HatchedWmf());
}

} // namespace pdffills
