#include "document/feld_basis.h"

#include "base/poly_regions.h"
#include "base/program_state.h"
#include "base/progress_reporter.h"
#include "document/feld_handles.h"
#include "document/layout_karte.h"
#include "platform/filer/filer.h"
#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_path.h"

#include <QtMath>

#include <algorithm>
#include <cmath>

namespace {

// The unturned default size of a new field and the size of a collapsed old one.
constexpr REAL MinimumSize = 20;
constexpr REAL NewFieldSize = 500;
constexpr REAL CollapsedSize = 10;

} // namespace

QString FieldKindName(int kind)
{
    static const std::array<QString, 22> names = {
        QStringLiteral("???"),
        QStringLiteral("Gruppe"),
        QStringLiteral("Textfeld"),
        QString(),
        QStringLiteral("Bild"),
        QStringLiteral("Fläche"),
        QStringLiteral("Form"),
        QStringLiteral("Linie"),
        QStringLiteral("Grafik"),
        QStringLiteral("Objekt"),
        QStringLiteral("Rahmen"),
        QString(),
        QString(),
        QString(),
        QString(),
        QString(),
        QString(),
        QString(),
        QStringLiteral("Mengentextfeld"),
        QStringLiteral("Shape"),
        QStringLiteral("Grafiktext"),
        QString(),
    };
    return kind >= 0 && kind < int(names.size()) ? names[size_t(kind)] : names[0];
}

REAL AnchorToAbs(uint8_t kind, REAL offset, REAL origin, REAL markNear, REAL markFar, REAL size)
{
    switch (kind) {
    case akNear:
        return markNear + offset;
    case akCentre:
        return offset + (markNear + markFar - size) / 2;
    case akFar:
        return markFar - size - offset;
    default:
        return origin + offset;
    }
}

REAL AbsToAnchor(uint8_t kind, REAL abs, REAL origin, REAL markNear, REAL markFar, REAL size)
{
    switch (kind) {
    case akNear:
        return abs - markNear;
    case akCentre:
        return abs - (markNear + (markFar - markNear - size) / 2);
    case akFar:
        return markFar - (abs + size);
    default:
        return abs - origin;
    }
}

TFeldBasis::TFeldBasis(TLayoutBereich* bereich, TPreview* preview, REAL x, REAL y)
    : Bereich(bereich)
    , Shadow(std::make_unique<TFeldSchatten>())
    , Preview(preview)
{
    ClearHandleRects();
    if (Bereich) {
        PosX = x - Bereich->WorkRect.X;
        PosY = y - Bereich->WorkRect.Y;
    }
    Recalc();
}

TFeldBasis::~TFeldBasis() = default;

void TFeldBasis::ClearHandleRects()
{
    HandleRects.fill(NoHandle);
}

void TFeldBasis::Assign(const TFeldBasis& source)
{
    if (&source == this)
        return;
    IsNew = source.IsNew;
    Bereich = source.Bereich;
    PosX = source.PosX;
    PosY = source.PosY;
    Width = source.Width;
    Height = source.Height;
    Locked = source.Locked;
    FitWidth = source.FitWidth;
    FitHeight = source.FitHeight;
    AnchorH = source.AnchorH;
    AnchorV = source.AnchorV;
    FieldRect = source.FieldRect;
    RefRect = source.RefRect;
    Preview = source.Preview;
    RotateContents = source.RotateContents;
    CanRotate = source.CanRotate;
    SetAngle(source.GetAngle());
    Shadow->Assign(*source.Shadow);
}

// --- Bounds --------------------------------------------------------------------------------

REAL TFeldBasis::GetBottom() const
{
    return BoundsRect.Y + BoundsRect.Height;
}

REAL TFeldBasis::GetCenterX() const
{
    return GetPosXAbs() + Width / 2;
}

REAL TFeldBasis::GetCenterY() const
{
    return GetPosYAbs() + Height / 2;
}

REAL TFeldBasis::GetBoundsHeight() const
{
    return BoundsRect.Height;
}

REAL TFeldBasis::GetLeft() const
{
    return BoundsRect.X;
}

REAL TFeldBasis::GetRight() const
{
    return BoundsRect.X + BoundsRect.Width;
}

