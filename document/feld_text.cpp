/*
 * Paints, names and stores a text field whose wording is either fixed or filled from a mail-merge
 * record. The base class's Paint calls PaintText, which asks TextFor for the wording of the
 * context's record and keeps the built letters while that wording stays the same. Letters go out
 * as plain text where the effects manage it, otherwise as outlines, which are then reused. Reading
 * splits by file version into the current record and an older one with its own order of values.
 */
#include "document/feld_text.h"
#include "platform/filer/finite_values.h"

#include "base/char_paths.h"
#include "base/my_graphics.h"
#include "document/felder.h"
#include "platform/filer/filer.h"
#include "document/layout_karte.h"
#include "platform/gdiplus/gp_graphics.h"
#include "printing/seriendruck_info.h"

// The callback captures this, which holds because the field owns Effects. It is the counterpart of
// PaintsArea: with tfFieldBackground the field leaves its fill to the effects, which can paint it
// through here.
TFeldText::TFeldText(TLayoutBereich* bereich, TPreview* preview, REAL x, REAL y)
    : TFeldTextBasis(bereich, preview, x, y)
{
    Kind = fkText;
    Angle = 0;
    InnerMargin = 0;
    Effects->OnPaintBackground = [this](TMyGraphics& graphics, const TGPRectF& rect, REAL angle) {
        PaintAreaFill(graphics, rect, angle);
    };
}

void TFeldText::Assign(const TFeldText& source)
{
    TFeldTextBasis::Assign(source);
    TextKind = source.TextKind;
    MergeText = source.MergeText;
}

// Unlike SetText in the base, this leaves Layout->MultiLine alone. The letters need no reset here,
// since PaintText compares the wording with m_pathText.
void TFeldText::SetFixText(const QString& text)
{
    if (text == Text)
        return;
    Text = text;
    UpdateTreeNode();
}

void TFeldText::SetMergeText(const QString& text)
{
    if (text == MergeText)
        return;
    MergeText = text;
    UpdateTreeNode();
}

TSeriendruckInfo* TFeldText::SheetMerge() const
{
    // The cast gives null for a sheet that is no TLayoutKarte, so callers must expect null for a
    // field inside an area too.
    auto* sheet = Bereich ? dynamic_cast<TLayoutKarte*>(&Bereich->Sheet()) : nullptr;
    return sheet ? &sheet->Merge() : nullptr;
}

// GetTreeCaption calls back here for tkMerge only, and the first test sends only the other kinds
// there, so the two cannot recurse endlessly.
QString TFeldText::TextFor(int record) const
{
    if (TextKind != tkMerge)
        return GetTreeCaption();
    // A field on no sheet shows its placeholders.
    const TSeriendruckInfo* sheetMerge = SheetMerge();
    if (!sheetMerge)
        return MergeText;
    const TSeriendruckInfo& merge = *sheetMerge;
    // kMergeShown is tested before the sign of record. After it, 0 and up expand that record, and
    // a remaining negative number leaves the placeholders as typed.
    if (record == kMergeShown)
        return merge.GetMergedText(MergeText);
    return record >= 0 ? merge.ExpandMergeFields(MergeText, record) : MergeText;
}

QString TFeldText::GetTreeCaption() const
{
    switch (TextKind) {
    case tkMerge:
        return TextFor(kMergeShown);
    case tkOldQuantity:
        return QStringLiteral("Mengentext ...");
    default:
        return Text.isEmpty() ? QStringLiteral("<??" "?>") : Text;
    }
}

bool TFeldText::PaintsArea() const
{
    // With the letters cut out of the field's fill the effects paint that fill themselves.
    return Effects->FillKind != tfFieldBackground;
}

// In these six overrides alignText also aligns the text within its field: 0, 1, 2 stand for left,
// centre, right in Alignment and for top, centre, bottom in VertAlignment. Without it the layout
// stays as it is.
void TFeldText::AlignLeftInArea(bool alignText)
{
    TFeldTextBasis::AlignLeftInArea(alignText);
    if (alignText)
        Layout->Alignment = 0;
}

void TFeldText::CenterHorzInArea(bool alignText)
{
    TFeldTextBasis::CenterHorzInArea(alignText);
    if (alignText)
        Layout->Alignment = 1;
}

void TFeldText::AlignRightInArea(bool alignText)
{
    TFeldTextBasis::AlignRightInArea(alignText);
    if (alignText)
        Layout->Alignment = 2;
}

void TFeldText::AlignTopInArea(bool alignText)
{
    TFeldTextBasis::AlignTopInArea(alignText);
    if (alignText)
        Layout->VertAlignment = 0;
}

void TFeldText::CenterVertInArea(bool alignText)
{
    TFeldTextBasis::CenterVertInArea(alignText);
    if (alignText)
        Layout->VertAlignment = 1;
}

