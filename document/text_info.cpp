/*
 * Holds how a text is laid out in its rectangle (alignment, angle, circle or curve), reads and
 * writes these settings, and builds the string format and the paths from them. Curve points are
 * stored as fractions of the rectangle, so they follow when it changes size; drawing and hit
 * testing turn them into absolute points, and editing turns the mouse point back into fractions.
 * PathKind picks which of five point arrays counts. Code that uses points by fixed index first
 * checks their number against the kind, as a wrong count would read past the array.
 */
#include "document/text_info.h"
#include "platform/filer/finite_values.h"

#include "base/gdip_stuff.h"
#include "base/geometry.h"
#include "platform/filer/filer.h"
#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_pen.h"

#include <algorithm>
#include <cmath>

// The circle of a text read with angles that are not finite: the defaults of a new text.
static constexpr double kDefaultCircleStart = 225;
static constexpr double kDefaultCircleEnd = 45;

namespace {

// The start points for each kind, as fractions of the rectangle: each set runs from the middle of
// the left edge to the middle of the right edge. The counts must agree with PointCountFits,
// because CheckPointCounts puts these in when a count does not fit.
TPointFDynArray DefaultPoints(int kind)
{
    switch (kind) {
    case 4:
    case 5:
        return { TGPPointF(0, 0.5f), TGPPointF(0.5f, 0.2f), TGPPointF(1, 0.5f) };
    case 6:
        return { TGPPointF(0, 0.5f), TGPPointF(0.25f, 0.2f), TGPPointF(0.75f, 0.8f), TGPPointF(1, 0.5f) };
    case 7:
        return { TGPPointF(0, 0.5f), TGPPointF(0.25f, 0.2f), TGPPointF(0.5f, 0.5f), TGPPointF(0.75f, 0.8f),
            TGPPointF(1, 0.5f) };
    case 8:
        return { TGPPointF(0, 0.5f), TGPPointF(0.17f, 0.2f), TGPPointF(0.33f, 0.8f), TGPPointF(0.5f, 0.5f),
            TGPPointF(0.67f, 0.2f), TGPPointF(0.83f, 0.8f), TGPPointF(1, 0.5f) };
    default:
        return {};
    }
}

// Point count a kind's curve needs; the free curve takes any count from three on.
bool PointCountFits(int kind, qsizetype count)
{
    switch (kind) {
    case 4:
        return count >= 3;
    case 5:
        return count == 3;
    case 6:
        return count == 4;
    case 7:
        return count == 5;
    case 8:
        return count == 7;
    // The kinds below 4 are arcs without stored points, so no count fits them.
    default:
        return false;
    }
}

// An alignment outside its three entries is taken as the middle one.
int32_t CheckedAlignment(int32_t value)
{
    return value >= 0 && value <= 2 ? value : 1;
}

int32_t MappedOldAlignment(int32_t stored, const int32_t (&table)[3])
{
    // Only the low seven bits count, which also rules out a negative index. A stored 0x82 becomes
    // 2; with the table 0, 2, 1 that gives 1, the middle.
    const int32_t index = stored & 0x7F;
    return index <= 2 ? table[index] : 1;
}

const TGPPen& PathPen()
{
    // Made on the first call and shared by later ones, so drawing handles does not create a pen
    // each time.
    static const TGPPen pen(0xFFFF0000, 1);
    return pen;
}

const TGPPen& SupportLinePen()
{
    // Built in a lambda because the dash style has to be set before the pen becomes const.
    static const TGPPen pen = [] {
        TGPPen p(0xFF008000, 1);
        p.SetDashStyle(DashStyleDash);
        return p;
    }();
    return pen;
}

std::vector<TGPPointF> AbsolutePoints(const TPointFDynArray& points, const TGPRectF& rect)
{
    std::vector<TGPPointF> result;
    result.reserve(points.size());
    for (const TGPPointF& p : points)
        result.push_back(TextPathPoint(rect, p));
    return result;
}

// Whether point lies on the segment widened to width 2 x half (flat ends).
bool PointOnSegment(const TGPPointF& point, const TGPPointF& a, const TGPPointF& b, REAL half)
{
    const double dx = b.X - a.X, dy = b.Y - a.Y;
    const double len2 = dx * dx + dy * dy;
    const double px = point.X - a.X, py = point.Y - a.Y;
    // A segment without length has no direction to project on, and the division below would be by
    // zero, so the distance to the point itself decides.
    if (len2 <= 0)
        return std::hypot(px, py) <= half;
    // Where the foot of the perpendicular falls, from 0 at a to 1 at b; outside that range the
    // point lies beyond a flat end.
    const double t = (px * dx + py * dy) / len2;
    if (t < 0 || t > 1)
        return false;
    // The cross product divided by the length is the distance from the line. For a (0,0), b (10,0)
    // and point (4,3), t is 0.4 and the distance 30 / 10 = 3, a hit with half 4.5.
    return std::abs(px * dy - py * dx) / std::sqrt(len2) <= half;
}

} // namespace

