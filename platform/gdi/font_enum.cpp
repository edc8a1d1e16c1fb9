#include "platform/gdi/font_enum.h"

#include "platform/gdi/gdi_font.h"
#include "platform/gdiplus/gp_font.h"
#include "platform/gdiplus/gp_font_symbols.h"
#include "platform/gdiplus/gp_unmapped_face.h"

#include <QFontDatabase>

#include <map>

namespace {

// The font database names a family "Name [Foundry]" when several foundries carry it.
QString WithoutFoundry(const QString& family)
{
    const qsizetype bracket = family.indexOf(QLatin1String(" ["));
    return bracket > 0 && family.endsWith(QLatin1Char(']')) ? family.left(bracket) : family;
}

} // namespace

std::vector<TEnumFontFace> EnumFontFamiliesEx()
{
    std::vector<TEnumFontFace> faces;
    std::map<QString, size_t> indexOf; // one entry per family; a TrueType foundry wins
    QStringList families = QFontDatabase::families();
    // The symbol faces that are not installed are offered as their code maps draw them.
    for (const QString& face : SymbolMapNames())
        if (!QFontDatabase::hasFamily(face))
            families.append(face);
    for (const QString& family : families) {
        if (QFontDatabase::isPrivateFamily(family) || IsHiddenFontFamily(family))
            continue;
        const QString name = WithoutFoundry(family);
        // Generic names of the font configuration ("Sans Serif") are aliases, not families.
        if (WithoutFoundry(ResolveFontFamily(family).Family) != name)
            continue;
        TLogFontA lf;
        lf.Height = -16;
        lf.Weight = FW_NORMAL;
        lf.FaceName = LogFontFaceName(family);
        const TGdiFont font(lf);
        if (!font.IsValid())
            continue;
        const TTextMetric tm = font.GetTextMetrics();
        TEnumFontFace face;
        face.FaceName = name;
        face.PitchAndFamily = tm.tmPitchAndFamily;
        face.CharSet = tm.tmCharSet;
        const bool scalable = font.IsMappedSymbolFace()
            ? QFontDatabase::isSmoothlyScalable(font.ToQFont().family())
            : QFontDatabase::isSmoothlyScalable(family);
        face.FontType = scalable && font.IsTrueType() ? TRUETYPE_FONTTYPE : 0;
        const auto it = indexOf.find(name);
        if (it == indexOf.end()) {
            indexOf.emplace(name, faces.size());
            faces.push_back(face);
        } else if (faces[it->second].FontType != TRUETYPE_FONTTYPE && face.FontType == TRUETYPE_FONTTYPE) {
            faces[it->second] = face;
        }
    }
    return faces;
}
