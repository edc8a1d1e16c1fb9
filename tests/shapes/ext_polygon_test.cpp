#include "shapes/ext_polygon.h"

#include "platform/gdiplus/gp_path.h"
#include "tests/shapes/shape_test_util.h"

#include <gtest/gtest.h>

#include <memory>

using shapetest::Near;
using shapetest::NearRect;

namespace {

std::unique_ptr<TGPExtPolygon> ShapeOutline(int number, float v = 0.2f)
{
    return std::unique_ptr<TGPExtPolygon>(TGPExtPolygon::CreateShape(nullptr, number, v, v, v, v));
}

std::unique_ptr<TGPExtPolygon> RoundTrip(const TGPExtPolygon& outline)
{
    const QByteArray bytes = shapetest::Written([&](TWriter& w) { outline.WriteToWriter(w); });
    std::unique_ptr<TGPExtPolygon> read;
    shapetest::ReadAll(bytes, [&](TReader& r) { read.reset(TGPExtPolygon::CreateFromReader(nullptr, r)); });
    return read;
}

void ExpectSameOutline(const TGPExtPolygon& a, const TGPExtPolygon& b)
{
    EXPECT_EQ(a.StarRatio, b.StarRatio);
    EXPECT_EQ(a.TextRect, b.TextRect);
    EXPECT_EQ(a.WarpMode, b.WarpMode);
    EXPECT_EQ(a.TopEdge, b.TopEdge);
    EXPECT_EQ(a.RightEdge, b.RightEdge);
    EXPECT_EQ(a.BottomEdge, b.BottomEdge);
    EXPECT_EQ(a.LeftEdge, b.LeftEdge);
    ASSERT_EQ(a.SegmentCount(), b.SegmentCount());
    for (int i = 0; i < a.SegmentCount(); ++i) {
        EXPECT_EQ(a.Segment(i)->Kind, b.Segment(i)->Kind);
        EXPECT_EQ(a.Segment(i)->Path->Points(), b.Segment(i)->Path->Points());
    }
    EXPECT_EQ(a.Path->Points(), b.Path->Points());
    EXPECT_EQ(a.Path->Types(), b.Path->Types());
}

} // namespace

TEST(ExtPolygon, ShapeOneIsTheRectangleAndUnknownNumbersFallBackToIt)
{
    for (int number : { 1, 0, 126, 999, 250 }) {
        SCOPED_TRACE(number);
        const auto outline = ShapeOutline(number);
        ASSERT_EQ(outline->SegmentCount(), 4);
        const TGPPointF corners[] = { { 0, 0 }, { 1, 0 }, { 1, 1 }, { 0, 1 } };
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(outline->Segment(i)->Kind, pkLine);
            EXPECT_TRUE(Near(outline->Segment(i)->StartPoint, corners[i], 0));
            EXPECT_TRUE(Near(outline->Segment(i)->EndPoint, corners[(i + 1) % 4], 0));
        }
        EXPECT_EQ(outline->TopEdge, TEdgeList { 0 });
        EXPECT_EQ(outline->RightEdge, TEdgeList { 1 });
        EXPECT_EQ(outline->BottomEdge, TEdgeList { 2 });
        EXPECT_EQ(outline->LeftEdge, TEdgeList { 3 });
        EXPECT_EQ(outline->WarpMode, wmNone);
        EXPECT_EQ(outline->TextRect, TGPRectF(0, 0, 1, 1));
        EXPECT_TRUE(NearRect(outline->Bounds, TGPRectF(0, 0, 1, 1)));
    }
}

TEST(ExtPolygon, PathIsOneClosedFigure)
{
    const auto outline = ShapeOutline(2, 0.4f);
    const auto& types = outline->Path->Types();
    ASSERT_FALSE(types.empty());
    int starts = 0;
    for (uint8_t t : types)
        starts += (t & PathPointTypePathTypeMask) == PathPointTypeStart;
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(types.back() & PathPointTypeCloseSubpath);
}

TEST(ExtPolygon, StoredFormKeepsEverythingButAdjustValues)
{
    auto outline = ShapeOutline(2, 0.6f);
    outline->StarRatio = 0.3f;
    auto curve = std::make_unique<TGPPolyCurvePart>(outline.get());
    curve->Points = { TGPPointF(0.1f, 0.1f), TGPPointF(0.2f, 0.3f), TGPPointF(0.4f, 0.1f) };
    curve->StartPoint = curve->Points.front();
    curve->EndPoint = curve->Points.back();
    curve->UpdatePath();
    outline->AddSegment(curve.release());
    outline->UpdatePath();

    const auto read = RoundTrip(*outline);
    ExpectSameOutline(*outline, *read);
    EXPECT_EQ(read->AdjustValue1, 0);
    EXPECT_EQ(read->AdjustValue4, 0);
}

