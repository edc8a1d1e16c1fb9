#include "shapes/ext_polygons.h"

#include "base/geometry.h"
#include "platform/filer/filer.h"
#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_path.h"
#include "platform/gdiplus/gp_pen.h"
#include "shapes/shape_builders.h"
#include "shapes/shape_stream_checks.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Smallest stored outline: five floats, the warp mode, four edge counts and the segment count.
constexpr qint64 kMinOutlineBytes = 11 * shapestream::kMinValueBytes;
constexpr float kMinTextRectSize = 0.1f;
constexpr float kEdgeTolerance = 3;
// The adjust values of a new shape, in percent.
constexpr float kDefaultAdjustValue = 20;

void SetRectLeft(TGPRectF& r, float left)
{
    r.Width += r.X - left;
    r.X = left;
}

void SetRectTop(TGPRectF& r, float top)
{
    r.Height += r.Y - top;
    r.Y = top;
}

} // namespace

TGPExtPolygons::TGPExtPolygons()
    : Outlines(nullptr, true)
{
}

TGPExtPolygons::~TGPExtPolygons() = default;

TGPExtPolygons* TGPExtPolygons::CreateShape(int shapeNumber)
{
    auto shape = std::make_unique<TGPExtPolygons>();
    shape->SetShape(shapeNumber);
    shape->TextRect = shape->GetStandardTextRect();
    return shape.release();
}

void TGPExtPolygons::Clear()
{
    CurrentOutline = nullptr;
    Outlines.Clear();
    SelectedSegment = -1;
}

void TGPExtPolygons::SetShape(int shapeNumber)
{
    // Adding to existing outlines makes a drawn shape of no catalogue number.
    ShapeNumber = Outlines.Count() == 0 ? uint16_t(shapeNumber) : 0;
    if (TCompoundBuilder builder = CompoundBuilderOf(shapeNumber)) {
        builder(*this);
        return;
    }
    const float v1 = (EqualValues ? CommonValue : Value1) / 100;
    const float v2 = (EqualValues ? CommonValue : Value2) / 100;
    const float v3 = (EqualValues ? CommonValue : Value3) / 100;
    const float v4 = (EqualValues ? CommonValue : Value4) / 100;
    TGPExtPolygon* outline = TGPExtPolygon::CreateShape(this, shapeNumber, v1, v2, v3, v4);
    Outlines.Add(outline);
    CurrentOutline = outline;
}

void TGPExtPolygons::Assign(const TGPExtPolygons& source)
{
    if (&source == this)
        return;
    ShapeNumber = source.ShapeNumber;
    CommonValue = source.CommonValue;
    Value1 = source.Value1;
    Value2 = source.Value2;
    Value3 = source.Value3;
    Value4 = source.Value4;
    EqualValues = source.EqualValues;
    TextRect = source.TextRect;
    Clear();
    for (const TGPExtPolygon* outline : source.Outlines)
        Outlines.Add(TGPExtPolygon::CreateCopy(this, *outline));
}

void TGPExtPolygons::SetCommonValue(float value)
{
    if (value == CommonValue)
        return;
    CommonValue = value;
    if (EqualValues && CurrentOutline)
        CurrentOutline->SetAllAdjustValues(value);
}

void TGPExtPolygons::ApplySeparateValue(int which, float value)
{
    float* stored[] = { &Value1, &Value2, &Value3, &Value4 };
    if (*stored[which] == value)
        return;
    *stored[which] = value;
    if (EqualValues || !CurrentOutline)
        return;
    switch (which) {
    case 0:
        CurrentOutline->SetAdjustValue1(value);
        break;
    case 1:
        CurrentOutline->SetAdjustValue2(value);
        break;
    case 2:
        CurrentOutline->SetAdjustValue3(value);
        break;
    default:
        CurrentOutline->SetAdjustValue4(value);
        break;
    }
}

void TGPExtPolygons::SetValue1(float value)
{
    ApplySeparateValue(0, value);
}

void TGPExtPolygons::SetValue2(float value)
{
    ApplySeparateValue(1, value);
}

void TGPExtPolygons::SetValue3(float value)
{
    ApplySeparateValue(2, value);
}

void TGPExtPolygons::SetValue4(float value)
{
    ApplySeparateValue(3, value);
}

void TGPExtPolygons::SetEqualValues(bool on)
{
    if (on == EqualValues)
        return;
    EqualValues = on;
    if (!CurrentOutline)
        return;
    if (on)
        CurrentOutline->SetAllAdjustValues(CommonValue);
    else
        CurrentOutline->SetAdjustValues(Value1, Value2, Value3, Value4);
}

int TGPExtPolygons::GetAdjustKind() const
{
    switch (ShapeNumber) {
    case 2:
    case 5:
        return 7;
    case 3:
        return 4;
    case 4:
        return 5;
    case 6:
    case 9:
        return 2;
    case 7:
    case 10:
        return 3;
    case 8:
    case 11:
        return 6;
    default:
        return 0;
    }
}