// The number of each entry is the PathKind value it stands for. The name of kind 4 still holds a
// %d for the number of points, which whoever shows it has to fill in.
const QList<std::pair<QString, int>>& TextPathKindNames()
{
    static const QList<std::pair<QString, int>> names = {
        { QStringLiteral("Obere Hälfte einer Ellipse"), 0 },
        { QStringLiteral("Untere Hälfte einer Ellipse"), 1 },
        { QStringLiteral("Obere Hälfte eines Kreises"), 2 },
        { QStringLiteral("Untere Hälfte eines Kreises"), 3 },
        { QStringLiteral("Eine Kurve mit %d Verlaufspunkten"), 4 },
        { QStringLiteral("Einer Bézierkurve mit einem Stützpunkt"), 5 },
        { QStringLiteral("Einer Bézierkurve mit zwei Stützpunkten"), 6 },
        { QStringLiteral("Zweier Bézierkurven mit je einem Stützpunkt"), 7 },
        { QStringLiteral("Zweier Bézierkurven mit je zwei Stützpunkten"), 8 },
    };
    return names;
}

TGPPointF TextPathPoint(const TGPRectF& rect, const TGPPointF& fraction)
{
    // With X 10 and Width 200 a fraction of 0.25 gives 60. Fractions outside 0 to 1 are not
    // limited and land outside the rectangle.
    return TGPPointF(rect.X + fraction.X * rect.Width, rect.Y + fraction.Y * rect.Height);
}

// Fills all five arrays, whatever PathKind is, so a change of kind finds usable points at once.
TTextInfo::TTextInfo()
    : FreeCurvePoints(DefaultPoints(4))
    , Bezier1Points(DefaultPoints(5))
    , Bezier2Points(DefaultPoints(6))
    , DoubleBezier1Points(DefaultPoints(7))
    , DoubleBezier2Points(DefaultPoints(8))
{
}

// Copying goes through Assign, here and in operator=, so a new stored field has to be added there
// or copies lose it.
TTextInfo::TTextInfo(const TTextInfo& source)
{
    Assign(source);
}

TTextInfo& TTextInfo::operator=(const TTextInfo& source)
{
    Assign(source);
    return *this;
}

