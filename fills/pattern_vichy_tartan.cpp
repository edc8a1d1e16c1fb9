/*
 * Paints two woven fills, gingham and tartan, each as one repeating tile, and reads, writes,
 * copies and edits the bands they consist of. A pattern lays its bands out as a flat list of
 * rectangles over one period; that list also forms the key under which patterns of the same look
 * share a tile, so painting happens only when no such tile is found. The tile is made on the first
 * request after Rebuild, so whoever changes bands or settings has to call Rebuild for the change
 * to show. Angle and place are not part of the tile but are applied at each drawing. Reading and
 * writing must keep the same order of fields.
 */
#include "fills/pattern_vichy_tartan.h"

#include "base/geometry.h"
#include "base/my_graphics.h"
#include "blends/gp_hatch_painting.h"
#include "fills/pattern_values.h"
#include "platform/filer/exceptions.h"
#include "platform/filer/filer.h"
#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_raster_thread.h"
#include "platform/gdiplus/gp_texture_brush.h"

#include <algorithm>
#include <cmath>

namespace {

// Alpha is zero, so the half of a hatch that is given this colour leaves visible what was painted
// before.
constexpr ARGB kClear = 0x00FFFFFF;
// A period below one pixel gives no tile (and no step for the band walks).
constexpr double kMinWeavePeriod = 1.0;
// Bytes of one stored band or stripe at the least: a colour and two floats.
constexpr qint64 kMinBandBytes = 2 + 11 + 11;

// With the default range a negative length becomes 0; callers that allow negative values, such as
// a stripe's position or a band's overlap, pass their own lower bound.
float ReadLength(TReader& reader, float low = 0, float high = kMaxPatternLength)
{
    const double value = reader.ReadFloat();
    // Has to come before the clamp: comparisons with NaN are false, so std::clamp would hand a NaN
    // through.
    if (!std::isfinite(value))
        return 0;
    return float(std::clamp(value, double(low), double(high)));
}

// The remainder keeps the sign, so 725 becomes 5 and -450 becomes -90. It is taken in double,
// before a large value loses its fraction in a float.
float ReadAngle(TReader& reader)
{
    const double value = reader.ReadFloat();
    return std::isfinite(value) ? float(std::fmod(value, 360.0)) : 0.0f;
}

// Every entry is read, so that the stream goes on behind the list; of a list longer than a file
// can carry the first kMaxWeaveBandCount are kept and the reader notes the cut.
template <typename T>
void ReadWeaveList(TReader& reader, const char* what, std::vector<std::unique_ptr<T>>& list)
{
    // A pattern may be read into while it already holds bands, as its default constructor creates
    // some; the record replaces them.
    list.clear();
    const int32_t count = reader.ReadInteger();
    // A negative count must stop here, as the cast to size_t below would turn it into a huge
    // reservation.
    if (count < 0)
        throw EReadError(
            QStringLiteral("Die %1 ist beschädigt (%2 Einträge).").arg(QString::fromUtf8(what)).arg(count));
    // The product is formed in 64 bits, where no 32-bit count can overflow it. A count of 1000
    // asks for 24000 bytes, and this is asked before memory is reserved or an entry is read.
    reader.CheckRemaining(qint64(count) * kMinBandBytes);
    list.reserve(size_t(std::min(count, kMaxWeaveBandCount)));
    for (int32_t i = 0; i < count; ++i) {
        auto entry = std::make_unique<T>(reader);
        // An entry past the cap has done its work by moving the stream on and is freed at the end
        // of this turn.
        if (i < kMaxWeaveBandCount)
            list.push_back(std::move(entry));
    }
    if (count > kMaxWeaveBandCount)
        reader.Notes.append(CutListNote(QString::fromUtf8(what), count, kMaxWeaveBandCount));
}

// Only the owning pointers change places, so the entries keep their addresses and a pointer got
// through At still points to the same entry. Indices out of range leave the list as it is.
template <typename T> void Exchange(std::vector<std::unique_ptr<T>>& list, int index1, int index2)
{
    const int n = int(list.size());
    if (index1 >= 0 && index1 < n && index2 >= 0 && index2 < n)
        std::swap(list[size_t(index1)], list[size_t(index2)]);
}

// Frees the entry, which ends the life of pointers to it; the entries behind it move down by one
// index.
template <typename T> void Delete(std::vector<std::unique_ptr<T>>& list, int index)
{
    if (index >= 0 && index < int(list.size()))
        list.erase(list.begin() + index);
}

// The list stays the owner: the caller gets a borrowed pointer, or null for an index out of range.
template <typename T> T* At(const std::vector<std::unique_ptr<T>>& list, int index)
{
    return index >= 0 && index < int(list.size()) ? list[size_t(index)].get() : nullptr;
}

// Paints one band or stripe. As back the colour fills the hatch's gaps, as fore its lines;
// a solid style paints the colour either way.
void PaintWeaveRect(
    TGPGraphics& graphics, const TGPRectF& rect, int style, ARGB color, bool opaque, bool asBack)
{
    // Only the alpha is replaced: 0x90008000 becomes 0xFF008000. The clear half of the hatch is
    // not touched, so even an opaque weave shows its ground through the gaps.
    if (opaque)
        color |= 0xFF000000;
    if (asBack)
        PaintHatchInRect(graphics, rect, style, true, false, color, kClear);
    else
        PaintHatchInRect(graphics, rect, style, true, false, kClear, color);
}

// A tile being painted: the period of width by height world units fills its whole bitmap, a
// pixel per unit where the budget allows, so that tiles repeat at exactly the period.
struct TWeaveTile {
    // Declared before Graphics and so destroyed after it, since Graphics draws on this bitmap
    // through a plain pointer.
    std::unique_ptr<TGPBitmap> Bitmap;
    std::unique_ptr<TMyGraphics> Graphics;
    // The period in world units, kept apart from the bitmap's size because the latter is rounded
    // and capped; TileOf derives the brush scale from both.
    double Width = 0;
    double Height = 0;
};

// The pixels of a tile for a period, at most `maxPixels` of them.
std::pair<double, double> WeaveTilePixels(double width, double height, double maxPixels = kMaxWeaveTilePixels)
{
    double pixelsX = std::min(std::ceil(width), double(kMaxWeaveTileSide));
    double pixelsY = std::min(std::ceil(height), double(kMaxWeaveTileSide));
    // Both sides shrink by the same factor, hence the square root: 400 by 100 pixels with 10000
    // allowed gives sqrt(0.25) = 0.5 and so 200 by 50. Rounding down keeps the product from
    // creeping over the limit, and the lower bound of 1 avoids a bitmap without pixels.
    if (pixelsX * pixelsY > maxPixels) {
        const double shrink = std::sqrt(maxPixels / (pixelsX * pixelsY));
        pixelsX = std::max(1.0, std::floor(pixelsX * shrink));
        pixelsY = std::max(1.0, std::floor(pixelsY * shrink));
    }
    return { pixelsX, pixelsY };
}

// Width and height must be above zero, as the scale divides by them; GetTile ensures this by its
// test of the period. The scale lets callers paint in world units whatever the bitmap's size: a
// period of 40.5 units gets 41 pixels at a scale of 41 / 40.5.
TWeaveTile MakeWeaveTile(double width, double height, double maxPixels = kMaxWeaveTilePixels)
{
    const auto [pixelsX, pixelsY] = WeaveTilePixels(width, height, maxPixels);
    TWeaveTile tile;
    tile.Width = width;
    tile.Height = height;
    tile.Bitmap = std::make_unique<TGPBitmap>(int(pixelsX), int(pixelsY), PixelFormat32bppARGB);
    tile.Graphics = TMyGraphics::CreateForBitmap(tile.Bitmap.get());
    tile.Graphics->SetSmoothingMode(SmoothingModeAntiAlias);
    tile.Graphics->Clear(kClear);
    tile.Graphics->ScaleTransform(REAL(pixelsX / width), REAL(pixelsY / height));
    // Reached only when a tile is really painted, so a tile found by its key does not count.
    CountPatternTileRender();
    return tile;
}

TPatternTilePtr TileOf(TWeaveTile& tile)
{
    // Drawing has to be finished before the brush is made from the bitmap.
    tile.Graphics.reset();
    auto result = std::make_shared<TPatternTile>();
    // The bitmap goes with the TWeaveTile when PaintWeaveRects returns, so the brush must not
    // depend on it after that.
    result->Brush = std::make_unique<TGPTextureBrush>(tile.Bitmap.get(), WrapModeTile);
    result->Brush->SetLossless(true);
    // World units per pixel, the inverse of the painting scale: 41 pixels for 40.5 units give 40.5
    // / 41, so the repeat falls on the exact period and rounding does not add up over a large
    // area.
    result->ScaleX = float(tile.Width / tile.Bitmap->GetWidth());
    result->ScaleY = float(tile.Height / tile.Bitmap->GetHeight());
    return result;
}

// One rectangle of a woven tile: a band or stripe across the tile (at height Pos) or down it
// (at Pos from the left), the whole tile long.
struct TWeaveRect {
    bool Across;
    float Pos;
    float Width;
    ARGB Color;
    // Gingham sets this for the rectangles across, tartan for those down. The two directions thus
    // colour opposite halves of the hatch, and both remain visible where they cross.
    bool AsBack;
};

// Pixels the rectangles cover on a tile of px by py pixels showing width by height units, each
// cut to the tile, with a pixel of smoothing on either edge.
double WeavePaintPixels(const std::vector<TWeaveRect>& rects, double width, double height, double px, double py)
{
    // An estimate from the widths alone, without regard to how far a rectangle lies outside the
    // tile. A band of 10 units across a tile of 100 by 50 pixels at one pixel per unit counts 102
    // * 12 = 1224 pixels.
    double total = 0;
    for (const TWeaveRect& r : rects) {
        const double w = std::max(0.0, double(r.Width));
        total += r.Across ? (px + 2) * std::min(w * py / height + 2, py + 2)
                          : (py + 2) * std::min(w * px / width + 2, px + 2);
    }
    return total;
}

// The most tile pixels at which painting the rectangles keeps within the paint budget.
double WeaveTilePixelsWithinBudget(const std::vector<TWeaveRect>& rects, double width, double height)
{
    const auto [px, py] = WeaveTilePixels(width, height);
    if (WeavePaintPixels(rects, width, height, px, py) <= kMaxWeavePaintPixels)
        return px * py;
    // Bisects the factor applied to both sides: low is the largest one found to fit, high the
    // smallest found too costly. If none fits, low stays 0 and the result is a single pixel, never
    // zero.
    double low = 0, high = 1;
    for (int i = 0; i < 30; ++i) {
        const double mid = (low + high) / 2;
        const double x = std::max(1.0, std::floor(px * mid)), y = std::max(1.0, std::floor(py * mid));
        (WeavePaintPixels(rects, width, height, x, y) <= kMaxWeavePaintPixels ? low : high) = mid;
    }
    return std::max(1.0, std::floor(px * low)) * std::max(1.0, std::floor(py * low));
}

// Paints the rectangles into a tile of the period, coarser where the budget asks for it.
TPatternTilePtr PaintWeaveRects(
    const std::vector<TWeaveRect>& rects, double width, double height, int style, bool opaque)
{
    TWeaveTile tile = MakeWeaveTile(width, height, WeaveTilePixelsWithinBudget(rects, width, height));
    const float w = float(width), h = float(height);
    for (const TWeaveRect& r : rects) {
        // The near end starts one unit outside the tile and the far end lies exactly on its
        // border, so no smoothed end shows as a seam between repeats.
        const TGPRectF rect = r.Across ? TGPRectF(-1, r.Pos, w + 1, r.Width) : TGPRectF(r.Pos, -1, r.Width, h + 1);
        PaintWeaveRect(*tile.Graphics, rect, style, r.Color, opaque, r.AsBack);
    }
    return TileOf(tile);
}

// What a woven tile shows: its period, style, opacity and rectangles. Far shorter than a long
// pattern record, of which the rectangles take no more than their cap.
QByteArray WeaveTileKey(const std::vector<TWeaveRect>& rects, double width, double height, int style, bool opaque)
{
    // The raw bytes serve only for comparison in memory. The fields are added one by one because
    // the struct's padding may differ between equal rectangles. The angle is left out on purpose,
    // so patterns that differ only in their turn share a tile. Each rectangle takes 13 bytes: one
    // of flags and three times four.
    QByteArray key("woven tile:");
    key.reserve(key.size() + 24 + qsizetype(rects.size()) * 13);
    auto put = [&key](const auto& value) { key.append(reinterpret_cast<const char*>(&value), sizeof value); };
    put(width);
    put(height);
    put(int32_t(style));
    put(uint8_t(opaque));
    for (const TWeaveRect& r : rects) {
        // Bit 0 holds the direction and bit 1 the hatch half: gingham gives 3 across and 0 down,
        // tartan 1 across and 2 down.
        put(uint8_t(r.Across | r.AsBack << 1));
        put(r.Pos);
        put(r.Width);
        put(r.Color);
    }
    return key;
}

// The tile of these rectangles: shared when a pattern still holds it, else painted and kept.
TPatternTilePtr SharedWeaveTile(
    const std::vector<TWeaveRect>& rects, double width, double height, int style, bool opaque)
{
    const QByteArray key = WeaveTileKey(rects, width, height, style, opaque);
    if (TPatternTilePtr tile = FindPatternTile(key))
        return tile;
    TPatternTilePtr tile;
    // Thousands of fills: on any other thread, each would hand its rows to Qt's pool and wait.
    RunOnPaintingThread([&] { tile = PaintWeaveRects(rects, width, height, style, opaque); });
    // The lambda writes to the local variable by reference, so this test relies on the painting
    // having ended when the call returns. A tile that was not made is not stored.
    if (tile)
        StorePatternTile(key, tile);
    return tile;
}

// Fills the area with the period, turned about the area's centre, the weave starting at its corner.
void DrawWoven(TGPGraphics& graphics, const TGPRectF& rect, const TPatternTile* tile, float angle)
{
    if (!tile)
        return;
    TGPTextureBrush* brush = tile->Brush.get();
    // Restores the caller's transform, which the rotation below changes.
    TGPStateGuard guard(graphics);
    // The brush may be shared by several patterns and still carry the place of the last drawing,
    // so its transform is built from scratch.
    brush->ResetTransform();
    // GDI+ puts each new step in front of the earlier ones, so pixels are scaled first and then
    // moved. In the other order the corner's offset would be scaled as well.
    brush->TranslateTransform(rect.X, rect.Y);
    brush->ScaleTransform(tile->ScaleX, tile->ScaleY);
    if (angle == 0) {
        graphics.FillRectangle(brush, rect);
        return;
    }
    const TGPPointF centre { rect.X + rect.Width / 2, rect.Y + rect.Height / 2 };
    RotateGraphicsAbout(graphics, centre, -angle);
    // In the turned coordinates the plain rectangle would miss the area's corners, so its larger
    // bounds are filled: a square of 100 turned by 45 degrees needs about 141. No clip is set
    // here, so the fill reaches past the area.
    TGPRectF bounds;
    RotatedGPRectFBoundsAbout(centre, rect, bounds, angle);
    graphics.FillRectangle(brush, bounds);
}

} // namespace

