/*
 * Holds the font, layout and effects of a text-bearing field, builds its letters and lets the user
 * edit the path the text runs along. Paint draws the area first and then hands the inner rectangle
 * to the derived class's PaintText. The Ensure methods build CharPaths only when it is missing, so
 * whatever changes the look must call ResetCache before the next build. TextRect is shared state:
 * painting sets it, and the path point methods interpret mouse points against it.
 */
#include "document/feld_text_basis.h"
#include "platform/filer/finite_values.h"

#include "base/char_paths.h"
#include "base/my_graphics.h"
#include "base/path_point_cursors.h"
#include "base/program_state.h"
#include "document/feld_handles.h"
#include "document/layout_basis.h"
#include "platform/filer/filer.h"
#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_matrix.h"
#include "platform/gdiplus/gp_pen.h"
#include "platform/gdiplus/gp_string_format.h"
#include "platform/gdiplus/xor_canvas.h"

// The area's font is copied as a starting value; while InheritFont is true, GetFontInfo reads the
// area's font directly and this copy is not used.
TFeldTextBasis::TFeldTextBasis(TLayoutBereich* bereich, TPreview* preview, REAL x, REAL y)
    : TFeldFlaeche(bereich, preview, x, y)
    , Effects(std::make_unique<TSchriftInfo>())
    , Layout(std::make_unique<TTextInfo>())
{
    if (bereich)
        Font.Assign(bereich->GetFontInfo());
    InnerMargin = 10;
    Fill->Visible = false;
}

// Defined here because the header only forward-declares the types behind CharPaths and
// PlainLetters, and unique_ptr needs them complete to delete them.
TFeldTextBasis::~TFeldTextBasis() = default;

void TFeldTextBasis::Assign(const TFeldTextBasis& source)
{
    TFeldFlaeche::Assign(source);
    Font.Assign(source.Font);
    InheritFont = source.InheritFont;
    // Assigned through the pointer, like Layout below, so each field keeps its own object and a
    // later change to one does not reach the other.
    Effects->Assign(*source.Effects);
    Text = source.Text;
    InnerMargin = source.InnerMargin;
    Layout->Assign(*source.Layout);
}

// LocalRect, TextRect and TextOrigin must be set beforehand. Existing CharPaths are kept whatever
// shapePath is passed, and a blank text leaves CharPaths null, so callers have to check it.
void TFeldTextBasis::EnsureCharPaths(TMyGraphics& graphics, const TGPGraphicsPath* shapePath)
{
    const QString text = GetTreeCaption();
    if (CharPaths || text.trimmed().isEmpty())
        return;
    if (shapePath && Layout->Orientation == toFillShape) {
        CharPaths = Effects->BuildEnvelopeTextPath(
            graphics, text, TextBounds, TextPath, GetAngle(), *Layout, GetFontInfo(), *shapePath, TextRect);
        return;
    }
    const TGPPointF fieldCentre(LocalRect.X + LocalRect.Width / 2, LocalRect.Y + LocalRect.Height / 2);
    CharPaths = Effects->BuildTextPath(graphics, text, TextBounds, TextOrigin, fieldCentre, TextPath,
        GetAngle(), *Layout, GetFontInfo(), TextRect);
}

void TFeldTextBasis::EnsurePlainCharPaths(TMyGraphics& graphics, REAL textAngle)
{
    const QString text = GetTreeCaption();
    if (CharPaths || text.trimmed().isEmpty())
        return;
    // The build splits stacked text into one character per line itself.
    const TGPPointF fieldCentre(LocalRect.X + LocalRect.Width / 2, LocalRect.Y + LocalRect.Height / 2);
    const REAL fieldAngle = GetAngle();
    // With an extra textAngle the letters are built unturned and both turns follow below. For a
    // field at 30 and textAngle 90 the build gets 0, then the path turns by 90 about TextOrigin
    // and by 30 about the field centre. With textAngle 0 the build gets the 30 itself.
    CharPaths = Effects->BuildPlainTextPath(graphics, text, TextBounds, TextOrigin, fieldCentre, TextPath,
        textAngle != 0 ? 0 : fieldAngle, *Layout, GetFontInfo(), TextRect);
    if (textAngle == 0)
        return;
    // Both turns about the text centre commute; the field's turn comes last.
    TGPMatrix turn;
    // GDI+ turns clockwise for positive angles, hence the minus signs: the field's angles count
    // counterclockwise.
    turn.RotateAt(-textAngle, TextOrigin);
    turn.RotateAt(-fieldAngle, fieldCentre, MatrixOrderAppend);
    TextPath.Transform(&turn);
    // For other FillRotation values TextBounds keeps the bounds from the build, before the turns
    // made here.
    if (Effects->FillRotation == 0 || Effects->FillRotation == 3)
        TextPath.GetBounds(&TextBounds);
}

