// Playing a clip-art-like EMF: 2,000 filled and outlined polygons, each drawn between
// SaveDC and RestoreDC with a brush of its own, into a card preview of 800 x 800 pixels; an
// A4 WMF of 300,000 small rectangles becoming a picture at 300 dpi within its record budget;
// the first paint of a picture field showing an A4 WMF of 5,000 full-page rectangles in
// the page view, rasterised at the size shown or, as before, at its full size; a small WMF
// of shapes each with a brush of its own, hatched or plain, and one of rectangles stroked with
// dotted and dashed pens, each played as the fuzz target plays it.

#include "base/image_loaders.h"
#include "pictures/bild_basis.h"
#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_image.h"
#include "platform/gdiplus/gp_metafile.h"
#include "tests/placeable_wmf.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QRandomGenerator>
#include <QtEndian>

#include <cmath>

namespace {

constexpr int kShapes = 2000;
constexpr int kCorners = 24;

void Put32(QByteArray& b, uint32_t v)
{
    char bytes[4];
    qToLittleEndian(v, bytes);
    b.append(bytes, 4);
}

void Record(QByteArray& out, uint32_t type, std::initializer_list<uint32_t> values)
{
    Put32(out, type);
    Put32(out, uint32_t(8 + values.size() * 4));
    for (uint32_t v : values)
        Put32(out, v);
}

QByteArray MakeClipArt()
{
    QRandomGenerator random(7);
    QByteArray records;
    Record(records, 17, { 8 }); // anisotropic
    Record(records, 9, { 10000, 10000 }); // window extent
    Record(records, 11, { 1000, 1000 }); // viewport extent
    Record(records, 38, { 2, 0, 3, 0, 0 }); // black pen, 3 units
    Record(records, 37, { 2 });
    for (int i = 0; i < kShapes; ++i) {
        Record(records, 33, {});
        Record(records, 39, { 1, 0, random.generate() & 0xFFFFFF, 0 });
        Record(records, 37, { 1 });
        const double cx = random.bounded(10000), cy = random.bounded(10000), r = 100 + random.bounded(600);
        Put32(records, 86); // POLYGON16
        Put32(records, 8 + 16 + 4 + kCorners * 4);
        for (int k = 0; k < 4; ++k)
            Put32(records, 0);
        Put32(records, kCorners);
        for (int k = 0; k < kCorners; ++k) {
            const double a = k * 2 * M_PI / kCorners, rr = k % 2 ? r : r / 2;
            const int16_t x = int16_t(cx + rr * std::cos(a)), y = int16_t(cy + rr * std::sin(a));
            records.append(reinterpret_cast<const char*>(&x), 2);
            records.append(reinterpret_cast<const char*>(&y), 2);
        }
        Record(records, 34, { uint32_t(-1) });
        Record(records, 40, { 1 });
    }
    Record(records, 14, { 0, 16, 20 });
    QByteArray h;
    for (uint32_t v : { 1u, 88u, 0u, 0u, 999u, 999u, 0u, 0u, 100000u, 100000u, 0x464D4520u, 0x10000u })
        Put32(h, v);
    Put32(h, uint32_t(88 + records.size()));
    Put32(h, uint32_t(kShapes * 6 + 7));
    Put32(h, 3); // handles, reserved
    for (uint32_t v : { 0u, 0u, 0u, 1000u, 1000u, 1000u, 1000u })
        Put32(h, v);
    return h + records;
}

void BM_LoadMetafile(benchmark::State& state)
{
    const QByteArray bytes = MakeClipArt();
    for (auto _ : state)
        benchmark::DoNotOptimize(TGPMetafile::FromBytes(bytes));
}
BENCHMARK(BM_LoadMetafile)->Unit(benchmark::kMillisecond);

void BM_PlayMetafile(benchmark::State& state)
{
    const auto metafile = TGPMetafile::FromBytes(MakeClipArt());
    QImage image(800, 800, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::white);
        TGPGraphics g(&image);
        g.SetSmoothingMode(SmoothingModeAntiAlias);
        g.DrawImage(metafile.get(), TGPRectF(0, 0, 800, 800));
    }
}
BENCHMARK(BM_PlayMetafile)->Unit(benchmark::kMillisecond);

