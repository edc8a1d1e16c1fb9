#pragma once
// Page content from Qt's PDF writer, rewritten lean: positions on a grid far finer than any
// printer's dot, each run of letters as one text command instead of one per letter, and the
// empty save/restore groups Qt leaves for state changes with nothing drawn dropped. What the
// page shows and the text found in it stay the same.

#include <QByteArray>
#include <QHash>

#include <optional>

// The advances of a composite font's glyphs by two-byte code, in thousandths of the font size.
struct TPdfGlyphWidths {
    QHash<quint16, double> Widths;
    double Default = 1000;

    double Of(quint16 code) const { return Widths.value(code, Default); }
};

// By the font's resource name without its slash ("F7").
using TPdfFontWidths = QHash<QByteArray, TPdfGlyphWidths>;

// The content rewritten (uncompressed); none when it holds anything this does not know to be
// safe to rewrite (inline pictures, text spacing or matrix operators Qt does not write,
// unbalanced groups), so the caller keeps it as it is. Text in fonts without widths here
// still has its positions rounded but keeps one command per string.
std::optional<QByteArray> LeanPageContent(const QByteArray& content, const TPdfFontWidths& fonts);

// Points a rounded position may be off at most: a sixth of a 1200-dpi printer's dot.
inline constexpr double kLeanContentMaxErrorPt = 0.01;
