#include "fills/pattern_threads.h"

#include "base/random.h"
#include "base/rect_helpers.h"
#include "platform/filer/exceptions.h"
#include "platform/filer/filer.h"
#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_texture_brush.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Bytes of one stored colour at the least (tag and one byte).
constexpr qint64 kMinColorBytes = 2;

// The large tile the threads are drawn into: every pixel is set, not blended, and coordinates
// one tile outside are wrapped back so that threads continue across the tile's edges.
class TThreadCanvas {
public:
    explicit TThreadCanvas(int size)
        : Image(size, size, QImage::Format_ARGB32)
        , Size(size)
    {
        Image.fill(Qt::transparent);
        Bits = reinterpret_cast<ARGB*>(Image.bits());
        Stride = Image.bytesPerLine() / qsizetype(sizeof(ARGB));
    }

    void SetColor(ARGB color) { Color = color & 0x00FFFFFF; }

    void Plot(int x, int y)
    {
        const ARGB alpha = ARGB(128 + Random(127)) << 24;
        x = Wrap(x);
        y = Wrap(y);
        if (unsigned(x) >= unsigned(Size) || unsigned(y) >= unsigned(Size))
            return;
        Bits[y * Stride + x] = Color | alpha;
    }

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

    QImage Image;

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

    int Wrap(int v) const
    {
        if (v < 0)
            return v + Size;
        if (v >= Size)
            return v - Size;
        return v;
    }

    int Size;
    ARGB* Bits = nullptr;
    qsizetype Stride = 0;
    ARGB Color = 0;
};

TPoint Turned(TPoint point, TPoint centre, double degrees)
{
    return RotatePointAbout(point, centre, degrees * std::numbers::pi / 180.0);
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
    Tile = FindPatternTile(PatternTileKey(*this));
    if (!Tile)
        Rebuild();
}

TPatternThreads::TPatternThreads(const TPatternBasic& source)
    : TPatternBasic(patThreads, false)
{
    Assign(source);
    if (!Tile)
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
}

void TPatternThreads::ReadFromReader(TReader& reader)
{
    TPatternBasic::ReadFromReader(reader);
    Curved = reader.ReadBoolean();
    // Sizes and counts decide the tile's memory and drawing time: kept to what the dialog offers.
    TileSize = std::clamp(reader.ReadInteger(), 1, kMaxThreadTileSize);
    ThreadCount = std::clamp(reader.ReadInteger(), 0, kMaxThreadCount);
    ThreadLength = std::clamp(reader.ReadInteger(), 0, kMaxThreadLength);
    const double angle = reader.ReadFloat();
    Angle = std::isfinite(angle) ? std::fmod(angle, 360.0) : 0.0;
    Deviation = std::clamp(reader.ReadInteger(), 0, 360);
    Rounding = std::clamp(reader.ReadInteger(), 0, 360);
    Thickness = std::clamp(reader.ReadInteger(), 0, kMaxThreadThickness);
    Spread = reader.ReadBoolean();
    Cross = reader.ReadBoolean();
    const int32_t count = reader.ReadInteger();
    if (count < 0 || count > kMaxThreadColors)
        throw EReadError(
            QStringLiteral("Die Farbliste eines Fäden-Musters ist beschädigt (%1 Farben).").arg(count));
    reader.CheckRemaining(count * kMinColorBytes);
    Colors.clear();
    Colors.reserve(count);
    for (int32_t i = 0; i < count; ++i)
        Colors.append(ARGB(reader.ReadInt64()));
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
    const int size = 4 * std::clamp(TileSize, 1, kMaxThreadTileSize);
    TThreadCanvas canvas(size);
    auto pickColor = [&] {
        if (Colors.size() == 1)
            canvas.SetColor(Colors[0]);
        else if (!Colors.isEmpty())
            canvas.SetColor(Colors[Random(int(Colors.size()))]);
    };
    const int count = std::clamp(ThreadCount, 0, kMaxThreadCount);
    const int length = 4 * std::clamp(ThreadLength, 0, kMaxThreadLength);
    const int thickness = std::clamp(Thickness, 0, kMaxThreadThickness);
    if (Curved) {
        for (int i = 0; i < count; ++i) {
            pickColor();
            const TPoint start { Random(size), Random(size) };
            auto controlPoint = [&] {
                const TPoint p { start.X + Random(length), start.Y };
                return Turned(p, start, Random(Rounding) - Rounding / 2);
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
        const int n = Cross ? count / 2 : count;
        for (int i = 0; i < n; ++i) {
            pickColor();
            const int x0 = Random(size);
            const int y0 = Random(size);
            TPoint end = Turned({ x0 + Random(length), y0 }, { x0, y0 }, Angle + Random(Deviation));
            for (int j = 0; j < thickness; ++j) {
                canvas.Line({ x0, y0 + j }, end);
                end.Y += 1;
                if (Spread)
                    end = Turned(end, { x0, y0 + j + 1 }, Angle + Random(Deviation));
            }
        }
        if (Cross) {
            for (int i = 0; i < n; ++i) {
                pickColor();
                const int x0 = Random(size);
                const int y0 = Random(size);
                TPoint end = Turned({ x0, y0 + Random(length) }, { x0, y0 }, Angle + Random(Deviation));
                for (int k = 0; k < thickness; ++k) {
                    canvas.Line({ x0 + k, y0 }, end);
                    end.X += 1;
                    if (Spread)
                        end = Turned(end, { x0 + k + 1, y0 }, Angle + Random(Deviation));
                }
            }
        }
    }
    return std::make_unique<TGPBitmap>(canvas.Image);
}

void TPatternThreads::Rebuild()
{
    Tile.reset();
    // Without a colour there is no thread to draw.
    if (Colors.isEmpty())
        return;
    CountPatternTileRender();
    const auto large = RenderLargeTile();
    const uint32_t size = uint32_t(std::clamp(TileSize, 1, kMaxThreadTileSize));
    std::unique_ptr<TGPImage> reduced(large->GetThumbnailImage(size, size));
    if (!reduced)
        return;
    auto tile = std::make_shared<TPatternTile>();
    tile->Brush = std::make_unique<TGPTextureBrush>(reduced.get(), WrapModeTile);
    Tile = std::move(tile);
    StorePatternTile(PatternTileKey(*this), Tile);
}

void TPatternThreads::Draw(TGPGraphics& graphics, const TGPRectF& rect)
{
    if (Tile)
        graphics.FillRectangle(Tile->Brush.get(), rect);
}

void RegisterThreadsPatternKind()
{
    RegisterPatternKind(patThreads, [](TReader& reader) { return TPatternPtr(new TPatternThreads(reader)); });
}
