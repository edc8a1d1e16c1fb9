#include "shapes/ext_polygons.h"

#include "platform/gdiplus/gp_path.h"
#include "shapes/shape_builders.h"
#include "tests/shapes/shape_test_util.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

using shapetest::Near;
using shapetest::NearRect;

namespace {

std::unique_ptr<TGPExtPolygons> Make(int number)
{
    return std::unique_ptr<TGPExtPolygons>(TGPExtPolygons::CreateShape(number));
}

std::unique_ptr<TGPExtPolygons> RoundTrip(const TGPExtPolygons& shape)
{
    const QByteArray bytes = shapetest::Written([&](TWriter& w) { shape.WriteToWriter(w); });
    auto read = std::make_unique<TGPExtPolygons>();
    shapetest::ReadAll(bytes, [&](TReader& r) { read->ReadFromReader(r); });
    return read;
}

// A compound figure for the tests: a square with a square hole, the hole carrying the text.
void BuildSquareWithHole(TGPExtPolygons& shape)
{
    for (float inset : { 0.0f, 0.25f }) {
        auto* outline = new TGPExtPolygon(&shape);
        shape.CurrentOutline = outline;
        const float a = inset, b = 1 - inset;
        // The hole runs anticlockwise.
        const TGPPointF corners[] = { { a, a }, { b, a }, { b, b }, { a, b } };
        for (int i = 0; i < 4; ++i) {
            const int from = inset == 0 ? i : 3 - i;
            const int to = inset == 0 ? (i + 1) % 4 : (6 - i) % 4;
            outline->AddLine(corners[from], corners[to]);
        }
        if (inset == 0)
            outline->TextRect = TGPRectF(0.3f, 0.3f, 0.4f, 0.4f);
        outline->UpdatePath(shape.ZoomFactor);
        shape.Outlines.Add(outline);
    }
}

constexpr int kTestCompound = 381;

class CompoundShape : public ::testing::Test {
protected:
    void SetUp() override { RegisterCompoundBuilder(kTestCompound, BuildSquareWithHole); }
    void TearDown() override { RegisterCompoundBuilder(kTestCompound, nullptr); }
};

} // namespace

TEST(ExtPolygons, CreateShapeTakesTheFirstOutlinesTextRect)
{
    const auto shape = Make(115);
    EXPECT_EQ(shape->ShapeNumber, 115);
    ASSERT_EQ(shape->OutlineCount(), 1);
    EXPECT_EQ(shape->CurrentOutline, shape->Outline(0));
    EXPECT_EQ(shape->TextRect, shape->Outline(0)->TextRect);
    EXPECT_TRUE(shape->StandardTextRect);
    EXPECT_EQ(shape->SelectedSegment, -1);
}

TEST(ExtPolygons, UnknownNumbersKeepTheirNumberAndBuildTheRectangle)
{
    for (int number : { 500, 0, 22 }) {
        SCOPED_TRACE(number);
        TGPExtPolygons shape;
        shape.SetShape(number);
        EXPECT_EQ(shape.ShapeNumber, number);
        ASSERT_EQ(shape.OutlineCount(), 1);
        EXPECT_EQ(shape.Outline(0)->SegmentCount(), 4);
        EXPECT_EQ(shape.Outline(0)->TextRect, TGPRectF(0, 0, 1, 1));
    }
}

TEST(ExtPolygons, AddingToExistingOutlinesMakesADrawnShape)
{
    auto shape = Make(2);
    shape->SetShape(12);
    EXPECT_EQ(shape->ShapeNumber, 0);
    EXPECT_EQ(shape->OutlineCount(), 2);
    EXPECT_EQ(shape->CurrentOutline, shape->Outline(1));
    shape->Clear();
    EXPECT_EQ(shape->OutlineCount(), 0);
    EXPECT_EQ(shape->CurrentOutline, nullptr);
    EXPECT_EQ(shape->ShapeNumber, 0);
}