bool TGPExtPolygons::IsCompound() const
{
    return IsCompoundShape(ShapeNumber);
}

// --- paths ---

void TGPExtPolygons::GetPath(TGPGraphicsPath& path, const TGPRectF& rect) const
{
    path.Reset();
    path.SetFillMode(FillModeAlternate);
    for (const TGPExtPolygon* outline : Outlines)
        outline->AddToPathInRect(path, rect);
}

void TGPExtPolygons::ExtractContours(const TGPGraphicsPath& sourcePath, TGPGraphicsPath& destPath,
    float width, const TGPRectF& rect, TContourExtractor extract) const
{
    if (!IsCompound()) {
        extract(sourcePath, destPath, false, width);
        return;
    }
    destPath.Reset();
    for (const TGPExtPolygon* outline : Outlines) {
        TGPGraphicsPath single, contour;
        outline->AddToPathInRect(single, rect);
        extract(single, contour, false, width);
        destPath.AddPath(&contour, false);
    }
}

void TGPExtPolygons::GetContourPath(
    const TGPGraphicsPath& sourcePath, TGPGraphicsPath& destPath, float width, const TGPRectF& rect) const
{
    ExtractContours(sourcePath, destPath, width, rect, ExtractWidenedContour);
    destPath.Outline(nullptr, 0.25f);
}

void TGPExtPolygons::GetContourPathInv(
    const TGPGraphicsPath& sourcePath, TGPGraphicsPath& destPath, float width, const TGPRectF& rect) const
{
    ExtractContours(sourcePath, destPath, width, rect, ExtractWidenedContourInv);
}

bool TGPExtPolygons::IsTextWarped() const
{
    return !IsCompound() && Outlines.Count() > 0 && Outlines[0]->WarpMode != wmNone;
}

bool TGPExtPolygons::WarpText(
    const TGPRectF& rect, const TGPGraphicsPath& textPath, TGPGraphicsPath& destPath) const
{
    if (IsCompound())
        return false;
    if (Outlines.Count() == 0) {
        if (&destPath != &textPath) {
            destPath.Reset();
            destPath.AddPath(&textPath, false);
        }
        return false;
    }
    return Outlines[0]->WarpTextPath(rect, textPath, destPath);
}

// --- text rectangle ---

TGPRectF TGPExtPolygons::GetStandardTextRect() const
{
    // A shape read without outlines has no standard of its own: the whole box stands in.
    if (Outlines.Count() == 0)
        return TGPRectF(0, 0, 1, 1);
    return Outlines[0]->TextRect;
}

TGPRectF TGPExtPolygons::GetTextRectIn(const TGPRectF& rect) const
{
    return TGPRectF(TextRect.X * rect.Width + rect.X, TextRect.Y * rect.Height + rect.Y,
        TextRect.Width * rect.Width, TextRect.Height * rect.Height);
}

void TGPExtPolygons::ResetTextRect()
{
    TextRect = GetStandardTextRect();
    StandardTextRect = true;
}

void TGPExtPolygons::SetTextRectFull()
{
    TextRect = TGPRectF(0, 0, 1, 1);
    TextRectChanged();
}

void TGPExtPolygons::CentreTextRect()
{
    CentreTextRectH();
    CentreTextRectV();
}

void TGPExtPolygons::CentreTextRectH()
{
    const TGPRectF standard = GetStandardTextRect();
    TextRect.X = standard.X + standard.Width / 2 - TextRect.Width / 2;
    // An off-centre standard rectangle must not push a wide text rectangle out of the box.
    TextRect.X = std::clamp(TextRect.X, 0.0f, std::max(0.0f, 1 - TextRect.Width));
    TextRectChanged();
}

void TGPExtPolygons::CentreTextRectV()
{
    const TGPRectF standard = GetStandardTextRect();
    TextRect.Y = standard.Y + standard.Height / 2 - TextRect.Height / 2;
    TextRect.Y = std::clamp(TextRect.Y, 0.0f, std::max(0.0f, 1 - TextRect.Height));
    TextRectChanged();
}

void TGPExtPolygons::TextRectLeftToStandard()
{
    SetRectLeft(TextRect, GetStandardTextRect().X);
    TextRectChanged();
}

void TGPExtPolygons::TextRectTopToStandard()
{
    SetRectTop(TextRect, GetStandardTextRect().Y);
    TextRectChanged();
}

void TGPExtPolygons::TextRectRightToStandard()
{
    TextRect.Width = GetStandardTextRect().GetRight() - TextRect.X;
    TextRectChanged();
}

void TGPExtPolygons::TextRectBottomToStandard()
{
    TextRect.Height = GetStandardTextRect().GetBottom() - TextRect.Y;
    TextRectChanged();
}

