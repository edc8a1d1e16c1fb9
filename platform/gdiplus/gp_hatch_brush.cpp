#include "platform/gdiplus/gp_hatch_brush.h"
#include "platform/gdiplus/gp_fill_rows.h"
#include "platform/gdiplus/gp_pdf_device.h"

#include <QHash>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

using Pattern = std::array<uint8_t, 8>;

// Ordered-dither thresholds 0..63 (recursive 2x2 doubling), so that every percentage
// style spreads its pixels evenly and 50 % is the one-pixel checkerboard.
int DitherThreshold(int x, int y)
{
    int value = 0;
    for (int bit = 0; bit < 3; ++bit) {
        const int xb = (x >> bit) & 1;
        const int yb = (y >> bit) & 1;
        const int quadrant = ((xb ^ yb) << 1) | yb; // 0 2 / 3 1 order
        value |= quadrant << (2 * (2 - bit));
    }
    return value;
}

Pattern PercentPattern(int percent)
{
    const int count = (percent * 64 + 50) / 100;
    Pattern p {};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (DitherThreshold(x, y) < count)
                p[y] |= uint8_t(0x80 >> x);
    return p;
}

// Diagonal lines of the given period and thickness; downward runs from the top left to the
// bottom right ("\"), upward from the bottom left to the top right ("/").
Pattern DiagonalPattern(bool downward, int period, int thickness)
{
    Pattern p {};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const int d = downward ? (x - y + 16) % period : (x + y) % period;
            if (d < thickness)
                p[y] |= uint8_t(0x80 >> x);
        }
    return p;
}

Pattern Or(const Pattern& a, const Pattern& b)
{
    Pattern p {};
    for (int i = 0; i < 8; ++i)
        p[i] = a[i] | b[i];
    return p;
}

Pattern MirrorX(const Pattern& a)
{
    Pattern p {};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (a[y] & (0x80 >> x))
                p[y] |= uint8_t(0x01 << x);
    return p;
}

Pattern Blobs(std::initializer_list<std::pair<int, int>> corners)
{
    Pattern p {};
    for (const auto& [cx, cy] : corners)
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx)
                p[(cy + dy) % 8] |= uint8_t(0x80 >> ((cx + dx) % 8));
    return p;
}

