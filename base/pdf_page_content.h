#pragma once
// Page content from Qt's PDF writer, rewritten lean: positions on a grid far finer than any
// printer's dot, each run of letters as one text command instead of one per letter, and the
// empty save/restore groups Qt leaves for state changes with nothing drawn dropped. What the
// page shows and the text found in it stay the same.

#include <QByteArray>
#include <QHash>

#include <algorithm>
#include <optional>
#include <vector>

// The advances of a composite font's glyphs by two-byte code, in thousandths of the font size.
struct TPdfGlyphWidths {
    QHash<quint16, double> Widths;
    double Default = 1000;
    // The widths of the low codes a font subset numbers its glyphs by, in a row (see Flatten):
    // every glyph of a page asks for its width.
    std::vector<double> Low;

    double Of(quint16 code) const { return code < Low.size() ? Low[code] : Widths.value(code, Default); }
    // Low filled from Widths, once they are complete.
    void Flatten()
    {
        constexpr quint16 kLowCodes = 4096;
        quint16 end = 0;
        for (auto it = Widths.cbegin(); it != Widths.cend(); ++it)
            if (it.key() < kLowCodes)
                end = std::max<quint16>(end, it.key() + 1);
        Low.resize(end);
        for (quint16 code = 0; code < end; ++code)
            Low[code] = Widths.value(code, Default);
    }
};

// By the font's resource name without its slash ("F7").
using TPdfFontWidths = QHash<QByteArray, TPdfGlyphWidths>;

// The content rewritten (uncompressed); none when it holds anything this does not know to be
// safe to rewrite (inline pictures, text spacing or matrix operators Qt does not write,
// unbalanced groups), so the caller keeps it as it is. Text in fonts without widths here
// still has its positions rounded but keeps one command per string.
std::optional<QByteArray> LeanPageContent(const QByteArray& content, const TPdfFontWidths& fonts);

// A figure a page may share with others: contours of a filled path that are filled together (their
// boxes meet, so splitting them could fill an overlap twice), relative to the first point.
struct TLeanFigure {
    QByteArray Bytes; // its points and its fill operator: the same bytes, the same figure
    long long Box[4]; // whole units around every point: left, bottom, right, top
};

// Lean content whose larger filled paths are rows of placed figures: each written as
// "q 1 0 0 1 x y cm", a mark and "Q", the mark standing for the figure (`PlaceFigures`).
struct TLeanFigureContent {
    QByteArray Content;
    std::vector<TLeanFigure> Figures; // by the number in their mark
    std::vector<int> Placements; // how often each was placed; moved copies of a row not counted
};

// As LeanPageContent, with figures marked for sharing; none where LeanPageContent gives none.
std::optional<TLeanFigureContent> LeanPageContentWithFigures(
    const QByteArray& content, const TPdfFontWidths& fonts);

// The content with the mark of each figure replaced by what draws it: `drawn[n]` for figure n
// (a form's "/Name Do" or the figure's own bytes); none for marks that are not the figures'.
std::optional<QByteArray> PlaceFigures(const QByteArray& content, const std::vector<QByteArray>& drawn);

// Whether the content may hold the marks of a soft shadow's copies: what only the rewriting
// above writes out as the copies, so the content must not go into a file as it stands.
bool HasStepCopyMarks(QByteArrayView content);

// Points a rounded position may be off at most: a sixth of a 1200-dpi printer's dot.
inline constexpr double kLeanContentMaxErrorPt = 0.01;
