#pragma once
// Letters of a card as text. The card lays its letters out as outlines and fills them; on a
// device that keeps text (a PDF: a file, or a job spooled for a printer) each outline that is a
// glyph of the text's face (under any affine map) goes in as that character instead, so that
// the file can be searched and copied from and looks the same. Characters that share size and
// turn go out as one glyph run, each font once as a subset. Whether a device keeps text is the
// drawing layer's to know, as a paint engine knows its device: the caller describes its
// letters and fills their outlines itself where FillGlyphText declines. The faces and glyph
// outlines looked up here are kept per thread (they hold a QRawFont of the thread, see
// gp_thread_caches.h).

#include "platform/gdiplus/gp_types.h"

#include <QBrush>
#include <QPainterPath>
#include <QRgb>
#include <QString>
#include <QTransform>

#include <QByteArray>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class TGPBrush;
class TGPFont;
class TGPStringFormat;
class TGPGraphics;
class TGPGraphicsPath;
class TGPPen;

// One line of letters as its layout set it: the characters it shows and how many of the
// letters' outlines, in order, are its own; its em and baseline where they are known in world
// units (em 0 where they are not); the direction of its paragraph where the layout knows it.
struct TGPLetterLine {
    QString Text;
    size_t Outlines = 0;
    qreal Em = 0;
    qreal Baseline = 0;
    Qt::LayoutDirection Direction = Qt::LayoutDirectionAuto;
};

// a × b for affine maps (else QTransform's own product): the same sums in the same order as
// QTransform's, so the same result, without its bookkeeping of kinds, which costs more than the
// sums where every letter of a card takes a few products.
inline QTransform AffineProduct(const QTransform& a, const QTransform& b)
{
    if (a.m13() != 0 || a.m23() != 0 || a.m33() != 1 || b.m13() != 0 || b.m23() != 0 || b.m33() != 1)
        return a * b;
    return QTransform(a.m11() * b.m11() + a.m12() * b.m21(), a.m11() * b.m12() + a.m12() * b.m22(),
        a.m21() * b.m11() + a.m22() * b.m21(), a.m21() * b.m12() + a.m22() * b.m22(),
        a.dx() * b.m11() + a.dy() * b.m21() + b.dx(), a.dx() * b.m12() + a.dy() * b.m22() + b.dy());
}

// A letter its layout only placed: the outline the layout gives its character at the origin,
// mapped into the graphics' world coordinates.
struct TGPLetterPlace {
    char32_t Char = 0;
    QTransform ToWorld;
};

// What the drawing layer needs of the letters to put them in as text; made only where the
// device keeps text.
struct TGPGlyphLetters {
    QString Family; // an installed family
    bool Bold = false;
    bool Italic = false;
    // One outline per character of the text that has one, in order, in the graphics' world
    // coordinates (fewer when the layout stopped early: the first ones).
    std::vector<QPainterPath> Outlines;
    // Where the letters stand on one line of a known size: its em and baseline in world units
    // (em 0 where they do not). Text unseen over them then takes that size and baseline, so
    // that every piece of a line shares them.
    qreal Em = 0;
    qreal Baseline = 0;
    // Where the text stands on several lines, as its layout broke it: text found over the
    // letters then goes line by line, each on its own letters (one line stretched over all of
    // them would stand on one baseline, squeezed, and readers would run the lines together).
    std::vector<TGPLetterLine> Lines;
    // In place of Outlines, for letters that were laid out without them: where each one stands,
    // and the outline the layout's font (named by LetterFont) gives a character at the origin.
    // That outline is asked for once a glyph and font: the face's glyph is fitted onto it once,
    // and every place of the character takes the fit.
    std::vector<TGPLetterPlace> Places;
    QByteArray LetterFont;
    std::function<QPainterPath(char32_t)> LetterOutline;
};

struct TGPGlyphText {
    // The characters the letters were set from, in order (line ends and blanks draw nothing).
    QString Text;
    // The letters as they are drawn, in world coordinates: the characters must lie on them, or
    // the text would stray. Null only where the outlines are the drawn letters themselves.
    const TGPGraphicsPath* Drawn = nullptr;
    std::function<TGPGlyphLetters()> Letters;
    // Letters turned one by one onto a circle or a curve, or stacked into a column: extractors
    // read such glyphs out of order (a stacked word a letter a line), so they stay outlines and
    // their text goes in unseen, in one line over them.
    bool Bent = false;
};

// On a device that keeps text the letters go in as text of their face, filled with the brush as
// it lies under brushToWorld; false, with nothing drawn, on other devices, for letters that are
// no glyphs of the face and for brushes without a vector form: the caller then fills the
// letters' outlines.
bool FillGlyphText(TGPGraphics& graphics, const TGPGlyphText& text, const TGPBrush& brush,
    const QTransform& brushToWorld = QTransform());
// Letters that were only placed (TGPGlyphLetters::Places) as text of their face in one colour, on
// a device that keeps text; false, with nothing drawn, on other devices and where the letters are
// no glyphs of the face or its fallback faces: the caller then lays them out as outlines.
bool FillPlacedLetters(TGPGraphics& graphics, const QString& text, const TGPGlyphLetters& letters, QRgb color);
// Over letters drawn as outlines: their text, found but not seen, where the device keeps text
// (on the letters where they are glyphs of its characters, else spread over their bounds as
// Qt's own text sets it); nothing elsewhere.
void AddFindableText(TGPGraphics& graphics, const TGPGlyphText& text);
// The string as TGPGraphics::DrawString lays it out with these arguments, as text of its font in
// one colour, underline and strike-out bars included, on a device that keeps text; false, with
// nothing drawn, on other devices, for a symbol face and for a string cut by its box: the caller
// then draws the string. Shaped letters go in as their outlines with the text unseen over them.
bool FillStringAsText(TGPGraphics& graphics, const QString& text, const TGPFont& font, const TGPRectF& layoutRect,
    const TGPStringFormat& format, QRgb color);
// Strokes the outline of letters that lie apart (no two overlap) along their own figures, which
// keep their curves, on a device that keeps curves; false, with nothing drawn, elsewhere: the
// caller strokes the letters' merged outline there, as it always looked.
bool StrokeLettersApart(TGPGraphics& graphics, const TGPPen& pen, const TGPGraphicsPath& letters);

// What the glyphs of a face stood for when they went into a PDF as text, for the compaction of
// the finished file (base/pdf_compactor.h) to write the character map from the text. Qt's
// writer names each glyph by the first character of the BMP that its face maps to it (a Korean
// face's 小 as the radical ⼩ that shares its glyph); a glyph that stands for another text, or
// that no character of the BMP reaches (characters beyond it: emoji), goes in from a twin of its
// face that names it by a code of its own, as the glyphs that carry characters no face has are
// named (gp_text_carriers.h).
struct TPdfFaceTexts {
    std::map<char16_t, QString> Renamed; // the character the writer names a glyph by -> its text
};
// The face's texts by its PostScript name as a PDF names it (blanks as '_'); none when no glyph
// of it went into a PDF as text in this process.
std::optional<TPdfFaceTexts> PdfFaceTexts(const QByteArray& postscriptName);