std::array<Pattern, HatchStyleTotal> BuildPatterns()
{
    std::array<Pattern, HatchStyleTotal> t {};
    t[HatchStyleHorizontal] = { 0xFF, 0, 0, 0, 0, 0, 0, 0 };
    t[HatchStyleVertical] = { 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80 };
    t[HatchStyleForwardDiagonal] = DiagonalPattern(true, 8, 1);
    t[HatchStyleBackwardDiagonal] = DiagonalPattern(false, 8, 1);
    t[HatchStyleCross] = { 0xFF, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80 };
    t[HatchStyleDiagonalCross] = Or(DiagonalPattern(true, 8, 1), DiagonalPattern(false, 8, 1));
    const int percents[] = { 5, 10, 20, 25, 30, 40, 50, 60, 70, 75, 80, 90 };
    for (int i = 0; i < 12; ++i)
        t[HatchStyle05Percent + i] = PercentPattern(percents[i]);
    t[HatchStyleLightDownwardDiagonal] = DiagonalPattern(true, 4, 1);
    t[HatchStyleLightUpwardDiagonal] = DiagonalPattern(false, 4, 1);
    t[HatchStyleDarkDownwardDiagonal] = DiagonalPattern(true, 4, 2);
    t[HatchStyleDarkUpwardDiagonal] = DiagonalPattern(false, 4, 2);
    t[HatchStyleWideDownwardDiagonal] = DiagonalPattern(true, 8, 3);
    t[HatchStyleWideUpwardDiagonal] = DiagonalPattern(false, 8, 3);
    t[HatchStyleLightVertical] = { 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88 };
    t[HatchStyleLightHorizontal] = { 0xFF, 0, 0, 0, 0xFF, 0, 0, 0 };
    t[HatchStyleNarrowVertical] = { 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA };
    t[HatchStyleNarrowHorizontal] = { 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0 };
    t[HatchStyleDarkVertical] = { 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC };
    t[HatchStyleDarkHorizontal] = { 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0 };
    t[HatchStyleDashedDownwardDiagonal] = { 0x88, 0x44, 0x22, 0x11, 0, 0, 0, 0 };
    t[HatchStyleDashedUpwardDiagonal] = MirrorX(t[HatchStyleDashedDownwardDiagonal]);
    t[HatchStyleDashedHorizontal] = { 0xF0, 0, 0, 0, 0x0F, 0, 0, 0 };
    t[HatchStyleDashedVertical] = { 0x80, 0x80, 0x80, 0x80, 0x08, 0x08, 0x08, 0x08 };
    t[HatchStyleSmallConfetti] = { 0x80, 0x08, 0x40, 0x02, 0x10, 0x01, 0x20, 0x04 };
    t[HatchStyleLargeConfetti] = Blobs({ { 0, 0 }, { 4, 1 }, { 2, 4 }, { 6, 5 } });
    t[HatchStyleZigZag] = { 0x81, 0x42, 0x24, 0x18, 0, 0, 0, 0 };
    t[HatchStyleWave] = { 0, 0, 0x60, 0x90, 0x09, 0x06, 0, 0 };
    t[HatchStyleDiagonalBrick] = { 0x01, 0x02, 0x04, 0x08, 0x18, 0x24, 0x42, 0x81 };
    t[HatchStyleHorizontalBrick] = { 0xFF, 0x80, 0x80, 0x80, 0xFF, 0x08, 0x08, 0x08 };
    t[HatchStyleWeave] = { 0x88, 0x54, 0x22, 0x45, 0x88, 0x15, 0x22, 0x51 };
    t[HatchStylePlaid] = { 0xAA, 0x55, 0xAA, 0x55, 0xF0, 0xF0, 0xF0, 0xF0 };
    t[HatchStyleDivot] = { 0x01, 0, 0x10, 0x08, 0x10, 0, 0x01, 0x80 };
    t[HatchStyleDottedGrid] = { 0xAA, 0, 0x80, 0, 0x80, 0, 0x80, 0 };
    t[HatchStyleDottedDiamond] = { 0x80, 0, 0x22, 0, 0x08, 0, 0x22, 0 };
    t[HatchStyleShingle] = { 0x03, 0x0C, 0x30, 0x40, 0x80, 0x80, 0x40, 0 };
    t[HatchStyleTrellis] = { 0xFF, 0x66, 0xFF, 0x99, 0xFF, 0x66, 0xFF, 0x99 };
    t[HatchStyleSphere] = { 0x3C, 0x42, 0x81, 0x81, 0x83, 0x47, 0x3E, 0 };
    t[HatchStyleSmallGrid] = { 0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88 };
    t[HatchStyleSmallCheckerBoard] = { 0xCC, 0xCC, 0x33, 0x33, 0xCC, 0xCC, 0x33, 0x33 };
    t[HatchStyleLargeCheckerBoard] = { 0xF0, 0xF0, 0xF0, 0xF0, 0x0F, 0x0F, 0x0F, 0x0F };
    t[HatchStyleOutlinedDiamond] = { 0x08, 0x14, 0x22, 0x41, 0x80, 0x41, 0x22, 0x14 };
    t[HatchStyleSolidDiamond] = { 0x08, 0x1C, 0x3E, 0x7F, 0x3E, 0x1C, 0x08, 0 };
    return t;
}

const std::array<Pattern, HatchStyleTotal>& Patterns()
{
    static const auto table = BuildPatterns();
    return table;
}

struct TileKey {
    int style;
    uint32_t fore;
    uint32_t back;
    int pixels;
    int periods;
    bool forPdf = false;
    bool operator==(const TileKey&) const = default;
};

size_t qHash(const TileKey& k, size_t seed)
{
    return qHashMulti(seed, k.style, k.fore, k.back, k.pixels, k.periods, k.forPdf);
}

