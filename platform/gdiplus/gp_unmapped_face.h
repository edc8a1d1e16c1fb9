#pragma once
// Faces that are not for documents: the system's own faces whose family begins with a dot.

#include <QString>

// Whether a family is such a face; font lists leave it out.
inline bool IsHiddenFontFamily(const QString& family)
{
    return family.startsWith(QLatin1Char('.'));
}