REAL TFeldBasis::GetTop() const
{
    return BoundsRect.Y;
}

REAL TFeldBasis::GetBoundsWidth() const
{
    return BoundsRect.Width;
}

QString TFeldBasis::GetKindName() const
{
    return FieldKindName(Kind);
}

void TFeldBasis::PaintShadow(TGPGraphics&) { }

void TFeldBasis::GetInnerRect(TGPRectF& rect) const
{
    rect.X += InnerMargin;
    rect.Y += InnerMargin;
    rect.Width -= 2 * InnerMargin;
    rect.Height -= 2 * InnerMargin;
}

void TFeldBasis::SetCenterX(REAL value)
{
    SetPosXAbs(value - Width / 2);
}

void TFeldBasis::SetCenterY(REAL value)
{
    SetPosYAbs(value - Height / 2);
}

// --- Model values --------------------------------------------------------------------------

void TFeldBasis::SetBereich(TLayoutBereich* bereich)
{
    if (bereich == Bereich)
        return;
    Bereich = bereich;
    UpdateTreeNode();
}

void TFeldBasis::SetHeight(REAL value)
{
    if (value == Height)
        return;
    Height = value;
    if (KeepSquare)
        Width = value;
    Recalc();
    UpdateTreeNode();
    SizeChanged();
}

void TFeldBasis::SetWidth(REAL value)
{
    if (value == Width)
        return;
    Width = value;
    if (KeepSquare)
        Height = value;
    Recalc();
    UpdateTreeNode();
    SizeChanged();
}

void TFeldBasis::SetPosX(REAL value)
{
    if (value == PosX)
        return;
    PosX = value;
    Recalc();
    UpdateTreeNode();
    SizeChanged();
}

void TFeldBasis::SetPosY(REAL value)
{
    if (value == PosY)
        return;
    PosY = value;
    Recalc();
    UpdateTreeNode();
}

REAL TFeldBasis::GetPosXAbs() const
{
    if (!Bereich)
        return PosX;
    const TGPRectF m = Bereich->GetMarkRect();
    return AnchorToAbs(AnchorH, PosX, Bereich->BaseRect.X, m.X, m.GetRight(), Width);
}

REAL TFeldBasis::GetPosYAbs() const
{
    if (!Bereich)
        return PosY;
    const TGPRectF m = Bereich->GetMarkRect();
    return AnchorToAbs(AnchorV, PosY, Bereich->BaseRect.Y, m.Y, m.GetBottom(), Height);
}

void TFeldBasis::SetPosXAbs(REAL value)
{
    if (value == GetPosXAbs())
        return;
    if (Bereich) {
        const TGPRectF m = Bereich->GetMarkRect();
        PosX = AbsToAnchor(AnchorH, value, Bereich->BaseRect.X, m.X, m.GetRight(), Width);
    } else {
        PosX = value;
    }
    Recalc();
    UpdateTreeNode();
}

void TFeldBasis::SetPosYAbs(REAL value)
{
    if (value == GetPosYAbs())
        return;
    if (Bereich) {
        const TGPRectF m = Bereich->GetMarkRect();
        PosY = AbsToAnchor(AnchorV, value, Bereich->BaseRect.Y, m.Y, m.GetBottom(), Height);
    } else {
        PosY = value;
    }
    Recalc();
    UpdateTreeNode();
}

void TFeldBasis::SetHorzAnchor(uint8_t kind)
{
    if (kind == AnchorH)
        return;
    AnchorH = kind;
    UpdateTreeNode();
}

void TFeldBasis::SetVertAnchor(uint8_t kind)
{
    if (kind == AnchorV)
        return;
    AnchorV = kind;
    UpdateTreeNode();
}

REAL TFeldBasis::GetAngle() const
{
    double degrees = -qRadiansToDegrees(Rotation);
    if (degrees > 180)
        degrees -= 360;
    else if (degrees < -180)
        degrees += 360;
    return REAL(degrees);
}

void TFeldBasis::SetAngle(REAL degrees)
{
    CommittedAngle = degrees;
    SetRotation(qDegreesToRadians(-double(degrees)));
}