void Put16(QByteArray& b, uint16_t v)
{
    char bytes[2];
    qToLittleEndian(v, bytes);
    b.append(bytes, 2);
}

void AppendWmfRecord(QByteArray& records, uint16_t function, std::initializer_list<uint16_t> params)
{
    Put32(records, uint32_t(3 + params.size()));
    Put16(records, function);
    for (uint16_t v : params)
        Put16(records, v);
}

// The window origin and extent of an A4 page (2000 x 2828 units).
void StartA4WmfRecords(QByteArray& records)
{
    AppendWmfRecord(records, 0x020B, { 0, 0 });
    AppendWmfRecord(records, 0x020C, { 2828, 2000 });
}

// The placeable header of an A4 WMF (2000 x 2828 units at 240 an inch) before its records.
QByteArray PlaceableA4Wmf(const QByteArray& records)
{
    QByteArray wmf;
    Put32(wmf, 0x9AC6CDD7);
    for (uint16_t v : { 0, 0, 0, 2000, 2828, 240 })
        Put16(wmf, v);
    Put32(wmf, 0);
    uint16_t checksum = 0;
    for (int i = 0; i < 20; i += 2)
        checksum ^= uint16_t(uint8_t(wmf[i]) | uint8_t(wmf[i + 1]) << 8);
    Put16(wmf, checksum);
    for (uint16_t v : { 1, 9, 0x300 })
        Put16(wmf, v);
    Put32(wmf, uint32_t((18 + records.size()) / 2));
    Put16(wmf, 1);
    Put32(wmf, 7);
    Put16(wmf, 0);
    return wmf + records;
}

// A placeable WMF of 2000 x 2828 units at 240 units an inch (A4) holding `count` rectangles of
// 2 x 2 units scattered over it.
QByteArray MakeManySmallRectangles(int count)
{
    QByteArray records;
    const auto record = [&records](uint16_t function, std::initializer_list<uint16_t> params) {
        AppendWmfRecord(records, function, params);
    };
    StartA4WmfRecords(records);
    for (int i = 0; i < count; ++i) {
        const auto x = uint16_t(i * 7 % 1998), y = uint16_t(i * 13 % 2826);
        record(0x041B, { uint16_t(y + 2), uint16_t(x + 2), y, x });
    }
    record(0x0000, {});
    return PlaceableA4Wmf(records);
}

void BM_RasteriseManyRecords(benchmark::State& state)
{
    const QByteArray bytes = MakeManySmallRectangles(300000);
    for (auto _ : state) {
        const auto bitmap = LoadGPBitmapFromBytes(bytes);
        if (bitmap->GetWidth() != 2500 || bitmap->GetHeight() != 3535) {
            state.SkipWithError("the metafile did not become an A4 picture at 300 dpi");
            break;
        }
    }
}
BENCHMARK(BM_RasteriseManyRecords)->Unit(benchmark::kMillisecond);

// A placeable A4 WMF (2000 x 2828 units at 240 an inch) of `count` rectangles over the whole
// page, a new colour every 100: 14 bytes a rectangle, 70 KB for 5,000.
QByteArray MakeFullPageRectangles(int count)
{
    QByteArray records;
    const auto record = [&records](uint16_t function, std::initializer_list<uint16_t> params) {
        AppendWmfRecord(records, function, params);
    };
    StartA4WmfRecords(records);
    for (int i = 0; i < count; ++i) {
        if (i % 100 == 0) {
            record(0x02FC, { 0, uint16_t(i * 37), uint16_t(i & 0xFF), 0 }); // CREATEBRUSHINDIRECT
            record(0x012D, { 0 }); // SELECTOBJECT
        }
        record(0x041B, { 2828, 2000, 0, 0 });
    }
    record(0x0000, {});
    return PlaceableA4Wmf(records);
}

