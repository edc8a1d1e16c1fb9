/*
 * Keeps a rich text document and draws it inside an area field whose base class supplies border
 * and fill. Painting runs the base class first, then draws the RTF turned with the field, or a
 * draft label in its place. A record is the kind code, the base record and three values of this
 * class, which reading must take in the order of writing. ConvertOldQuantityText turns a text
 * field of an old file into a field of this kind.
 */
#include "document/feld_mengentext.h"
#include "platform/filer/finite_values.h"

#include "base/program_state.h"
#include "document/feld_geometry.h"
#include "document/feld_handles.h"
#include "document/feld_text.h"
#include "document/felder.h"
#include "platform/filer/filer.h"
#include "platform/gdiplus/gp_graphics.h"

const QString TFeldMengenText::EmptyRtfText
    = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0\\fnil Arial;}}"
                     "\\viewkind4\\uc1\\pard\\f0\\fs20\\par}");

TFeldMengenText::TFeldMengenText(TLayoutBereich* bereich, TPreview* preview, REAL x, REAL y)
    : TFeldFlaeche(bereich, preview, x, y)
    , RtfText(EmptyRtfText)
{
    Kind = fkQuantityText;
    InnerMargin = 0;
    Fill->Visible = false;
}

// The delegated constructor sets kind, margin and hidden fill first. The Assign below then lays
// the area part of the text field over them, so the position 0, 0 passed here does not last.
TFeldMengenText::TFeldMengenText(const TFeldText& textField, int vertAlignment, const QString& rtfText)
    : TFeldMengenText(textField.Bereich, textField.Preview, 0, 0)
{
    TFeldFlaeche::Assign(textField);
    // A field just read stays as reading left it: no pending mouse change.
    Dirty = textField.Dirty;
    ResizePending = textField.ResizePending;
    RtfText = rtfText;
    RtfVertAlign = vertAlignment;
    Recalc();
}

void TFeldMengenText::Assign(const TFeldMengenText& source)
{
    if (&source == this)
        return;
    TFeldFlaeche::Assign(source);
    RtfText = source.RtfText;
    InnerMargin = source.InnerMargin;
    RtfVertAlign = source.RtfVertAlign;
}

void TFeldMengenText::GetInnerRect(TGPRectF& rect) const
{
    TFeldBasis::GetInnerRect(rect);
    TFeldFlaeche::GetInnerRect(rect);
}

void TFeldMengenText::PaintRtf(TGPGraphics& graphics, const TGPRectF& rect)
{
    TGPRectF inner = rect;
    GetInnerRect(inner);
    // The helper turns by the negated angle and the renderer counts counter-clockwise: handing
    // it the stored turn (clockwise on the sheet) turns the text with the field.
    DrawRtfTextTurned(graphics, RtfText, inner, -GetAngle(), RtfVertAlign);
}

void TFeldMengenText::Paint(TGPGraphics& graphics, const TPaintContext& context)
{
    TFeldFlaeche::Paint(graphics, context);
    const int state = BeginRotatedPaint(graphics);
    if (DraftViewActive()) {
        PaintDraftLabel(graphics);
    } else {
        PaintRtf(graphics, LocalRect);
    }
    graphics.Restore(GraphicsState(state));
}

void TFeldMengenText::WriteToWriter(TWriter& writer)
{
    writer.WriteInteger(FieldCodeOfKind(fkQuantityText));
    TFeldFlaeche::WriteToWriter(writer);
    writer.WriteString(RtfText);
    writer.WriteFloat(InnerMargin);
    writer.WriteInteger(RtfVertAlign);
}

// Older files stored the vertical alignment in the same order; values beyond it mean nothing
// and place the text at the top.
static int32_t CheckedVertAlign(int32_t stored)
{
    // A stored 2 stays 2, for example, while 3 and -1 both give 0.
    static constexpr int32_t kOldOrder[3] = { 0, 1, 2 };
    return stored >= 0 && stored <= 2 ? kOldOrder[stored] : 0;
}

void TFeldMengenText::ReadFromReader(TReader& reader)
{
    // The kind code that WriteToWriter puts first is not read here; the caller has to have taken
    // it already.
    TFeldFlaeche::ReadFromReader(reader);
    RtfText = reader.ReadString();
    InnerMargin = ReadFiniteLength(reader);
    RtfVertAlign = CheckedVertAlign(reader.ReadInteger());
}

std::unique_ptr<TFeldBasis> ConvertOldQuantityText(std::unique_ptr<TFeldBasis> field, int minor)
{
    // Minor version 19 is the last one converted; a null field is handed back as null.
    if (minor >= 20 || !field || field->Kind != fkText)
        return field;
    const auto* text = dynamic_cast<const TFeldText*>(field.get());
    if (!text || !text->IsOldQuantityText())
        return field;
    // The new field copies from the text field while `field` still owns it; the old one is
    // destroyed on return.
    return std::make_unique<TFeldMengenText>(*text, text->Layout->VertAlignment, text->OldQuantityText);
}