// A tile of a world-sized hatch takes at most this many pixels a side (a period of a dot of 64
// device pixels, a printer of 6,000 dpi); beyond, the tile is stretched.
constexpr int kMaxTilePixels = 512;
// The cache of tiles holds at most this many bytes.
constexpr qsizetype kMaxCachedTileBytes = 32 * 1024 * 1024;

// What a pixel of a tile row shows: the dots it covers (0..7 within their period) and how much
// of the pixel each covers.
struct TDotCover {
    int Count = 0;
    std::array<std::pair<int, float>, 8> Dots {};

    void Add(int dot, float share)
    {
        for (int i = 0; i < Count; ++i)
            if (Dots[size_t(i)].first == dot) {
                Dots[size_t(i)].second += share;
                return;
            }
        Dots[size_t(Count++)] = { dot, share };
    }
};

// The pixels of a row `pixels` long over `periods` periods, each covering its part of the row's
// dots: what the dots drawn as shapes with smoothed edges give, and what a PDF reader shows of
// the print.
std::vector<TDotCover> DotCovers(int pixels, int periods)
{
    std::vector<TDotCover> covers(static_cast<size_t>(pixels));
    const int dots = 8 * periods;
    for (int x = 0; x < pixels; ++x) {
        TDotCover& cover = covers[size_t(x)];
        // In whole numbers, so that a pixel within one dot shows exactly that dot.
        const int64_t from = int64_t(x) * dots, to = int64_t(x + 1) * dots; // in 1/pixels of a dot
        for (int64_t dot = from / pixels; dot * pixels < to; ++dot) {
            const int64_t part
                = std::min<int64_t>(to, (dot + 1) * pixels) - std::max<int64_t>(from, dot * pixels);
            if (part > 0)
                cover.Add(int(dot % 8), float(double(part) / double(to - from)));
        }
    }
    return covers;
}

// Each pixel's share of the fore colour along a row of the tile that lies within pattern row
// `row`: the dots of that row each column covers.
std::vector<float> ForeSharesAlong(int style, int row, const std::vector<TDotCover>& columns)
{
    const uint8_t bits = HatchPatternRow(style, row);
    std::vector<float> shares(columns.size());
    for (size_t x = 0; x < columns.size(); ++x) {
        const TDotCover& cover = columns[x];
        for (int c = 0; c < cover.Count; ++c)
            if (bits & (0x80 >> cover.Dots[size_t(c)].first))
                shares[x] += cover.Dots[size_t(c)].second;
    }
    return shares;
}

