/*
 * Draws a figure with fill, border and text inside it, and lets the user move the figure's text
 * rectangle on the page view. PaintShape first brings the outline, fill and text area paths up to
 * date, then paints the fill and finally the text clipped to the figure; when the letters are cut
 * out of the background, the text effects call back to paint the fill. Paths and bent text are
 * cached under separate validity flags, so whoever changes the figure, size or text must clear the
 * matching ones. The outer figure is copied, read and written here along with the rest.
 */
#include "document/feld_shape.h"

#include "base/geometry.h"

#include "base/char_paths.h"
#include "base/my_graphics.h"
#include "base/program_state.h"
#include "document/feld_handles.h"
#include "document/felder.h"
#include "fills/fill_info.h"
#include "fills/line_info.h"
#include "platform/filer/filer.h"
#include "platform/gdiplus/gp_brush.h"
#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_matrix.h"
#include "platform/gdiplus/gp_string_format.h"
#include "platform/gdiplus/xor_canvas.h"

namespace {

constexpr int kDefaultShapeNumber = 22; // the waving flag
constexpr int kDefaultOuterShapeNumber = 19; // the circle

void CopyInto(const TGPGraphicsPath& source, TGPGraphicsPath& dest)
{
    dest.Reset();
    // AddPath brings the figures but not the fill mode, which therefore has to be copied by
    // itself.
    dest.SetFillMode(source.GetFillMode());
    dest.AddPath(&source, false);
}

void TurnAboutOrigin(TGPGraphicsPath& path, REAL degrees)
{
    if (degrees == 0)
        return;
    TGPMatrix turn;
    turn.Rotate(degrees);
    path.Transform(&turn);
}

void CopyShape(TGPExtPolygons& target, const TGPExtPolygons& source)
{
    target.Assign(source);
    // A copied field keeps knowing whether its user moved the text rectangle.
    target.StandardTextRect = source.StandardTextRect;
}

} // namespace

TFeldShape::TFeldShape(TLayoutBereich* bereich, TPreview* preview, REAL x, REAL y)
    : TFeldTextBasis(bereich, preview, x, y)
    , Shape(TGPExtPolygons::CreateShape(kDefaultShapeNumber))
    , OuterShape(TGPExtPolygons::CreateShape(kDefaultOuterShapeNumber))
    , OuterLine(std::make_unique<TLineInfo>(0, 0xFFBFBF00, 0xFF808000, 1.0f))
    , OuterFill(TFillInfo::CreateWithBlend(27, 0xFF8A2BE2, 0xFF6495ED, true, fvsInRecord))
{
    CanRotate = true;
    Kind = fkShape;
    BorderVisible = true;
    Line = std::make_unique<TLineInfo>(0, 0xFFFF7F50, 0xFFBC8F8F, 3.0f);
    Fill = TFillInfo::CreateWithBlend(4, 0xFFEE82EE, 0xFFD8BFD8, true, fvsByOwner);
    // The effects paint the background through this callback. It captures this field's address and
    // draws with the paths that UpdateShapePaths has prepared.
    Effects->OnPaintBackground = [this](TMyGraphics& graphics, const TGPRectF& rect, REAL angle) {
        PaintShapeFill(graphics, rect, angle);
    };
}

TFeldShape::~TFeldShape() = default;

void TFeldShape::Assign(const TFeldShape& source)
{
    TFeldTextBasis::Assign(source);
    CopyShape(*Shape, *source.Shape);
    OuterEnabled = source.OuterEnabled;
    CopyShape(*OuterShape, *source.OuterShape);
    OuterBorderVisible = source.OuterBorderVisible;
    OuterLine->Assign(*source.OuterLine);
    OuterFill->Assign(*source.OuterFill);
    // The figure and line were replaced directly, without a setter, so both the paths and the text
    // caches must be dropped here.
    SizeChanged();
    ResetCache();
}

void TFeldShape::SetShapeType(int shapeNumber)
{
    // Choosing the same figure again keeps its adjustments and text rectangle.
    if (shapeNumber == Shape->ShapeNumber)
        return;
    Shape->Clear();
    Shape->SetShape(shapeNumber);
    if (Shape->StandardTextRect)
        Shape->ResetTextRect();
    ResetCache();
}

REAL TFeldShape::GetBorderWidth() const
{
    // A hidden border counts as zero although Line keeps its width, so fill and text then reach
    // out to the outline.
    return BorderVisible ? Line->Width : 0;
}

