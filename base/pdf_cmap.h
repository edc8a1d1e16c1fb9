#pragma once
// Character maps of fonts in a PDF. Qt's writer maps a run of glyphs to their characters as one
// range with an array of characters ("<0001> <0006> [<03A7> <03C1> ...]"), which is valid, but
// Ghostscript's text extraction reads only the low byte of each such character (a Greek, Cyrillic
// or Chinese text comes out as Latin-1 noise). The same map with one entry per glyph reads right
// in every extractor.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <set>

// The ToUnicode map with every range that lists its characters in an array, and every range of
// one code to a character beyond Latin-1, written as single entries (bfchar, at most 100 a
// section); none when it has no such range or is not in the shape expected, and the map then
// stays as it is.
std::optional<QByteArray> ToUnicodeWithSingleEntries(QByteArrayView cmap);

// The codes the map gives characters, from its ranges and single entries.
std::set<unsigned> MappedCodes(QByteArrayView cmap);
// The map with single entries added, each code to a character (outside the BMP written as its
// surrogate pair); none when the map is not in the shape expected.
std::optional<QByteArray> ToUnicodeWithEntries(QByteArrayView cmap, const std::map<unsigned, char32_t>& entries);

// Qt's writer maps no glyph to a character outside the BMP (an emoji is found by no extractor).
// The glyphs of an embedded TrueType subset (the font file, its glyphs numbered as the codes),
// those in `skip` aside, that are the glyph of such a character in the installed face, with that
// character; `faceTable` gives the face's tables by tag ("cmap", "loca", "glyf", "head"). The
// writer draws each glyph anew, so a glyph is known by its number of figures and its box; glyphs
// made of other glyphs, and those that look like the glyphs of two characters, are not found.
std::map<unsigned, char32_t> SupplementaryCharactersOfSubset(QByteArrayView subset,
    const std::function<QByteArray(const char* tag)>& faceTable, const std::set<unsigned>& skip = {});

// The map's entries, code -> characters, from its ranges and single entries; none when it is not
// in the shape expected.
std::optional<std::map<unsigned, QString>> ToUnicodeEntries(QByteArrayView cmap);
// The map with these entries in place of its own, written as single entries; none when the map
// is not in the shape expected.
std::optional<QByteArray> ToUnicodeWithOnly(QByteArrayView cmap, const std::map<unsigned, QString>& entries);
