#pragma once
// Font families and fonts. A family keeps the name as the caller wrote it and resolves it to an
// installed face through the font configuration ("Arial" becomes the metric-compatible
// Liberation Sans); glyph metrics and outlines come from the face's QRawFont at its design size,
// so that text lays out the same at every resolution and in every transform.

#include "platform/gdiplus/gp_types.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QPainterPath>
#include <QPointF>
#include <QRawFont>
#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class TGPGraphics;
struct TSymbolMap;

enum FontStyle {
    FontStyleRegular = 0,
    FontStyleBold = 1,
    FontStyleItalic = 2,
    FontStyleBoldItalic = 3,
    FontStyleUnderline = 4,
    FontStyleStrikeout = 8
};

// One installed face (family and bold/italic) at its design size: one pixel is one font unit.
//
// A symbol face with a code map (see gp_font_symbols.h) that is not installed is made as a
// mapped face: its glyph for a code (0x20..0xFF or U+F020..U+F0FF) is the code itself, drawn
// as the glyph of the mapped character in the first installed drawing font that has it
// (Symbola, then DejaVu Sans). Raw() and the metrics are those of the first drawing font, but
// the glyph numbers are the face's own: ask GlyphPath and AdvancesForGlyphIndexes, never Raw(),
// for them. Outlines and advances come in the first drawing font's units, without kerning. A
// code that stands for nothing has no outline and the advance of a space.
class TFontFace {
public:
    TFontFace(const QString& family, bool bold, bool italic);
    explicit TFontFace(const TSymbolMap& map);
    bool IsValid() const { return m_raw.isValid(); }
    const QRawFont& Raw() const { return m_raw; }
    // The code map of a mapped face, null for an installed face.
    const TSymbolMap* SymbolMap() const { return m_map; }
    qreal UnitsPerEm() const { return m_unitsPerEm; }
    qreal Ascent() const { return m_ascent; }
    qreal Descent() const { return m_descent; }
    qreal LineSpacing() const { return m_ascent + m_descent + m_leading; }
    qreal UnderlinePosition() const { return m_underlinePos; }
    qreal LineThickness() const { return m_lineThickness; }
    qreal StrikeoutPosition() const { return m_strikeoutPos; }

    // Whether the face holds TrueType or CFF outlines (a head table and a glyf, CFF or CFF2
    // table); found on first use, as the tables are large to copy.
    bool HasOutlineTables() const;

    // Glyph of one character (a surrogate pair counts as one), 0 when the face lacks it.
    quint32 GlyphOf(const QChar* chars, int count) const;
    // Outline in font units, baseline origin, y down; cached.
    const QPainterPath& GlyphPath(quint32 glyph) const;
    // Advances in font units, as QRawFont::advancesForGlyphIndexes answers them.
    bool AdvancesForGlyphIndexes(
        const quint32* glyphs, QPointF* advances, int count, QRawFont::LayoutFlags flags) const;

    // The calling thread's face for a family name and style (an invalid face when nothing loads).
    // A face holds a QRawFont of the thread that asked: keep the reference only as long as the
    // work of that thread goes on (see gp_thread_caches.h).
    static const TFontFace& Get(const QString& resolvedFamily, bool bold, bool italic);

private:
    QRawFont m_raw;
    qreal m_unitsPerEm = 2048;
    qreal m_ascent = 0;
    qreal m_descent = 0;
    qreal m_leading = 0;
    qreal m_underlinePos = 0;
    qreal m_lineThickness = 0;
    qreal m_strikeoutPos = 0;
    mutable QHash<quint32, QPainterPath> m_paths;
    mutable int8_t m_outlineTables = -1; // unknown until asked

    void Load(const QString& family, bool bold, bool italic);

    // Mapped faces: per code the drawing font (null: no glyph) and its glyph and advance.
    struct TMappedGlyph {
        uint8_t Font = 0; // 0 none, 1 the first drawing font, 2 the second
        quint32 Glyph = 0;
        qreal Advance = 0;
    };
    void LoadMappedGlyphs();
    const TSymbolMap* m_map = nullptr;
    QRawFont m_secondRaw; // the second drawing font, at the first one's em
    std::vector<TMappedGlyph> m_mapped; // indexed by code, 0x100 entries
};

// Whether an installed family answers the name (directly or through a metric alias), and which.
struct TResolvedFamily {
    bool Found = false;
    QString Family; // the installed family used for drawing (a fallback face when not found)
};
TResolvedFamily ResolveFontFamily(const QString& name);