void TFeldBasis::SetRotation(double radians)
{
    if (radians == Rotation)
        return;
    Rotation = radians;
    RotSin = std::sin(radians);
    RotCos = std::cos(radians);
    double degrees = -qRadiansToDegrees(radians);
    if (degrees < -180)
        degrees += 360;
    Angle = REAL(degrees);
    IsRotated = radians != 0;
    Centre = TGPPointF(FieldRect.X + FieldRect.Width / 2, FieldRect.Y + FieldRect.Height / 2);
    RebuildCorners();
    RecomputeBounds();
    SizeChanged();
    ResetCache();
}

TPoint TFeldBasis::TurnPoint(REAL x, REAL y) const
{
    const double dx = double(x) - Centre.X;
    const double dy = double(y) - Centre.Y;
    return TPoint { int(std::lround(Centre.X + RotCos * dx - RotSin * dy)),
        int(std::lround(Centre.Y + RotSin * dx + RotCos * dy)) };
}

// Corners of the field rectangle, turned when the field is, and the hit region of a turned
// field that can turn.
void TFeldBasis::RebuildCorners()
{
    const TGPRectF& r = FieldRect;
    const TGPPointF points[4]
        = { { r.X, r.Y }, { r.GetRight(), r.Y }, { r.GetRight(), r.GetBottom() }, { r.X, r.GetBottom() } };
    for (int i = 0; i < 4; ++i)
        Corners[size_t(i)] = IsRotated
            ? TurnPoint(points[i].X, points[i].Y)
            : TPoint { int(std::lround(points[i].X)), int(std::lround(points[i].Y)) };
    RotRegion.reset();
    if (IsRotated && CanRotate) {
        QList<QPoint> polygon;
        for (const TPoint& p : Corners)
            polygon.append(QPoint(p.X, p.Y));
        RotRegion = std::make_unique<TRegion>(polygon, pfmWinding);
    }
}

void TFeldBasis::RecomputeBounds()
{
    if (!IsRotated) {
        BoundsRect = FieldRect;
        return;
    }
    int minX = Corners[0].X, maxX = minX, minY = Corners[0].Y, maxY = minY;
    for (const TPoint& p : Corners) {
        minX = std::min(minX, p.X);
        maxX = std::max(maxX, p.X);
        minY = std::min(minY, p.Y);
        maxY = std::max(maxY, p.Y);
    }
    BoundsRect = TGPRectF(REAL(minX), REAL(minY), REAL(maxX - minX), REAL(maxY - minY));
}

void TFeldBasis::Recalc()
{
    if (!Bereich)
        return;
    RotRegion.reset();
    const TGPRectF m = Bereich->GetMarkRect();
    if (FitHeight)
        Height = m.Height;
    if (FitWidth)
        Width = m.Width;
    const TGPRectF& work = Bereich->WorkRect;
    const REAL left = AnchorToAbs(AnchorH, PosX, work.X, m.X, m.GetRight(), Width);
    const REAL top = AnchorToAbs(AnchorV, PosY, work.Y, m.Y, m.GetBottom(), Height);
    FieldRect = TGPRectF(left, top, Width, Height);
    RefRect = FieldRect;
    Centre = TGPPointF(left + Width / 2, top + Height / 2);
    RebuildCorners();
    RecomputeBounds();
}

TLayoutSeite* TFeldBasis::GetSide() const
{
    return Bereich ? Bereich->Seite : nullptr;
}

TGPPointF TFeldBasis::ToLocalPoint(const TGPPointF& point) const
{
    double x = point.X;
    double y = point.Y;
    if (Angle != 0) {
        // Turned back by the negated rotation about the centre.
        const double dx = x - Centre.X;
        const double dy = y - Centre.Y;
        x = Centre.X + RotCos * dx + RotSin * dy;
        y = Centre.Y - RotSin * dx + RotCos * dy;
    }
    return TGPPointF(REAL(x - (RefRect.X + RefRect.Width / 2)), REAL(y - (RefRect.Y + RefRect.Height / 2)));
}

// --- Painting ------------------------------------------------------------------------------