void TFeldText::AlignBottomInArea(bool alignText)
{
    TFeldTextBasis::AlignBottomInArea(alignText);
    if (alignText)
        Layout->VertAlignment = 2;
}

void TFeldText::PaintText(
    TGPGraphics& graphics, const TPaintContext& context, const TGPRectF& fieldRect, const TGPRectF& innerRect)
{
    const QString text = TextFor(context.MergeRecord);
    // The letters were built for another record's text.
    if (text != m_pathText) {
        // Both forms must go together, as a leftover CharPaths would keep the plain letters from
        // being laid out and would draw the former record.
        CharPaths.reset();
        PlainLetters.reset();
        m_pathText = text;
    }
    // The margin comes off both sides: an inner width of 100 with InnerMargin 10 leaves 80,
    // starting 10 further right. TextRect is set before the early return, so it is current even
    // for a blank text.
    TextRect = innerRect;
    TextRect.X += InnerMargin;
    TextRect.Y += InnerMargin;
    TextRect.Width -= 2 * InnerMargin;
    TextRect.Height -= 2 * InnerMargin;
    // The letters and their effects are built on the program's own graphics.
    auto* my = dynamic_cast<TMyGraphics*>(&graphics);
    if (text.trimmed().isEmpty() || !my)
        return;
    const TGPPointF textCentre(TextRect.X + TextRect.Width / 2, TextRect.Y + TextRect.Height / 2);
    const TGPPointF fieldCentre(fieldRect.X + fieldRect.Width / 2, fieldRect.Y + fieldRect.Height / 2);
    // Plain letters go to a device that keeps text straight from their layout, without outlines.
    if (!CharPaths && !PlainLetters)
        PlainLetters = Effects->LayOutPlainLetters(
            *my, text, textCentre, fieldCentre, GetAngle(), *Layout, GetFontInfo(), TextRect, innerRect);
    // When this returns false, the outlines are built below. From then on CharPaths is set and the
    // plain way is not tried again until the cache is dropped.
    if (!CharPaths && PlainLetters
        && Effects->DrawPlainLetters(*my, *PlainLetters, GetAngle(), *Layout, GetFontInfo(), innerRect))
        return;
    if (!CharPaths) {
        CharPaths = Effects->BuildTextPath(*my, text, TextBounds, textCentre, fieldCentre, TextPath, GetAngle(),
            *Layout, GetFontInfo(), TextRect, &innerRect);
    }
    if (CharPaths)
        Effects->Draw(*my, CharPaths.get(), TGPPointF(0, 0), 0, GetAngle(), *Layout, GetFontInfo(), TextRect,
            innerRect, TextBounds, TextPath);
}

// The order after the field code, base record, kind, merge text, has to match ReadFromReader.
void TFeldText::WriteToWriter(TWriter& writer)
{
    writer.WriteInteger(FieldCodeOfKind(fkText));
    TFeldTextBasis::WriteToWriter(writer);
    writer.WriteInteger(TextKind);
    writer.WriteString(MergeText);
}

// Values beyond the three kinds would index nothing; such a field shows its fixed text.
static int32_t CheckedTextKind(int32_t value)
{
    return value >= tkFixed && value <= tkOldQuantity ? value : tkFixed;
}

void TFeldText::ReadFromReader(TReader& reader)
{
    // Minor alone decides here; Major matters only inside ReadOldRecord.
    if (reader.Version.Minor <= 22) {
        ReadOldRecord(reader);
        return;
    }
    TFeldTextBasis::ReadFromReader(reader);
    TextKind = CheckedTextKind(reader.ReadInteger());
    MergeText = reader.ReadString();
}

// Values must be read in exactly this order. Unlike the current record, the layout comes before
// InheritFont and the text.
void TFeldText::ReadOldRecord(TReader& reader)
{
    ReadFromReaderOldForm(reader);
    ReadAreaRecord(reader);
    if (reader.Version.Major < 13)
        Font.ReadOldFormat(reader);
    else
        Font.ReadFromReader(reader);
    Effects->ReadFromReader(reader);
    Layout->ReadFromReader(reader);
    InheritFont = reader.ReadBoolean();
    // Assigned directly, because SetText would derive MultiLine again and overwrite what the
    // layout, already read, holds.
    Text = reader.ReadString();
    InnerMargin = reader.Version.Major < 13 ? REAL(reader.ReadInteger()) : ReadFiniteLength(reader);
    MergeText = reader.ReadString();
    // Above major version 7 the kind is a number, followed by the old quantity text only while
    // Minor is below 20. Up to 7 it is a mere yes or no, so tkOldQuantity cannot come from there.
    if (reader.Version.Major > 7) {
        TextKind = CheckedTextKind(reader.ReadInteger());
        if (reader.Version.Minor < 20)
            OldQuantityText = reader.ReadString();
    } else {
        TextKind = reader.ReadBoolean() ? tkMerge : tkFixed;
        OldQuantityText.clear();
    }
}