void TTextInfo::Assign(const TTextInfo& source)
{
    if (&source == this)
        return;
    // Every stored field; the string format stays this object's own.
    Orientation = source.Orientation;
    VertAlignment = source.VertAlignment;
    UseNewAlignment = source.UseNewAlignment;
    NewHorzAlignment = source.NewHorzAlignment;
    AddDescent = source.AddDescent;
    VarCharWidth = source.VarCharWidth;
    TextFill = source.TextFill;
    ReplaceLineBreaks = source.ReplaceLineBreaks;
    LineBreakText = source.LineBreakText;
    Alignment = source.Alignment;
    WordWrap = source.WordWrap;
    MultiLine = source.MultiLine;
    Angle = source.Angle;
    CircleKind = source.CircleKind;
    CircleStartAngle = source.CircleStartAngle;
    CircleEndAngle = source.CircleEndAngle;
    CircleCounterClockwise = source.CircleCounterClockwise;
    PathKind = source.PathKind;
    FreeCurvePoints = source.FreeCurvePoints;
    Bezier1Points = source.Bezier1Points;
    Bezier2Points = source.Bezier2Points;
    DoubleBezier1Points = source.DoubleBezier1Points;
    DoubleBezier2Points = source.DoubleBezier2Points;
    RotateChars = source.RotateChars;
}

// Reads the settings in file order. Each version branch must take exactly the values that version
// stored, since one value too many or too few shifts everything after it. Values out of range are
// replaced by a usable one instead of failing, and settings an older file does not have mostly
// keep what the object held before.
void TTextInfo::ReadFromReader(TReader& reader)
{
    const int minor = reader.Version.Minor;
    if (minor < 22) {
        // Older files stored the horizontal alignment as 0 left, 1 right, 2 centre.
        Alignment = MappedOldAlignment(reader.ReadInteger(), { 0, 2, 1 });
        VertAlignment = MappedOldAlignment(reader.ReadInteger(), { 0, 1, 2 });
    } else {
        if (minor >= 23) {
            const int32_t orientation = reader.ReadInteger();
            // An unknown orientation becomes the normal one, so later switches see only known
            // values.
            Orientation = orientation >= 0 && orientation <= int32_t(toDeformToShape) ? uint8_t(orientation)
                                                                                      : uint8_t(toNormal);
        }
        Alignment = CheckedAlignment(reader.ReadInteger());
        VertAlignment = CheckedAlignment(reader.ReadInteger());
    }
    if (minor < 23)
        Orientation = toNormal; // decided by the flags and the angle below
    WordWrap = reader.ReadBoolean();
    MultiLine = reader.ReadBoolean();
    // Files before minor version 13 hold the angle as whole tenths of a degree: 455 is 45.5.
    Angle = minor >= 13 ? ReadFiniteAngle(reader) : REAL(reader.ReadInteger()) / 10;
    if (minor >= 23) {
        UseNewAlignment = reader.ReadBoolean();
        const int32_t horz = reader.ReadInteger();
        NewHorzAlignment = horz >= 0 && horz <= 4 ? uint8_t(horz) : 1;
        AddDescent = reader.ReadBoolean();
        VarCharWidth = reader.ReadBoolean();
        TextFill = reader.ReadBoolean();
        ReplaceLineBreaks = reader.ReadBoolean();
        LineBreakText = reader.ReadString();
    } else {
        UseNewAlignment = false;
        // Older files have a flag for vertical text in place of a stored orientation; it is read
        // even when it is false, to stay in step with the file.
        if (reader.ReadBoolean())
            Orientation = toVertical;
    }
    if (minor >= 12) {
        // The order of the two tests matters: the circle flag exists only before version 23, and a
        // newer file must not lose a value to this read. When set, it wins over the vertical flag.
        if (minor < 23 && reader.ReadBoolean())
            Orientation = toCircular;
        const int32_t kind = reader.ReadInteger();
        CircleKind = kind >= 0 && kind <= 2 ? uint8_t(kind) : 1;
        CircleStartAngle = ReadFiniteAngle(reader, kDefaultCircleStart);
        CircleEndAngle = ReadFiniteAngle(reader, kDefaultCircleEnd);
        CircleCounterClockwise = reader.ReadBoolean();
    }
    if (minor >= 23) {
        const int32_t kind = reader.ReadInteger();
        PathKind = kind >= 0 && kind <= 8 ? uint8_t(kind) : 0;
        // The arrays of all five kinds are in the file, not just the one in use, so the loop
        // bounds must match those in WriteToWriter.
        for (int k = 4; k <= 8; ++k)
            ReadPointFArray(reader, *PointsOfKind(k));
        RotateChars = reader.ReadBoolean();
        // Done once all arrays are read, so a file with a wrong number of points cannot leave a
        // kind that the path code would refuse.
        CheckPointCounts();
    } else if (Orientation == toNormal && Angle != 0) {
        // Reached only for older files without a vertical or circle flag, where the angle alone
        // told the direction: 90 reads upwards, 270 downwards, and another angle such as 45.5 is a
        // rotated text.
        Orientation = Angle == 90 ? toBottomUp : Angle == 270 ? toTopDown : toRotated;
    }
}