// ---- gingham band -----------------------------------------------------------------------------

TPatternWebStripe::TPatternWebStripe(TReader& reader)
    : Color(ARGB(reader.ReadInt64()))
    , Width(ReadLength(reader))
    , Gap(ReadLength(reader))
{
}

// The order matches the reading constructor, whose members are initialised in the order the class
// declares them, not that of the initialiser list; moving a declaration would change the format.
// The colour is written as 64 bits because one with a high alpha exceeds a signed 32-bit integer.
void TPatternWebStripe::WriteToWriter(TWriter& writer) const
{
    writer.WriteInteger(int64_t(Color));
    writer.WriteFloat(Width);
    writer.WriteFloat(Gap);
}

// A common width overrides the band's own, which stays stored but unused. The index is not checked
// and must lie within the list.
float TWeaveBandList::BandWidth(int index) const
{
    return SameWidth ? Width : (*Bands)[size_t(index)]->Width;
}

float TWeaveBandList::BandGap(int index) const
{
    return SameGap ? Gap : (*Bands)[size_t(index)]->Gap;
}

// The length after which the sequence of bands repeats. Three bands with a common width of 10 and
// gaps of their own of 2, 3 and 4 give 30 + 9 = 39. The start gap is not added, since it only
// shifts the sequence within the period.
double TWeaveBandList::Period() const
{
    const int n = int(Bands->size());
    double widths = SameWidth ? double(n) * Width : 0.0;
    double gaps = SameGap ? double(n) * Gap : 0.0;
    for (const auto& band : *Bands) {
        if (!SameWidth)
            widths += band->Width;
        if (!SameGap)
            gaps += band->Gap;
    }
    return widths + gaps;
}