// The pixels of `window` of the tile (repeated beyond its side), built by rows: the eight pattern
// rows' shares along the window's columns once, then every row the sum of the pattern rows it
// covers, a row within one pattern row copied whole (pixel by pixel over every pair of covered
// dots, a metafile's hatched brushes of many colours cost a second).
QImage BuildTile(int style, uint32_t foreArgb, uint32_t backArgb, int pixels, int periods, const QRect& window)
{
    QImage tile(window.size(), QImage::Format_ARGB32_Premultiplied);
    const QRgb fore = qPremultiply(foreArgb);
    const QRgb back = qPremultiply(backArgb);
    // The mixes of the two colours in 255 steps of the fore colour's share: a pixel's colour is
    // looked up, not mixed channel by channel (a step is at most a level of a channel).
    std::array<QRgb, 256> mixes;
    for (int step = 0; step < 256; ++step) {
        const auto channel = [&](int shift) {
            const int b = int((back >> shift) & 0xFF), f = int((fore >> shift) & 0xFF);
            return uint32_t(b + ((f - b) * step + (f >= b ? 127 : -127)) / 255) << shift;
        };
        mixes[size_t(step)] = QRgb(channel(24) | channel(16) | channel(8) | channel(0));
    }
    const auto colour = [&](float foreShare) {
        return mixes[size_t(std::clamp(int(foreShare * 255 + 0.5f), 0, 255))];
    };
    // The window's columns and rows, from its corner on and round the tile.
    const std::vector<TDotCover> covers = DotCovers(pixels, periods);
    const auto wrapped = [&](int from, int count) {
        std::vector<TDotCover> part(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            part[size_t(i)] = covers[size_t(((from + i) % pixels + pixels) % pixels)];
        return part;
    };
    const std::vector<TDotCover> columns = wrapped(window.left(), window.width());
    const std::vector<TDotCover> rowCovers = wrapped(window.top(), window.height());
    std::array<std::vector<float>, 8> rowShares;
    std::array<std::vector<QRgb>, 8> rowColours;
    for (int row = 0; row < 8; ++row) {
        rowShares[size_t(row)] = ForeSharesAlong(style, row, columns);
        rowColours[size_t(row)].resize(columns.size());
        std::transform(rowShares[size_t(row)].begin(), rowShares[size_t(row)].end(),
            rowColours[size_t(row)].begin(), colour);
    }
    const size_t rowBytes = columns.size() * sizeof(QRgb);
    std::vector<float> mixed(columns.size());
    for (int y = 0; y < window.height(); ++y) {
        const TDotCover& rows = rowCovers[size_t(y)];
        auto* line = reinterpret_cast<QRgb*>(tile.scanLine(y));
        if (rows.Count == 1) {
            std::memcpy(line, rowColours[size_t(rows.Dots[0].first)].data(), rowBytes);
            continue;
        }
        std::fill(mixed.begin(), mixed.end(), 0.f);
        for (int r = 0; r < rows.Count; ++r) {
            const auto& [row, share] = rows.Dots[size_t(r)];
            const std::vector<float>& along = rowShares[size_t(row)];
            for (size_t x = 0; x < mixed.size(); ++x)
                mixed[x] += share * along[x];
        }
        std::transform(mixed.begin(), mixed.end(), line, colour);
    }
    return tile;
}

// A tile's side in pixels and the periods it shows.
struct TTileSpan {
    int Pixels = 8;
    int Periods = 1;
};

// The fewest whole periods of `period` pixels that land on whole pixels: such a tile repeats
// the exact pattern's pixels, every period where it falls between pixels. Where no number of
// periods within the tile's bound does, the span that slips least for its length, which the
// brush stretches to the exact length.
TTileSpan SpanOfWholePixels(double period)
{
    TTileSpan best { std::clamp(int(std::lround(period)), 1, kMaxTilePixels), 1 };
    double bestSlip = std::abs(best.Pixels - period) / best.Pixels;
    for (int periods = 1; periods * period < kMaxTilePixels + 0.5 && periods <= 256; ++periods) {
        const int pixels = std::max(1, int(std::lround(periods * period)));
        const double slip = std::abs(pixels - periods * period);
        if (slip < 1e-6 * periods)
            return { pixels, periods };
        if (slip / pixels < bestSlip) {
            bestSlip = slip / pixels;
            best = { pixels, periods };
        }
    }
    return best;
}

} // namespace

namespace {

// Tiles of every thread that paints: guarded by the mutex, bounded in bytes.
struct TKeptTiles {
    std::mutex Mutex;
    QHash<TileKey, QImage> Tiles;
    qsizetype Bytes = 0;
};

TKeptTiles& KeptTiles()
{
    static TKeptTiles kept;
    return kept;
}

QImage KeptTile(const TileKey& key)
{
    TKeptTiles& kept = KeptTiles();
    std::lock_guard lock(kept.Mutex);
    return kept.Tiles.value(key);
}

void KeepTile(const TileKey& key, const QImage& tile)
{
    TKeptTiles& kept = KeptTiles();
    std::lock_guard lock(kept.Mutex);
    if (kept.Bytes + tile.sizeInBytes() > kMaxCachedTileBytes) {
        kept.Tiles.clear();
        kept.Bytes = 0;
    }
    kept.Tiles.insert(key, tile);
    kept.Bytes += tile.sizeInBytes();
}

TileKey KeyOfTile(int style, uint32_t foreArgb, uint32_t backArgb, int pixels, int periods)
{
    pixels = std::clamp(pixels, 1, kMaxTilePixels);
    return { style, foreArgb, backArgb, pixels, std::clamp(periods, 1, pixels) };
}

} // namespace