TEST(ExtPolygons, EqualValuesSwitch)
{
    auto shape = Make(2);
    const TGPExtPolygon* outline = shape->CurrentOutline;
    const auto before = outline->Path->Points();
    shape->Value2 = 35; // stored, but the common value is in charge
    EXPECT_EQ(shape->Value2, 35);
    EXPECT_EQ(outline->Path->Points(), before);
    shape->SetEqualValues(false);
    EXPECT_FLOAT_EQ(outline->AdjustValue1, 0.20f);
    EXPECT_FLOAT_EQ(outline->AdjustValue2, 0.35f);
    EXPECT_FLOAT_EQ(outline->AdjustValue3, 0.20f);
    EXPECT_FLOAT_EQ(outline->AdjustValue4, 0.20f);
    EXPECT_TRUE(Near(outline->Segment(0)->EndPoint, TGPPointF(1 - 0.175f, 0)));

    // The same value again re-applies nothing.
    shape->CurrentOutline->AdjustValue2 = 0.9f;
    shape->Value2 = 35;
    EXPECT_FLOAT_EQ(outline->AdjustValue2, 0.9f);
    shape->SetEqualValues(false);
    EXPECT_FLOAT_EQ(outline->AdjustValue2, 0.9f);
}

TEST(ExtPolygons, AdjustKinds)
{
    const std::pair<int, int> kinds[] = { { 2, 7 }, { 5, 7 }, { 3, 4 }, { 4, 5 }, { 6, 2 }, { 9, 2 },
        { 7, 3 }, { 10, 3 }, { 8, 6 }, { 11, 6 }, { 1, 0 }, { 12, 0 }, { 126, 0 } };
    for (const auto& [number, kind] : kinds) {
        TGPExtPolygons shape;
        shape.ShapeNumber = uint16_t(number);
        EXPECT_EQ(shape.GetAdjustKind(), kind) << number;
    }
}