TEST(ExtPolygon, CopyOwnsNewSegments)
{
    const auto source = ShapeOutline(115);
    const std::unique_ptr<TGPExtPolygon> copy(TGPExtPolygon::CreateCopy(nullptr, *source));
    ExpectSameOutline(*source, *copy);
    for (int i = 0; i < copy->SegmentCount(); ++i) {
        EXPECT_NE(copy->Segment(i), source->Segment(i));
        EXPECT_EQ(copy->Segment(i)->Owner, copy.get());
    }
}

TEST(ExtPolygon, TextRectFromEdges)
{
    TGPExtPolygon outline(nullptr);
    outline.AddArc(
        TGPPointF(0, 0), TGPPointF(0.5f, 0.8f / 3), TGPPointF(1, 0)); // lowest point 0.2 in the middle
    outline.AddLine(TGPPointF(1, 0), TGPPointF(1, 1));
    outline.AddLine(TGPPointF(1, 1), TGPPointF(0, 1));
    outline.AddLine(TGPPointF(0, 1), TGPPointF(0, 0));
    outline.SetTopEdge({ 0 });
    outline.SetTextRectFromEdges();
    EXPECT_TRUE(NearRect(outline.TextRect, TGPRectF(0, 0.2f, 1, 0.8f), 0.01f));

    outline.SetLeftEdge({ 3 });
    outline.SetRightEdge({ 1 });
    outline.SetBottomEdge({ 2 });
    outline.SetTextRectFromEdges();
    EXPECT_TRUE(NearRect(outline.TextRect, TGPRectF(0, 0.2f, 1, 0.8f), 0.01f));
}

TEST(ExtPolygon, EdgePathMapsIntoRect)
{
    const auto outline = ShapeOutline(1);
    EXPECT_EQ(outline->EdgePathInRect({}, TGPRectF(0, 0, 10, 10))->GetPointCount(), 0);
    const auto top = outline->EdgePathInRect(outline->TopEdge, TGPRectF(10, 20, 100, 50));
    ASSERT_EQ(top->GetPointCount(), 2);
    EXPECT_TRUE(Near(top->Points()[0], TGPPointF(10, 20)));
    EXPECT_TRUE(Near(top->Points()[1], TGPPointF(110, 20)));
    // Indices without a segment are skipped rather than followed.
    EXPECT_EQ(outline->EdgePathInRect({ 0, 9, -1 }, TGPRectF(0, 0, 1, 1))->GetPointCount(), 2);
}

TEST(ExtPolygon, HandlesShrinkWithZoom)
{
    auto outline = ShapeOutline(1);
    outline->UpdatePath(1);
    const TGPRectF atOne = outline->HandleRects[0];
    outline->UpdatePath(2);
    const TGPRectF atTwo = outline->HandleRects[0];
    EXPECT_FLOAT_EQ(atTwo.Width * 2, atOne.Width);
    EXPECT_TRUE(Near(TGPPointF(atTwo.X + atTwo.Width / 2, atTwo.Y + atTwo.Height / 2), TGPPointF(0, 0)));
    const TGPRectF centre = outline->HandleRects[8];
    EXPECT_TRUE(
        Near(TGPPointF(centre.X + centre.Width / 2, centre.Y + centre.Height / 2), TGPPointF(0.5f, 0.5f)));
}

TEST(ExtPolygon, EdgesNamingMissingSegmentsAreDroppedOnReading)
{
    auto outline = ShapeOutline(1);
    outline->SetTopEdge({ 0, 4 });
    outline->SetLeftEdge({ -2 });
    const auto read = RoundTrip(*outline);
    EXPECT_TRUE(read->TopEdge.isEmpty());
    EXPECT_TRUE(read->LeftEdge.isEmpty());
    EXPECT_EQ(read->RightEdge, TEdgeList { 1 });
    EXPECT_TRUE(read->EdgesValid());
}

TEST(ExtPolygon, DamagedRecordsAreRefused)
{
    const auto outline = ShapeOutline(1);
    const QByteArray good = shapetest::Written([&](TWriter& w) { outline->WriteToWriter(w); });
    // The record: 5 floats (10 bytes each) and the warp mode, then the four edges (count, index),
    // then the segment count and the segments.
    const int edgesAt = 5 * 11 + 2;
    const int segmentCountAt = edgesAt + 4 * 4;
    struct Case {
        const char* name;
        int offset;
        QByteArray replacement;
    };
    const Case cases[] = {
        { "edge count beyond the data", edgesAt, QByteArray("\x04\xff\xff\xff\x7f", 5) },
        { "negative segment count", segmentCountAt, QByteArray("\x02\xff", 2) },
        { "segment count beyond the data", segmentCountAt, QByteArray("\x02\x7f", 2) },
        { "unknown segment kind", segmentCountAt + 2, QByteArray("\x02\x09", 2) },
        { "truncated", int(good.size()) - 3, QByteArray() },
    };
    ASSERT_EQ(good.mid(segmentCountAt, 2), QByteArray("\x02\x04", 2));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = good;
        bytes.replace(c.offset, c.replacement.isEmpty() ? bytes.size() : c.replacement.size(), c.replacement);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        TReader reader(&buffer);
        EXPECT_THROW(delete TGPExtPolygon::CreateFromReader(nullptr, reader), EReadError);
    }
}