// Writes the newest layout only, in the same order as the branches for version 23 and up in
// ReadFromReader. Both have to change together, and an added value needs a new version test on the
// reading side.
void TTextInfo::WriteToWriter(TWriter& writer) const
{
    writer.WriteInteger(int32_t(Orientation));
    writer.WriteInteger(Alignment);
    writer.WriteInteger(VertAlignment);
    writer.WriteBoolean(WordWrap);
    writer.WriteBoolean(MultiLine);
    writer.WriteFloat(Angle);
    writer.WriteBoolean(UseNewAlignment);
    writer.WriteInteger(int32_t(NewHorzAlignment));
    writer.WriteBoolean(AddDescent);
    writer.WriteBoolean(VarCharWidth);
    writer.WriteBoolean(TextFill);
    writer.WriteBoolean(ReplaceLineBreaks);
    writer.WriteString(LineBreakText);
    writer.WriteInteger(int32_t(CircleKind));
    writer.WriteFloat(CircleStartAngle);
    writer.WriteFloat(CircleEndAngle);
    writer.WriteBoolean(CircleCounterClockwise);
    writer.WriteInteger(int32_t(PathKind));
    for (int k = 4; k <= 8; ++k)
        WritePointFArray(writer, *PointsOfKind(k));
    writer.WriteBoolean(RotateChars);
}

void TTextInfo::CheckPointCounts()
{
    for (int k = 4; k <= 8; ++k) {
        TPointFDynArray& points = *PointsOfKind(k);
        // The whole array is replaced, not filled up: kind 6 with three points gets its four
        // defaults and loses the three.
        if (!PointCountFits(k, points.size()))
            points = DefaultPoints(k);
    }
}

TPointFDynArray* TTextInfo::PointsOfKind(int kind)
{
    // Uses the const overload so that the mapping exists once. The cast is allowed because this
    // object is not const here.
    return const_cast<TPointFDynArray*>(std::as_const(*this).PointsOfKind(kind));
}

const TPointFDynArray* TTextInfo::PointsOfKind(int kind) const
{
    switch (kind) {
    case 4:
        return &FreeCurvePoints;
    case 5:
        return &Bezier1Points;
    case 6:
        return &Bezier2Points;
    case 7:
        return &DoubleBezier1Points;
    case 8:
        return &DoubleBezier2Points;
    // The arc kinds have no array; callers take null as nothing to edit.
    default:
        return nullptr;
    }
}

REAL TTextInfo::GetTextAngle() const
{
    // The stored Angle counts only for a rotated text. The two upright directions have fixed
    // angles, and for the others a leftover Angle has no effect.
    switch (Orientation) {
    case toTopDown:
        return 270;
    case toBottomUp:
        return 90;
    case toRotated:
        return Angle;
    default:
        return 0;
    }
}