TEST(ExtPolygons, StoredFormKeepsOutlinesAsStored)
{
    auto shape = Make(6);
    shape->SetCommonValue(55);
    shape->SetValue3(12.5f);
    shape->SetEqualValues(false);
    shape->SetShape(143); // a drawn shape of two outlines
    shape->TextRect = TGPRectF(0.1f, 0.2f, 0.3f, 0.4f);
    shape->StandardTextRect = false;

    const auto read = RoundTrip(*shape);
    EXPECT_EQ(read->ShapeNumber, shape->ShapeNumber);
    EXPECT_EQ(read->CommonValue, 55);
    EXPECT_EQ(read->Value3, 12.5f);
    EXPECT_FALSE(read->EqualValues);
    EXPECT_EQ(read->TextRect, shape->TextRect);
    EXPECT_FALSE(read->StandardTextRect);
    EXPECT_EQ(read->CurrentOutline, nullptr);
    ASSERT_EQ(read->OutlineCount(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(read->Outline(i)->Owner, read.get());
        EXPECT_EQ(read->Outline(i)->Path->Points(), shape->Outline(i)->Path->Points());
        EXPECT_EQ(read->Outline(i)->WarpMode, shape->Outline(i)->WarpMode);
    }
    // Adjust-value changes after reading are stored but reach no outline.
    const auto points = read->Outline(0)->Path->Points();
    read->SetValue2(90);
    EXPECT_EQ(read->Outline(0)->Path->Points(), points);
}

TEST(ExtPolygons, DamagedOutlineCountIsRefused)
{
    TGPExtPolygons shape;
    const QByteArray good = shapetest::Written([&](TWriter& w) { shape.WriteToWriter(w); });
    for (const QByteArray& count : { QByteArray("\x02\xff", 2), QByteArray("\x04\x00\x00\x00\x10", 5) }) {
        QByteArray bytes = good;
        bytes.replace(bytes.size() - 2, 2, count);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        TReader reader(&buffer);
        TGPExtPolygons read;
        EXPECT_THROW(read.ReadFromReader(reader), EReadError);
    }
}

TEST(ExtPolygons, ShapeWithoutOutlinesKeepsTextRectOperationsSafe)
{
    auto read = RoundTrip(TGPExtPolygons());
    ASSERT_EQ(read->OutlineCount(), 0);
    read->ResetTextRect();
    EXPECT_EQ(read->TextRect, TGPRectF(0, 0, 1, 1));
    read->TextRect = TGPRectF(0.5f, 0.5f, 0.2f, 0.2f);
    read->CentreTextRect();
    EXPECT_TRUE(NearRect(read->TextRect, TGPRectF(0.4f, 0.4f, 0.2f, 0.2f)));
    read->TextRectRightToStandard();
    EXPECT_FLOAT_EQ(read->TextRect.GetRight(), 1);
    EXPECT_FALSE(read->IsTextWarped());
    TGPGraphicsPath text, out;
    text.AddLine(0, 0, 5, 5);
    EXPECT_FALSE(read->WarpText(TGPRectF(0, 0, 10, 10), text, out));
    EXPECT_EQ(out.Points(), text.Points());
}

TEST(ExtPolygons, TextRectMovesAgainstTheStandard)
{
    auto shape = Make(12); // standard (0.25, 0.25, 0.5, 0.5)
    struct Case {
        const char* name;
        void (TGPExtPolygons::*op)();
        TGPRectF expected;
    };
    const Case cases[] = {
        { "centre", &TGPExtPolygons::CentreTextRect, { 0.4f, 0.45f, 0.2f, 0.1f } },
        { "centre h", &TGPExtPolygons::CentreTextRectH, { 0.4f, 0.1f, 0.2f, 0.1f } },
        { "centre v", &TGPExtPolygons::CentreTextRectV, { 0.1f, 0.45f, 0.2f, 0.1f } },
        { "left", &TGPExtPolygons::TextRectLeftToStandard, { 0.25f, 0.1f, 0.05f, 0.1f } },
        { "top", &TGPExtPolygons::TextRectTopToStandard, { 0.1f, 0.25f, 0.2f, -0.05f } },
        { "right", &TGPExtPolygons::TextRectRightToStandard, { 0.1f, 0.1f, 0.65f, 0.1f } },
        { "bottom", &TGPExtPolygons::TextRectBottomToStandard, { 0.1f, 0.1f, 0.2f, 0.65f } },
        { "full", &TGPExtPolygons::SetTextRectFull, { 0, 0, 1, 1 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shape->TextRect = TGPRectF(0.1f, 0.1f, 0.2f, 0.1f);
        shape->StandardTextRect = true;
        (shape.get()->*c.op)();
        EXPECT_TRUE(NearRect(shape->TextRect, c.expected));
        EXPECT_FALSE(shape->StandardTextRect);
    }
    shape->ResetTextRect();
    EXPECT_TRUE(shape->StandardTextRect);
    EXPECT_TRUE(NearRect(shape->TextRect, TGPRectF(0.25f, 0.25f, 0.5f, 0.5f)));
    EXPECT_TRUE(NearRect(shape->GetTextRectIn(TGPRectF(100, 200, 400, 40)), TGPRectF(200, 210, 200, 20)));
}

TEST(ExtPolygons, TextRectEdgeHitsAndCursors)
{
    TGPExtPolygons shape;
    shape.ScreenTextRect = TGPRectF(100, 100, 200, 100);
    struct Case {
        float x, y;
        uint8_t edge;
        int cursor;
    };
    const Case cases[] = {
        { 102, 150, treLeft, crTextRectHSplit },
        { 297, 150, treRight, crTextRectHSplit },
        { 200, 98, treTop, crTextRectVSplit },
        { 200, 203, treBottom, crTextRectVSplit },
        { 101, 101, treTop, crTextRectHSplit }, // near a corner: the hit test prefers top, the cursor left
        { 200, 150, treNone, crTextRectDefault },
        { 96, 150, treNone, crTextRectDefault },
        { 101, 210, treNone, crTextRectDefault },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        EXPECT_EQ(shape.HitTextRectEdge(c.x, c.y), c.edge != treNone);
        EXPECT_EQ(shape.DragEdge, c.edge);
        EXPECT_EQ(shape.GetTextRectCursor(c.x, c.y), c.cursor);
    }
}

TEST(ExtPolygons, DraggingTextRectEdges)
{
    const TGPRectF box(100, 100, 200, 100);
    struct Case {
        uint8_t edge;
        float x, y;
        TGPRectF expected;
    };
    const Case cases[] = {
        { treLeft, 290, 150, { 0.5f, 0.2f, 0.1f, 0.6f } }, // past the right edge: 0.1 short of it
        { treLeft, 50, 150, { 0, 0.2f, 0.6f, 0.6f } },
        { treLeft, 160, 150, { 0.3f, 0.2f, 0.3f, 0.6f } },
        { treTop, 0, 120, { 0.2f, 0.2f, 0.4f, 0.6f } },
        { treTop, 0, 300, { 0.2f, 0.7f, 0.4f, 0.1f } },
        { treRight, 400, 0, { 0.2f, 0.2f, 0.8f, 0.6f } }, // beyond the box: ends exactly at 1
        { treRight, 110, 0, { 0.2f, 0.2f, 0.1f, 0.6f } },
        { treRight, 200, 0, { 0.2f, 0.2f, 0.3f, 0.6f } },
        { treBottom, 0, 250, { 0.2f, 0.2f, 0.4f, 0.8f } },
        { treBottom, 0, 150, { 0.2f, 0.2f, 0.4f, 0.3f } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.edge));
        TGPExtPolygons shape;
        shape.TextRect = TGPRectF(0.2f, 0.2f, 0.4f, 0.6f);
        shape.DragEdge = c.edge;
        shape.DragTextRectEdge(box, c.x, c.y);
        EXPECT_TRUE(NearRect(shape.TextRect, c.expected, 1e-5f));
        EXPECT_FALSE(shape.StandardTextRect);
    }
    TGPExtPolygons idle;
    idle.TextRect = TGPRectF(0.2f, 0.2f, 0.4f, 0.6f);
    idle.DragTextRectEdge(box, 0, 0);
    idle.DragEdge = treLeft;
    idle.DragTextRectEdge(TGPRectF(0, 0, 0, 0), 5, 5); // a box without area moves nothing
    EXPECT_EQ(idle.TextRect, TGPRectF(0.2f, 0.2f, 0.4f, 0.6f));
    EXPECT_TRUE(idle.StandardTextRect);
}

TEST(ExtPolygons, AssignCopiesOutlinesButKeepsOwnStandardFlag)
{
    auto source = Make(13);
    source->StandardTextRect = false;
    source->SetCommonValue(44);
    TGPExtPolygons target;
    target.Assign(*source);
    EXPECT_TRUE(target.StandardTextRect);
    EXPECT_EQ(target.ShapeNumber, 13);
    EXPECT_EQ(target.CommonValue, 44);
    EXPECT_EQ(target.TextRect, source->TextRect);
    EXPECT_EQ(target.CurrentOutline, nullptr);
    ASSERT_EQ(target.OutlineCount(), 1);
    EXPECT_NE(target.Outline(0), source->Outline(0));
    EXPECT_EQ(target.Outline(0)->Owner, &target);
    EXPECT_EQ(target.Outline(0)->Path->Points(), source->Outline(0)->Path->Points());
}

TEST_F(CompoundShape, BuilderAddsOutlinesAndLeavesTheLastCurrent)
{
    const auto shape = Make(kTestCompound);
    ASSERT_EQ(shape->OutlineCount(), 2);
    EXPECT_EQ(shape->CurrentOutline, shape->Outline(1));
    EXPECT_TRUE(NearRect(shape->TextRect, TGPRectF(0.3f, 0.3f, 0.4f, 0.4f)));
    EXPECT_EQ(shape->GetAdjustKind(), 0);
    EXPECT_FALSE(shape->IsTextWarped());
    TGPGraphicsPath text, out;
    text.AddLine(0, 0, 5, 5);
    EXPECT_FALSE(shape->WarpText(TGPRectF(0, 0, 10, 10), text, out));
    EXPECT_EQ(out.GetPointCount(), 0); // untouched

    // Both outlines are closed figures of one path.
    TGPGraphicsPath path;
    shape->GetPath(path, TGPRectF(0, 0, 100, 100));
    int figures = 0;
    for (uint8_t t : path.Types())
        figures += (t & PathPointTypeCloseSubpath) != 0;
    EXPECT_EQ(figures, 2);
    EXPECT_EQ(path.GetFillMode(), FillModeAlternate);
    EXPECT_TRUE(path.IsVisible(10, 10));
    EXPECT_FALSE(path.IsVisible(50, 50)); // the hole
}

TEST(ExtPolygons, CompoundNumberWithoutBuilderGivesTheRectangle)
{
    const auto shape = Make(126);
    EXPECT_EQ(shape->ShapeNumber, 126);
    ASSERT_EQ(shape->OutlineCount(), 1);
    EXPECT_EQ(shape->Outline(0)->SegmentCount(), 4);
    EXPECT_FALSE(shape->IsTextWarped());
}

TEST(ExtPolygons, ZoomSizesOnlyTheHandles)
{
    TGPExtPolygons one, two;
    two.ZoomFactor = 2;
    one.SetShape(2);
    two.SetShape(2);
    EXPECT_EQ(one.Outline(0)->Path->Points(), two.Outline(0)->Path->Points());
    EXPECT_EQ(one.Outline(0)->Bounds, two.Outline(0)->Bounds);
    EXPECT_FLOAT_EQ(one.Outline(0)->HandleRects[0].Width, 2 * two.Outline(0)->HandleRects[0].Width);
}

TEST_F(CompoundShape, ContoursInsideAndOutsideTheBorder)
{
    const TGPRectF rect(0, 0, 100, 100);
    auto single = Make(1);
    TGPGraphicsPath path, inner, outer;
    single->GetPath(path, rect);
    single->GetContourPath(path, inner, 10, rect);
    single->GetContourPathInv(path, outer, 10, rect);
    TGPRectF bounds;
    inner.GetBounds(&bounds);
    EXPECT_TRUE(NearRect(bounds, TGPRectF(5, 5, 90, 90), 0.01f));
    outer.GetBounds(&bounds);
    EXPECT_TRUE(NearRect(bounds, TGPRectF(-5, -5, 110, 110), 0.01f));

    // A compound shape: outline by outline, so the hole's inner contour is there too.
    auto compound = Make(kTestCompound);
    compound->GetPath(path, rect);
    compound->GetContourPath(path, inner, 10, rect);
    EXPECT_TRUE(inner.IsVisible(50, 10));
    EXPECT_FALSE(inner.IsVisible(50, 2));
    EXPECT_FALSE(inner.IsVisible(50, 50));
}

// Values that are not numbers in a stored shape read as their defaults, so that neither the
// outlines nor the text are laid out from them.
TEST(ExtPolygons, NonFiniteStoredValuesReadAsDefaults)
{
    constexpr float Inf = std::numeric_limits<float>::infinity();
    auto shape = Make(6);
    ASSERT_GT(shape->OutlineCount(), 0);
    shape->Value2 = 35;
    shape->CommonValue = std::numeric_limits<float>::quiet_NaN();
    shape->Value1 = Inf;
    shape->Value4 = -Inf;
    shape->TextRect = TGPRectF(std::numeric_limits<float>::quiet_NaN(), 0, 1, 1);
    shape->Outline(0)->StarRatio = Inf;
    shape->Outline(0)->TextRect = TGPRectF(0, Inf, 1, 1);

    const auto read = RoundTrip(*shape);
    EXPECT_EQ(read->CommonValue, 20);
    EXPECT_EQ(read->Value1, 20);
    EXPECT_EQ(read->Value2, 35);
    EXPECT_EQ(read->Value4, 20);
    EXPECT_EQ(read->Outline(0)->StarRatio, 0);
    EXPECT_EQ(read->Outline(0)->TextRect, TGPRectF(0, 0, 1, 1));
    // The shape's own rectangle falls back to the standard one, its first outline's.
    EXPECT_EQ(read->TextRect, read->Outline(0)->TextRect);
}
