/*
 * Draws a field's selection handles, hover arrows and dotted outlines into the view's 32-bit image
 * by exclusive-or, answers hit tests and keeps the field's tree row current. DrawHandles picks one
 * of four layouts and stores the handles' squares in HandleRects, in sheet units; FindHandle and
 * HitTestHandles read them later, so hits follow the last drawing. UpdateHoverHandle takes such a
 * hit code and remembers the hot arrow in HoverHandle. Glyphs are composed on black images, and
 * the same glyph drawn twice at the same place restores the pixels.
 */
#include "document/feld_handles.h"

#include "base/formatting.h"
#include "base/poly_regions.h"
#include "document/feld_basis.h"
#include "document/field_tree.h"
#include "document/layout_basis.h"
#include "platform/gdiplus/xor_canvas.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextBoundaryFinder>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace {

// A 30-pixel arrow has a diagonal of about 42.4 pixels, so it fits the 50-pixel square at any
// angle without losing its tips.
constexpr int ScratchSize = 50;
constexpr int MarkSize = 15;
constexpr int ArrowSize = 30;

QImage MakeMark(bool locked)
{
    QImage mark(MarkSize, MarkSize, QImage::Format_RGB32);
    mark.fill(Qt::black);
    QPainter painter(&mark);
    if (locked) {
        // A hollow square: the field shows through, it cannot be dragged.
        painter.setPen(QPen(Qt::white, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(2, 2, MarkSize - 4, MarkSize - 4));
    } else {
        painter.fillRect(QRect(1, 1, MarkSize - 2, MarkSize - 2), Qt::white);
    }
    return mark;
}

// A double-headed arrow from top to bottom.
QImage MakeSizeArrow(QColor color)
{
    QImage arrow(ArrowSize, ArrowSize, QImage::Format_RGB32);
    arrow.fill(Qt::black);
    QPainter painter(&arrow);
    // Without antialiasing each pixel is either black or the full colour, so no half tones get
    // mixed into the screen.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    // The middle is at 15: the heads reach 8 to each side, the shaft is 5 wide from 10 to 20, and
    // the tips lie at 1 and 29.
    const qreal c = ArrowSize / 2.0;
    QPolygonF shape;
    shape << QPointF(c, 1) << QPointF(c + 8, 10) << QPointF(c + 2.5, 10) << QPointF(c + 2.5, 20)
          << QPointF(c + 8, 20) << QPointF(c, ArrowSize - 1) << QPointF(c - 8, 20) << QPointF(c - 2.5, 20)
          << QPointF(c - 2.5, 10) << QPointF(c - 8, 10);
    painter.drawPolygon(shape);
    return arrow;
}

QImage NewScratch()
{
    QImage scratch(ScratchSize, ScratchSize, QImage::Format_RGB32);
    scratch.fill(Qt::black);
    return scratch;
}

// The head's base, 8 wide, is centred on `tip`, and its point lies 8 units further along
// `direction`, whose length does not matter.
void DrawArrowHead(QPainter& painter, const QPointF& tip, const QPointF& direction)
{
    const qreal length = std::hypot(direction.x(), direction.y());
    if (length == 0)
        return;
    const QPointF d = direction / length * 8;
    const QPointF n(-d.y(), d.x());
    painter.drawPolygon(QPolygonF() << tip + d << tip - n * 0.5 << tip + n * 0.5);
}

QRect ToPixels(const QTransform& map, const TRect& r)
{
    const QRectF device = map.mapRect(QRectF(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top));
    // QRect counts its last pixel in, hence the 1 taken off. Edges are rounded, not sizes: 10.4 to
    // 20.6 becomes pixels 10 to 20, and a neighbour starting at 20.6 begins at 21, without gap or
    // overlap.
    return QRect(QPoint(qRound(device.left()), qRound(device.top())),
        QPoint(qRound(device.right()) - 1, qRound(device.bottom()) - 1));
}

// The side is exactly `s` even when it is odd: with s = 15 a centre of 100 gives 93 to 108.
TRect SquareAt(const TPoint& centre, int s)
{
    const int left = centre.X - s / 2;
    const int top = centre.Y - s / 2;
    return TRect { left, top, left + s, top + s };
}

// Handle index 1..8 to hit code and back.
constexpr int HitCodeOfHandle[9] = { 0, 1, 2, 3, 6, 9, 8, 7, 4 };

// Hit codes count in rows from the top left, with 5 for the inside, while handles run clockwise:
// the middle of the right edge is handle 4 but code 6. Codes without a size handle, such as 0, 5,
// 10 and 11, give 0.
int HandleOfHitCode(int code)
{
    switch (code) {
    case 1:
        return 1;
    case 2:
        return 2;
    case 3:
        return 3;
    case 4:
        return 8;
    case 6:
        return 4;
    case 7:
        return 7;
    case 8:
        return 6;
    case 9:
        return 5;
    default:
        return 0;
    }
}

// Glyph turn of a turned field's handle, without the field's angle.
double GlyphTurn(int index)
{
    // The arrow picture stands upright and looks the same from both ends, so opposite handles
    // share a turn: the 45 degrees to the left for handle 1 also suit handle 5.
    switch (index) {
    case 1:
    case 5:
        return -45;
    case 3:
    case 7:
        return 45;
    case 4:
    case 8:
        return -90;
    default:
        return 0;
    }
}

} // namespace