// ---- gingham ----------------------------------------------------------------------------------

TPatternVichy::TPatternVichy()
    : TPatternBasic(patVichy, false)
{
    HStripes.push_back(std::make_unique<TPatternWebStripe>());
    VStripes.push_back(std::make_unique<TPatternWebStripe>());
    Rebuild();
}

TPatternVichy::TPatternVichy(TReader& reader)
    : TPatternBasic(patVichy, false)
{
    ReadFromReader(reader);
    Rebuild();
}

TPatternVichy::TPatternVichy(const TPatternBasic& source)
    : TPatternBasic(patVichy, false)
{
    // From a pattern of another kind nothing is taken over, not even the base values; the result
    // then equals a new gingham with one band in each direction.
    if (dynamic_cast<const TPatternVichy*>(&source)) {
        Assign(source);
    } else {
        HStripes.push_back(std::make_unique<TPatternWebStripe>());
        VStripes.push_back(std::make_unique<TPatternWebStripe>());
    }
    Rebuild();
}

TPatternVichy::~TPatternVichy() = default;

TPatternPtr TPatternVichy::CreateCopy() const
{
    // The cast selects the constructor that takes the base class. Without it a copy constructor of
    // the class itself would be preferred, and lists of unique_ptr cannot be copied member by
    // member.
    return TPatternPtr(new TPatternVichy(static_cast<const TPatternBasic&>(*this)));
}