// First paint of a picture field in the page view at 38 %: an A4 field (800 x 1130 pixels)
// or one of 4 x 3 cm. Argument 0: the picture's full-size raster drawn scaled, as before;
// argument 1: the raster made for the size shown. Each round is a new picture object, so the
// raster is made anew.
void BM_FirstPaintOfMetafileField(benchmark::State& state)
{
    const bool shownSize = state.range(0) == 1;
    const bool wholePage = state.range(1) == 1;
    const QByteArray bytes = MakeFullPageRectangles(5000);
    const TGPRectF field = wholePage ? TGPRectF(0, 0, 2100, 2970) : TGPRectF(100, 100, 400, 300);
    constexpr REAL kZoom = 0.38f;
    QImage view(800, 1130, QImage::Format_ARGB32_Premultiplied);
    QSize raster;
    for (auto _ : state) {
        view.fill(Qt::white);
        TBildBasis bild(true); // a picture of its own: no raster of an earlier round is found
        bild.Clear();
        bild.SetFromStream(bytes);
        TGPGraphics graphics(&view);
        graphics.SetPageUnit(UnitPixel);
        graphics.SetSmoothingMode(SmoothingModeAntiAlias);
        graphics.ScaleTransform(kZoom, kZoom);
        if (shownSize) {
            bild.Draw(graphics, field, false, false);
        } else {
            bild.SelectBitmap(true);
            const TGPBitmap* full = bild.Bitmap;
            bild.DrawPicture(graphics, field, false, false, 1, 1);
            if (full)
                graphics.DrawImage(full, bild.Zielrechteck, bild.Bildteil.X, bild.Bildteil.Y, bild.Bildteil.Width,
                    bild.Bildteil.Height, UnitPixel);
        }
        const TGPBitmap* made = bild.Gerendert ? bild.Gerendert->Bitmap : nullptr;
        raster = made ? QSize(int(made->GetWidth()), int(made->GetHeight())) : QSize();
        const QPoint middle((field.X + field.Width / 2) * kZoom, (field.Y + field.Height / 2) * kZoom);
        if (raster.isEmpty() || view.pixel(middle) == qRgb(255, 255, 255)) {
            state.SkipWithError("the metafile was not painted");
            break;
        }
    }
    state.SetLabel(QStringLiteral("%1, raster %2 x %3")
                       .arg(shownSize ? QStringLiteral("shown size") : QStringLiteral("full size"))
                       .arg(raster.width())
                       .arg(raster.height())
                       .toStdString());
}
BENCHMARK(BM_FirstPaintOfMetafileField)
    ->ArgNames({ "shown", "page" })
    ->ArgsProduct({ { 0, 1 }, { 0, 1 } })
    ->Unit(benchmark::kMillisecond);

// The metafile played into the picture straight and turned, as the fuzz target plays every input.
void PlayAsTheFuzzTargetDoes(const TGPMetafile* metafile, QImage& image)
{
    TGPGraphics g(&image);
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    g.DrawImage(metafile, TGPRectF(0, 0, 48, 48));
    g.RotateTransform(30);
    g.DrawImage(metafile, TGPRectF(40, -10, -30, 40));
}

// A placeable WMF of 52 x 36 mm like the metafile fuzz corpus's hatch seeds: 32 rectangles and
// ellipses across it, each filled with a brush of its own, hatched (the six styles in turn, on an
// opaque background) or plain, in colours from `firstColour` on.
QByteArray MakeBrushedShapes(bool hatched, uint32_t firstColour)
{
    const auto low = [](uint32_t v) { return uint16_t(v & 0xFFFF); };
    const auto high = [](uint32_t v) { return uint16_t(v >> 16 & 0xFF); };
    std::vector<std::vector<uint16_t>> records = {
        { 8, 0, 0x02FA, 5, 0, 0, 0, 0 }, // a null pen, object 0
        { 4, 0, 0x012D, 0 },
        { 5, 0, 0x0201, 0xE6F0, 0x8C }, // background colour
        { 4, 0, 0x0102, 2 }, // opaque background
    };
    for (uint16_t i = 0; i < 32; ++i) {
        const uint32_t colour = (firstColour + i * 0x010305u) & 0xFFFFFF;
        records.push_back({ 7, 0, 0x02FC, uint16_t(hatched ? 2 : 0), low(colour), high(colour), uint16_t(i % 6) });
        records.push_back({ 4, 0, 0x012D, 1 });
        const auto left = uint16_t(i % 8 * 360), top = uint16_t(i / 8 * 500);
        records.push_back({ 7, 0, uint16_t(i % 2 ? 0x0418 : 0x041B), uint16_t(top + 560), uint16_t(left + 420), top,
            left }); // ellipse or rectangle, a little over its neighbours
        records.push_back({ 4, 0, 0x01F0, 1 }); // the brush deleted
    }
    return testsupport::PlaceableWmf(2948, 2041, 1440, records);
}