QImage HatchTileOfPeriods(int style, uint32_t foreArgb, uint32_t backArgb, int pixels, int periods)
{
    const TileKey key = KeyOfTile(style, foreArgb, backArgb, pixels, periods);
    QImage tile = KeptTile(key);
    if (tile.isNull()) {
        tile = BuildTile(style, foreArgb, backArgb, key.pixels, key.periods, QRect(0, 0, key.pixels, key.pixels));
        KeepTile(key, tile);
    }
    return tile;
}

namespace {

// The tile a PDF gets (every dot the same whole number of pixels, so each pixel is one of the
// two colours), in straight colours, the pixels of a clear colour carrying the other's: readers
// shrink a picture's colours apart from its mask, and the black of a clear premultiplied pixel
// mixed into every dot's edge (a hatch on a clear ground printed greyer than the page view's).
QImage PdfHatchTile(int style, uint32_t foreArgb, uint32_t backArgb, int pixels)
{
    TileKey key = KeyOfTile(style, foreArgb, backArgb, pixels, 1);
    key.forPdf = true;
    QImage tile = KeptTile(key);
    if (!tile.isNull())
        return tile;
    tile = HatchTileOfPeriods(style, foreArgb, backArgb, key.pixels).convertToFormat(QImage::Format_ARGB32);
    const bool foreClear = qAlpha(foreArgb) == 0, backClear = qAlpha(backArgb) == 0;
    if (foreClear != backClear) {
        const QRgb under = (foreClear ? backArgb : foreArgb) & RGB_MASK;
        for (int y = 0; y < tile.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(tile.scanLine(y));
            for (int x = 0; x < tile.width(); ++x)
                if (qAlpha(line[x]) == 0)
                    line[x] = under;
        }
    }
    KeepTile(key, tile);
    return tile;
}

} // namespace

uint8_t HatchPatternRow(int style, int row)
{
    if (style < HatchStyleMin || style > HatchStyleMax)
        style = HatchStyleHorizontal;
    return Patterns()[size_t(style)][size_t(row & 7)];
}

QImage HatchTile(int style, uint32_t foreArgb, uint32_t backArgb)
{
    return HatchTileOfPeriods(style, foreArgb, backArgb, 8);
}

TGPHatchBrush::TGPHatchBrush(HatchStyle style, ARGB foreColor, ARGB backColor)
    : m_style(style)
    , m_fore(foreColor)
    , m_back(backColor)
{
    if (style < HatchStyleMin || style > HatchStyleMax) {
        m_style = HatchStyleHorizontal;
        SetStatus(InvalidParameter);
    }
}

Status TGPHatchBrush::GetForegroundColor(ARGB* color) const
{
    if (!color)
        return InvalidParameter;
    *color = m_fore;
    return Ok;
}

Status TGPHatchBrush::SetDotLength(REAL worldUnits, TGPPointF origin)
{
    if (!(worldUnits >= 0) || !std::isfinite(worldUnits) || !std::isfinite(origin.X)
        || !std::isfinite(origin.Y))
        return SetStatus(InvalidParameter);
    m_dotLength = worldUnits;
    m_origin = origin;
    return Ok;
}

