#include "document/graphicfonts/feld_grafik_text.h"
#include "platform/filer/finite_values.h"

#include "base/char_paths.h"
#include "base/data_folders.h"
#include "base/path_point_cursors.h"
#include "base/program_state.h"
#include "base/startup.h"
#include "document/feld_handles.h"
#include "document/felder.h"
#include "document/text_info.h"
#include "document/graphicfonts/graphic_font.h"
#include "document/graphicfonts/graphic_font_pool.h"
#include "platform/filer/exceptions.h"
#include "platform/filer/filer.h"
#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_matrix.h"
#include "platform/gdiplus/gp_path.h"
#include "platform/gdiplus/gp_pen.h"

namespace {

// Line feeds of the text are stored as CR LF; bare LF and bare CR become CR LF.
QString WithCrLf(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r') {
            out += QStringLiteral("\r\n");
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else if (c == u'\n') {
            out += QStringLiteral("\r\n");
        } else {
            out += c;
        }
    }
    return out;
}

int32_t ReadListCount(TReader& reader, qint64 bytesPerItem)
{
    const int32_t count = reader.ReadInteger();
    if (count < 0)
        throw EReadError(QStringLiteral("Ungültige Anzahl im Grafiktext-Feld!"));
    reader.CheckRemaining(qint64(count) * bytesPerItem);
    return count;
}

template <typename T> void MoveItem(QList<T>& list, int from, int to)
{
    if (from < 0 || from >= list.size() || to < 0 || to >= list.size())
        return;
    list.move(from, to);
}

} // namespace

TFeldGrafikText::TFeldGrafikText(TLayoutBereich* bereich, TPreview* preview, REAL x, REAL y)
    : TFeldFlaeche(bereich, preview, x, y)
    , TextInfo(std::make_unique<TTextInfo>())
    , OutlinePath(std::make_unique<TGPGraphicsPath>())
    , Font(GraphicFontsPool().GetFirstFont())
{
    Kind = fkGraphicText;
    Fill->Visible = false;
}

TFeldGrafikText::~TFeldGrafikText() = default;

void TFeldGrafikText::Assign(const TFeldGrafikText& source)
{
    TFeldFlaeche::Assign(source);
    Text = source.Text;
    Font = source.Font;
    m_unresolvedFontName = source.m_unresolvedFontName;
    CharHeight = source.CharHeight;
    LineSpacingPercent = source.LineSpacingPercent;
    TextInfo->Assign(*source.TextInfo);
    RotateChars = source.RotateChars;
    MaxRandomRotation = source.MaxRandomRotation;
    CharRotations = source.CharRotations;
    OffsetChars = source.OffsetChars;
    MaxRandomOffsetX = source.MaxRandomOffsetX;
    MaxRandomOffsetY = source.MaxRandomOffsetY;
    CharOffsets = source.CharOffsets;
    LayoutCache.reset();
}

QString TFeldGrafikText::FontName() const
{
    return Font ? Font->Name : m_unresolvedFontName;
}

void TFeldGrafikText::SetFont(TGraphicFont* font)
{
    Font = font;
    m_unresolvedFontName.clear();
    LayoutCache.reset();
}

void TFeldGrafikText::WriteToWriter(TWriter& writer)
{
    writer.WriteInteger(GraphicTextFieldCode);
    TFeldFlaeche::WriteToWriter(writer);
    writer.WriteString(WithCrLf(Text));
    writer.WriteString(FontName());
    writer.WriteFloat(CharHeight);
    writer.WriteFloat(LineSpacingPercent);
    TextInfo->WriteToWriter(writer);
    writer.WriteBoolean(RotateChars);
    writer.WriteFloat(MaxRandomRotation);
    writer.WriteInteger(int32_t(CharRotations.size()));
    for (REAL angle : CharRotations)
        writer.WriteFloat(angle);
    writer.WriteBoolean(OffsetChars);
    writer.WriteFloat(MaxRandomOffsetX);
    writer.WriteFloat(MaxRandomOffsetY);
    writer.WriteInteger(int32_t(CharOffsets.size()));
    for (const TGPPointF& p : CharOffsets) {
        writer.WriteFloat(p.X);
        writer.WriteFloat(p.Y);
    }
}