// The WMF played into a picture of 48 x 48 pixels, straight and turned, as the fuzz target plays
// every input. A hatch tile is kept by its style and colours, so every round takes colours no
// earlier round took: each of the 32 hatched brushes builds its tile anew, as a metafile opened
// for the first time does (a tile over many periods of a fraction of a pixel each, built pixel by
// pixel over every pair of dots it covered, cost this a second). Argument 1: hatched, 0: plain.
void BM_PlayBrushedMetafile(benchmark::State& state)
{
    const bool hatched = state.range(0) == 1;
    QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
    uint32_t round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto metafile = TGPMetafile::FromBytes(MakeBrushedShapes(hatched, ++round * 0x61u));
        image.fill(Qt::white);
        state.ResumeTiming();
        PlayAsTheFuzzTargetDoes(metafile.get(), image);
        int painted = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                painted += image.pixel(x, y) != qRgb(255, 255, 255);
        if (!metafile->IsValid() || painted < image.width() * image.height() / 2) {
            state.SkipWithError("the metafile's shapes were not painted");
            break;
        }
    }
}
BENCHMARK(BM_PlayBrushedMetafile)->ArgName("hatched")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A placeable WMF of 1000 x 1000 units holding 21 rectangles over the whole picture, each stroked
// with a pen of its own like the metafile fuzz target's time-outs: dotted, dashed, dash-dotted
// and dash-dot-dotted in turn, 1 to 7 units wide (a dot of a twentieth to a third of a pixel in
// 48 x 48 pixels), with round, square and flat ends.
QByteArray MakeDottedRectangles()
{
    std::vector<std::vector<uint16_t>> records;
    for (uint16_t i = 0; i < 21; ++i) {
        const uint16_t ends[] = { 0, 0x100, 0x200 };
        const auto style = uint16_t((1 + i % 4) | ends[i / 7]);
        records.push_back({ 8, 0, 0x02FA, style, uint16_t(1 + i % 7), 0, uint16_t(i * 9), 0 });
        records.push_back({ 4, 0, 0x012D, 0 });
        const auto inset = uint16_t(i * 3);
        records.push_back({ 7, 0, 0x041B, uint16_t(999 - inset), uint16_t(999 - inset), inset, inset });
        records.push_back({ 4, 0, 0x01F0, 0 }); // the pen deleted
    }
    return testsupport::PlaceableWmf(1000, 1000, 1440, records);
}

// The dotted rectangles played into 48 x 48 pixels, straight and turned, as the fuzz target plays
// every input (every dot outlined through Qt's stroker and cut by the banded fill cost 20 ms a
// round; dots of a fraction of a pixel are the line's tone).
void BM_PlayDottedMetafile(benchmark::State& state)
{
    const auto metafile = TGPMetafile::FromBytes(MakeDottedRectangles());
    QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::white);
        PlayAsTheFuzzTargetDoes(metafile.get(), image);
        // Every edge of the picture lies under the rectangles' lines.
        int edge = 0;
        for (int x = 0; x < image.width(); ++x)
            edge += image.pixel(x, 0) != qRgb(255, 255, 255);
        if (!metafile->IsValid() || edge < image.width() / 2) {
            state.SkipWithError("the rectangles' lines were not painted");
            break;
        }
    }
}
BENCHMARK(BM_PlayDottedMetafile)->Unit(benchmark::kMillisecond);

} // namespace
