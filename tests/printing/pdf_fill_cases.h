#pragma once
// The fill table: every kind of fill the program offers, each drawn into a rounded box over most
// of a landscape A5 card, for the PDF fill test and the benchmark of its printing cost.
#include "base/geometry.h"
#include "base/my_graphics.h"
#include "blends/hatch_blend_info.h"
#include "fills/fill_info.h"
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

#include <QImage>
#include <QString>

#include <functional>
#include <ostream>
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

inline TGPGraphicsPath CardOutline()
{
    TGPGraphicsPath path;
    AddRoundRectangle(path, kBox, 120, 120);
    return path;
}

inline TDraw Filled(std::function<void(TFillInfo&)> make)
{
    return [make](TGPGraphics& g) {
        TFillInfo fill(true, fvsByOwner);
        make(fill);
        fill.DrawInPath(g, kBox, CardOutline());
    };
}

inline TDraw Blend(uint8_t kind, ARGB c1 = 0xFFC9184A, ARGB c2 = 0xFF3A86FF)
{
    return Filled(
        [=](TFillInfo& f) { f.SetBaseFill(TFillBlending::CreateWithColors(kind, c1, c2).release()); });
}

inline TDraw Hatch(int32_t style)
{
    return Filled([=](TFillInfo& f) {
        auto hatch = std::make_unique<TFillHatch>();
        hatch->Hatch = TGPHatchInfo(style, 0xFF204080, 0xFFF0E68C);
        f.SetBaseFill(hatch.release());
    });
}

// A pattern over a light base blend, as the fill dialog lays it.
inline TDraw Pattern(std::function<TPatternPtr()> make)
{
    return Filled([=](TFillInfo& f) {
        f.SetBaseFill(TFillBlending::CreateWithColors(bfVert, 0xFFFFF8E7, 0xFFFFE4E1).release());
        const TPatternPtr pattern = make();
        f.SetPattern(pattern.get());
    });
}

template <class T> TDraw Default()
{
    return Pattern([] { return TPatternPtr(new T); });
}

// Thin bands with blends across them fall up to a pixel apart on the two renderers, which
// a comparison at 64 levels cannot tell from a fault: their tone is compared.
constexpr int kThinBands = 8;
// A hatch is dots of the device, eight to a period: on the page a quarter of their size on
// the screen. Squares of two screen periods hold the same ink on both.
constexpr int kHatchTone = 16;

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
        cases.push_back({ QStringLiteral("Schraffur %1").arg(style), Hatch(style),
            style == HatchStyleSolidColor ? 2 : kHatchTone });
    cases.push_back({ "Textur", Filled([](TFillInfo& f) {
                         f.SetBaseFill(TFillTexture::CreateByName(QStringLiteral("Kacheln")).release());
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
}

} // namespace pdffills