void TFeldGrafikText::ReadFromReader(TReader& reader)
{
    TFeldFlaeche::ReadFromReader(reader);
    Text = reader.ReadString();
    const QString fontName = reader.ReadString();
    CharHeight = ReadFiniteFloat(reader, 0, kMaxStoredLength, CharHeight);
    LineSpacingPercent = ReadFiniteFloat(reader, -1000, 1000, LineSpacingPercent);
    TextInfo->ReadFromReader(reader);
    RotateChars = reader.ReadBoolean();
    MaxRandomRotation = ReadFiniteAngle(reader);
    const int32_t angles = ReadListCount(reader, 11);
    CharRotations.clear();
    for (int32_t i = 0; i < angles; ++i)
        CharRotations.append(ReadFiniteAngle(reader));
    OffsetChars = reader.ReadBoolean();
    MaxRandomOffsetX = ReadFiniteLength(reader);
    MaxRandomOffsetY = ReadFiniteLength(reader);
    const int32_t offsets = ReadListCount(reader, 22);
    CharOffsets.clear();
    for (int32_t i = 0; i < offsets; ++i) {
        const REAL x = ReadFiniteLength(reader);
        CharOffsets.append(TGPPointF(x, ReadFiniteLength(reader)));
    }
    // The question comes last, once the whole record has been read well.
    if (!fontName.isEmpty()) {
        if (TGraphicFont* found = GraphicFontsPool().FindFont(fontName)) {
            SetFont(found);
        } else if (TGraphicFont* chosen = AskReplacementGraphicFont(fontName, Text)) {
            SetFont(chosen);
        } else {
            Font = nullptr;
            m_unresolvedFontName = fontName;
        }
    }
    LayoutCache.reset();
}

void TFeldGrafikText::ReadFromReaderPlain(TReader& reader)
{
    ReadFromReader(reader);
}

bool TFeldGrafikText::HasTextPath() const
{
    return TextInfo->HasEditablePath();
}

TGPRectF TFeldGrafikText::CharacterRect(const TGPRectF& rect) const
{
    TGPRectF r = rect;
    GetInnerRect(r);
    if (InnerMargin > 0)
        r = TGPRectF(
            r.X + InnerMargin, r.Y + InnerMargin, r.Width - 2 * InnerMargin, r.Height - 2 * InnerMargin);
    return r;
}

TGraphicTextList TFeldGrafikText::LayoutCharacters(const TGPRectF& r, bool onPathAlways)
{
    TGraphicTextList list;
    const bool lines = Text.contains(u'\r') || Text.contains(u'\n');
    const int vert = int(TextInfo->VertAlignment);
    const int horz = int(TextInfo->NewHorzAlignment);
    if (lines && !onPathAlways) {
        list = LayoutText(*Font, r, Text, LineSpacingPercent, vert, horz, CharHeight);
    } else if (onPathAlways || TextInfo->Orientation == toCurved) {
        const auto path = TextInfo->CreatePath(r, CharHeight / 2);
        if (path)
            list = LayoutOnPath(*Font, *path, horz, TextInfo->RotateChars, CharHeight, Text, r);
    } else if (TextInfo->Orientation == toVertical) {
        list = LayoutText(*Font, r, SplitToCharLines(Text), LineSpacingPercent, vert, horz, CharHeight);
    } else {
        list = LayoutText(*Font, r, Text, LineSpacingPercent, vert, horz, CharHeight);
    }
    if (RotateChars)
        AddCharRotations(list, CharRotations);
    if (OffsetChars)
        AddCharOffsets(list, CharOffsets);
    return list;
}

void TFeldGrafikText::DrawCharacters(TGPGraphics& graphics, const TGPRectF& rect)
{
    if (Text.trimmed().isEmpty() || !Font)
        return;
    const TGPRectF r = CharacterRect(rect);
    if (!LayoutCache) {
        LayoutCache = LayoutCharacters(r, false);
        OutlinePath = std::make_unique<TGPGraphicsPath>();
        for (const TGraphicTextChar& ch : *LayoutCache)
            AddCharBoxToPath(ch, *OutlinePath, r);
    }
    const REAL angle = GetAngle();
    if (angle != 0)
        graphics.RotateTransform(-angle);
    graphics.IntersectClip(r);
    const REAL textAngle = TextInfo->GetTextAngle();
    if (textAngle != 0)
        graphics.RotateTransform(-textAngle);
    for (const TGraphicTextChar& ch : *LayoutCache)
        DrawGraphicTextChar(ch, graphics, r);
}

void TFeldGrafikText::Paint(TGPGraphics& graphics, const TPaintContext& context)
{
    TFeldFlaeche::Paint(graphics, context);
    if (DraftViewActive())
        return; // the area painting wrote the kind name
    const int state = BeginRotatedPaint(graphics);
    ClearHandleRects();
    try {
        DrawCharacters(graphics, LocalRect);
    } catch (...) {
        graphics.Restore(GraphicsState(state));
        throw;
    }
    graphics.Restore(GraphicsState(state));
}

REAL TFeldGrafikText::PathHandleSize() const
{
    const double unitsPerPixel = Preview ? SheetUnitsPerPixel(Preview->SheetMapping()) : 0.1;
    return REAL(50 / (10 / unitsPerPixel));
}

