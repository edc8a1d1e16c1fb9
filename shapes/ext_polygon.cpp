#include "shapes/ext_polygon.h"

#include "platform/filer/filer.h"
#include "platform/gdiplus/gp_matrix.h"
#include "platform/gdiplus/gp_path.h"
#include "shapes/ext_polygons.h"
#include "shapes/generated_shapes.h"
#include "shapes/shape_builders.h"
#include "shapes/shape_stream_checks.h"

#include <memory>

namespace {

void ReadEdge(TReader& reader, TEdgeList& edge)
{
    const int32_t count = shapestream::ReadCount(reader, shapestream::kMinValueBytes, "Kantenliste");
    edge.clear();
    for (int32_t i = 0; i < count; ++i)
        edge.append(reader.ReadInteger());
}

void WriteEdge(TWriter& writer, const TEdgeList& edge)
{
    writer.WriteInteger(int32_t(edge.size()));
    for (int32_t index : edge)
        writer.WriteInteger(index);
}

bool EdgeValid(const TEdgeList& edge, int count)
{
    for (int32_t index : edge)
        if (index < 0 || index >= count)
            return false;
    return true;
}

// Smallest stored segment: the kind and four coordinates.
constexpr qint64 kMinSegmentBytes = 5 * shapestream::kMinValueBytes;

// Side of an outline's handles at zoom 1, in the unit square.
constexpr float kOutlineHandleSize = 0.04f;
constexpr float kBoundsFlatness = 0.25f;
constexpr float kEdgeFlatness = 0.05f;

TGPRectF HandleAt(float x, float y, float size)
{
    return TGPRectF(x - size / 2, y - size / 2, size, size);
}

// Points of the flattened edge; empty when the edge is not given.
std::vector<TGPPointF> FlattenedEdgePoints(const TGPExtPolygon& outline, const TEdgeList& edge)
{
    std::unique_ptr<TGPGraphicsPath> path = outline.EdgePathInRect(edge, TGPRectF(0, 0, 1, 1));
    path->Flatten(nullptr, kEdgeFlatness);
    return path->Points();
}

} // namespace

TGPExtPolygon::TGPExtPolygon(TGPExtPolygons* owner)
    : Owner(owner)
    , Segments(nullptr, true)
    , Path(std::make_unique<TGPGraphicsPath>())
{
}

TGPExtPolygon::TGPExtPolygon(TGPExtPolygons* owner, float v1, float v2, float v3, float v4)
    : TGPExtPolygon(owner)
{
    AdjustValue1 = v1;
    AdjustValue2 = v2;
    AdjustValue3 = v3;
    AdjustValue4 = v4;
}

TGPExtPolygon::~TGPExtPolygon() = default;

TGPExtPolygon* TGPExtPolygon::CreateShape(
    TGPExtPolygons* owner, int shapeNumber, float v1, float v2, float v3, float v4)
{
    auto outline = std::make_unique<TGPExtPolygon>(owner, v1, v2, v3, v4);
    outline->TextRect = TGPRectF(0, 0, 1, 1);
    OutlineBuilderOf(shapeNumber)(*outline);
    outline->UpdatePath(outline->OwnerZoom());
    return outline.release();
}

TGPExtPolygon* TGPExtPolygon::CreateFromReader(TGPExtPolygons* owner, TReader& reader)
{
    auto outline = std::make_unique<TGPExtPolygon>(owner);
    outline->ReadFromReader(reader);
    return outline.release();
}

TGPExtPolygon* TGPExtPolygon::CreateCopy(TGPExtPolygons* owner, const TGPExtPolygon& source)
{
    auto outline = std::make_unique<TGPExtPolygon>(
        owner, source.AdjustValue1, source.AdjustValue2, source.AdjustValue3, source.AdjustValue4);
    outline->StarRatio = source.StarRatio;
    outline->TextRect = source.TextRect;
    outline->WarpMode = source.WarpMode;
    outline->TopEdge = source.TopEdge;
    outline->RightEdge = source.RightEdge;
    outline->BottomEdge = source.BottomEdge;
    outline->LeftEdge = source.LeftEdge;
    for (const TGPPolyBasisPart* segment : source.Segments)
        outline->Segments.Add(segment->CreateCopy(outline.get()));
    outline->UpdatePath(outline->OwnerZoom());
    return outline.release();
}