void TPatternVichy::Assign(const TPatternBasic& source)
{
    const auto* vichy = dynamic_cast<const TPatternVichy*>(&source);
    // Assigning to itself must end here, because the lists are cleared before they are copied. A
    // source of another kind changes nothing.
    if (!vichy || vichy == this)
        return;
    TPatternBasic::Assign(source);
    Kind = vichy->Kind;
    HatchStyle = vichy->HatchStyle;
    HStripes.clear();
    for (const auto& band : vichy->HStripes)
        HStripes.push_back(std::make_unique<TPatternWebStripe>(*band));
    VStripes.clear();
    for (const auto& band : vichy->VStripes)
        VStripes.push_back(std::make_unique<TPatternWebStripe>(*band));
    Angle = vichy->Angle;
    SameWidthH = vichy->SameWidthH;
    SameWidthV = vichy->SameWidthV;
    WidthH = vichy->WidthH;
    WidthV = vichy->WidthV;
    SameGapH = vichy->SameGapH;
    SameGapV = vichy->SameGapV;
    GapH = vichy->GapH;
    GapV = vichy->GapV;
    StartGapH = vichy->StartGapH;
    StartGapV = vichy->StartGapV;
    Opaque = vichy->Opaque;
    Rebuild();
}

void TPatternVichy::ReadFromReader(TReader& reader)
{
    TPatternBasic::ReadFromReader(reader);
    // Only the low byte is kept, so 260 reads as 4. A value above 4 is accepted but selects no
    // bands, and the pattern then has no tile.
    Kind = uint8_t(reader.ReadInteger());
    HatchStyle = uint8_t(reader.ReadInteger());
    ReadWeaveList(reader, "Liste der waagerechten Streifen eines Vichy-Musters", HStripes);
    ReadWeaveList(reader, "Liste der senkrechten Streifen eines Vichy-Musters", VStripes);
    Angle = ReadAngle(reader);
    SameWidthH = reader.ReadBoolean();
    SameWidthV = reader.ReadBoolean();
    WidthH = ReadLength(reader);
    WidthV = ReadLength(reader);
    SameGapH = reader.ReadBoolean();
    SameGapV = reader.ReadBoolean();
    GapH = ReadLength(reader);
    GapV = ReadLength(reader);
    StartGapH = reader.ReadBoolean();
    StartGapV = reader.ReadBoolean();
    Opaque = reader.ReadBoolean();
    Rebuild();
}

