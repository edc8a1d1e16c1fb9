#pragma once
// Text layout shared by DrawString, MeasureString, MeasureCharacterRanges and
// TGPGraphicsPath::AddString. A placed character is one cluster of the text (a character with
// its combining marks, a pair of surrogates, an emoji sequence), never less, so a path gets one
// marked section per visible cluster. A character the face lacks is drawn by the fallback face
// Qt's own text takes for it (GlyphWithFallback). Lines of text that needs shaping (joining and
// right-to-left scripts, Indic clusters, combining marks) are set as Qt's text shapes them, in
// their bidirectional order; other lines glyph by glyph, each advance with the kerning to the
// next one, so ligatures never merge letters. Lines break after spaces and hyphens, inside a
// word only when the word alone is too wide, and always keep at least one cluster, so layout
// ends for any width.

#include "platform/gdiplus/gp_font.h"
#include "platform/gdiplus/gp_glyph_text.h"
#include "platform/gdiplus/gp_string_format.h"
#include "platform/gdiplus/gp_types.h"

#include <QList>
#include <QPainterPath>
#include <QRectF>
#include <QString>

#include <vector>

struct TPlacedChar {
    int Source = 0; // index of the cluster's first character in the text
    int Length = 0; // code units it covers (0 for an inserted ellipsis)
    qreal X = 0; // from the line's origin (its left edge on a shaped line)
    qreal Advance = 0;
    quint32 Glyph = 0;
    const TFontFace* Face = nullptr; // the face of Glyph where it is not the layout's (a fallback)
    int FirstShaped = 0; // its glyphs in the line's Shaped list, on a shaped line
    int ShapedCount = 0;
    bool Visible = false; // has an outline to draw
};

struct TPlacedLine {
    std::vector<TPlacedChar> Chars; // in the order of the text; on a shaped line not by X
    std::vector<TShapedGlyph> Shaped;
    qreal X = 0; // origin of the line's first character
    qreal Top = 0;
    qreal Baseline = 0;
    qreal Width = 0; // without trailing spaces unless they are measured
};

struct TTextLayout {
    const TFontFace* Face = nullptr;
    qreal Em = 0; // em size in layout units
    qreal LineHeight = 0;
    std::vector<TPlacedLine> Lines;
    QRectF Bounds; // what MeasureString reports
    QRectF Clip; // empty when the text is not clipped
    int CodepointsFitted = 0;

    // Glyph outlines of all visible characters, in layout units.
    QPainterPath Outlines() const;
    // Underline and strike-out bars for a font style.
    QPainterPath Decorations(int fontStyle) const;
    // One rectangle per line covering the characters of [first, first + length).
    QList<QRectF> RangeRects(int first, int length) const;
    // Glyph outline of one placed character (all glyphs of its cluster), in layout units.
    QPainterPath CharOutline(const TPlacedLine& line, const TPlacedChar& c) const;
};

// Lays out text with the face at em size em (in the units of the layout rectangle). A
// rectangle width or height of 0 means no limit in that direction; alignment is then relative
// to its origin.
TTextLayout LayoutString(const QString& text, const TFontFace& face, qreal em, const TGPRectF& layoutRect,
    const TGPStringFormat& format);
// Each line of the layout of text: the characters it holds, how many visible characters (one
// outline each) and its em and baseline.
std::vector<TGPLetterLine> LetterLinesOf(const TTextLayout& layout, const QString& text);