double SheetUnitsPerPixel(const QTransform& map)
{
    // The length of a mapped unit step is the axis scale, whatever rotation the map holds. Scales
    // of 0.5 and 0.25 pixels per unit give 2 and 4, and the larger one is returned.
    const double sx = std::hypot(map.m11(), map.m12());
    const double sy = std::hypot(map.m21(), map.m22());
    // A collapsed axis would divide by zero; 1 keeps the handle sizes finite.
    if (sx <= 0 || sy <= 0)
        return 1;
    return std::max(1 / sx, 1 / sy);
}

TFieldDrawingObjects::TFieldDrawingObjects()
    : SizeMark(MakeMark(false))
    , LockedMark(MakeMark(true))
    , SizeArrow(MakeSizeArrow(Qt::white))
    , SizeArrowHot(MakeSizeArrow(QColor(255, 64, 0)))
{
    const QString h[4] = { QStringLiteral("Absolute Position im Bereich"),
        QStringLiteral("von der linken Rand-Markierung"), QStringLiteral("von der Mitte der Rand-Markierung"),
        QStringLiteral("von der rechten Rand-Markierung") };
    const QString v[4] = { h[0], QStringLiteral("von der oberen Rand-Markierung"), h[2],
        QStringLiteral("von der unteren Rand-Markierung") };
    // Each caption carries its kind number, because kind 0 comes last and the row number therefore
    // differs from the kind.
    for (int kind : { 1, 2, 3, 0 }) {
        HorzAnchorCaptions.append({ h[kind], kind });
        VertAnchorCaptions.append({ v[kind], kind });
    }
    DraftTextFormat.SetAlignment(StringAlignmentCenter);
    DraftTextFormat.SetLineAlignment(StringAlignmentCenter);
    TextFramePen.SetDashStyle(DashStyleDashDotDot);
}

const TFieldDrawingObjects& FieldDrawingObjects()
{
    static const TFieldDrawingObjects objects;
    return objects;
}

QImage ComposeTurnedGlyph(const QImage& picture, double degrees)
{
    QImage scratch = NewScratch();
    QPainter painter(&scratch);
    // With the origin in the middle the turn leaves the centre in place; positive degrees turn
    // clockwise, as y runs down.
    painter.translate(ScratchSize / 2, ScratchSize / 2);
    painter.rotate(degrees);
    painter.drawImage(QPointF(-picture.width() / 2.0, -picture.height() / 2.0), picture);
    return scratch;
}

QImage ComposeTurnArrow(double degrees)
{
    QImage scratch = NewScratch();
    QPainter painter(&scratch);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.translate(ScratchSize / 2, ScratchSize / 2);
    painter.rotate(degrees);
    // The quarter arc of the circle in (0, 0, 50, 50) from 180 degrees, sweeping 90 clockwise.
    const QRectF box(0, 0, ScratchSize, ScratchSize);
    // The box counts from the moved origin, so at 0 degrees the arc runs through the lower right
    // quarter of the image, from (25, 50) to (50, 25). drawArc takes sixteenths of a degree, and a
    // negative sweep is clockwise.
    painter.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::FlatCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawArc(box, 180 * 16, -90 * 16);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    // Both arc ends touch the image's border at 0 degrees, and the heads point back into the
    // square: the first from (0, 25) to (0, 17).
    DrawArrowHead(painter, QPointF(0, 25), QPointF(0, -1));
    DrawArrowHead(painter, QPointF(25, 0), QPointF(-1, 0));
    return scratch;
}