void TGPExtPolygons::DrawTextRect(TGPGraphics& graphics, const TGPRectF& rect)
{
    ScreenTextRect = GetTextRectIn(rect);
    const TGPPen pen(MakeARGB(255, 255, 0, 0), 1);
    graphics.DrawRectangle(&pen, ScreenTextRect);
}

bool TGPExtPolygons::HitTextRectEdge(float x, float y)
{
    const TGPRectF& r = ScreenTextRect;
    DragEdge = treNone;
    if (y >= r.Y && y <= r.GetBottom()) {
        if (std::abs(x - r.X) <= kEdgeTolerance)
            DragEdge = treLeft;
        else if (std::abs(x - r.GetRight()) <= kEdgeTolerance)
            DragEdge = treRight;
    }
    // Near a corner the top and bottom edges win.
    if (x >= r.X && x <= r.GetRight()) {
        if (std::abs(y - r.Y) <= kEdgeTolerance)
            DragEdge = treTop;
        else if (std::abs(y - r.GetBottom()) <= kEdgeTolerance)
            DragEdge = treBottom;
    }
    return DragEdge != treNone;
}

int TGPExtPolygons::GetTextRectCursor(float x, float y) const
{
    const TGPRectF& r = ScreenTextRect;
    if (y >= r.Y && y <= r.GetBottom()
        && (std::abs(x - r.X) <= kEdgeTolerance || std::abs(x - r.GetRight()) <= kEdgeTolerance))
        return crTextRectHSplit;
    if (x >= r.X && x <= r.GetRight()
        && (std::abs(y - r.Y) <= kEdgeTolerance || std::abs(y - r.GetBottom()) <= kEdgeTolerance))
        return crTextRectVSplit;
    return crTextRectDefault;
}

void TGPExtPolygons::DragTextRectEdge(const TGPRectF& rect, float x, float y)
{
    if (DragEdge == treNone || rect.Width <= 0 || rect.Height <= 0)
        return;
    const float u = (x - rect.X) / rect.Width;
    const float v = (y - rect.Y) / rect.Height;
    TGPRectF& t = TextRect;
    switch (DragEdge) {
    case treLeft:
        SetRectLeft(t, u < 0 ? 0 : std::min(u, t.GetRight() - kMinTextRectSize));
        break;
    case treTop:
        SetRectTop(t, v < 0 ? 0 : std::min(v, t.GetBottom() - kMinTextRectSize));
        break;
    case treRight:
        t.Width = u > 1 ? 1 - t.X : (u < t.X + kMinTextRectSize ? kMinTextRectSize : u - t.X);
        break;
    case treBottom:
        t.Height = v > 1 ? 1 - t.Y : (v < t.Y + kMinTextRectSize ? kMinTextRectSize : v - t.Y);
        break;
    }
    TextRectChanged();
}

// --- stored form ---

void TGPExtPolygons::ReadFromReader(TReader& reader)
{
    ShapeNumber = uint16_t(reader.ReadInteger());
    CommonValue = shapestream::ReadFiniteSingle(reader, kDefaultAdjustValue);
    Value1 = shapestream::ReadFiniteSingle(reader, kDefaultAdjustValue);
    Value2 = shapestream::ReadFiniteSingle(reader, kDefaultAdjustValue);
    Value3 = shapestream::ReadFiniteSingle(reader, kDefaultAdjustValue);
    Value4 = shapestream::ReadFiniteSingle(reader, kDefaultAdjustValue);
    EqualValues = reader.ReadBoolean();
    const bool textRectFinite = shapestream::ReadFiniteRect(reader, TextRect);
    StandardTextRect = reader.ReadBoolean();
    Clear();
    const int32_t count = shapestream::ReadCount(reader, kMinOutlineBytes, "Umrissen");
    for (int32_t i = 0; i < count; ++i)
        Outlines.Add(TGPExtPolygon::CreateFromReader(this, reader));
    if (!textRectFinite)
        TextRect = GetStandardTextRect();
}

void TGPExtPolygons::WriteToWriter(TWriter& writer) const
{
    writer.WriteInteger(int32_t(ShapeNumber));
    writer.WriteFloat(CommonValue);
    writer.WriteFloat(Value1);
    writer.WriteFloat(Value2);
    writer.WriteFloat(Value3);
    writer.WriteFloat(Value4);
    writer.WriteBoolean(EqualValues);
    writer.WriteFloat(TextRect.X);
    writer.WriteFloat(TextRect.Y);
    writer.WriteFloat(TextRect.Width);
    writer.WriteFloat(TextRect.Height);
    writer.WriteBoolean(StandardTextRect);
    writer.WriteInteger(int32_t(Outlines.Count()));
    for (const TGPExtPolygon* outline : Outlines)
        outline->WriteToWriter(writer);
}