void TFeldGrafikText::PaintEditOverlay(TGPGraphics& graphics, bool editing, REAL zoom)
{
    const int state = BeginRotatedPaint(graphics);
    TextRect = LocalRect;
    GetInnerRect(TextRect);
    const REAL angle = GetAngle();
    if (editing && Font && !Text.trimmed().isEmpty()) {
        const GraphicsState saved = graphics.Save();
        if (angle != 0)
            graphics.RotateTransform(-angle);
        graphics.IntersectClip(TextRect);
        const TGraphicTextList list = LayoutCharacters(TextRect, true);
        const REAL textAngle = TextInfo->GetTextAngle();
        if (textAngle != 0)
            graphics.RotateTransform(-textAngle);
        for (const TGraphicTextChar& ch : list)
            DrawGraphicTextChar(ch, graphics, TextRect);
        graphics.Restore(saved);
    }
    if (angle != 0)
        graphics.RotateTransform(-angle);
    graphics.DrawRectangle(&FieldDrawingObjects().TextFramePen, TextRect);
    TextInfo->DrawPathHandles(graphics, TextRect, zoom > 0 ? 50 / zoom : 50);
    graphics.Restore(GraphicsState(state));
}

void TFeldGrafikText::DrawSelectionOutline()
{
    TFeldFlaeche::DrawSelectionOutline();
    if (!Selected || !Preview || !OutlinePath || OutlinePath->GetPointCount() == 0)
        return;
    TGPGraphicsPath outline(*OutlinePath);
    TGPMatrix place;
    place.Translate(FieldRect.X + FieldRect.Width / 2, FieldRect.Y + FieldRect.Height / 2);
    const REAL turn = GetAngle() + TextInfo->GetTextAngle();
    if (turn != 0)
        place.Rotate(-turn);
    outline.Transform(&place);
    XorDottedOutline(outline.ToQPainterPath(), 0xFF00FF00);
}

int TFeldGrafikText::GetPathPointCursor(const TGPPointF& point, bool insertAllowed, bool deleteAllowed)
{
    return PathPoints.Cursor(*TextInfo, ToLocalPoint(point), TextRect, PathHandleSize(), insertAllowed, deleteAllowed);
}

bool TFeldGrafikText::EditPathPoint(const TGPPointF& point, bool insert, bool remove)
{
    if (!PathPoints.Edit(*TextInfo, ToLocalPoint(point), TextRect, insert, remove))
        return false;
    ResetCache();
    InvalidatePreview();
    return true;
}

void TFeldGrafikText::DragPathPoint(const TGPPointF& point)
{
    if (!PathPoints.Drag(*TextInfo, ToLocalPoint(point), TextRect))
        return;
    ResetCache();
    InvalidatePreview();
}

void TFeldGrafikText::AlignLeftInArea(bool alignText)
{
    TFeldFlaeche::AlignLeftInArea(alignText);
    if (alignText)
        TextInfo->NewHorzAlignment = 0;
    ResetCache();
}

void TFeldGrafikText::CenterHorzInArea(bool alignText)
{
    TFeldFlaeche::CenterHorzInArea(alignText);
    if (alignText)
        TextInfo->NewHorzAlignment = 1;
    ResetCache();
}

void TFeldGrafikText::AlignRightInArea(bool alignText)
{
    TFeldFlaeche::AlignRightInArea(alignText);
    if (alignText)
        TextInfo->NewHorzAlignment = 2;
    ResetCache();
}

void TFeldGrafikText::AlignTopInArea(bool alignText)
{
    TFeldFlaeche::AlignTopInArea(alignText);
    if (alignText)
        TextInfo->VertAlignment = 0;
    ResetCache();
}

void TFeldGrafikText::CenterVertInArea(bool alignText)
{
    TFeldFlaeche::CenterVertInArea(alignText);
    if (alignText)
        TextInfo->VertAlignment = 1;
    ResetCache();
}

void TFeldGrafikText::AlignBottomInArea(bool alignText)
{
    TFeldFlaeche::AlignBottomInArea(alignText);
    if (alignText)
        TextInfo->VertAlignment = 2;
    ResetCache();
}

void RegisterGraphicTextFieldKind()
{
    RegisterFieldKind(
        GraphicTextFieldCode, [](TPreview* p) { return std::make_unique<TFeldGrafikText>(nullptr, p, 0, 0); },
        [](TFeldBasis& target, const TFeldBasis& source) {
            static_cast<TFeldGrafikText&>(target).Assign(static_cast<const TFeldGrafikText&>(source));
        });
}

void RegisterGraphicFontsStartup()
{
    RegisterStartupStep(
        StartupOrder::FieldModule, "graphicfonts: pool and graphic-text field",
        [] {
            InstallSampleGraphicFonts(SharedGraphicFontsFolder());
            GraphicFontsPool().ScanFolders(SharedGraphicFontsFolder(), UserGraphicFontsFolder());
            RegisterGraphicTextFieldKind();
        },
        [] {
            GFCharPool().Clear();
            GraphicFontsPool().Clear();
        });
}