int TFeldBasis::BeginRotatedPaint(TGPGraphics& graphics)
{
    Recalc();
    const GraphicsState state = graphics.Save();
    graphics.TranslateTransform(Centre.X, Centre.Y);
    LocalRect = TGPRectF(FieldRect.X - Centre.X, FieldRect.Y - Centre.Y, FieldRect.Width, FieldRect.Height);
    return int(state);
}

void TFeldBasis::Paint(TGPGraphics& graphics, const TPaintContext&)
{
    PaintDefault(graphics);
}

void TFeldBasis::PaintDefault(TGPGraphics& graphics)
{
    ClearHandleRects();
    if (DraftViewActive())
        graphics.FillRectangle(&FieldDrawingObjects().DraftBrush, LocalRect);
    else
        PaintShadow(graphics);
}

void TFeldBasis::PaintDraftLabel(TGPGraphics& graphics, const QString& text)
{
    const auto& objects = FieldDrawingObjects();
    graphics.DrawString(text.isEmpty() ? GetKindName() : text, &objects.DraftFont, LocalRect,
        &objects.DraftTextFormat, &objects.DraftTextBrush);
}

void TFeldBasis::PaintRectShadow(TGPGraphics& graphics, const TGPRectF& rect)
{
    if (Shadow->Kind == TFeldSchatten::skNone)
        return;
    TGPGraphicsPath path;
    path.AddRectangle(rect);
    Shadow->Paint(graphics, path, Angle);
}

// --- Record --------------------------------------------------------------------------------

void TFeldBasis::WriteToWriter(TWriter& writer)
{
    if (Bereich && Bereich->Seite) {
        writer.WriteInteger(int32_t(Bereich->Seite->Index));
        writer.WriteInteger(int32_t(Bereich->Index));
    } else {
        writer.WriteInteger(int32_t(-1));
    }
    writer.WriteFloat(PosX);
    writer.WriteFloat(PosY);
    writer.WriteFloat(Width);
    writer.WriteFloat(Height);
    writer.WriteBoolean(FitWidth);
    writer.WriteBoolean(FitHeight);
    writer.WriteInteger(int32_t(AnchorH));
    writer.WriteInteger(int32_t(AnchorV));
    writer.WriteFloat(Rotation);
    writer.WriteBoolean(RotateContents);
    Shadow->WriteToWriter(writer);
    writer.WriteBoolean(Locked);
    ProgressLine().StepIt();
}

void TFeldBasis::WriteToWriterPlain(TWriter& writer)
{
    WriteToWriter(writer);
    ProgressLine().StepIt();
}

void TFeldBasis::ReadFromReaderPlain(TReader& reader)
{
    ReadFromReader(reader);
}

// Anchors beyond the four kinds would place the field by a formula that does not exist.
static uint8_t CheckedAnchor(int32_t value)
{
    return value >= akAbsolute && value <= akFar ? uint8_t(value) : uint8_t(akAbsolute);
}

// The area of a stored side and area index on the sheet being read; out of range means the first
// area of the first side, as a negative old area number does. A record read onto no sheet (the
// clipboard's, whose fields the paste places) lies in no area.
static TLayoutBereich* StoredBereich(const TReader& reader, int side, int index)
{
    TLayoutBasis* sheet = reader.Target.Sheet;
    if (!sheet)
        return nullptr;
    if (TLayoutBereich* bereich = sheet->GetBereich(side, index))
        return bereich;
    return sheet->GetBereich(0, 0);
}

void TFeldBasis::ReadCurrentForm(TReader& reader)
{
    const int32_t side = reader.ReadInteger();
    if (side == -1) {
        Bereich = nullptr;
    } else {
        const int32_t index = reader.ReadInteger();
        Bereich = StoredBereich(reader, side, index);
    }
    PosX = reader.ReadSingle();
    PosY = reader.ReadSingle();
    Width = reader.ReadSingle();
    Height = reader.ReadSingle();
    FitWidth = reader.ReadBoolean();
    FitHeight = reader.ReadBoolean();
    AnchorH = CheckedAnchor(reader.ReadInteger());
    AnchorV = CheckedAnchor(reader.ReadInteger());
    SetRotation(reader.ReadFloat());
    RotateContents = reader.ReadBoolean();
    if (reader.Version.Minor > 16)
        Shadow->ReadFromReader(reader);
    if (reader.Version.Minor > 17)
        Locked = reader.ReadBoolean();
}

