#pragma once
// The Windows symbol faces "Symbol", "Wingdings", "Wingdings 2", "Wingdings 3" and "Webdings"
// as code maps: each code 0x20..0xFF of such a face (also typed as U+F020..U+F0FF, as symbol
// fonts answer them) stands for one Unicode character of the same meaning, so that an installed
// Unicode font can draw it when the face itself is not installed.

#include <QString>
#include <QStringList>

struct TSymbolMap;

// The map of a face name (case does not count); null for every other name.
const TSymbolMap* SymbolMapOf(const QString& faceName);
// The face name as the map spells it ("Wingdings 2").
QString SymbolMapName(const TSymbolMap& map);
// The names of all mapped faces.
const QStringList& SymbolMapNames();
// The character a code stands for; 0 when it stands for nothing or is no code of the face.
char32_t SymbolMapCharacter(const TSymbolMap& map, char32_t code);
