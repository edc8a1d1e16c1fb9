/*
 * Paints a rectangle with a fill and a border line, and supplies the same parts to the fields
 * derived from it. Paint hands the local rectangle to PaintAreaFill, which clips the fill to the
 * inside of the border and then strokes the border over it. Reading and writing put the base
 * record first and the area's values after it, and the reader picks one of three layouts by the
 * minor version.
 */
#include "document/feld_flaeche.h"

#include "base/program_state.h"
#include "document/felder.h"
#include "fills/plain_fills.h"
#include "platform/filer/filer.h"
#include "platform/gdiplus/gp_graphics.h"
#include "document/feld_handles.h"
#include "platform/gdiplus/gp_matrix.h"
#include "platform/gdiplus/gp_string_format.h"
#include "platform/gdiplus/gp_path.h"

TFeldFlaeche::TFeldFlaeche(TLayoutBereich* bereich, TPreview* preview, REAL x, REAL y)
    : TFeldBasis(bereich, preview, x, y)
    , Line(std::make_unique<TLineInfo>(2, 0xFF00FFFF, 0xFF0000FF, 5.0f))
    , Fill(TFillInfo::CreateWithBlend(2, 0xFF0000FF, 0xFF00FFFF, true, fvsByOwner))
{
    // A derived constructor can replace this afterwards, as TFeldForm does; WriteToWriter looks at
    // it.
    Kind = fkArea;
    CanRotate = true;
}

TFeldFlaeche::~TFeldFlaeche() = default;

void TFeldFlaeche::Assign(const TFeldFlaeche& source)
{
    TFeldBasis::Assign(source);
    BorderVisible = source.BorderVisible;
    Line->Assign(*source.Line);
    Fill->Assign(*source.Fill);
}

void TFeldFlaeche::PaintShadow(TGPGraphics& graphics)
{
    PaintRectShadow(graphics, LocalRect);
}

void TFeldFlaeche::GetInnerRect(TGPRectF& rect) const
{
    if (BorderVisible)
        Line->ShrinkRectByWidth(rect);
}

void TFeldFlaeche::SetFillPicture(const QString& fileName)
{
    Fill->SetBaseImageFile(fileName);
    // Switched on so that the picture shows even if the fill was hidden before.
    Fill->Visible = true;
}

void TFeldFlaeche::WriteAreaRecord(TWriter& writer) const
{
    writer.WriteBoolean(BorderVisible);
    writer.WriteBoolean(Fill->Visible);
    Line->WriteToWriter(writer);
    Fill->WriteToWriter(writer);
}

void TFeldFlaeche::WriteToWriter(TWriter& writer)
{
    // Derived kinds write their own code before calling down to the base, as TFeldForm does; a
    // second code here would shift the whole record.
    if (Kind == fkArea)
        writer.WriteInteger(FieldCodeOfKind(fkArea));
    TFeldBasis::WriteToWriter(writer);
    WriteAreaRecord(writer);
}

void TFeldFlaeche::ReadAreaRecord(TReader& reader)
{
    const int minor = reader.Version.Minor;
    if (minor >= 13) {
        BorderVisible = reader.ReadBoolean();
        Fill->Visible = reader.ReadBoolean();
        Line->ReadFromReader(reader);
        Fill->ReadFromReader(reader);
    } else if (minor < 3) {
        BorderVisible = reader.ReadBoolean();
        // This layout holds the width as an integer ahead of the remaining line values.
        Line->Width = float(reader.ReadInteger());
        Line->ReadOldestFormat(reader);
        Fill->Visible = reader.ReadBoolean();
        Fill->ReadOldestFormat(reader);
    } else {
        Line->ReadOldFormat(reader);
        // Versions 3 to 12 store no border flag, so it is taken from the line's fill; a line
        // without a fill object means no border.
        BorderVisible = Line->LineFill && Line->LineFill->Visible;
        Fill->ReadOldFormat(reader);
        // Also deduced, and only possible once the fill has been read.
        Fill->Visible = !IsEmptyFill(Fill->BaseFill());
    }
}

void TFeldFlaeche::ReadFromReader(TReader& reader)
{
    TFeldBasis::ReadFromReader(reader);
    ReadAreaRecord(reader);
}

void TFeldFlaeche::ReadFromReaderPlain(TReader& reader)
{
    ReadFromReader(reader);
}

void TFeldFlaeche::PaintAreaFill(TGPGraphics& graphics, const TGPRectF& rect, REAL angle)
{
    const bool turned = angle != 0;
    TGPRectF fillRect = rect;
    if (BorderVisible)
        Line->ShrinkRectToInside(fillRect);
    if (Fill->Visible) {
        const GraphicsState state = graphics.Save();
        if (turned) {
            graphics.RotateTransform(-angle);
            graphics.IntersectClip(fillRect);
            // The clip stays turned while the axes go back, so the fill itself remains upright. It
            // then has to cover the clip's bounds: a square of 100 turned by 45 degrees needs
            // about 141.
            if (!RotateContents) {
                graphics.RotateTransform(angle);
                graphics.GetClipBounds(&fillRect);
            }
        } else {
            graphics.IntersectClip(fillRect);
        }
        Fill->Draw(graphics, fillRect);
        graphics.Restore(state);
    }
    if (BorderVisible) {
        TGPGraphicsPath path;
        // The pen straddles its path. With a border of 10 on a width of 100 the path runs from 5
        // to 95, and the stroke ends at the field's edge.
        path.AddRectangle(Line->DeflateRectByHalfWidth(rect));
        const GraphicsState state = graphics.Save();
        if (turned && RotateContents)
            graphics.RotateTransform(-angle);
        else if (turned) {
            // Turning the path and not the graphics keeps the line's own fill upright, matching
            // contents that do not turn.
            TGPMatrix turn;
            turn.RotateAt(-angle, TGPPointF(rect.X + rect.Width / 2, rect.Y + rect.Height / 2));
            path.Transform(&turn);
        }
        Line->StrokePath(graphics, path);
        graphics.Restore(state);
    }
}

void TFeldFlaeche::Paint(TGPGraphics& graphics, const TPaintContext&)
{
    const int state = BeginRotatedPaint(graphics);
    PaintDefault(graphics);
    if (DraftViewActive()) {
        // Text fields write their kind name once, in their own text part.
        if (Kind != fkText && Kind != fkQuantityText) {
            PaintDraftLabel(graphics);
        }
    } else if (PaintsArea()) {
        PaintAreaFill(graphics, LocalRect, Angle);
    }
    graphics.Restore(GraphicsState(state));
}