// Sets up the one format object of this text anew on each call and returns a reference to it. The
// reference lives as long as the text, and a later call overwrites whatever a caller changed in
// it.
TGPStringFormat& TTextInfo::GetStringFormat()
{
    StringAlignment align;
    // The newer setting has five values but the format knows three: 1 is centre, 2 is far, and 0,
    // 3 and 4 all start at the near edge.
    if (UseNewAlignment)
        align = NewHorzAlignment == 1 ? StringAlignmentCenter
            : NewHorzAlignment == 2   ? StringAlignmentFar
                                      : StringAlignmentNear;
    else
        align = StringAlignment(CheckedAlignment(Alignment));
    m_stringFormat.SetAlignment(align);
    m_stringFormat.SetLineAlignment(StringAlignment(CheckedAlignment(VertAlignment)));
    m_stringFormat.SetFormatFlags(WordWrap ? 0 : StringFormatFlagsNoWrap);
    m_stringFormat.SetTrimming(MultiLine ? StringTrimmingEllipsisWord : StringTrimmingEllipsisCharacter);
    return m_stringFormat;
}

// Returns the alignment in the numbering 0 left, 1 right, 2 centre, while the stored values have 1
// for centre and 2 for right. The newer values 3 and 4 come back as 0.
int TTextInfo::GetStringAlignment() const
{
    const int value = UseNewAlignment ? NewHorzAlignment : Alignment;
    return value == 1 ? 2 : value == 2 ? 1 : 0;
}

void TTextInfo::SetStringAlignment(int value)
{
    if (!UseNewAlignment)
        Alignment = value;
    else if (value >= 0 && value <= 2)
        NewHorzAlignment = uint8_t(value);
}

bool TTextInfo::HasEditablePath() const
{
    return Orientation == toCurved && PathKind >= 4 && PathKind <= 8;
}

bool TTextInfo::CanStackOrCurve(const QString& text) const
{
    // With the newer alignment the text itself decides, by whether it contains a carriage return;
    // otherwise only the MultiLine flag counts and the text is not looked at.
    if (UseNewAlignment)
        return !text.contains(QLatin1Char('\r'));
    return !MultiLine;
}

QString TTextInfo::GetLineBreakText() const
{
    // The comparison relies on the order of the orientation values: those before toVertical take
    // the replacement text. Reordering the enumeration would change which texts do.
    if (ReplaceLineBreaks && (Orientation < toVertical || Orientation == toFillShape))
        return LineBreakText;
    return QString();
}

std::unique_ptr<TGPGraphicsPath> TTextInfo::CreateFreeCurve(const TGPRectF& rect) const
{
    // Works on the free curve points whatever PathKind is, and gives null when there are fewer
    // than three.
    if (!PointCountFits(4, FreeCurvePoints.size()))
        return nullptr;
    const std::vector<TGPPointF> points = AbsolutePoints(FreeCurvePoints, rect);
    auto path = std::make_unique<TGPGraphicsPath>();
    path->AddCurve(points.data(), int(points.size()));
    return path;
}

// Builds the line the text runs along, or null when the stored points do not fit the kind. The
// margin is used for the arc kinds only; curves fill the rectangle as their points say.
std::unique_ptr<TGPGraphicsPath> TTextInfo::CreatePath(const TGPRectF& rect, REAL margin) const
{
    if (PathKind <= 3) {
        TGPRectF r;
        DeflateGPRectF(rect, r, margin, margin);
        // Kinds 2 and 3 are circles: the largest square is centred in the rectangle. For 100 by 60
        // the side is 60 and the left edge moves in by 20.
        if (PathKind >= 2) {
            const REAL side = std::min(r.Width, r.Height);
            r = TGPRectF(r.X + (r.Width - side) / 2, r.Y + (r.Height - side) / 2, side, side);
        }
        auto path = std::make_unique<TGPGraphicsPath>();
        // Both halves start at the left end, so the text runs from left to right on either. A
        // positive sweep goes clockwise over the top, a negative one along the bottom.
        path->AddArc(r, 180, PathKind % 2 == 0 ? 180 : -180);
        return path;
    }
    if (PathKind == kFreeCurvePath)
        return CreateFreeCurve(rect);
    const TPointFDynArray* stored = PointsOfKind(PathKind);
    // Secures the fixed indexes below.
    if (!stored || !PointCountFits(PathKind, stored->size()))
        return nullptr;
    const std::vector<TGPPointF> p = AbsolutePoints(*stored, rect);
    auto path = std::make_unique<TGPGraphicsPath>();
    switch (PathKind) {
    case 5:
        // A cubic curve needs two control points, so the single stored one is given twice.
        path->AddBezier(p[0], p[1], p[1], p[2]);
        break;
    case 6:
        path->AddBezier(p[0], p[1], p[2], p[3]);
        break;
    case 7: {
        // Two cubic pieces need 3 * 2 + 1 = 7 points: each single control point is doubled, and
        // p[2] ends the first piece and starts the second.
        const TGPPointF points[7] = { p[0], p[1], p[1], p[2], p[3], p[3], p[4] };
        path->AddBeziers(points, 7);
        break;
    }
    // Only kind 8 gets here, and its seven stored points already are in the order AddBeziers
    // takes.
    default:
        path->AddBeziers(p.data(), 7);
        break;
    }
    return path;
}

