#pragma once
// The shape object of a shape field: catalogue number, adjust values, text rectangle and the
// closed outlines of the figure, all in the unit square; the shape maps them into whatever
// rectangle it is drawn in. A stored shape keeps its outlines and is never rebuilt on reading.

#include "base/obj_pool.h"
#include "platform/gdiplus/gp_types.h"
#include "shapes/ext_polygon.h"

#include <cstdint>

class TGPGraphics;
class TGPGraphicsPath;
class TReader;
class TWriter;

// Cursors the text-rectangle edges ask for.
constexpr int crTextRectDefault = 0;
constexpr int crTextRectHSplit = -14;
constexpr int crTextRectVSplit = -15;

enum TTextRectEdge : uint8_t { treNone = 0, treLeft = 1, treTop = 2, treRight = 3, treBottom = 4 };

class TGPExtPolygons {
public:
    TGPExtPolygons();
    ~TGPExtPolygons();
    TGPExtPolygons(const TGPExtPolygons&) = delete;
    TGPExtPolygons& operator=(const TGPExtPolygons&) = delete;

    // A shape of the catalogue number whose text rectangle is its first outline's.
    static TGPExtPolygons* CreateShape(int shapeNumber);

    void Clear();
    void SetShape(int shapeNumber);
    // Copies number, adjust values and text rectangle and the outlines; keeps the own
    // standard flag; afterwards there is no current outline.
    void Assign(const TGPExtPolygons& source);

    // Adjust values in percent; each re-applies to the current outline when it matters.
    void SetCommonValue(float value);
    void SetValue1(float value);
    void SetValue2(float value);
    void SetValue3(float value);
    void SetValue4(float value);
    void SetEqualValues(bool on);
    // Which adjust values the shape offers: 0 none, 2 left and right, 3 top and bottom,
    // 4 top-left and bottom-right, 5 top-right and bottom-left, 6 four sides, 7 four corners.
    int GetAdjustKind() const;

    // Paths in drawing coordinates: every outline mapped into `rect`, one closed figure each.
    void GetPath(TGPGraphicsPath& path, const TGPRectF& rect) const;
    // The contour of the shape `width` inside its border, for the fill and the text of a
    // bordered field: a compound shape outline by outline, others from `sourcePath`.
    void GetContourPath(const TGPGraphicsPath& sourcePath, TGPGraphicsPath& destPath, float width,
        const TGPRectF& rect) const;
    // The same with the outer contour, and not outlined afterwards.
    void GetContourPathInv(const TGPGraphicsPath& sourcePath, TGPGraphicsPath& destPath, float width,
        const TGPRectF& rect) const;
    bool IsTextWarped() const;
    bool WarpText(const TGPRectF& rect, const TGPGraphicsPath& textPath, TGPGraphicsPath& destPath) const;

    // Text rectangle, as fractions of the shape's box.
    TGPRectF GetStandardTextRect() const;
    TGPRectF GetTextRectIn(const TGPRectF& rect) const;
    void ResetTextRect();
    void SetTextRectFull();
    void CentreTextRect();
    void CentreTextRectH();
    void CentreTextRectV();
    void TextRectLeftToStandard();
    void TextRectTopToStandard();
    void TextRectRightToStandard();
    void TextRectBottomToStandard();

    // Editing the text rectangle in the layout view; X, Y in view coordinates.
    // Drawing remembers where the rectangle lies for the edge tests.
    void DrawTextRect(TGPGraphics& graphics, const TGPRectF& rect);
    bool HitTextRectEdge(float x, float y);
    int GetTextRectCursor(float x, float y) const;
    void DragTextRectEdge(const TGPRectF& rect, float x, float y);

    void ReadFromReader(TReader& reader);
    void WriteToWriter(TWriter& writer) const;

    bool IsCompound() const;
    int OutlineCount() const { return int(Outlines.Count()); }
    TGPExtPolygon* Outline(int index) const { return Outlines[index]; }

    uint16_t ShapeNumber = 0;
    float CommonValue = 20;
    float Value1 = 20;
    float Value2 = 20;
    float Value3 = 20;
    float Value4 = 20;
    bool EqualValues = true;
    TObjPool<TGPExtPolygon> Outlines;
    TGPRectF TextRect;
    bool StandardTextRect = true;
    TGPExtPolygon* CurrentOutline = nullptr; // not owned
    int SelectedSegment = -1; // of the current outline
    float ZoomFactor = 1; // sizes the outlines' handles only
    TGPRectF ScreenTextRect;
    uint8_t DragEdge = treNone;

private:
    using TContourExtractor = void (*)(const TGPGraphicsPath&, TGPGraphicsPath&, bool, float);
    void ExtractContours(const TGPGraphicsPath& sourcePath, TGPGraphicsPath& destPath, float width,
        const TGPRectF& rect, TContourExtractor extract) const;
    void ApplySeparateValue(int which, float value);
    void TextRectChanged() { StandardTextRect = false; }
};