// Must mirror ReadFromReader field by field; each list is preceded by its count, which the reader
// needs to find the end of it.
void TPatternVichy::WriteToWriter(TWriter& writer) const
{
    TPatternBasic::WriteToWriter(writer);
    writer.WriteInteger(int32_t(Kind));
    writer.WriteInteger(int32_t(HatchStyle));
    writer.WriteInteger(int32_t(HStripes.size()));
    for (const auto& band : HStripes)
        band->WriteToWriter(writer);
    writer.WriteInteger(int32_t(VStripes.size()));
    for (const auto& band : VStripes)
        band->WriteToWriter(writer);
    writer.WriteFloat(Angle);
    writer.WriteBoolean(SameWidthH);
    writer.WriteBoolean(SameWidthV);
    writer.WriteFloat(WidthH);
    writer.WriteFloat(WidthV);
    writer.WriteBoolean(SameGapH);
    writer.WriteBoolean(SameGapV);
    writer.WriteFloat(GapH);
    writer.WriteFloat(GapV);
    writer.WriteBoolean(StartGapH);
    writer.WriteBoolean(StartGapV);
    writer.WriteBoolean(Opaque);
}

TPatternWebStripe* TPatternVichy::GetHStripe(int index) const
{
    return At(HStripes, index);
}

TPatternWebStripe* TPatternVichy::GetVStripe(int index) const
{
    return At(VStripes, index);
}

// Changes only the list; the tile painted from the old bands stays in use until Rebuild.
void TPatternVichy::DeleteHStripe(int index)
{
    Delete(HStripes, index);
}

void TPatternVichy::DeleteVStripe(int index)
{
    Delete(VStripes, index);
}

void TPatternVichy::ExchangeHStripes(int index1, int index2)
{
    Exchange(HStripes, index1, index2);
}

void TPatternVichy::ExchangeVStripes(int index1, int index2)
{
    Exchange(VStripes, index1, index2);
}

// The result points to the pattern's own list and copies just the common values, so it must not
// outlive the pattern.
TWeaveBandList TPatternVichy::ListOfH() const
{
    return { &HStripes, SameWidthH, WidthH, SameGapH, GapH, StartGapH };
}

TWeaveBandList TPatternVichy::ListOfV() const
{
    return { &VStripes, SameWidthV, WidthV, SameGapV, GapV, StartGapV };
}