bool TFeldShape::HasTextRect() const
{
    return Layout->HasTextRect();
}

void TFeldShape::ClearSourceNames()
{
    Fill->ClearSourceNames();
    OuterFill->ClearSourceNames();
}

void TFeldShape::MarkStructuresUsed()
{
    TFeldTextBasis::MarkStructuresUsed();
    // A disabled outer figure does not hold on to the structure of its fill.
    if (OuterEnabled)
        OuterFill->MarkStructureUsed();
}

void TFeldShape::SizeChanged()
{
    FillPath.Reset();
    TextAreaPath.Reset();
    m_pathsValid = false;
    // Until UpdateShapePaths has compared the paths, the fill is assumed to need clipping.
    m_fillPathCuts = true;
}

void TFeldShape::ResetCache()
{
    TFeldTextBasis::ResetCache();
    // The figure may have changed behind the field's back (adjust values of the dialog).
    m_pathsValid = false;
    m_warpValid = false;
}

// --- painting ---------------------------------------------------------------------------------

void TFeldShape::Paint(TGPGraphics& graphics, const TPaintContext&)
{
    const int state = BeginRotatedPaint(graphics);
    PaintDefault(graphics);
    if (DraftViewActive()) {
        PaintDraftLabel(graphics);
    } else {
        PaintShape(graphics, LocalRect);
    }
    graphics.Restore(GraphicsState(state));
}

void TFeldShape::PaintShadow(TGPGraphics& graphics)
{
    if (Shadow->Kind == TFeldSchatten::skNone)
        return;
    TGPGraphicsPath outline;
    // Uses its own path over the full field rectangle, not OutlinePath, which is drawn in by half
    // the border and may not be up to date yet.
    Shape->GetPath(outline, LocalRect);
    Shadow->Paint(graphics, outline, Angle);
}

void TFeldShape::UpdateShapePaths(const TGPRectF& rect)
{
    const REAL border = GetBorderWidth();
    // Half the border, 1.5 for the default width of 3, so that a line centred on the outline stays
    // within the field.
    const TGPRectF shapeRect = DeflatedGPRectF(rect, border / 2);
    // These values decide the paths along with the figure itself; a change of the figure is not
    // seen here and has to clear m_pathsValid.
    if (m_pathsValid && shapeRect == ShapeRect && border == m_pathsBorder && TextInset == m_pathsInset)
        return;
    ShapeRect = shapeRect;
    Shape->GetPath(OutlinePath, ShapeRect);
    if (border > 0)
        Shape->GetContourPathInv(OutlinePath, FillPath, border, ShapeRect);
    else
        CopyInto(OutlinePath, FillPath);
    if (TextInset > 0)
        Shape->GetContourPath(OutlinePath, TextAreaPath, TextInset, ShapeRect);
    else
        CopyInto(OutlinePath, TextAreaPath);
    // Clipping the fill can be skipped only if the area inside the border covers the whole
    // outline. The comparison is made once per path update instead of at each paint.
    m_fillPathCuts = !(border > 0) || !FillPath.ToQPainterPath().contains(OutlinePath.ToQPainterPath());
    m_pathsBorder = border;
    m_pathsInset = TextInset;
    m_pathsValid = true;
}

void TFeldShape::PaintShape(TGPGraphics& graphics, const TGPRectF& rect)
{
    // Has to be set before UpdateShapePaths, which compares it and builds the text area from it: a
    // border of 3 and a margin of 5 give 8.
    TextInset = GetBorderWidth() + InnerMargin;
    const GraphicsState state = graphics.Save();
    if (Angle != 0)
        graphics.RotateTransform(-Angle);
    UpdateShapePaths(rect);
    // With the letters cut out of the field's fill the text effects paint fill and border.
    const bool fillByEffects = Effects->FillKind == tfFieldBackground;
    if (!fillByEffects)
        PaintShapeFill(graphics, rect, 0);
    // DrawShapeText and the effects read this member, so it must be current before the call below.
    TextRect = DeflatedGPRectF(Shape->GetTextRectIn(Line->DeflateRectByWidth(rect)), InnerMargin);
    auto* my = dynamic_cast<TMyGraphics*>(&graphics);
    const GraphicsState textState = graphics.Save();
    // Keeps the letters off the border. The clip is restored before a late fill, which would
    // otherwise lose the border.
    graphics.SetClip(&FillPath, CombineModeIntersect);
    const bool textDrawn = my && DrawShapeText(*my, rect);
    graphics.Restore(textState);
    // No text to cut out of it: the figure still shows its fill and border.
    if (fillByEffects && !textDrawn)
        PaintShapeFill(graphics, rect, 0);
    graphics.Restore(state);
}

