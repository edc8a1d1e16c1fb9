#pragma once
// Grapheme clusters as the text roads take them.

#include <QString>

// Whether Qt's grapheme boundary before text[pos] really ends a cluster. Qt 6.4 gives a boundary
// inside a surrogate pair and around joiners when the string also holds a script it tailors
// (Devanagari and its kin): a low surrogate after its high half, a combining mark, a joiner, a
// variation selector, an emoji modifier or tag, and whatever follows a joiner stay with the
// character before.
bool EndsCluster(const QString& text, qsizetype pos);
