#pragma once
// A face of the program's own whose glyphs carry, unseen in a PDF, the characters no installed
// face has (drawn as missing-glyph boxes), so that they are still text there. Its glyphs have no
// ink and one width; its character map gives each the code of a UTF-16 surrogate, which no text
// holds alone, so that the face takes part in no fallback, and Qt's PDF writer names each glyph by
// that code. What each glyph stands for is told to the compaction of the finished file as any
// other glyph's text (TPdfFaceTexts, gp_glyph_text.h). The family's name begins with a dot: font
// lists leave it out (gp_unmapped_face.h).

#include <QRawFont>
#include <QString>

#include <cstdint>

// Glyphs that carry a character; glyph 0 is the face's missing glyph.
constexpr quint32 CarrierGlyphCount = 2048;

// The face at the pixel size, added to the font database on the first call; invalid where the
// font database takes no face of ours.
QRawFont CarrierFace(int pixelSize);
// The glyph that carries the character, the same for it throughout the process while no more than
// CarrierGlyphCount characters were carried; beyond that the glyph carried longest ago is taken.
quint32 CarrierGlyphFor(char32_t ch);
// The code Qt's PDF writer names the glyph by (see above); 0 for glyph 0.
char16_t CarrierWriterName(quint32 glyph);
// The face's font file (tests read its tables).
QByteArray CarrierFaceData();

// A twin of an installed face (its tables that draw and measure glyphs, under the family and
// PostScript name given) whose character map names the face's glyphs from `firstGlyph` on, up
// to CarrierGlyphCount of them, by the surrogate codes from U+D800 on, as the carriers are named
// (CarrierTwinCode): a glyph of the face that must stand in a PDF for another text than Qt's
// writer names it by goes in from such a twin. Empty where the face has no such glyphs or no
// outlines of its own.
QByteArray CarrierTwinData(const QRawFont& face, quint32 firstGlyph, const QByteArray& family, const QByteArray& postscriptName);
// The code a twin from `firstGlyph` names the glyph by.
inline char16_t CarrierTwinCode(quint32 glyph, quint32 firstGlyph)
{
    return char16_t(0xD800 + (glyph - firstGlyph));
}