void TFeldBasis::ReadOldForm(TReader& reader)
{
    int32_t number = reader.ReadInteger();
    if (reader.Version.Major < 3)
        ++number;
    TLayoutBasis* sheet = reader.Target.Sheet;
    if (!sheet)
        Bereich = nullptr;
    else
        Bereich = number < 0 ? sheet->GetBereich(0, 0) : sheet->MapOldBereich(number);
    PosX = REAL(reader.ReadInteger());
    PosY = REAL(reader.ReadInteger());
    Width = REAL(reader.ReadInteger());
    Height = REAL(reader.ReadInteger());
    FitWidth = reader.ReadBoolean();
    FitHeight = reader.ReadBoolean();
    AnchorH = CheckedAnchor(reader.ReadInteger());
    AnchorV = CheckedAnchor(reader.ReadInteger());
    if (reader.Version.Minor >= 8)
        SetRotation(reader.ReadFloat());
    if (reader.Version.Minor >= 9)
        RotateContents = reader.ReadBoolean();
}

void TFeldBasis::ReadFromReader(TReader& reader)
{
    IsNew = false;
    Dirty = false;
    ResizePending = false;
    if (reader.Version.Minor > 12)
        ReadCurrentForm(reader);
    else
        ReadOldForm(reader);
    FinishReading(reader);
}

void TFeldBasis::ReadFromReaderOldForm(TReader& reader)
{
    IsNew = false;
    Dirty = false;
    ResizePending = false;
    ReadOldForm(reader);
    FinishReading(reader);
}

// Two metres: more than the largest sheet a printer takes. A damaged record must not make the
// field's outline or hit region unbounded.
static REAL SaneLength(REAL value)
{
    constexpr REAL kLimit = 20000;
    return std::isfinite(value) ? std::clamp(value, -kLimit, kLimit) : 0;
}

void TFeldBasis::FinishReading(TReader& reader)
{
    PosX = SaneLength(PosX);
    PosY = SaneLength(PosY);
    Width = SaneLength(Width);
    Height = SaneLength(Height);
    if (!std::isfinite(Rotation))
        SetRotation(0);
    Recalc();
    Angle = GetAngle();
    CommittedAngle = Angle;
    ProgressLine().SetStep(reader.Position());
}

// --- Geometry editing ----------------------------------------------------------------------

static bool HeadOverInView(const TLayoutBereich* bereich, bool turnedView)
{
    return turnedView && bereich && bereich->HeadOverOnSide;
}

void TFeldBasis::MoveBy(bool turnedView, REAL dx, REAL dy)
{
    if (dx == 0 && dy == 0)
        return;
    Dirty = true;
    // An offset from the far mark runs against the move; the head-over view mirrors both.
    const bool reverse = HeadOverInView(Bereich, turnedView);
    PosX += ((AnchorH == akFar) != reverse) ? -dx : dx;
    PosY += ((AnchorV == akFar) != reverse) ? -dy : dy;
    FieldRect.X += dx;
    FieldRect.Y += dy;
    RefRect.X += dx;
    RefRect.Y += dy;
    Centre.X += dx;
    Centre.Y += dy;
    if (IsRotated)
        RebuildCorners();
    RecomputeBounds();
    UpdateTreeNode();
}