// Kind decides which list serves which direction: 0 has only bands across from H, 1 only bands
// down from V, 2 uses H for both, 3 uses V for both, and 4 gives each direction its own list.
// VerticalBands holds the other half of this table, so both must change together.
std::optional<TWeaveBandList> TPatternVichy::HorizontalBands() const
{
    switch (Kind) {
    case 0:
    case 2:
    case 4:
        return ListOfH();
    case 3:
        return ListOfV();
    default:
        return std::nullopt;
    }
}

std::optional<TWeaveBandList> TPatternVichy::VerticalBands() const
{
    switch (Kind) {
    case 1:
    case 3:
    case 4:
        return ListOfV();
    case 2:
        return ListOfH();
    default:
        return std::nullopt;
    }
}

namespace {

// Walks the bands cyclically from the start gap on, one band after the other, until the far
// edge; at most kMaxWeaveRects steps.
template <typename Paint> void WalkBands(const TWeaveBandList& list, double far, Paint paint)
{
    // The list must not be empty, as the walk takes the remainder by its size. Starting at -1 lets
    // the first band begin outside the tile: one band of width 10 and gap 10 with the far edge at
    // 20 is painted at -1 and 19, and the piece from 19 to 20 continues in the next repeat. With a
    // start gap it is painted at 9 only.
    const int n = int(list.Bands->size());
    double pos = -1;
    if (list.StartGap)
        pos += list.BandGap(0);
    // The limit on steps is needed besides the edge, because bands of zero width and gap do not
    // move the position on.
    for (int i = 0, steps = 0; pos <= far + 1 && steps < kMaxWeaveRects; i = (i + 1) % n, ++steps) {
        const float w = list.BandWidth(i);
        paint(float(pos), w, (*list.Bands)[size_t(i)]->Color);
        pos += double(w) + list.BandGap(i);
    }
}

// A missing list passes, as that direction is simply not woven; GetTile therefore tests separately
// that at least one direction exists.
bool HasPeriod(const std::optional<TWeaveBandList>& list)
{
    return !list || (!list->Bands->empty() && list->Period() >= kMinWeavePeriod);
}

} // namespace

// Only drops the tile and leaves the painting to the next GetTile, so a series of changes costs
// one painting at most.
void TPatternVichy::Rebuild()
{
    Tile.reset();
    TileStale = true;
}

const TPatternTile* TPatternVichy::GetTile() const
{
    if (TileStale) {
        // Cleared before the attempt, so a pattern without a usable period is not tried again at
        // each drawing but only after the next Rebuild.
        TileStale = false;
        const auto across = HorizontalBands();
        const auto down = VerticalBands();
        // An empty list or one without width leaves no tile: the area keeps its background.
        if ((across || down) && HasPeriod(across) && HasPeriod(down))
            Tile = FindOrPaintTile(across, down);
    }
    return Tile.get();
}

const TGPTextureBrush* TPatternVichy::GetBrush() const
{
    const TPatternTile* tile = GetTile();
    return tile ? tile->Brush.get() : nullptr;
}

TPatternTilePtr TPatternVichy::FindOrPaintTile(
    const std::optional<TWeaveBandList>& across, const std::optional<TWeaveBandList>& down) const
{
    // With bands in one direction only, the other side may have any length, so the same period is
    // used and the tile becomes square.
    const double height = across ? across->Period() : down->Period();
    const double width = down ? down->Period() : across->Period();
    std::vector<TWeaveRect> rects;
    // The bands across come first in the list and are painted first, so those down lie over them.
    if (across)
        WalkBands(*across, height, [&](float y, float bandWidth, ARGB color) {
            rects.push_back({ true, y, bandWidth, color, true });
        });
    if (down)
        WalkBands(*down, width, [&](float x, float bandWidth, ARGB color) {
            rects.push_back({ false, x, bandWidth, color, false });
        });
    return SharedWeaveTile(rects, width, height, HatchStyle, Opaque);
}

void TPatternVichy::Draw(TGPGraphics& graphics, const TGPRectF& rect)
{
    DrawWoven(graphics, rect, GetTile(), Angle);
}

// ---- tartan -----------------------------------------------------------------------------------

TPatternTartanStripe::TPatternTartanStripe(TReader& reader)
    : Color(ARGB(reader.ReadInt64()))
    , Width(ReadLength(reader))
    , Position(ReadLength(reader, -kMaxPatternLength, kMaxPatternLength))
{
}

// Position is a fraction of the room within the band and not a length; it may be negative, so the
// reader allows both signs.
void TPatternTartanStripe::WriteToWriter(TWriter& writer) const
{
    writer.WriteInteger(int64_t(Color));
    writer.WriteFloat(Width);
    writer.WriteFloat(Position);
}