void XorGlyph(QImage& screen, const QRect& target, const QImage& glyph)
{
    // The loop below addresses pixels as QRgb, which needs 32 bits for each.
    if (target.isEmpty() || screen.depth() != 32 || glyph.isNull())
        return;
    // Stretched to the whole target before clipping, so a glyph partly off the screen is cut and
    // not squeezed. Fast scaling picks pixels without mixing them.
    const QImage stretched = glyph.convertToFormat(QImage::Format_RGB32)
                                 .scaled(target.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const QRect clipped = target.intersected(screen.rect());
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        auto* dest = reinterpret_cast<QRgb*>(screen.scanLine(y));
        const auto* src = reinterpret_cast<const QRgb*>(stretched.constScanLine(y - target.top()));
        // The mask leaves the top byte of the screen pixel alone; only colour bits flip.
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            dest[x] ^= src[x - target.left()] & 0x00FFFFFFu;
    }
}

// --- Handles of a field --------------------------------------------------------------------

void TFeldBasis::DrawHandles(QImage& screen, const QTransform& map)
{
    // The layouts below draw plain arrows only, so no handle counts as hot afterwards.
    HoverHandle = 0;
    // At half a pixel per sheet unit and a pixel ratio of 1 this is 2, which makes marks 28 and
    // arrows 56 sheet units wide.
    const double r = SheetUnitsPerPixel(map) * (Preview ? Preview->DevicePixelRatio() : 1.0);
    // Turn mode comes first and so applies to locked and unturned fields too.
    if (RotateMode)
        DrawRotateModeHandles(screen, map, int(std::lround(28 * r)));
    else if (!IsRotated)
        DrawUnturnedHandles(screen, map, int(std::lround(14 * r)));
    else if (Locked)
        DrawLockedTurnedHandles(screen, map, int(std::lround(14 * r)));
    else
        DrawTurnedHandles(screen, map, int(std::lround(28 * r)));
}

void TFeldBasis::DrawRotateModeHandles(QImage& screen, const QTransform& map, int s)
{
    // Pushed out by half a side on both axes, the square touches the field's corner from outside;
    // TurnPoint then carries its centre round with the field.
    const REAL h = REAL(s) / 2;
    const TGPRectF& f = FieldRect;
    const TGPPointF pushed[4] = { { f.X - h, f.Y - h }, { f.GetRight() + h, f.Y - h },
        { f.GetRight() + h, f.GetBottom() + h }, { f.X - h, f.GetBottom() + h } };
    // At 0 degrees the arc suits the top left corner, and each further corner turns it a quarter
    // clockwise. Angle is subtracted below because it counts the other way.
    const double glyphAngles[4] = { 0, 90, 180, -90 };
    for (int corner = 0; corner < 4; ++corner) {
        const int index = 1 + 2 * corner;
        const TRect rect = SquareAt(TurnPoint(pushed[corner].X, pushed[corner].Y), s);
        HandleRects[size_t(index)] = rect;
        // Edge middles have no turn handle; overwriting them keeps the squares of an earlier
        // layout from lingering.
        HandleRects[size_t(index + 1)] = NoHandle;
        XorGlyph(screen, ToPixels(map, rect), ComposeTurnArrow(glyphAngles[corner] - Angle));
    }
}

void TFeldBasis::DrawUnturnedHandles(QImage& screen, const QTransform& map, int s)
{
    const TGPRectF& f = FieldRect;
    // The marks lie outside the field and touch it, the middle ones centred on their edge: X =
    // 100, Width = 80 and s = 14 give 133 to 147.
    const int e = int(std::lround(f.X + (f.Width - s) / 2));
    const int fy = int(std::lround(f.Y + (f.Height - s) / 2));
    const int l = int(std::lround(f.X));
    const int t = int(std::lround(f.Y));
    const int r = int(std::lround(f.GetRight()));
    const int b = int(std::lround(f.GetBottom()));
    HandleRects[1] = { l - s, t - s, l, t };
    HandleRects[2] = { e, t - s, e + s, t };
    HandleRects[3] = { r, t - s, r + s, t };
    HandleRects[4] = { r, fy, r + s, fy + s };
    HandleRects[5] = { r, b, r + s, b + s };
    HandleRects[6] = { e, b, e + s, b + s };
    HandleRects[7] = { l - s, b, l, b + s };
    HandleRects[8] = { l - s, fy, l, fy + s };
    const QImage& mark = Locked ? FieldDrawingObjects().LockedMark : FieldDrawingObjects().SizeMark;
    for (int i = 1; i <= 8; ++i)
        XorGlyph(screen, ToPixels(map, HandleRects[size_t(i)]), mark);
}