void TGPExtPolygon::ReadFromReader(TReader& reader)
{
    StarRatio = shapestream::ReadFiniteSingle(reader, 0);
    if (!shapestream::ReadFiniteRect(reader, TextRect))
        TextRect = TGPRectF(0, 0, 1, 1);
    WarpMode = uint8_t(reader.ReadInteger());
    ReadEdge(reader, TopEdge);
    ReadEdge(reader, RightEdge);
    ReadEdge(reader, BottomEdge);
    ReadEdge(reader, LeftEdge);
    Segments.Clear();
    const int32_t count = shapestream::ReadCount(reader, kMinSegmentBytes, "Segmenten");
    for (int32_t i = 0; i < count; ++i) {
        const int kind = reader.ReadInteger() & 0xFF;
        Segments.Add(TGPPolyBasisPart::CreateFromReader(kind, reader, this));
    }
    // An edge naming a segment that is not there would be followed into nothing: such a
    // border counts as not given.
    for (TEdgeList* edge : { &TopEdge, &RightEdge, &BottomEdge, &LeftEdge })
        if (!EdgeValid(*edge, count))
            edge->clear();
    UpdatePath(OwnerZoom());
}

void TGPExtPolygon::WriteToWriter(TWriter& writer) const
{
    writer.WriteFloat(StarRatio);
    writer.WriteFloat(TextRect.X);
    writer.WriteFloat(TextRect.Y);
    writer.WriteFloat(TextRect.Width);
    writer.WriteFloat(TextRect.Height);
    writer.WriteInteger(int32_t(WarpMode));
    WriteEdge(writer, TopEdge);
    WriteEdge(writer, RightEdge);
    WriteEdge(writer, BottomEdge);
    WriteEdge(writer, LeftEdge);
    writer.WriteInteger(int32_t(Segments.Count()));
    for (const TGPPolyBasisPart* segment : Segments)
        segment->WriteToWriter(writer);
}

int TGPExtPolygon::AddSegment(TGPPolyBasisPart* segment)
{
    return int(Segments.Add(segment));
}

int TGPExtPolygon::AddLine(const TGPPointF& start, const TGPPointF& end)
{
    return AddSegment(new TGPPolyLinePart(start, end, this));
}

int TGPExtPolygon::AddArc(const TGPPointF& start, const TGPPointF& end)
{
    return AddSegment(new TGPPolyBezier3Part(start, end, this));
}

int TGPExtPolygon::AddArc(const TGPPointF& start, const TGPPointF& control, const TGPPointF& end)
{
    return AddSegment(new TGPPolyBezier3Part(start, control, end, this));
}

int TGPExtPolygon::AddBezier(
    const TGPPointF& start, const TGPPointF& c1, const TGPPointF& c2, const TGPPointF& end)
{
    return AddSegment(new TGPPolyBezier4Part(start, c1, c2, end, this));
}

void TGPExtPolygon::SetTextRect(const TGPPointF& topLeft, const TGPPointF& bottomRight)
{
    TextRect = TGPRectF(topLeft.X, topLeft.Y, bottomRight.X - topLeft.X, bottomRight.Y - topLeft.Y);
}

void TGPExtPolygon::SetTextRectFromParts(int first, int second)
{
    SetTextRect(Segments[first]->GetMidpoint(), Segments[second]->GetMidpoint());
}

void TGPExtPolygon::SetTextRectFromEdges()
{
    float left = 0, top = 0, right = 1, bottom = 1;
    for (const TGPPointF& p : FlattenedEdgePoints(*this, LeftEdge))
        left = std::max(left, p.X);
    for (const TGPPointF& p : FlattenedEdgePoints(*this, TopEdge))
        top = std::max(top, p.Y);
    for (const TGPPointF& p : FlattenedEdgePoints(*this, RightEdge))
        right = std::min(right, p.X);
    for (const TGPPointF& p : FlattenedEdgePoints(*this, BottomEdge))
        bottom = std::min(bottom, p.Y);
    TextRect = TGPRectF(left, top, right - left, bottom - top);
}

