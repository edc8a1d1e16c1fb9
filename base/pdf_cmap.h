#pragma once
// Character maps of fonts in a PDF. Qt's writer maps a run of glyphs to their characters as one
// range with an array of characters ("<0001> <0006> [<03A7> <03C1> ...]"), which is valid, but
// Ghostscript's text extraction reads only the low byte of each such character (a Greek, Cyrillic
// or Chinese text comes out as Latin-1 noise). The same map with one entry per glyph reads right
// in every extractor.

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// The ToUnicode map with every range that lists its characters in an array written as single
// entries (bfchar, at most 100 a section); none when it has no such range or is not in the
// shape expected, and the map then stays as it is.
std::optional<QByteArray> ToUnicodeWithSingleEntries(QByteArrayView cmap);
