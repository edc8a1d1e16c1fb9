#pragma once
// A copy of a face whose glyphs no character maps to. Drawn into a PDF, its glyphs look as the
// face's own and the PDF holds them as glyphs of a font of their own with an empty character
// map, so text extraction (search, copy, screen readers) passes them by: the copies of a
// text's shadow are seen, and the text is found once.

#include <QString>

class QRawFont;

// The family under which the copy of the face is installed for this run of the program (it
// begins with a dot, as the system's own faces do, and font lists leave it out); empty where
// no copy can be made (a face without TrueType outlines of its own). Made once per face, for
// every thread.
QString UnmappedFaceFamily(const QRawFont& face);

// Whether a family is such a copy, or another face that is not for documents.
inline bool IsHiddenFontFamily(const QString& family)
{
    return family.startsWith(QLatin1Char('.'));
}