// Corners and edge midpoints in handle order, pushed outward by `push`.
static std::array<TGPPointF, 9> HandleCentres(const TGPRectF& f, REAL push)
{
    const REAL cx = f.X + f.Width / 2;
    const REAL cy = f.Y + f.Height / 2;
    const REAL l = f.X - push, t = f.Y - push, r = f.GetRight() + push, b = f.GetBottom() + push;
    // Element 0 is a filler, so that the handle number is the index.
    return { TGPPointF(), { l, t }, { cx, t }, { r, t }, { r, cy }, { r, b }, { cx, b }, { l, b },
        { l, cy } };
}

void TFeldBasis::DrawLockedTurnedHandles(QImage& screen, const QTransform& map, int s)
{
    const auto centres = HandleCentres(FieldRect, REAL(s) / 2);
    // Only the centres turn with the field; the squares and the mark stay upright.
    for (int i = 1; i <= 8; ++i) {
        HandleRects[size_t(i)] = SquareAt(TurnPoint(centres[size_t(i)].X, centres[size_t(i)].Y), s);
        XorGlyph(screen, ToPixels(map, HandleRects[size_t(i)]), FieldDrawingObjects().LockedMark);
    }
}

void TFeldBasis::DrawTurnedHandles(QImage& screen, const QTransform& map, int s)
{
    // Without a push the arrows sit centred on the outline and overlap the field, so
    // HitTestHandles must look for handles before it asks the turned region.
    const auto centres = HandleCentres(FieldRect, 0);
    for (int i = 1; i <= 8; ++i) {
        // Stored before drawing, since DrawHoverGlyph takes its position from HandleRects.
        HandleRects[size_t(i)] = SquareAt(TurnPoint(centres[size_t(i)].X, centres[size_t(i)].Y), s);
        DrawHoverGlyph(screen, map, i, s, false);
    }
}

void TFeldBasis::DrawHoverGlyph(QImage& screen, const QTransform& map, int index, int s, bool hot) const
{
    const TRect& stored = HandleRects[size_t(index)];
    const TRect rect { stored.Left, stored.Top, stored.Left + s, stored.Top + s };
    const TFieldDrawingObjects& objects = FieldDrawingObjects();
    // For a field at 30 degrees the arrow of handle 4 is turned by -90 - 30 = -120.
    XorGlyph(screen, ToPixels(map, rect),
        ComposeTurnedGlyph(hot ? objects.SizeArrowHot : objects.SizeArrow, GlyphTurn(index) - Angle));
}

// A second call clears the drawing of the first only while field, mode and mapping are unchanged
// and no arrow is hot.
void TFeldBasis::DrawHandlesOnPreview()
{
    if (!Preview)
        return;
    QImage& screen = Preview->ScreenImage();
    DrawHandles(screen, Preview->SheetMapping());
    Preview->ScreenChanged(screen.rect());
}

void TFeldBasis::UpdateHoverHandle(int hitCode)
{
    if (Rotation == 0 || !Preview)
        return;
    const int index = HandleOfHitCode(hitCode);
    // Mouse moves within one handle end here and cause neither drawing nor a repaint.
    if (index == HoverHandle)
        return;
    QImage& screen = Preview->ScreenImage();
    const QTransform map = Preview->SheetMapping();
    const int s = int(std::lround(28 * SheetUnitsPerPixel(map)));
    if (HoverHandle != 0) {
        DrawHoverGlyph(screen, map, HoverHandle, s, true);
        DrawHoverGlyph(screen, map, HoverHandle, s, false);
    }
    HoverHandle = uint8_t(index);
    if (HoverHandle != 0) {
        DrawHoverGlyph(screen, map, HoverHandle, s, false);
        DrawHoverGlyph(screen, map, HoverHandle, s, true);
    }
    Preview->ScreenChanged(screen.rect());
}

