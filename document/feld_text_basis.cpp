#include "document/feld_text_basis.h"

#include "base/char_paths.h"
#include "base/my_graphics.h"
#include "document/layout_basis.h"
#include "platform/filer/filer.h"
#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_string_format.h"
#include "base/program_state.h"
#include "document/feld_handles.h"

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

TFeldTextBasis::~TFeldTextBasis() = default;

void TFeldTextBasis::Assign(const TFeldTextBasis& source)
{
    TFeldFlaeche::Assign(source);
    Font.Assign(source.Font);
    InheritFont = source.InheritFont;
    Effects->Assign(*source.Effects);
    Text = source.Text;
    InnerMargin = source.InnerMargin;
    Layout->Assign(*source.Layout);
}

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
    CharPaths = Effects->BuildTextPath(
        graphics, text, TextBounds, TextOrigin, fieldCentre, TextPath, GetAngle(), *Layout, GetFontInfo(), TextRect);
}

void TFeldTextBasis::EnsurePlainCharPaths(TMyGraphics& graphics)
{
    QString text = GetTreeCaption();
    if (CharPaths || text.trimmed().isEmpty())
        return;
    if (Layout->Orientation == toVertical && Layout->CanStackOrCurve(text))
        text = SplitToCharLines(text);
    const TGPPointF fieldCentre(LocalRect.X + LocalRect.Width / 2, LocalRect.Y + LocalRect.Height / 2);
    CharPaths = Effects->BuildPlainTextPath(
        graphics, text, TextBounds, TextOrigin, fieldCentre, TextPath, GetAngle(), *Layout, GetFontInfo(), TextRect);
}

const TFontInfo& TFeldTextBasis::GetInheritedFontInfo() const
{
    // A field outside any area (clipboard, undo copy) has only its own font to offer.
    return Bereich ? Bereich->GetFontInfo() : Font;
}

const TFontInfo& TFeldTextBasis::GetFontInfo() const
{
    return InheritFont ? GetInheritedFontInfo() : Font;
}

void TFeldTextBasis::SetText(const QString& text)
{
    if (text == Text)
        return;
    Text = text;
    Layout->MultiLine = text.contains(QChar(13));
    UpdateTreeNode();
}

REAL TFeldTextBasis::GetInnerWidth() const
{
    TGPRectF rect = RefRect;
    GetInnerRect(rect);
    return rect.Width;
}

void TFeldTextBasis::AddUsedFont(QStringList& fonts)
{
    const QString& name = GetFontInfo().Name();
    if (!fonts.contains(name))
        fonts.append(name);
}

void TFeldTextBasis::ResetCache()
{
    CharPaths.reset();
}

void TFeldTextBasis::MarkStructuresUsed()
{
    TFeldFlaeche::MarkStructuresUsed();
    Effects->MarkFillUsed();
}

void TFeldTextBasis::Paint(TGPGraphics& graphics)
{
    TFeldFlaeche::Paint(graphics);
    const int state = BeginRotatedPaint(graphics);
    if (DraftViewActive()) {
        TGPStringFormat centred;
        centred.SetAlignment(StringAlignmentCenter);
        centred.SetLineAlignment(StringAlignmentCenter);
        auto& objects = FieldDrawingObjects();
        graphics.DrawString(GetKindName(), &objects.DraftFont, LocalRect, &centred, &objects.DraftTextBrush);
    } else {
        TGPRectF inner = LocalRect;
        GetInnerRect(inner);
        PaintText(graphics, LocalRect, inner);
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

void TFeldTextBasis::ReadTextBaseRecord(TReader& reader)
{
    Font.ReadFromReader(reader);
    InheritFont = reader.ReadBoolean();
    Effects->ReadFromReader(reader);
    SetText(reader.ReadString());
    InnerMargin = REAL(reader.ReadFloat());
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
    ReadFromReader(reader);
}
