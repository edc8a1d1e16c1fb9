#include "fills/pattern_threads.h"

#include "base/random.h"
#include "base/rect_helpers.h"
#include "platform/filer/exceptions.h"
#include "platform/filer/filer.h"
#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_texture_brush.h"

#include <QImage>

#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>
#include <utility>

namespace {

// Pixels set for one tile at most: three times the largest tile.
constexpr int64_t kMaxThreadPlots = 3 * int64_t(4 * kMaxThreadTileSize) * (4 * kMaxThreadTileSize);

// Zeroed memory that the kernel maps in one go. Fresh memory touched page by page costs a fault
// per page, which on virtual machines takes longer than drawing all the threads.
class TZeroedMemory {
public:
    explicit TZeroedMemory(size_t bytes)
        : m_bytes(std::max<size_t>(bytes, 1))
    {
        void* data = mmap(
            nullptr, m_bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        if (data == MAP_FAILED)
            throw std::bad_alloc();
        m_data = data;
    }
    ~TZeroedMemory()
    {
        if (m_data)
            munmap(m_data, m_bytes);
    }
    TZeroedMemory(const TZeroedMemory&) = delete;
    TZeroedMemory& operator=(const TZeroedMemory&) = delete;

    void* Data() const { return m_data; }
    // Hands the memory to a picture, which unmaps it when its last copy goes.
    QImage TakeAsImage(int width, int height, QImage::Format format)
    {
        QImage image(static_cast<uchar*>(m_data), width, height, qsizetype(width) * 4, format, &Unmap,
            new std::pair<void*, size_t>(m_data, m_bytes));
        m_data = nullptr;
        return image;
    }

private:
    static void Unmap(void* info)
    {
        auto* block = static_cast<std::pair<void*, size_t>*>(info);
        munmap(block->first, block->second);
        delete block;
    }

    size_t m_bytes;
    void* m_data = nullptr;
};

// The large tile the threads are drawn into: every pixel is set, not blended, and coordinates
// one tile outside are wrapped back so that threads continue across the tile's edges. The
// pixels are kept in blocks of 32 x 32 (one memory page each), so that a steep thread stays in
// a few pages instead of touching a new one with every row.
class TThreadCanvas {
public:
    static constexpr int kBlockShift = 5;
    static constexpr int kBlock = 1 << kBlockShift;

    TThreadCanvas(int size, TRandomRun& random)
        : Size(size)
        , BlocksPerRow((size + kBlock - 1) / kBlock)
        , Memory(size_t(BlocksPerRow) * size_t(BlocksPerRow) * kBlock * kBlock * sizeof(ARGB))
        , Pixels(static_cast<ARGB*>(Memory.Data()))
        , Random(random)
    {
    }

    void SetColor(ARGB color) { Color = color & 0x00FFFFFF; }

    // Whether the plots of the budget are used up: at the dialog's largest settings threads
    // would cover every pixel of the largest tile some twenty-five times over.
    bool Exhausted() const { return PlotsLeft <= 0; }

    void Plot(int x, int y)
    {
        --PlotsLeft;
        const ARGB alpha = ARGB(128 + Random(127)) << 24;
        x = Wrap(x);
        y = Wrap(y);
        if (unsigned(x) >= unsigned(Size) || unsigned(y) >= unsigned(Size))
            return;
        Pixels[Index(x, y)] = Color | alpha;
    }

    ARGB Pixel(int x, int y) const { return Pixels[Index(x, y)]; }

    // The points of GDI's line walker: from the start towards the end, the end itself left out.
    // Point i lies at the start plus d * i / steps rounded half away from zero on each axis,
    // worked out incrementally in whole numbers.
    void Line(TPoint from, TPoint to)
    {
        const int dx = to.X - from.X;
        const int dy = to.Y - from.Y;
        const int steps = std::max(std::abs(dx), std::abs(dy));
        TRoundedSteps x(dx, steps), y(dy, steps);
        for (int i = 0; i < steps; ++i) {
            Plot(from.X + x.Value(), from.Y + y.Value());
            x.Next();
            y.Next();
        }
    }

    // The whole tile as a picture (non-premultiplied ARGB).
    QImage ToImage() const
    {
        QImage image(Size, Size, QImage::Format_ARGB32);
        for (int y = 0; y < Size; ++y) {
            auto* line = reinterpret_cast<ARGB*>(image.scanLine(y));
            for (int x = 0; x < Size; ++x)
                line[x] = Pixel(x, y);
        }
        return image;
    }