// Returns false when no text was drawn: no character paths, or bending failed. PaintShape relies
// on this to paint the fill itself if the effects were meant to do so.
bool TFeldShape::DrawShapeText(TMyGraphics& graphics, const TGPRectF& rect)
{
    EnsureCharPaths(graphics, &TextAreaPath);
    if (!CharPaths)
        return false;
    const bool warp = Layout->Orientation == toDeformToShape && Shape->IsTextWarped();
    if (warp && !UpdateWarpedText(rect))
        return false;
    graphics.SetClip(&TextAreaPath, CombineModeIntersect);
    // The character paths are turned already: text flowed into the figure about the centre of
    // the text rectangle, all other text about the field's centre.
    if (Angle != 0) {
        // PaintShape has already turned the graphics by -Angle. Turning back about the field's
        // centre cancels that completely; turning back about the text rectangle's centre leaves a
        // shift that carries the text to where that centre lies in the turned field.
        TGPPointF pivot(0, 0);
        if (Layout->Orientation == toFillShape && !warp)
            GPRectFCentre(TextRect, pivot);
        graphics.TranslateTransform(pivot.X, pivot.Y);
        graphics.RotateTransform(Angle);
        graphics.TranslateTransform(-pivot.X, -pivot.Y);
    }
    Effects->Draw(graphics, CharPaths.get(), TGPPointF(0, 0), 0, Angle, *Layout, GetFontInfo(), TextRect,
        rect, TextBounds, warp ? m_warpedText : TextPath);
    return true;
}

bool TFeldShape::UpdateWarpedText(const TGPRectF& rect)
{
    // Bending densifies and maps the whole text: the result lives as long as the character paths.
    if (m_warpValid && rect == m_warpRect && Angle == m_warpAngle)
        return m_warped;
    // The figure's borders lie in the unturned field: bend the text there and turn it back.
    TGPGraphicsPath upright(TextPath);
    TurnAboutOrigin(upright, Angle);
    m_warpedText.Reset();
    m_warped = Shape->WarpText(rect, upright, m_warpedText);
    TurnAboutOrigin(m_warpedText, -Angle);
    m_warpRect = rect;
    m_warpAngle = Angle;
    m_warpValid = true;
    return m_warped;
}

void TFeldShape::PaintShapeFill(TGPGraphics& graphics, const TGPRectF& /*rect*/, REAL angle)
{
    // The fill is always laid into the figure's rectangle: the text effects hand in the text
    // rectangle, which would cut a fill without border down to it. The clip is narrowed, never
    // replaced, so that the letters cut out by the effects and the caller's clip stay.
    const GraphicsState state = graphics.Save();
    if (angle != 0)
        graphics.RotateTransform(-angle);
    if (BorderVisible) {
        if (Fill->Visible) {
            const GraphicsState inner = graphics.Save();
            // Intersecting takes away the part of the fill that would lie under the border or
            // outside the inner contour.
            if (m_fillPathCuts)
                graphics.SetClip(&FillPath, CombineModeIntersect);
            Fill->DrawInPathWithLine(graphics, ShapeRect, OutlinePath, Line->Width, Line->Position);
            graphics.Restore(inner);
        }
        // Drawn after the fill, so that the border lies on top of it, and outside the inner clip,
        // which would cut it off.
        Line->StrokePath(graphics, OutlinePath);
    } else if (Fill->Visible) {
        // Without a border, FillPath is a plain copy of the outline, so no extra clip is needed.
        Fill->DrawInPath(graphics, ShapeRect, FillPath);
    }
    graphics.Restore(state);
}

// --- editing on the page view --------------------------------------------------------------------