// Whether text needs shaping to be drawn right: right-to-left or joining scripts, scripts whose
// letters combine (Indic and the like), combining marks and format characters (joiners of emoji
// sequences, direction marks). Other text is set glyph by glyph.
bool NeedsShaping(const QString& text);
// The direction of the text's first strong letter before a line end, as Unicode's bidirectional
// algorithm takes a paragraph's; none where it has none (digits, blanks, punctuation).
std::optional<Qt::LayoutDirection> FirstStrongDirection(QStringView text);
// Whether the character is a combining mark, drawn on the character before it.
bool IsCombiningMark(char32_t ch);

// The installed family that draws a character the face lacks, as Qt's own text chooses it
// through the font configuration; empty when no installed face has the character. Shared by
// every thread and cached: each character is looked up once per face and style, and the family
// found for a script's first character looked up draws every character of the script it has.
QString FallbackFamilyFor(const QString& resolvedFamily, bool bold, bool italic, char32_t ch);

// The face and glyph that draw a character: the face's own glyph, else that of the fallback
// face (FallbackFamilyFor); Glyph 0 where none has it. The face is the calling thread's.
struct TFaceGlyph {
    const TFontFace* Face = nullptr;
    quint32 Glyph = 0;
    bool Fallback = false;
};
TFaceGlyph GlyphWithFallback(const TFontFace& face, bool bold, bool italic, char32_t ch);

// Whether a character that no face has shows as a box (a letter, mark or symbol of a script
// without a face; not a control, format character, blank, unassigned code point or half a
// surrogate pair), placed as PlaceBox tells.
bool ShowsAsBoxWithoutFace(char32_t ch);

// Where a character that no installed face has stands as a box in a line, as Qt's shaping sets
// it (TShapedLine): the face's missing glyph as wide as the face has it, or an em wide in the
// scripts Qt shapes even without a face (Indic and the like), where HarfBuzz sets some marks on
// their letter's box without room. The one source for drawing such characters and for measuring
// the lines and clusters they stand in.
struct TBoxPlace {
    qreal Advance = 0; // the room it takes
    bool OnLetter = false; // a mark on its letter's box
    bool AfterLetter = false; // a spacing mark set after its letter without room
    bool Raised = false; // a mark above its letter
};
// item: the script of Qt's item the character stands in (its own, or that of the letters before
// it for a shared character: ItemScriptBefore); first: it begins its run of boxes (a mark there
// has a box of its own); missingAdvance and em in the caller's units.
TBoxPlace PlaceBox(char32_t ch, QChar::Script item, bool first, qreal missingAdvance, qreal em);
// The room of the box at `at` in a text (PlaceBox with the script of the item it stands in).
qreal BoxAdvanceAt(QStringView text, qsizetype at, bool first, qreal missingAdvance, qreal em);
// The advance of the face's missing glyph (glyph 0) in its font units.
qreal MissingGlyphAdvance(const TFontFace& face);
// The script Qt's itemizer gives the character at `at`: shared characters (blanks, punctuation,
// symbols) and marks take that of the letter before them, at the text's start that of the first
// letter.
QChar::Script ItemScriptBefore(QStringView text, qsizetype at);
// Whether Qt shapes a script with HarfBuzz even where no face has it: its box is an em wide there.
bool ShapedEvenInBoxes(QChar::Script script);

// Whether a raw font is the box Qt draws characters with that no installed face has: it has no
// tables and no family (asking its family name ends the program) and claims every character.
bool IsMissingGlyphBox(const QRawFont& font);

// One glyph of a shaped line: its face, number, size and origin from the line's start on its
// baseline, in the caller's units.
struct TShapedGlyph {
    const TFontFace* Face = nullptr;
    quint32 Glyph = 0;
    qreal Scale = 0; // the caller's units per font unit of Face
    QPointF Origin;
};

// A text as Qt's own text shapes it with a face (HarfBuzz: clusters, joining forms, combining
// marks), laid out as one unwrapped line at a fixed em of pixels (Pixels()), unhinted as the faces
// keep their outlines. A cluster the face cannot draw whole takes the fallback face Qt's text
// takes for it, kept for each script (FallbackFamilyFor); the line is cut into runs of one face
// and one embedding level (ICU's bidirectional algorithm), each shaped with its face alone, side
// by side in their visual order. Qt's font merging and its search through the fallback faces'
// character sets for every character are not asked. Characters no installed face has are the
// face's missing-glyph box (glyph 0) as Qt sets them: within the face's run as its missing glyph,
// or, in a script Qt sets in one face only (Indic and the like), each in a box an em wide.

class TShapedLine {
public:
    // cached: Qt keeps its shaping for a line that is asked part by part.
    // direction: the base direction of the paragraph the line belongs to (Auto: the line's own
    // first strong character sets it).
    TShapedLine(const QString& text, const QString& family, const TFontFace& face, bool bold, bool italic, bool cached,
        Qt::LayoutDirection direction = Qt::LayoutDirectionAuto);
    ~TShapedLine();
    TShapedLine(const TShapedLine&) = delete;
    TShapedLine& operator=(const TShapedLine&) = delete;