    // The tile reduced by four in each direction, every pixel the mean of its 4 x 4 pixels
    // (premultiplied, so that unset pixels thin a thread out rather than darken it).
    QImage Reduced() const
    {
        const int side = Size / 4;
        QImage image = TZeroedMemory(size_t(side) * size_t(side) * sizeof(ARGB))
                           .TakeAsImage(side, side, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < side; ++y) {
            auto* line = reinterpret_cast<ARGB*>(image.scanLine(y));
            for (int x = 0; x < side; ++x) {
                uint32_t a = 0, r = 0, g = 0, b = 0;
                for (int dy = 0; dy < 4; ++dy)
                    for (int dx = 0; dx < 4; ++dx) {
                        const ARGB p = Pixel(4 * x + dx, 4 * y + dy);
                        const uint32_t alpha = p >> 24;
                        a += alpha;
                        r += ((p >> 16) & 0xFF) * alpha;
                        g += ((p >> 8) & 0xFF) * alpha;
                        b += (p & 0xFF) * alpha;
                    }
                constexpr uint32_t colourDivisor = 16 * 255;
                line[x] = ((a + 8) / 16) << 24 | ((r + colourDivisor / 2) / colourDivisor) << 16
                    | ((g + colourDivisor / 2) / colourDivisor) << 8
                    | ((b + colourDivisor / 2) / colourDivisor);
            }
        }
        return image;
    }

private:
    // round(d * i / steps) for i = 0, 1, ... with |d| <= steps: floor((2|d|i + steps) / 2 steps)
    // carries at most once per step.
    class TRoundedSteps {
    public:
        TRoundedSteps(int d, int steps)
            : m_negative(d < 0)
            , m_twice(2 * int64_t(std::abs(d)))
            , m_twiceSteps(2 * int64_t(steps))
            , m_rest(steps)
        {
        }
        int Value() const { return m_negative ? -m_value : m_value; }
        void Next()
        {
            m_rest += m_twice;
            if (m_rest >= m_twiceSteps) {
                m_rest -= m_twiceSteps;
                ++m_value;
            }
        }

    private:
        bool m_negative;
        int64_t m_twice;
        int64_t m_twiceSteps;
        int64_t m_rest;
        int m_value = 0;
    };

    size_t Index(int x, int y) const
    {
        const size_t block = size_t(y >> kBlockShift) * size_t(BlocksPerRow) + size_t(x >> kBlockShift);
        return (block << (2 * kBlockShift)) | size_t((y & (kBlock - 1)) << kBlockShift)
            | size_t(x & (kBlock - 1));
    }

    int Wrap(int v) const
    {
        if (v < 0)
            return v + Size;
        if (v >= Size)
            return v - Size;
        return v;
    }

