#pragma once
// A GDI font: made from a logical font, answered from the installed face that the name
// resolves to. It reports text metrics, glyph outlines and kerning pairs the way GDI does on a
// device context whose logical unit is one pixel of the font's height, and carries its
// escapement so that the drawing layer can set text rotated. It keeps no face of its own: each
// call takes the calling thread's face (gp_thread_caches.h), so a font made on one thread may be
// used on another.

#include "platform/gdi/font_tables.h"
#include "platform/gdi/gdi_types.h"
#include "platform/gdiplus/gp_font.h"

#include <QFont>
#include <QPainterPath>

#include <atomic>
#include <memory>
#include <vector>


class QRawFont;

class TGdiFont {
public:
    explicit TGdiFont(const TLogFontA& logFont);

    const TLogFontA& LogFont() const { return m_logFont; }
    // False when no face could be loaded at all: outlines are then empty, metrics zero.
    bool IsValid() const;
    // The installed family that draws the font.
    const QString& FamilyName() const { return m_family; }
    bool IsTrueType() const;
    bool IsSymbol() const;
    // A symbol face that is not installed and draws through its code map (see
    // gp_font_symbols.h); FamilyName() is then the face's own name.
    bool IsMappedSymbolFace() const;
    // Escapement in degrees, counter-clockwise.
    double Angle() const { return m_logFont.Escapement / 10.0; }
    // Em height in logical units.
    double EmHeight() const { return m_scale * m_metrics.UnitsPerEm; }

    // For the drawing layer: the font at its em height in pixels, with its style (for a mapped
    // symbol face, its first drawing font: set its text with TextOutline instead).
    QFont ToQFont() const;

    TTextMetric GetTextMetrics() const;

    // The glyph outlines of a text set one after another, unkerned, in logical units: y down,
    // baseline origin, no escapement; advance receives the width they take.
    QPainterPath TextOutline(const QString& text, double* advance = nullptr) const;

    // A line of text as Qt's own text shapes it (HarfBuzz: clusters, joining forms, combining
    // marks, right-to-left runs in their bidirectional order, fallback faces), in visual order:
    // each glyph's face, number, logical units per font unit and origin in logical units (y
    // down, the line's start at 0 on the baseline); `advance` receives the line's width. A line
    // of a wrapped paragraph takes the paragraph's direction.
    std::vector<TShapedGlyph> ShapeLine(const QString& text, double* advance = nullptr,
        Qt::LayoutDirection direction = Qt::LayoutDirectionAuto) const;

    // GetGlyphOutline: a character the face lacks is drawn by the face Qt's own text takes for it
    // (FallbackFamilyFor, gp_font.h), at the same em. With no buffer (or size 0) the size the outline needs; GDI_ERROR on
    // failure. Formats: metrics only, native (lines and quadratic splines) and Bezier (lines
    // and cubic splines), each optionally unhinted (outlines are never hinted here). The
    // matrix is applied in GDI's y-up glyph space; none means the identity.
    uint32_t GetGlyphOutline(char32_t ch, uint32_t format, TGlyphMetrics* metrics, uint32_t bufferSize,
        void* buffer, const TMat2* matrix) const;

    // Whether the character shows as a box, no installed face having it (ShowsAsBoxWithoutFace):
    // its room depends on the text around it (BoxAdvance).
    bool IsBox(char32_t ch) const;
    // The room of such a box at `at` in a text as a shaped line sets it (PlaceBox), in logical
    // units; first: it begins a run of boxes.
    double BoxAdvance(QStringView text, qsizetype at, bool first) const;
    // The advance of the face's missing glyph, in logical units.
    double MissingAdvance() const;

    // GetKerningPairs: the pairs of characters of the font's character set (Windows-1252 for
    // text fonts, the codes 0x20..0xFF for symbol fonts) in logical units, from the 'kern' table, or
    // from the GPOS pair adjustments when the font has no 'kern' table; sorted by first, second.
    std::vector<TKerningPair> GetKerningPairs() const;

private:
    void TakeFaceMetricsWithoutTables(const QRawFont& raw);
    // The face and glyph that draw a character (a fallback face's where the face lacks it) and
    // its logical units per font unit.
    struct TDrawnGlyph {
        const TFontFace* Face = nullptr;
        quint32 Glyph = 0;
        double Scale = 0;
    };
    TDrawnGlyph DrawnGlyph(char32_t ch) const;
    // IsBox where the glyph that draws the character is known already.
    bool IsBox(char32_t ch, const TDrawnGlyph& drawn) const;
    // Unrounded advance of a character in logical units.
    double GlyphAdvance(char32_t ch) const;
    quint32 GlyphIndex(char32_t ch) const;
    std::vector<char32_t> CharacterSet() const;
    // The calling thread's face: a font made on one thread may be used on another.
    const TFontFace& Face() const;

    TLogFontA m_logFont;
    QString m_family;
    bool m_valid = false;
    bool m_mappedSymbol = false;
    TFaceMetrics m_metrics;
    double m_scale = 0; // logical units per font unit
    uint8_t m_familyClass = 0;
    bool m_symbol = false;
    bool m_trueType = false;
    mutable std::atomic<double> m_missingAdvance { -1 }; // the face's missing glyph's, in font units
};

// CreateFontIndirect: never fails for a name that is not installed (the fallback face draws).
std::shared_ptr<TGdiFont> CreateFontIndirect(const TLogFontA& logFont);