bool TTextInfo::PathContainsPoint(const TGPPointF& point, const TGPRectF& rect) const
{
    const std::unique_ptr<TGPGraphicsPath> curve = CreateFreeCurve(rect);
    if (!curve)
        return false;
    // The pen serves only as the hit width, 9 units and so 4.5 to each side, the same reach
    // InsertPathPoint allows; its colour has no effect.
    const TGPPen pen(0xFF000000, 9);
    return curve->IsOutlineVisible(point, &pen);
}

void TTextInfo::DrawPathHandles(TGPGraphics& graphics, const TGPRectF& rect, REAL size) const
{
    // Drawn for the arc kinds too; they have no stored points and leave right after this.
    if (const std::unique_ptr<TGPGraphicsPath> path = CreatePath(rect, 0))
        graphics.DrawPath(&PathPen(), path.get());
    const TPointFDynArray* stored = PointsOfKind(PathKind);
    if (!stored || !PointCountFits(PathKind, stored->size()))
        return;
    const std::vector<TGPPointF> p = AbsolutePoints(*stored, rect);
    // Joins control points to the curve points they pull on. In kinds 7 and 8 the middle point is
    // on the curve and gets a line from both sides.
    auto line = [&](int a, int b) { graphics.DrawLine(&SupportLinePen(), p[a], p[b]); };
    switch (PathKind) {
    case 5:
        line(0, 1), line(1, 2);
        break;
    case 6:
        line(0, 1), line(2, 3);
        break;
    case 7:
        line(0, 1), line(1, 2), line(2, 3), line(3, 4);
        break;
    case 8:
        line(0, 1), line(2, 3), line(3, 4), line(5, 6);
        break;
    default:
        break;
    }
    TGPSolidBrush& brush = SharedBrush();
    for (size_t i = 0; i < p.size(); ++i) {
        const TGPPointF& c = p[i];
        // The two end points are drawn as diamonds and the inner ones as circles, in keeping with
        // MovePathPoint, where the ends move only up and down.
        if (i == 0 || i + 1 == p.size()) {
            const TGPPointF diamond[4] = { TGPPointF(c.X, c.Y - size), TGPPointF(c.X + size, c.Y),
                TGPPointF(c.X, c.Y + size), TGPPointF(c.X - size, c.Y) };
            graphics.FillPolygon(&brush, diamond, 4);
        } else {
            // Odd for a whole size, so the circle has a middle unit: size 3 gives a diameter of 7.
            const REAL d = 2 * size + 1;
            graphics.FillEllipse(&brush, c.X - d / 2, c.Y - d / 2, d, d);
        }
    }
}