// A new band gets two white stripes of partial opacity, placed symmetrically at 0.4 and 0.6 of the
// band.
TPatternTartanBand::TPatternTartanBand(ARGB color)
    : Color(color)
{
    Stripes.push_back(std::make_unique<TPatternTartanStripe>(0x90FFFFFF, 1.0f, 0.4f));
    Stripes.push_back(std::make_unique<TPatternTartanStripe>(0x90FFFFFF, 1.0f, 0.6f));
}

TPatternTartanBand::TPatternTartanBand(const TPatternTartanBand& source)
    : TPatternTartanBand(source, source.Color)
{
}

// Everything but the colour comes from the source. The stripes are copied as new objects, so
// editing them does not reach the source band.
TPatternTartanBand::TPatternTartanBand(const TPatternTartanBand& source, ARGB color)
    : Color(color)
    , Width(source.Width)
    , Overlap(source.Overlap)
{
    for (const auto& stripe : source.Stripes)
        Stripes.push_back(std::make_unique<TPatternTartanStripe>(*stripe));
}

TPatternTartanBand::TPatternTartanBand(TReader& reader)
    : Color(ARGB(reader.ReadInt64()))
    , Width(ReadLength(reader))
    , Overlap(ReadLength(reader, -kMaxPatternLength, kMaxPatternLength))
{
    // The list follows the band's own fields, and the cap on entries applies to each band
    // separately.
    ReadWeaveList(reader, "Streifenliste einer Tartan-Bahn", Stripes);
}

void TPatternTartanBand::WriteToWriter(TWriter& writer) const
{
    writer.WriteInteger(int64_t(Color));
    writer.WriteFloat(Width);
    writer.WriteFloat(Overlap);
    writer.WriteInteger(int32_t(Stripes.size()));
    for (const auto& stripe : Stripes)
        stripe->WriteToWriter(writer);
}

TPatternTartanStripe* TPatternTartanBand::GetStripe(int index) const
{
    return At(Stripes, index);
}

void TPatternTartanBand::DeleteStripe(int index)
{
    Delete(Stripes, index);
}

void TPatternTartanBand::ExchangeStripes(int index1, int index2)
{
    Exchange(Stripes, index1, index2);
}

// The distance from the start of this band to the start of the next. A width of 20 with an overlap
// of 0.25 gives 15; an overlap of -0.5 gives 30 and so leaves a gap of 10.
float TPatternTartanBand::Advance() const
{
    // An overlap above 1 would step backwards and the band walk would never end.
    return std::max(0.0f, Width * (1.0f - Overlap));
}

TPatternTartan::TPatternTartan()
    : TPatternBasic(patTartan, false)
{
    Bands.push_back(std::make_unique<TPatternTartanBand>(0x90008000));
    Bands.push_back(std::make_unique<TPatternTartanBand>(0x900000FF));
    Rebuild();
}

TPatternTartan::TPatternTartan(TReader& reader)
    : TPatternBasic(patTartan, false)
{
    ReadFromReader(reader);
    Rebuild();
}

TPatternTartan::TPatternTartan(const TPatternBasic& source)
    : TPatternBasic(patTartan, false)
{
    if (dynamic_cast<const TPatternTartan*>(&source)) {
        Assign(source);
    } else {
        Bands.push_back(std::make_unique<TPatternTartanBand>(0x90008000));
        Bands.push_back(std::make_unique<TPatternTartanBand>(0x900000FF));
    }
    Rebuild();
}

TPatternTartan::~TPatternTartan() = default;

TPatternPtr TPatternTartan::CreateCopy() const
{
    return TPatternPtr(new TPatternTartan(static_cast<const TPatternBasic&>(*this)));
}

void TPatternTartan::Assign(const TPatternBasic& source)
{
    const auto* tartan = dynamic_cast<const TPatternTartan*>(&source);
    if (!tartan || tartan == this)
        return;
    TPatternBasic::Assign(source);
    Bands.clear();
    for (const auto& band : tartan->Bands)
        Bands.push_back(std::make_unique<TPatternTartanBand>(*band));
    HatchStyle = tartan->HatchStyle;
    Angle = tartan->Angle;
    Opaque = tartan->Opaque;
    Rebuild();
}

// Unlike in the gingham record, style, angle and opacity stand before the list of bands, so the
// two formats cannot share their reading.
void TPatternTartan::ReadFromReader(TReader& reader)
{
    TPatternBasic::ReadFromReader(reader);
    HatchStyle = uint8_t(reader.ReadInteger());
    Angle = ReadAngle(reader);
    Opaque = reader.ReadBoolean();
    ReadWeaveList(reader, "Bahnenliste eines Tartan-Musters", Bands);
    Rebuild();
}