QBrush TGPHatchBrush::WorldDotBrush(const QTransform& worldToDevice, bool vectors, const QRect& area) const
{
    // Device pixels of a dot: the world's scale, whether the world is turned or not.
    const qreal dot = m_dotLength * std::sqrt(std::abs(worldToDevice.determinant()));
    // On pixels a tile of whole periods that lands on whole pixels, each pixel showing the dots
    // it covers: a tile of one period rounded to whole pixels and stretched back, sampled
    // unfiltered, showed a jog or a missing step in the lines every few periods. A PDF gets
    // every dot as the same whole number of its pixels, at least one: the reader shrinks that
    // even grid to its own resolution evenly.
    TTileSpan span { 8 * std::clamp(int(std::ceil(dot - 1e-3)), 1, kMaxTilePixels / 8), 1 };
    if (!vectors)
        span = SpanOfWholePixels(8 * dot);
    // The tile stretched to the exact length (if it is not already), from the device pixel of
    // the pattern's origin.
    qreal stretch = 8 * dot * span.Periods / span.Pixels;
    if (std::abs(stretch - 1) < 1e-6)
        stretch = 1; // a plain translation: the pixels as they are
    const QPointF origin = worldToDevice.map(QPointF(m_origin.X, m_origin.Y));
    const QPoint corner(int(std::floor(origin.x())), int(std::floor(origin.y())));
    const TileKey key = KeyOfTile(m_style, m_fore, m_back, span.Pixels, span.Periods);
    // An area much smaller than a tile not kept yet gets the tile's pixels it shows alone: a
    // small picture's hatched brushes, each of its own colours, built tiles of hundreds of
    // pixels a side for a few dozen.
    if (!area.isEmpty() && int64_t(area.width()) * area.height() * 4 < int64_t(key.pixels) * key.pixels
        && KeptTile(key).isNull()) {
        // The tile's pixels under the area, a pixel more round it; placed where they lie in the
        // whole tile, they are sampled as it would be.
        const QRect window(int(std::floor((area.left() - corner.x()) / stretch)) - 1,
            int(std::floor((area.top() - corner.y()) / stretch)) - 1, int(std::ceil(area.width() / stretch)) + 3,
            int(std::ceil(area.height() / stretch)) + 3);
        QBrush brush(BuildTile(m_style, m_fore, m_back, key.pixels, key.periods, window));
        brush.setTransform(QTransform(stretch, 0, 0, stretch, corner.x() + window.left() * stretch,
            corner.y() + window.top() * stretch));
        return brush;
    }
    QBrush brush(vectors ? PdfHatchTile(m_style, m_fore, m_back, span.Pixels)
                         : HatchTileOfPeriods(m_style, m_fore, m_back, span.Pixels, span.Periods));
    brush.setTransform(QTransform(stretch, 0, 0, stretch, corner.x(), corner.y()));
    return brush;
}

bool TGPHatchBrush::GetQBrush(const QTransform& worldToDevice, QBrush& brush) const
{
    if (!worldToDevice.isInvertible())
        return false;
    // The tile lies in device pixels: undo the world transform the painter applies.
    if (m_dotLength > 0) {
        brush = WorldDotBrush(worldToDevice, false);
        brush.setTransform(brush.transform() * worldToDevice.inverted());
        return true;
    }
    brush = QBrush(HatchTile(m_style, m_fore, m_back));
    brush.setTransform(worldToDevice.inverted());
    return true;
}

void TGPHatchBrush::FillDeviceArea(
    QPainter& painter, const QPainterPath& deviceArea, const QTransform& worldToDevice) const
{
    painter.resetTransform();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (m_dotLength <= 0 || !worldToDevice.isInvertible()) {
        // Exactly one tile pixel per device pixel, from the device origin, unfiltered.
        FillDevicePath(painter, deviceArea, QBrush(HatchTile(m_style, m_fore, m_back)));
        return;
    }
    // The brush carries its own place. Into a PDF the tile goes as its pixels (Qt writes a
    // picture as a JPEG otherwise, which blurs the lines).
    painter.setBrushOrigin(QPointF());
    const bool lossless = painter.testRenderHint(QPainter::LosslessImageRendering);
    painter.setRenderHint(QPainter::LosslessImageRendering, true);
    const bool vectors = PaintsIntoPdf(&painter);
    QRect area;
    if (!vectors && painter.device())
        area = deviceArea.boundingRect().toAlignedRect() & QRect(0, 0, painter.device()->width(), painter.device()->height());
    FillDevicePath(painter, deviceArea, WorldDotBrush(worldToDevice, vectors, area));
    painter.setRenderHint(QPainter::LosslessImageRendering, lossless);
}