void TFeldBasis::ResizeByHandle(uint8_t edges, bool turnedView, REAL dx, REAL dy)
{
    if (dx == 0 && dy == 0)
        return;
    Dirty = true;
    if (IsRotated) {
        // Into the field's own axes.
        const double c = std::cos(-Rotation);
        const double s = std::sin(-Rotation);
        const double x = dx;
        const double y = dy;
        dx = REAL(c * x - s * y);
        dy = REAL(s * x + c * y);
    }
    const bool mirrored = HeadOverInView(Bereich, turnedView);
    if (dx != 0 && (edges & (reLeft | reRight))) {
        if (edges & reLeft) {
            FieldRect.X += dx;
            FieldRect.Width -= dx;
            RefRect.X += dx;
            RefRect.Width -= dx;
        } else {
            FieldRect.Width += dx;
            RefRect.Width += dx;
        }
        FitWidth = false;
        PosX = mirrored ? Bereich->BaseRect.GetRight() - FieldRect.GetRight() : FieldRect.X;
        Width = FieldRect.Width;
    }
    if (dy != 0 && (edges & (reTop | reBottom))) {
        if (edges & reTop) {
            FieldRect.Y += dy;
            FieldRect.Height -= dy;
            RefRect.Y += dy;
            RefRect.Height -= dy;
        } else {
            FieldRect.Height += dy;
            RefRect.Height += dy;
        }
        FitHeight = false;
        PosY = mirrored ? Bereich->BaseRect.GetBottom() - FieldRect.GetBottom() : FieldRect.Y;
        Height = FieldRect.Height;
    }
    // Turned about the unchanged centre, so the edges not dragged stay where they are.
    if (IsRotated)
        RebuildCorners();
    RecomputeBounds();
    ResetCache();
    SizeChanged();
    UpdateTreeNode();
    ResizePending = true;
}

void TFeldBasis::SetLeft(REAL value)
{
    if (IsRotated)
        value -= BoundsRect.X - FieldRect.X;
    SetPosXAbs(value);
}

void TFeldBasis::SetRight(REAL value)
{
    if (IsRotated)
        value -= BoundsRect.GetRight() - FieldRect.GetRight();
    SetPosXAbs(value - Width);
}

void TFeldBasis::SetTop(REAL value)
{
    if (IsRotated)
        value -= BoundsRect.Y - FieldRect.Y;
    SetPosYAbs(value);
}

void TFeldBasis::SetBottom(REAL value)
{
    if (IsRotated)
        value -= BoundsRect.GetBottom() - FieldRect.GetBottom();
    SetPosYAbs(value - Height);
}

// Edges that drag each corner, in corner order.
static constexpr uint8_t CornerEdges[4]
    = { reLeft | reTop, reTop | reRight, reRight | reBottom, reLeft | reBottom };

void TFeldBasis::SetBoundsWidth(REAL value)
{
    if (!IsRotated) {
        SetWidth(value);
        return;
    }
    size_t corner = 0;
    for (size_t i = 1; i < 4; ++i)
        if (Corners[i].X > Corners[corner].X)
            corner = i;
    ResizeByHandle(CornerEdges[corner], false, value - BoundsRect.Width, 0);
    NormalizeGeometry(false);
}

void TFeldBasis::SetBoundsHeight(REAL value)
{
    if (!IsRotated) {
        SetHeight(value);
        return;
    }
    size_t corner = 0;
    for (size_t i = 1; i < 4; ++i)
        if (Corners[i].Y > Corners[corner].Y)
            corner = i;
    ResizeByHandle(CornerEdges[corner], false, 0, value - BoundsRect.Height);
    NormalizeGeometry(false);
}

void TFeldBasis::ClampToWorkRect()
{
    if (!Bereich)
        return;
    FieldRect.X = std::max(FieldRect.X, Bereich->WorkRect.X);
    FieldRect.Y = std::max(FieldRect.Y, Bereich->WorkRect.Y);
}

void TFeldBasis::OffsetsFromRect(bool turnedView)
{
    if (!Bereich) {
        PosX = FieldRect.X;
        PosY = FieldRect.Y;
        return;
    }
    REAL left = FieldRect.X;
    REAL top = FieldRect.Y;
    if (HeadOverInView(Bereich, turnedView)) {
        left = Bereich->BaseRect.GetRight() - FieldRect.GetRight();
        top = Bereich->BaseRect.GetBottom() - FieldRect.GetBottom();
    }
    const TGPRectF m = Bereich->GetMarkRect();
    const TGPRectF& work = Bereich->WorkRect;
    PosX = AbsToAnchor(AnchorH, left, work.X, m.X, m.GetRight(), FieldRect.Width);
    PosY = AbsToAnchor(AnchorV, top, work.Y, m.Y, m.GetBottom(), FieldRect.Height);
}

