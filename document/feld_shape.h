#pragma once
// The shape field: a figure of the shape catalogue scaled into the field rectangle, filled and
// bordered with the field's fill and line, with the field's text laid out inside the figure:
// in the shape's text rectangle clipped to the inside, flowed into the outline (envelope text)
// or bent into it. The user moves the edges of the text rectangle on the page view.
// A second, outer form is kept, copied and stored with the field but not drawn.

#include "document/feld_text_basis.h"
#include "platform/gdiplus/gp_path.h"
#include "shapes/ext_polygons.h"

#include <memory>

class TFillInfo;
class TLineInfo;
class TMyGraphics;

class TFeldShape : public TFeldTextBasis {
public:
    TFeldShape(TLayoutBereich* bereich, TPreview* preview, REAL x, REAL y);
    ~TFeldShape() override;

    void PaintShadow(TGPGraphics& graphics) override;
    void ReadFromReader(TReader& reader) override;
    void ReadFromReaderPlain(TReader& reader) override { ReadFromReader(reader); }
    void WriteToWriter(TWriter& writer) override;
    bool HasTextRect() const override;
    void PaintShapeOverlay(TGPGraphics& graphics, bool showText) override;
    void DrawSelectionOutline() override;
    bool HitShapeHandle(const TGPPointF& point) override;
    // The text rectangle's cursor at the point (-14, -15, or 0 for the normal one).
    int GetShapeHandleCursor(const TGPPointF& point) override;
    void DragShapeHandle(const TGPPointF& point) override;
    void Paint(TGPGraphics& graphics, const TPaintContext& context) override;
    void ClearSourceNames() override;
    void SizeChanged() override;
    void ResetCache() override;
    void MarkStructuresUsed() override;

    void Assign(const TFeldShape& source);
    int GetShapeType() const { return Shape->ShapeNumber; }
    // Rebuilds the figure for another catalogue number; a text rectangle the user moved stays.
    void SetShapeType(int shapeNumber);
    REAL GetBorderWidth() const;
    // Fill and border of the figure as last laid out by painting; the text effects call it
    // to paint the fill with the letters cut out.
    void PaintShapeFill(TGPGraphics& graphics, const TGPRectF& rect, REAL angle);

    std::unique_ptr<TGPExtPolygons> Shape;
    bool OuterEnabled = false;
    std::unique_ptr<TGPExtPolygons> OuterShape;
    bool OuterBorderVisible = true;
    std::unique_ptr<TLineInfo> OuterLine;
    std::unique_ptr<TFillInfo> OuterFill;
    TGPGraphicsPath FillPath; // the area the fill covers, inside the border
    TGPGraphicsPath OutlinePath; // the figure in ShapeRect
    TGPGraphicsPath TextAreaPath; // the area the text may cover
    TGPRectF ShapeRect;

private:
    void PaintShape(TGPGraphics& graphics, const TGPRectF& rect);
    void UpdateShapePaths(const TGPRectF& rect);
    // False when no text was drawn.
    bool DrawShapeText(TMyGraphics& graphics, const TGPRectF& rect);
    bool UpdateWarpedText(const TGPRectF& rect);

    // What the cached paths were built for.
    bool m_pathsValid = false;
    REAL m_pathsBorder = 0;
    REAL m_pathsInset = 0;
    // Whether clipping the fill to FillPath cuts anything off the figure: not where the figure
    // lies wholly inside it, and that flat clip would make the figure's curves flat in a PDF.
    bool m_fillPathCuts = true;
    // The text bent into the figure, for the character paths of the moment.
    TGPGraphicsPath m_warpedText;
    bool m_warped = false;
    bool m_warpValid = false;
    TGPRectF m_warpRect;
    REAL m_warpAngle = 0;
};