    // False when Qt gave no line.
    bool IsLaidOut() const;
    // The pixels of the layout to an em of the face.
    int Pixels() const;
    // The line's width in pixels of the layout.
    qreal Width() const;
    // The glyphs of the whole line, or of the characters [from, from + length), in visual order,
    // in units of perPixel to a pixel of the layout; advances, where given, receives each
    // glyph's design advance in the same units (a box's: the room it takes in the line).
    std::vector<TShapedGlyph> Glyphs(
        qreal perPixel, int from = -1, int length = -1, std::vector<qreal>* advances = nullptr) const;

    // The runs the line is laid out in (the implementation's own).
    struct TLaidOut;

private:
    std::unique_ptr<TLaidOut> m_laidOut;
};

// A whole line's glyphs as TShapedLine gives them at one unit to a pixel of its layout, and its
// width in those pixels.
struct TShapedLineGlyphs {
    std::vector<TShapedGlyph> Glyphs;
    qreal Width = 0;
    int Pixels = 0; // the pixels of the layout to an em of the face
};

// The line shaped as a whole (TShapedLine), kept for the calling thread by its text, face and
// direction: a long text is laid out anew after every change and for every card of a merge, and
// most of its lines come again unchanged, while shaping a line of several scripts costs Qt's
// search through the fallback faces for every character the face lacks and HarfBuzz each time.
std::shared_ptr<const TShapedLineGlyphs> KeptShapedLine(const QString& text, const QString& family,
    const TFontFace& face, bool bold, bool italic, Qt::LayoutDirection direction);

class TGPFontFamily {
public:
    // A family made without a name: draws with the generic sans-serif face.
    TGPFontFamily();
    explicit TGPFontFamily(const QString& name);
    TGPFontFamily* Clone() const { return new TGPFontFamily(*this); }

    static const TGPFontFamily* GenericSansSerif();

    // The name as given (for generic families the installed face).
    Status GetFamilyName(QString& name) const;
    const QString& Name() const { return m_name; }
    const QString& ResolvedName() const { return m_resolved.Family; }
    bool IsAvailable() const { return m_resolved.Found; }
    bool IsStyleAvailable(int style) const;

    // Design metrics in font units.
    uint16_t GetEmHeight(int style) const;
    uint16_t GetCellAscent(int style) const;
    uint16_t GetCellDescent(int style) const;
    uint16_t GetLineSpacing(int style) const;

    // The face that draws the style: the asked one when offered, else the nearest offered.
    const TFontFace& Face(int style) const;

    Status GetLastStatus() { return std::exchange(m_lastStatus, Ok); }

private:
    QString m_name;
    TResolvedFamily m_resolved;
    Status m_lastStatus = Ok;
};

class TGPFont {
public:
    TGPFont(const TGPFontFamily* family, REAL emSize, int style = FontStyleRegular, Unit unit = UnitPoint);
    TGPFont(const QString& familyName, REAL emSize, int style = FontStyleRegular, Unit unit = UnitPoint);
    TGPFont* Clone() const { return new TGPFont(*this); }

    const TGPFontFamily& Family() const { return m_family; }
    int GetStyle() const { return m_style; }
    REAL GetSize() const { return m_size; }
    Unit GetUnit() const { return m_unit; }
    bool IsAvailable() const { return m_family.IsAvailable(); }
    const TFontFace& Face() const { return m_family.Face(m_style & FontStyleBoldItalic); }

    // Line spacing in the graphics' page units (world transform ignored), or in pixels at a dpi.
    REAL GetHeight(const TGPGraphics* graphics) const;
    REAL GetHeight(REAL dpi) const;

    Status GetLastStatus() { return std::exchange(m_lastStatus, Ok); }

private:
    void CheckStyle();

    TGPFontFamily m_family;
    REAL m_size;
    int m_style;
    Unit m_unit;
    Status m_lastStatus = Ok;
};

// What the OS/2 and cmap tables of a face tell about its kind: the family class of a GDI
// pitch-and-family byte's high nibble (0 unknown, 1 roman, 2 swiss, 3 modern, 4 script,
// 5 decorative) and whether its character map is a symbol map.
struct TFontClassFacts {
    uint8_t FamilyClass = 0;
    bool Symbol = false;
};
TFontClassFacts FontClassFromTables(const QByteArray& os2, const QByteArray& cmap, const QByteArray& post);
TFontClassFacts FontClassOfFace(const TFontFace& face);

// A value of a font table (TrueType and OpenType store them big-endian): `bytes` bytes (1 to 4)
// at `at`; 0 where they lie outside the data.
quint32 BigEndian(QByteArrayView data, qsizetype at, int bytes);