void TGPExtPolygon::UpdatePath(float zoom)
{
    Path->Reset();
    for (const TGPPolyBasisPart* segment : Segments)
        Path->AddPath(segment->Path.get(), true);
    Path->CloseFigure();

    TGPGraphicsPath flat(*Path);
    flat.Flatten(nullptr, kBoundsFlatness);
    flat.GetBounds(&Bounds);
    const float size = kOutlineHandleSize / (zoom > 0 ? zoom : 1.0f);
    const float l = Bounds.X, t = Bounds.Y, r = Bounds.GetRight(), b = Bounds.GetBottom();
    const float cx = l + Bounds.Width / 2, cy = t + Bounds.Height / 2;
    HandleRects = { HandleAt(l, t, size), HandleAt(cx, t, size), HandleAt(r, t, size), HandleAt(r, cy, size),
        HandleAt(r, b, size), HandleAt(cx, b, size), HandleAt(l, b, size), HandleAt(l, cy, size),
        HandleAt(cx, cy, size) };
}

void TGPExtPolygon::AddToPathInRect(TGPGraphicsPath& path, const TGPRectF& rect) const
{
    for (const TGPPolyBasisPart* segment : Segments)
        segment->AddToPathInRect(path, rect);
    path.CloseFigure();
}

std::unique_ptr<TGPGraphicsPath> TGPExtPolygon::MakeScaledPath(int width, int height) const
{
    auto path = std::make_unique<TGPGraphicsPath>();
    for (const TGPPolyBasisPart* segment : Segments)
        segment->AddToPathScaled(*path, width, height);
    path->CloseFigure();
    return path;
}

std::unique_ptr<TGPGraphicsPath> TGPExtPolygon::EdgePathInRect(
    const TEdgeList& edge, const TGPRectF& rect) const
{
    auto path = std::make_unique<TGPGraphicsPath>();
    const int count = SegmentCount();
    for (int32_t index : edge)
        if (index >= 0 && index < count)
            path->AddPath(Segments[index]->Path.get(), true);
    const TGPMatrix toRect(rect.Width, 0, 0, rect.Height, rect.X, rect.Y);
    path->Transform(&toRect);
    return path;
}

void TGPExtPolygon::SetAllAdjustValues(float percent)
{
    AdjustValue1 = AdjustValue2 = AdjustValue3 = AdjustValue4 = percent / 100;
    ApplyAdjustValues();
}

void TGPExtPolygon::SetAdjustValues(float p1, float p2, float p3, float p4)
{
    AdjustValue1 = p1 / 100;
    AdjustValue2 = p2 / 100;
    AdjustValue3 = p3 / 100;
    AdjustValue4 = p4 / 100;
    ApplyAdjustValues();
}

void TGPExtPolygon::SetAdjustValue1(float percent)
{
    AdjustValue1 = percent / 100;
    ApplyAdjustValues();
}

void TGPExtPolygon::SetAdjustValue2(float percent)
{
    AdjustValue2 = percent / 100;
    ApplyAdjustValues();
}

void TGPExtPolygon::SetAdjustValue3(float percent)
{
    AdjustValue3 = percent / 100;
    ApplyAdjustValues();
}

void TGPExtPolygon::SetAdjustValue4(float percent)
{
    AdjustValue4 = percent / 100;
    ApplyAdjustValues();
}

void TGPExtPolygon::ApplyAdjustValues()
{
    if (ReapplyGeneratedShape(*this, OwnerShapeNumber()))
        UpdatePath(OwnerZoom());
}

int TGPExtPolygon::OwnerShapeNumber() const
{
    return Owner ? Owner->ShapeNumber : 0;
}

float TGPExtPolygon::OwnerZoom() const
{
    return Owner ? Owner->ZoomFactor : 1.0f;
}

bool TGPExtPolygon::EdgesValid() const
{
    const int count = SegmentCount();
    return EdgeValid(TopEdge, count) && EdgeValid(RightEdge, count) && EdgeValid(BottomEdge, count)
        && EdgeValid(LeftEdge, count);
}
