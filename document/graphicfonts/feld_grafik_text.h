/*
 * Declares a field that keeps its text, its font and the scatter settings for single characters
 * beside a stored layout of them. The layout sits in LayoutCache, and ResetCache empties it. The
 * text and layout settings are public, and assigning to them does not touch LayoutCache, so a
 * change made that way needs its own ResetCache call.
 */
#pragma once
// The graphic-text field: a text drawn in a graphic font inside an area field, in lines,
// letter under letter or along an editable curve, with optional dancing characters.

#include "document/feld_flaeche.h"
#include "document/graphicfonts/graphic_text_layout.h"
#include "document/path_point_editor.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class TGraphicFont;
class TGPGraphicsPath;
class TTextInfo;

inline constexpr int32_t GraphicTextFieldCode = 0xFF13;

class TFeldGrafikText : public TFeldFlaeche {
public:
    TFeldGrafikText(TLayoutBereich* bereich, TPreview* preview, REAL x, REAL y);
    // Must be defined where TTextInfo and TGPGraphicsPath are complete types, because the
    // unique_ptr members delete them.
    ~TFeldGrafikText() override;

    void Assign(const TFeldGrafikText& source);

    void ReadFromReader(TReader& reader) override;
    void ReadFromReaderPlain(TReader& reader) override;
    void WriteToWriter(TWriter& writer) override;
    bool HasTextPath() const override;
    void PaintEditOverlay(TGPGraphics& graphics, bool editing, REAL zoom) override;
    void DrawSelectionOutline() override;
    bool EditPathPoint(const TGPPointF& point, bool insert, bool remove) override;
    int GetPathPointCursor(const TGPPointF& point, bool insertAllowed, bool deleteAllowed) override;
    void DragPathPoint(const TGPPointF& point) override;
    void AlignLeftInArea(bool alignText) override;
    void CenterHorzInArea(bool alignText) override;
    void AlignRightInArea(bool alignText) override;
    void AlignTopInArea(bool alignText) override;
    void CenterVertInArea(bool alignText) override;
    void AlignBottomInArea(bool alignText) override;
    void Paint(TGPGraphics& graphics, const TPaintContext& context) override;
    void ResetCache() override { LayoutCache.reset(); }

    void DrawCharacters(TGPGraphics& graphics, const TGPRectF& rect);
    // The name written for the font: the font's, or the name read when none could be resolved.
    QString FontName() const;
    void SetFont(TGraphicFont* font);
    TGraphicFont* GetFont() const { return Font; }

    // Appends to the two default entries instead of replacing them: after AppendRotation(8) the
    // list is -5, 5, 8. Clear the list first when a new set is to be built. AppendOffset behaves
    // the same way.
    void AppendRotation(REAL value) { CharRotations.append(value); }
    void AppendOffset(const TGPPointF& point) { CharOffsets.append(point); }

    QString Text;
    REAL CharHeight = 200;
    REAL LineSpacingPercent = 10;
    std::unique_ptr<TTextInfo> TextInfo;
    bool RotateChars = false;
    REAL MaxRandomRotation = 10;
    QList<REAL> CharRotations { -5, 5 };
    bool OffsetChars = false;
    REAL MaxRandomOffsetX = 9.9f;
    REAL MaxRandomOffsetY = 9.9f;
    QList<TGPPointF> CharOffsets { TGPPointF(0, 2), TGPPointF(0, -2) };
    // An empty optional means no layout is stored, which is not the same as a stored layout
    // without characters.
    std::optional<TGraphicTextList> LayoutCache;
    std::unique_ptr<TGPGraphicsPath> OutlinePath;
    TGPRectF TextRect;
    TPathPointEditor PathPoints;

private:
    TGraphicTextList LayoutCharacters(const TGPRectF& r, bool onPathAlways);
    TGPRectF CharacterRect(const TGPRectF& rect) const;
    REAL PathHandleSize() const;

    // Null until a font is set. A font taken from GraphicFontsPool() belongs to the pool, whose
    // Clear deletes it, so this pointer must not be used after that.
    TGraphicFont* Font = nullptr;
    QString m_unresolvedFontName;
};

// Installs the field kind in the field factory.
void RegisterGraphicTextFieldKind();