void TPatternTartan::WriteToWriter(TWriter& writer) const
{
    TPatternBasic::WriteToWriter(writer);
    writer.WriteInteger(int32_t(HatchStyle));
    writer.WriteFloat(Angle);
    writer.WriteBoolean(Opaque);
    writer.WriteInteger(int32_t(Bands.size()));
    for (const auto& band : Bands)
        band->WriteToWriter(writer);
}

TPatternTartanBand* TPatternTartan::GetBand(int index) const
{
    return At(Bands, index);
}

void TPatternTartan::DeleteBand(int index)
{
    Delete(Bands, index);
}

void TPatternTartan::ExchangeBands(int index1, int index2)
{
    Exchange(Bands, index1, index2);
}

// A band with an overlap of 1 or more adds nothing to the period but is still painted, over the
// start of its successor's place.
float TPatternTartan::Period() const
{
    float period = 0;
    for (const auto& band : Bands)
        period += band->Advance();
    return period;
}

void TPatternTartan::Rebuild()
{
    Tile.reset();
    TileStale = true;
}

const TPatternTile* TPatternTartan::GetTile() const
{
    if (TileStale) {
        TileStale = false;
        // The test for bands comes first because TartanRects uses the first band without checking,
        // and a period below the minimum would leave the tile without a usable size.
        if (!Bands.empty() && Period() >= kMinWeavePeriod)
            Tile = FindOrPaintTile();
    }
    return Tile.get();
}

const TGPTextureBrush* TPatternTartan::GetBrush() const
{
    const TPatternTile* tile = GetTile();
    return tile ? tile->Brush.get() : nullptr;
}

namespace {

// The rectangles of the four passes in painting order (bands down, bands across, stripes down,
// stripes across), each pass walking the bands cyclically with the first band centred on the
// tile's edge; at most kMaxWeaveRects of them.
std::vector<TWeaveRect> TartanRects(const std::vector<std::unique_ptr<TPatternTartanBand>>& bands, float side)
{
    std::vector<TWeaveRect> rects;
    const size_t n = bands.size();
    // The limit covers all four passes together, so when it is reached the passes painted last
    // lose their rectangles first.
    auto full = [&rects] { return rects.size() >= size_t(kMaxWeaveRects); };
    auto walk = [&](bool across, bool stripes) {
        // Two bands of width 20 without overlap give a side of 40 and starts at -11, 9 and 29. The
        // first band thus appears at both borders, and its two parts join where tiles meet.
        float pos = -1 - bands[0]->Width / 2;
        // The count of rectangles alone would not end the stripe passes, since bands without
        // stripes add none; steps limits the walk even when the bands do not advance.
        for (size_t i = 0, steps = 0; pos <= side + 1 && !full() && steps < size_t(kMaxWeaveRects);
             i = (i + 1) % n, ++steps) {
            const TPatternTartanBand& band = *bands[i];
            if (!stripes)
                rects.push_back({ across, pos, band.Width, band.Color, !across });
            else
                for (const auto& stripe : band.Stripes) {
                    if (full())
                        break;
                    // Equals pos + Position * (band width - stripe width), so 0 sets the stripe
                    // flush with the band's start, 1 flush with its end and 0.5 in the middle. A
                    // stripe of 4 at 0.25 in a band of 20 starts 4 units in.
                    const float start = pos + band.Width * stripe->Position - stripe->Position * stripe->Width;
                    rects.push_back({ across, start, stripe->Width, stripe->Color, !across });
                }
            pos += band.Advance();
        }
    };
    // Later passes cover earlier ones. Both band passes must precede the stripes, or the bands
    // across would be painted over the stripes down.
    walk(false, false);
    walk(true, false);
    walk(false, true);
    walk(true, true);
    return rects;
}

} // namespace

TPatternTilePtr TPatternTartan::FindOrPaintTile() const
{
    // The same bands run in both directions, so one period serves as width and height.
    const float side = Period();
    return SharedWeaveTile(TartanRects(Bands, side), side, side, HatchStyle, Opaque);
}

void TPatternTartan::Draw(TGPGraphics& graphics, const TGPRectF& rect)
{
    DrawWoven(graphics, rect, GetTile(), Angle);
}

// Ties each kind to the constructor that reads its record, so this has to run before patterns of
// these kinds are loaded through the registry.
void RegisterWeavePatternKinds()
{
    RegisterPatternKind(patVichy, [](TReader& reader) { return TPatternPtr(new TPatternVichy(reader)); });
    RegisterPatternKind(patTartan, [](TReader& reader) { return TPatternPtr(new TPatternTartan(reader)); });
}