// Returns the index of the point hit, -1 for the last point and -2 for none. With three points the
// results are 0, 1 and -1; MovePathPoint takes the same -1 for the last one.
int TTextInfo::HitTestPathPoint(const TGPPointF& point, const TGPRectF& rect, REAL size) const
{
    const TPointFDynArray* stored = PointsOfKind(PathKind);
    if (!stored)
        return -2;
    const qsizetype count = stored->size();
    for (qsizetype i = 0; i < count; ++i) {
        const TGPPointF c = TextPathPoint(rect, (*stored)[i]);
        // A square around the point, not a circle; where two overlap the earlier point wins.
        if (std::abs(point.X - c.X) <= size && std::abs(point.Y - c.Y) <= size)
            return i + 1 == count ? -1 : int(i);
    }
    return -2;
}

// Adds a point to the free curve where it was clicked and returns its index, or -1 when the click
// is not on the curve. The clicked place itself is stored, not the nearest place on the curve.
int TTextInfo::InsertPathPoint(const TGPPointF& point, const TGPRectF& rect)
{
    std::unique_ptr<TGPGraphicsPath> curve = CreateFreeCurve(rect);
    // Written as a negated comparison so that a size that is not a number is refused along with
    // zero, before the divisions below.
    if (!curve || !(rect.Width > 0) || !(rect.Height > 0))
        return -1;
    // Turns the curve into short straight pieces, which PointOnSegment can test one by one.
    curve->Flatten(nullptr, 0.25f);
    const std::vector<TGPPointF>& flat = curve->Points();
    const std::vector<TGPPointF> controls = AbsolutePoints(FreeCurvePoints, rect);
    int interval = 0; // the curve between control points interval and interval + 1
    // Keeps controls[interval + 1] on inner points: with three control points the interval stops
    // at 1 and the last point is never compared.
    const int lastInterval = int(controls.size()) - 2;
    for (size_t i = 1; i < flat.size(); ++i) {
        // Tested before the interval moves on, so a piece that ends at a control point still
        // counts to the part before it. With three points, a click on the second part finds
        // interval 1 and the new point goes to index 2.
        if (PointOnSegment(point, flat[i - 1], flat[i], 4.5f)) {
            const int k = interval + 1;
            FreeCurvePoints.insert(
                k, TGPPointF((point.X - rect.X) / rect.Width, (point.Y - rect.Y) / rect.Height));
            return k;
        }
        // The curve runs through its control points, so reaching one in the flattened line means
        // the next interval begins. The small tolerance takes up rounding.
        if (interval < lastInterval && GPPointFDistance(flat[i], controls[interval + 1]) <= 0.5f)
            ++interval;
    }
    return -1;
}

void TTextInfo::DeletePathPoint(int index)
{
    // Three points are the least the free curve can be drawn with, so at three nothing is removed.
    // The -1 that HitTestPathPoint returns for the last point is refused here.
    if (FreeCurvePoints.size() < 4 || index < 0 || index >= FreeCurvePoints.size())
        return;
    FreeCurvePoints.removeAt(index);
}

// Moves a point of the current kind to the given place. Index 0 is the first point and a negative
// one the last, so a caller must sort out the -2 for no hit beforehand; an index past the end is
// ignored.
void TTextInfo::MovePathPoint(const TGPPointF& point, const TGPRectF& rect, int index)
{
    TPointFDynArray* stored = PointsOfKind(PathKind);
    if (!stored || stored->isEmpty() || !(rect.Width > 0) || !(rect.Height > 0))
        return;
    if (index <= 0) {
        TGPPointF& end = index == 0 ? stored->first() : stored->last();
        // Only the height of an end point changes, so the curve keeps its horizontal extent, and
        // it stays inside the rectangle: with Y 100 and Height 50 a mouse at 160 gives 1.2, stored
        // as 1. Inner points move both ways without a limit.
        end.Y = std::clamp((point.Y - rect.Y) / rect.Height, 0.0f, 1.0f);
    } else if (index < stored->size()) {
        (*stored)[index] = TGPPointF((point.X - rect.X) / rect.Width, (point.Y - rect.Y) / rect.Height);
    }
}