void TFeldBasis::NormalizeGeometry(bool turnedView)
{
    if (!Dirty)
        return;
    Dirty = false;
    bool recalc = !ResizePending;
    if (ResizePending) {
        if (IsRotated) {
            // Back into the unturned rectangle about the middle of the turned outline.
            RecomputeBounds();
            Centre = TGPPointF(BoundsRect.X + BoundsRect.Width / 2, BoundsRect.Y + BoundsRect.Height / 2);
            const double c = std::cos(-Rotation);
            const double s = std::sin(-Rotation);
            auto back = [&](const TPoint& p) {
                const double dx = p.X - Centre.X;
                const double dy = p.Y - Centre.Y;
                return TGPPointF(REAL(Centre.X + c * dx - s * dy), REAL(Centre.Y + s * dx + c * dy));
            };
            const TGPPointF tl = back(Corners[0]);
            const TGPPointF br = back(Corners[2]);
            FieldRect = TGPRectF(tl.X, tl.Y, br.X - tl.X, br.Y - tl.Y);
            recalc = true;
        }
        if (FieldRect.Width < 0) {
            FieldRect.X += FieldRect.Width;
            FieldRect.Width = -FieldRect.Width;
        }
        if (FieldRect.Height < 0) {
            FieldRect.Y += FieldRect.Height;
            FieldRect.Height = -FieldRect.Height;
        }
        Width = FieldRect.Width;
        Height = FieldRect.Height;
        const REAL minimum = IsNew ? NewFieldSize : CollapsedSize;
        if (Width <= MinimumSize) {
            Width = minimum;
            recalc = true;
        }
        if (Height <= MinimumSize) {
            Height = minimum;
            recalc = true;
        }
        if (KeepSquare) {
            if (Height < Width) {
                Height = Width;
                recalc = true;
            } else {
                Width = Height;
            }
        }
        FieldRect.Width = Width;
        FieldRect.Height = Height;
        ClampToWorkRect();
        OffsetsFromRect(turnedView);
        SizeChanged();
        ResetCache();
    } else {
        ClampToWorkRect();
        OffsetsFromRect(turnedView);
    }
    if (recalc)
        Recalc();
    else {
        RefRect = FieldRect;
        Centre = TGPPointF(FieldRect.X + Width / 2, FieldRect.Y + Height / 2);
        RebuildCorners();
        RecomputeBounds();
    }
    UpdateTreeNode();
    ResizePending = false;
}

void TFeldBasis::Commit()
{
    NormalizeGeometry(false);
}

void TFeldBasis::SetAnchorAligned(bool horizontal, uint8_t kind)
{
    // A turned field touches the mark with its outline, not with its rectangle.
    const bool byOutline = IsRotated && kind != akCentre;
    if (horizontal) {
        AnchorH = kind;
        PosX = byOutline ? (BoundsRect.Width - Width) / 2 : 0;
    } else {
        AnchorV = kind;
        PosY = byOutline ? (BoundsRect.Height - Height) / 2 : 0;
    }
    Recalc();
    MarkLayoutChanged();
    UpdateTreeNode();
}

void TFeldBasis::AlignLeftInArea(bool)
{
    SetAnchorAligned(true, akNear);
}

void TFeldBasis::CenterHorzInArea(bool)
{
    SetAnchorAligned(true, akCentre);
}

void TFeldBasis::AlignRightInArea(bool)
{
    SetAnchorAligned(true, akFar);
}

void TFeldBasis::AlignTopInArea(bool)
{
    SetAnchorAligned(false, akNear);
}

void TFeldBasis::CenterVertInArea(bool)
{
    SetAnchorAligned(false, akCentre);
}

void TFeldBasis::AlignBottomInArea(bool)
{
    SetAnchorAligned(false, akFar);
}

void TFeldBasis::FitWidthToArea()
{
    PosX = 0;
    AnchorH = akNear;
    FitWidth = true;
    Recalc();
    MarkLayoutChanged();
    UpdateTreeNode();
}

void TFeldBasis::FitHeightToArea()
{
    PosY = 0;
    AnchorV = akNear;
    FitHeight = true;
    Recalc();
    MarkLayoutChanged();
    UpdateTreeNode();
}