    int Size;
    int BlocksPerRow;
    TZeroedMemory Memory;
    ARGB* Pixels;
    TRandomRun& Random;
    ARGB Color = 0;
    int64_t PlotsLeft = kMaxThreadPlots;
};

TPoint Turned(TPoint point, TPoint centre, double degrees)
{
    return RotatePointAbout(point, centre, degrees * std::numbers::pi / 180.0);
}

// Draws the threads of the settings into the canvas, every random number from the run.
void DrawThreads(const TPatternThreads& p, TThreadCanvas& canvas, TRandomRun& random)
{
    const int size = 4 * std::clamp(p.TileSize, 1, kMaxThreadTileSize);
    auto pickColor = [&] {
        if (p.Colors.size() == 1)
            canvas.SetColor(p.Colors[0]);
        else if (!p.Colors.isEmpty())
            canvas.SetColor(p.Colors[random(int(p.Colors.size()))]);
    };
    const int count = std::clamp(p.ThreadCount, 0, kMaxThreadCount);
    const int length = 4 * std::clamp(p.ThreadLength, 0, kMaxThreadLength);
    const int thickness = std::clamp(p.Thickness, 0, kMaxThreadThickness);
    if (p.Curved) {
        for (int i = 0; i < count && !canvas.Exhausted(); ++i) {
            pickColor();
            const TPoint start { random(size), random(size) };
            auto controlPoint = [&] {
                const TPoint point { start.X + random(length), start.Y };
                return Turned(point, start, random(p.Rounding) - p.Rounding / 2);
            };
            const TPoint end = controlPoint();
            const TPoint c1 = controlPoint();
            const TPoint c2 = controlPoint();
            const float cx = 3.0f * float(c1.X - start.X);
            const float bx = 3.0f * float(c2.X - c1.X) - cx;
            const float ax = float(end.X - start.X) - cx - bx;
            const float cy = 3.0f * float(c1.Y - start.Y);
            const float by = 3.0f * float(c2.Y - c1.Y) - cy;
            const float ay = float(end.Y - start.Y) - cy - by;
            for (float t = 0; t <= 1.0f; t += 0.005f) {
                const float x = ((ax * t + bx) * t + cx) * t + float(start.X);
                const float y = ((ay * t + by) * t + cy) * t + float(start.Y);
                canvas.Plot(int(std::lround(x)), int(std::lround(y)));
            }
        }
    } else {
        const int n = p.Cross ? count / 2 : count;
        for (int i = 0; i < n && !canvas.Exhausted(); ++i) {
            pickColor();
            const int x0 = random(size);
            const int y0 = random(size);
            TPoint end = Turned({ x0 + random(length), y0 }, { x0, y0 }, p.Angle + random(p.Deviation));
            for (int j = 0; j < thickness; ++j) {
                canvas.Line({ x0, y0 + j }, end);
                end.Y += 1;
                if (p.Spread)
                    end = Turned(end, { x0, y0 + j + 1 }, p.Angle + random(p.Deviation));
            }
        }
        if (p.Cross) {
            for (int i = 0; i < n && !canvas.Exhausted(); ++i) {
                pickColor();
                const int x0 = random(size);
                const int y0 = random(size);
                TPoint end = Turned({ x0, y0 + random(length) }, { x0, y0 }, p.Angle + random(p.Deviation));
                for (int k = 0; k < thickness; ++k) {
                    canvas.Line({ x0 + k, y0 }, end);
                    end.X += 1;
                    if (p.Spread)
                        end = Turned(end, { x0 + k + 1, y0 }, p.Angle + random(p.Deviation));
                }
            }
        }
    }
}

} // namespace

TPatternThreads::TPatternThreads()
    : TPatternBasic(patThreads, false)
{
    Rebuild();
}

// A pattern read with the settings of one still in use shares its arrangement, as a copy does.
TPatternThreads::TPatternThreads(TReader& reader)
    : TPatternBasic(patThreads, false)
{
    ReadFromReader(reader);
}

TPatternThreads::TPatternThreads(const TPatternBasic& source)
    : TPatternBasic(patThreads, false)
{
    Assign(source);
    if (!Tile && !TileStale)
        Rebuild();
}

TPatternThreads::~TPatternThreads() = default;

TPatternPtr TPatternThreads::CreateCopy() const
{
    return TPatternPtr(new TPatternThreads(static_cast<const TPatternBasic&>(*this)));
}

void TPatternThreads::Assign(const TPatternBasic& source)
{
    const auto* threads = dynamic_cast<const TPatternThreads*>(&source);
    if (!threads || threads == this)
        return;
    TPatternBasic::Assign(source);
    Curved = threads->Curved;
    TileSize = threads->TileSize;
    ThreadCount = threads->ThreadCount;
    ThreadLength = threads->ThreadLength;
    Angle = threads->Angle;
    Deviation = threads->Deviation;
    Rounding = threads->Rounding;
    Thickness = threads->Thickness;
    Spread = threads->Spread;
    Cross = threads->Cross;
    Colors = threads->Colors;
    Tile = threads->Tile;
    TileStale = threads->TileStale;
}

void TPatternThreads::ReadFromReader(TReader& reader)
{
    TPatternBasic::ReadFromReader(reader);
    Curved = reader.ReadBoolean();
    // Sizes and counts decide the tile's memory and drawing time: kept to what the dialog offers.
    TileSize = std::clamp(reader.ReadInteger(), 1, kMaxThreadTileSize);
    ThreadCount = std::clamp(reader.ReadInteger(), 0, kMaxThreadCount);
    ThreadLength = std::clamp(reader.ReadInteger(), 0, kMaxThreadLength);
    // The dialog offers 0 to 360 degrees: a full turn reads back as written, larger ones are
    // brought into one turn.
    const double angle = reader.ReadFloat();
    Angle = !std::isfinite(angle) ? 0.0 : std::fabs(angle) <= 360 ? angle : std::fmod(angle, 360.0);
    Deviation = std::clamp(reader.ReadInteger(), 0, 360);
    Rounding = std::clamp(reader.ReadInteger(), 0, 360);
    Thickness = std::clamp(reader.ReadInteger(), 0, kMaxThreadThickness);
    Spread = reader.ReadBoolean();
    Cross = reader.ReadBoolean();
    const int32_t count = reader.ReadInteger();
    if (count < 0 || count > kMaxThreadColors)
        throw EReadError(
            QStringLiteral("Die Farbliste eines Fäden-Musters ist beschädigt (%1 Farben).").arg(count));
    reader.CheckRemaining(count * TReader::MinIntegerBytes);
    Colors.clear();
    Colors.reserve(count);
    for (int32_t i = 0; i < count; ++i)
        Colors.append(ARGB(reader.ReadInt64()));
    // Rendered when first drawn, never while reading.
    Tile.reset();
    TileStale = true;
}

void TPatternThreads::WriteToWriter(TWriter& writer) const
{
    TPatternBasic::WriteToWriter(writer);
    writer.WriteBoolean(Curved);
    writer.WriteInteger(TileSize);
    writer.WriteInteger(ThreadCount);
    writer.WriteInteger(ThreadLength);
    writer.WriteFloat(Angle);
    writer.WriteInteger(Deviation);
    writer.WriteInteger(Rounding);
    writer.WriteInteger(Thickness);
    writer.WriteBoolean(Spread);
    writer.WriteBoolean(Cross);
    writer.WriteInteger(int32_t(Colors.size()));
    for (ARGB color : Colors)
        writer.WriteInteger(int64_t(color));
}

ARGB TPatternThreads::GetColor(int index) const
{
    return index >= 0 && index < Colors.size() ? Colors[index] : 0x00FFFFFF;
}

void TPatternThreads::SetColor(int index, ARGB color)
{
    if (index >= 0 && index < Colors.size() && Colors[index] != color)
        Colors[index] = color;
}

void TPatternThreads::DeleteColor(int index)
{
    if (index >= 0 && index < Colors.size())
        Colors.removeAt(index);
}

void TPatternThreads::MoveColor(int from, int to)
{
    if (from < 0 || from >= Colors.size() || to < 0 || to >= Colors.size() || from == to)
        return;
    const ARGB color = Colors.takeAt(from);
    Colors.insert(to, color);
}

std::unique_ptr<TGPBitmap> TPatternThreads::RenderLargeTile() const
{
    TRandomRun random;
    TThreadCanvas canvas(4 * std::clamp(TileSize, 1, kMaxThreadTileSize), random);
    DrawThreads(*this, canvas, random);
    return std::make_unique<TGPBitmap>(canvas.ToImage());
}

const TGPTextureBrush* TPatternThreads::GetBrush() const
{
    if (TileStale) {
        // A pattern read with the settings of one still in use shares its arrangement.
        TileStale = false;
        Tile = FindPatternTile(PatternTileKey(*this));
        if (!Tile)
            RenderTile();
    }
    return Tile ? Tile->Brush.get() : nullptr;
}

void TPatternThreads::Rebuild()
{
    RenderTile();
}

void TPatternThreads::RenderTile() const
{
    TileStale = false;
    Tile.reset();
    // Without a colour there is no thread to draw.
    if (Colors.isEmpty())
        return;
    CountPatternTileRender();
    QImage reduced;
    {
        TRandomRun random;
        TThreadCanvas canvas(4 * std::clamp(TileSize, 1, kMaxThreadTileSize), random);
        DrawThreads(*this, canvas, random);
        reduced = canvas.Reduced();
    }
    const TGPBitmap bitmap(reduced);
    auto tile = std::make_shared<TPatternTile>();
    tile->Brush = std::make_unique<TGPTextureBrush>(&bitmap, WrapModeTile);
    tile->Brush->SetLossless(true);
    Tile = std::move(tile);
    StorePatternTile(PatternTileKey(*this), Tile);
}

void TPatternThreads::Draw(TGPGraphics& graphics, const TGPRectF& rect)
{
    if (const TGPTextureBrush* brush = GetBrush())
        graphics.FillRectangle(brush, rect);
}

void RegisterThreadsPatternKind()
{
    RegisterPatternKind(patThreads, [](TReader& reader) { return TPatternPtr(new TPatternThreads(reader)); });
}