// Does nothing without a view. To remove an outline, pass the same path and colour again while the
// mapping is unchanged.
void TFeldBasis::XorDottedOutline(const QPainterPath& sheetPath, ARGB color) const
{
    if (!Preview)
        return;
    QImage& screen = Preview->ScreenImage();
    TXorCanvas canvas(screen);
    canvas.SetTransform(Preview->SheetMapping());
    canvas.SetPen(color, TXorCanvas::LineStyle::Dot);
    canvas.DrawPath(sheetPath);
    Preview->ScreenChanged(screen.rect());
}

// Draws only while Selected is set, so an outline has to be erased before that flag is cleared,
// and before the field moves or turns.
void TFeldBasis::DrawSelectionOutline()
{
    if (!Selected || !Preview)
        return;
    QImage& screen = Preview->ScreenImage();
    TXorCanvas canvas(screen);
    canvas.SetTransform(Preview->SheetMapping());
    canvas.SetPen(0xFF0000FF, TXorCanvas::LineStyle::Dot);
    if (IsRotated) {
        QPainterPath outline;
        outline.moveTo(Corners[0].X, Corners[0].Y);
        for (int i = 1; i < 4; ++i)
            outline.lineTo(Corners[size_t(i)].X, Corners[size_t(i)].Y);
        outline.lineTo(Corners[0].X, Corners[0].Y);
        canvas.DrawPath(outline);
    } else {
        const TRect r = FieldRectToRect();
        canvas.DrawRectangle(QRectF(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top));
    }
    Preview->ScreenChanged(screen.rect());
}

// --- Hit tests -----------------------------------------------------------------------------

bool TFeldBasis::FindHandle(int x, int y, int& index) const
{
    // Right and bottom edges are outside, so touching squares share no point; where squares
    // overlap, the lowest number wins. On a miss `index` stays untouched.
    for (int i = 1; i <= 8; ++i) {
        const TRect& r = HandleRects[size_t(i)];
        if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom) {
            index = i;
            return true;
        }
    }
    return false;
}

// All four edges count as inside, so even a rectangle without width can be hit.
static bool RectContainsWithEdges(const TGPRectF& r, REAL x, REAL y)
{
    return x >= r.X && x <= r.GetRight() && y >= r.Y && y <= r.GetBottom();
}

// Returns 1 to 9 without 5 for a size handle, 5 for the field itself, 10 for a turn handle, 11 for
// a locked field wherever the point is, and 0 for nothing.
int TFeldBasis::HitTestHandles(int x, int y) const
{
    if (Locked)
        return 11;
    // For an unturned field the inside goes before the handles, so a point on the shared edge
    // moves the field and does not size it.
    if (Rotation == 0 && RectContainsWithEdges(FieldRect, REAL(x), REAL(y)))
        return 5;
    int index = 0;
    if (FindHandle(x, y, index)) {
        // Turn handles sit on the corners, which have the odd numbers.
        if (RotateMode)
            return index % 2 == 1 ? 10 : 0;
        return HitCodeOfHandle[index];
    }
    if (RotRegion && RegionContainsXY(RotRegion.get(), x, y))
        return 5;
    return 0;
}

bool TFeldBasis::ContainsPoint(const TGPPointF& point) const
{
    if (IsRotated && RotRegion)
        return RegionContainsXY(RotRegion.get(), int(std::lround(point.X)), int(std::lround(point.Y)));
    return RectContainsWithEdges(FieldRect, point.X, point.Y);
}

bool TFeldBasis::HitTestInBereich(int x, int y, const TLayoutBereich* bereich) const
{
    // A null area stands for any area.
    if (bereich && bereich != Bereich)
        return false;
    return ContainsPoint(TGPPointF(REAL(x), REAL(y)));
}

bool TFeldBasis::HitTestForBereichKinds(int x, int y, uint8_t kinds) const
{
    // `kinds` holds one bit per position code: code 3 needs bit value 8. Codes above 7 have no bit
    // and never match.
    if (!Bereich || Bereich->PositionCode > 7 || !(kinds & (1u << Bereich->PositionCode)))
        return false;
    return ContainsPoint(TGPPointF(REAL(x), REAL(y)));
}