REAL TFeldTextBasis::PathHandleSize() const
{
    // The view's zoom as the page view counts it: 10 for five screen pixels per handle half.
    const double unitsPerPixel = Preview ? SheetUnitsPerPixel(Preview->SheetMapping()) : 0.1;
    // This comes to five times unitsPerPixel: 0.1, the value without a preview, gives 50 / 100 =
    // 0.5, and 2 gives 50 / 5 = 10.
    return REAL(50 / (10 / unitsPerPixel));
}

const TFontInfo& TFeldTextBasis::GetInheritedFontInfo() const
{
    // A field outside any area (clipboard, undo copy) has only its own font to offer.
    return Bereich ? Bereich->GetFontInfo() : Font;
}

// The result is a reference into the area or this field, so it changes along with its owner's
// font.
const TFontInfo& TFeldTextBasis::GetFontInfo() const
{
    return InheritFont ? GetInheritedFontInfo() : Font;
}

void TFeldTextBasis::SetText(const QString& text)
{
    if (text == Text)
        return;
    Text = text;
    // Only a carriage return counts; a text with bare line feeds is treated as a single line.
    Layout->MultiLine = text.contains(QChar(13));
    UpdateTreeNode();
}

void TFeldTextBasis::AddUsedFont(QStringList& fonts)
{
    const QString& name = GetFontInfo().Name();
    if (!fonts.contains(name))
        fonts.append(name);
}

// TextPath and TextBounds stay until the next build, so DrawSelectionOutline still has an outline
// to show in between.
void TFeldTextBasis::ResetCache()
{
    CharPaths.reset();
    PlainLetters.reset();
}

void TFeldTextBasis::MarkStructuresUsed()
{
    TFeldFlaeche::MarkStructuresUsed();
    Effects->MarkFillUsed();
}

void TFeldTextBasis::Paint(TGPGraphics& graphics, const TPaintContext& context)
{
    TFeldFlaeche::Paint(graphics, context);
    const int state = BeginRotatedPaint(graphics);
    // The draft view draws just the label and never reaches PaintText, so no letters are built for
    // it.
    if (DraftViewActive()) {
        PaintDraftLabel(graphics);
    } else {
        TGPRectF inner = LocalRect;
        GetInnerRect(inner);
        PaintText(graphics, context, LocalRect, inner);
    }
    graphics.Restore(GraphicsState(state));
}

void TFeldTextBasis::WriteTextBaseRecord(TWriter& writer) const
{
    Font.WriteToWriter(writer);
    writer.WriteBoolean(InheritFont);
    Effects->WriteToWriter(writer);
    writer.WriteString(Text);
    writer.WriteFloat(InnerMargin);
    Layout->WriteToWriter(writer);
}

// Mirrors WriteTextBaseRecord value by value. The layout is read after SetText, so whatever its
// record sets prevails over the MultiLine derived from the text.
void TFeldTextBasis::ReadTextBaseRecord(TReader& reader)
{
    Font.ReadFromReader(reader);
    InheritFont = reader.ReadBoolean();
    Effects->ReadFromReader(reader);
    SetText(reader.ReadString());
    InnerMargin = ReadFiniteLength(reader);
    Layout->ReadFromReader(reader);
}

void TFeldTextBasis::WriteToWriter(TWriter& writer)
{
    TFeldFlaeche::WriteToWriter(writer);
    WriteTextBaseRecord(writer);
}

void TFeldTextBasis::ReadFromReader(TReader& reader)
{
    TFeldFlaeche::ReadFromReader(reader);
    ReadTextBaseRecord(reader);
}

void TFeldTextBasis::ReadFromReaderPlain(TReader& reader)
{
    // A virtual call, so a derived class that overrides only ReadFromReader still gets its whole
    // record read.
    ReadFromReader(reader);
}