void TFeldShape::PaintShapeOverlay(TGPGraphics& graphics, bool showText)
{
    const int state = BeginRotatedPaint(graphics);
    const TGPRectF r = Line->DeflateRectByWidth(LocalRect);
    const QString text = GetTreeCaption();
    auto* my = dynamic_cast<TMyGraphics*>(&graphics);
    if (showText && my && !text.trimmed().isEmpty()) {
        TextRect = DeflatedGPRectF(Shape->GetTextRectIn(r), InnerMargin);
        const GraphicsState inner = graphics.Save();
        // The clip rectangle belongs to the turned field, but the text path is built with the
        // angle already in it. So the graphics is turned just for setting the clip and then turned
        // back.
        graphics.RotateTransform(-Angle);
        graphics.IntersectClip(TextRect);
        graphics.RotateTransform(Angle);
        TGPGraphicsPath path;
        TGPRectF bounds;
        const auto chars = Effects->BuildTextPath(*my, text, bounds, TextOrigin, TGPPointF(0, 0), path,
            GetAngle(), *Layout, GetFontInfo(), TextRect);
        const TGPSolidBrush blue(0xFF0000FF);
        graphics.FillPath(&blue, &Effects->MergedOutline(path));
        graphics.Restore(inner);
    }
    // The frame and text rectangle are upright shapes in field coordinates and need the turn that
    // the text did without.
    graphics.RotateTransform(-Angle);
    graphics.DrawRectangle(&FieldDrawingObjects().TextFramePen, r);
    Shape->DrawTextRect(graphics, r);
    graphics.Restore(GraphicsState(state));
}

void TFeldShape::DrawSelectionOutline()
{
    // The base outline once; the text path is drawn below together with the figure, since a
    // second exclusive-or drawing of it would wipe it out again.
    TFeldBasis::DrawSelectionOutline();
    if (!Selected || !Preview)
        return;
    TGPGraphicsPath outline;
    Shape->GetPath(
        outline, TGPRectF(-FieldRect.Width / 2, -FieldRect.Height / 2, FieldRect.Width, FieldRect.Height));
    TGPMatrix place;
    place.Translate(Centre.X, Centre.Y);
    place.Rotate(-Angle);
    outline.Transform(&place);
    TGPGraphicsPath text(Effects->MergedOutline(TextPath));
    TGPMatrix follow;
    follow.Translate(Centre.X, Centre.Y);
    // TextPath already contains the committed angle, so only the difference is added: with 30
    // committed and 45 now, the text turns by another 15.
    follow.Rotate(-(Angle - CommittedAngle));
    text.Transform(&follow);
    outline.AddPath(&text, false);

    XorDottedOutline(outline.ToQPainterPath(), 0xFF008000);
}

bool TFeldShape::HitShapeHandle(const TGPPointF& point)
{
    // The figure keeps its text rectangle in unturned field coordinates, so the mouse point is
    // converted first, here as in the cursor and drag methods.
    const TGPPointF p = ToLocalPoint(point);
    return Shape->HitTextRectEdge(p.X, p.Y);
}

int TFeldShape::GetShapeHandleCursor(const TGPPointF& point)
{
    const TGPPointF p = ToLocalPoint(point);
    return Shape->GetTextRectCursor(p.X, p.Y);
}

void TFeldShape::DragShapeHandle(const TGPPointF& point)
{
    const TGPPointF p = ToLocalPoint(point);
    // The same deflated rectangle as in painting, so that the dragged edge stays under the mouse.
    Shape->DragTextRectEdge(Line->DeflateRectByWidth(LocalRect), p.X, p.Y);
    // The text is laid out anew in the moved rectangle.
    TFeldTextBasis::ResetCache();
    m_warpValid = false;
    InvalidatePreview();
}

// --- record -------------------------------------------------------------------------------------

void TFeldShape::WriteToWriter(TWriter& writer)
{
    // The kind code stands before the base record and is not read by ReadFromReader. The order
    // after it must match there, and the outer figure is stored even when it is disabled.
    writer.WriteInteger(FieldCodeOfKind(fkShape));
    TFeldTextBasis::WriteToWriter(writer);
    Shape->WriteToWriter(writer);
    writer.WriteBoolean(OuterEnabled);
    OuterShape->WriteToWriter(writer);
    writer.WriteBoolean(OuterBorderVisible);
    OuterLine->WriteToWriter(writer);
    OuterFill->WriteToWriter(writer);
}

void TFeldShape::ReadFromReader(TReader& reader)
{
    TFeldTextBasis::ReadFromReader(reader);
    Shape->ReadFromReader(reader);
    OuterEnabled = reader.ReadBoolean();
    OuterShape->ReadFromReader(reader);
    OuterBorderVisible = reader.ReadBoolean();
    OuterLine->ReadFromReader(reader);
    OuterFill->ReadFromReader(reader);
    // Paths and text laid out from the former values must not survive the new record.
    SizeChanged();
    ResetCache();
}