bool TFeldBasis::LiesInBand(const TGPRectF& band) const
{
    if (!IsRotated || !RotRegion)
        return FieldRect.X >= band.X && FieldRect.Y >= band.Y && FieldRect.GetRight() <= band.GetRight()
            && FieldRect.GetBottom() <= band.GetBottom();
    const QRect r(QPoint(int(std::lround(band.X)), int(std::lround(band.Y))),
        QPoint(int(std::lround(band.GetRight())) - 1, int(std::lround(band.GetBottom())) - 1));
    return RegionContainsRect(RotRegion.get(), r);
}

TRect TFeldBasis::FieldRectToRect() const
{
    // Edges are rounded one by one: X = 10.4 and Width = 10.4 give 10 to 21, which is 11 wide.
    return TRect { int(std::lround(FieldRect.X)), int(std::lround(FieldRect.Y)),
        int(std::lround(FieldRect.GetRight())), int(std::lround(FieldRect.GetBottom())) };
}

// --- Tree entry ----------------------------------------------------------------------------

int TFeldBasis::GetTreeImageIndex() const
{
    return FieldKindTreeImage(Kind);
}

namespace {

constexpr int kTreeCaptionLength = 200; // characters a tree row shows at most

// A tree row shows one line: the caption's lines joined by blanks, cut after whole characters
// with an ellipsis. The tree lays its rows out at every change and repaint, and a text of a
// million characters would be laid out whole each time.
QString TreeRowCaption(const QString& caption)
{
    // Enough of the caption for the row whatever its line breaks take away.
    const qsizetype taken = 2 * kTreeCaptionLength + 2;
    // Line breaks shrink the text by half at most: 402 characters of CR LF pairs still leave 201
    // blanks, more than a row holds, so a longer caption always ends in the ellipsis.
    QString row = caption.left(taken);
    // The pair is replaced first; otherwise each CR LF would become two blanks.
    row.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\r', u' ').replace(u'\n', u' ');
    if (row.size() <= kTreeCaptionLength && caption.size() <= taken)
        return row;
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, row);
    characters.setPosition(std::min<qsizetype>(kTreeCaptionLength, row.size()));
    // A surrogate pair at 199 and 200 puts the cut inside a character, so it moves back to 199.
    if (!characters.isAtBoundary())
        characters.toPreviousBoundary();
    return row.left(characters.position()) + QChar(0x2026);
}

} // namespace

void TFeldBasis::UpdateTreeNode()
{
    TFieldTree* tree = GetFieldTree();
    if (!TreeNode || !tree)
        return;
    QString caption = TreeRowCaption(GetTreeCaption());
    // Without a caption the row shows kind and position, divided by 10 with one decimal: 1234
    // becomes 123.4.
    if (caption.isEmpty()) {
        caption = Kind == fkForm ? GetKindName() : QStringLiteral("Position");
        caption
            += Format(QStringLiteral(": %.1f / %.1f"), double(GetPosXAbs()) / 10, double(GetPosYAbs()) / 10);
    }
    tree->SetCaption(TreeNode, caption);
    tree->SetData(TreeNode, this);
    tree->SetImageIndex(TreeNode, Selected ? SelectedFieldImageIndex : GetTreeImageIndex());
}

// With `selectNode` false only the icon changes and the tree's own selection stays. The Selected
// flag is not touched here.
void TFeldBasis::MarkTreeNodeSelected(bool selectNode)
{
    TFieldTree* tree = GetFieldTree();
    if (!TreeNode || !tree)
        return;
    if (selectNode)
        tree->SetSelected(TreeNode, true);
    tree->SetImageIndex(TreeNode, SelectedFieldImageIndex);
    InvalidatePreview();
}

// Selected is neither read nor changed here, but the next UpdateTreeNode picks the icon by it, so
// the caller has to keep it in step.
void TFeldBasis::DeselectTreeNode()
{
    TFieldTree* tree = GetFieldTree();
    if (!TreeNode || !tree)
        return;
    tree->SetSelected(TreeNode, false);
    tree->SetImageIndex(TreeNode, GetTreeImageIndex());
    InvalidatePreview();
}

void TFeldBasis::InvalidatePreview()
{
    if (Preview)
        Preview->InvalidateSheetRect(FieldRect.ToQ());
}