// ---- text-path editing --------------------------------------------------------------------------

void TFeldTextBasis::PaintEditOverlay(TGPGraphics& graphics, bool showPath, REAL zoom)
{
    const int state = BeginRotatedPaint(graphics);
    // The path point methods use this rectangle afterwards, so handles are hit where they were
    // drawn.
    TextRect = LocalRect;
    GetInnerRect(TextRect);
    const REAL angle = GetAngle();
    const QString text = GetTreeCaption();
    auto* my = dynamic_cast<TMyGraphics*>(&graphics);
    if (showPath && my && !text.trimmed().isEmpty()) {
        const GraphicsState clipped = graphics.Save();
        // The clip is set in the turned system and the turn is then taken back, because
        // BuildTextPath receives the angle and turns the letters itself. Leaving the turn in place
        // would apply it twice.
        if (angle != 0) {
            graphics.RotateTransform(-angle);
            graphics.IntersectClip(TextRect);
            graphics.RotateTransform(angle);
        }
        // Path and bounds are local, so this preview leaves the cached CharPaths and TextPath
        // alone.
        TGPGraphicsPath path;
        TGPRectF bounds;
        const TGPPointF fieldCentre(LocalRect.X + LocalRect.Width / 2, LocalRect.Y + LocalRect.Height / 2);
        const auto chars = Effects->BuildTextPath(
            *my, text, bounds, TextOrigin, fieldCentre, path, angle, *Layout, GetFontInfo(), TextRect);
        const TGPPen pen(0xFF0000FF, 1);
        graphics.DrawPath(&pen, &Effects->MergedOutline(path));
        graphics.Restore(clipped);
    }
    // Frame and handles are given unturned, so here the graphics has to turn. The clip is already
    // gone, which lets handles reach beyond TextRect.
    if (angle != 0)
        graphics.RotateTransform(-angle);
    graphics.DrawRectangle(&FieldDrawingObjects().TextFramePen, TextRect);
    // The same 50 / zoom as PathHandleSize, so the drawn handle and its hit area agree: zoom 10
    // gives 5.
    Layout->DrawPathHandles(graphics, TextRect, zoom > 0 ? 50 / zoom : 50);
    graphics.Restore(GraphicsState(state));
}

void TFeldTextBasis::DrawSelectionOutline()
{
    TFeldFlaeche::DrawSelectionOutline();
    if (!Selected || !Preview || TextPath.GetPointCount() == 0)
        return;
    // Where the text will lie while a turn is being dragged.
    TGPGraphicsPath outline(Effects->MergedOutline(TextPath));
    TGPMatrix place;
    place.Translate(FieldRect.X + FieldRect.Width / 2, FieldRect.Y + FieldRect.Height / 2);
    // TextPath already contains the committed turn, so only the difference is added: dragging from
    // 30 to 50 turns by 20. Matrix calls prepend by default, so the outline turns about its origin
    // first and is then moved to the field's centre.
    place.Rotate(-(Angle - CommittedAngle));
    outline.Transform(&place);
    XorDottedOutline(outline.ToQPainterPath(), 0xFF00FF00);
}

int TFeldTextBasis::GetPathPointCursor(const TGPPointF& point, bool insertAllowed, bool deleteAllowed)
{
    // The point is converted to the field's own system first, because TextRect and the layout's
    // path points know nothing of the field's place or turn.
    return PathPoints.Cursor(*Layout, ToLocalPoint(point), TextRect, PathHandleSize(), insertAllowed, deleteAllowed);
}

bool TFeldTextBasis::EditPathPoint(const TGPPointF& point, bool insert, bool remove)
{
    if (!PathPoints.Edit(*Layout, ToLocalPoint(point), TextRect, insert, remove))
        return false;
    // Letters follow the path, so they must be dropped before the repaint is requested. ResetCache
    // is virtual and lets derived fields drop their own caches too.
    ResetCache();
    InvalidatePreview();
    return true;
}

void TFeldTextBasis::DragPathPoint(const TGPPointF& point)
{
    // A drag that moves no point keeps the cache and causes no repaint.
    if (!PathPoints.Drag(*Layout, ToLocalPoint(point), TextRect))
        return;
    ResetCache();
    InvalidatePreview();
}
