#include "base/font_services.h"

#include "platform/gdi/font_enum.h"

#include <QFont>
#include <QFontInfo>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

bool LessNoCase(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

} // namespace

TFontClassList FontClassListOf(const std::vector<TEnumFontFace>& faces)
{
    TFontClassList list;
    QString last;
    for (const TEnumFontFace& face : faces) {
        if (!(face.PitchAndFamily & TMPF_TRUETYPE) || face.FontType != TRUETYPE_FONTTYPE)
            continue;
        if (face.FaceName.startsWith(QLatin1Char('@')))
            continue; // vertical faces
        if (QString::compare(face.FaceName, last, Qt::CaseInsensitive) == 0)
            continue; // the same family reported for another character set
        const uint8_t fontClass
            = face.CharSet == SYMBOL_CHARSET ? uint8_t(fcSymbol) : uint8_t(face.PitchAndFamily >> 4);
        list.append({ face.FaceName, fontClass });
        last = face.FaceName;
    }
    std::stable_sort(list.begin(), list.end(),
        [](const TFontClassEntry& a, const TFontClassEntry& b) { return LessNoCase(a.Name, b.Name); });
    return list;
}

namespace {

struct TFontListCache {
    TFontClassListSource Source;
    std::optional<TFontClassList> Classes;
    std::optional<QStringList> Names;
};

TFontListCache& FontListCache()
{
    static TFontListCache cache;
    return cache;
}

} // namespace

void SetFontClassListSource(TFontClassListSource source)
{
    TFontListCache& cache = FontListCache();
    cache.Source = std::move(source);
    cache.Classes.reset();
    cache.Names.reset();
}

const TFontClassList& GetFontClassList()
{
    TFontListCache& cache = FontListCache();
    if (!cache.Classes) {
        if (cache.Source) {
            TFontClassList list = cache.Source();
            std::sort(list.begin(), list.end(), [](const TFontClassEntry& a, const TFontClassEntry& b) {
                return LessNoCase(a.Name, b.Name);
            });
            cache.Classes = std::move(list);
        } else {
            cache.Classes = FontClassListOf(EnumFontFamiliesEx());
        }
    }
    return *cache.Classes;
}

const QStringList& GetFontNameList()
{
    TFontListCache& cache = FontListCache();
    if (!cache.Names) {
        QStringList result;
        for (const TFontClassEntry& entry : GetFontClassList())
            result.append(entry.Name);
        cache.Names = std::move(result);
    }
    return *cache.Names;
}

QString ResolvedFontFamily(const QString& family)
{
    const QStringList& names = GetFontNameList();
    auto listed = [&names](const QString& name) {
        const auto it = std::find_if(names.begin(), names.end(),
            [&name](const QString& entry) { return entry.compare(name, Qt::CaseInsensitive) == 0; });
        return it == names.end() ? QString() : *it;
    };
    if (const QString own = listed(family); !own.isEmpty() || family.isEmpty())
        return own.isEmpty() ? family : own;
    const QString stand = listed(QFontInfo(QFont(family)).family());
    return stand.isEmpty() ? family : stand;
}

uint8_t GetFontClass(const QString& faceName)
{
    const TFontClassList& list = GetFontClassList();
    const auto it = std::lower_bound(list.begin(), list.end(), faceName,
        [](const TFontClassEntry& e, const QString& name) { return LessNoCase(e.Name, name); });
    if (it != list.end() && QString::compare(it->Name, faceName, Qt::CaseInsensitive) == 0)
        return it->FontClass;
    return fcDontCare;
}

void FillFontList(TFontClassList& strings, TFontClasses classes, const QString& alwaysName)
{
    strings.clear();
    for (const TFontClassEntry& entry : GetFontClassList())
        if ((entry.FontClass < 8 && (classes & (1u << entry.FontClass))) || entry.Name == alwaysName)
            strings.append(entry);
}

// ---- window-toolkit fonts -------------------------------------------------------------------

int TCanvasFont::Size() const
{
    return -int(std::lround(double(Height) * 72 / std::max(1, PixelsPerInch)));
}

void TCanvasFont::SetSize(int points)
{
    Height = -int(std::lround(double(points) * PixelsPerInch / 72));
}

QString DefaultFontName()
{
    return QStringLiteral("MS Sans Serif");
}

std::shared_ptr<TGdiFont> TFontCanvas::FontHandle()
{
    TLogFontA lf;
    GetLogFontOfFont(Font, lf);
    if (!m_handle || !(lf == m_handleLogFont)) {
        m_handle = CreateFontIndirect(lf);
        m_handleLogFont = lf;
    }
    return m_handle;
}

void SetFontHeightForMapMode(TCanvasFont& font, int kind)
{
    const double size = font.Size();
    if (kind == 2)
        font.Height = -int(std::lround(std::abs(size * 254 / 72)));
    else if (kind == 3)
        font.Height = -int(std::lround(std::abs(size * 2540 / 72)));
}

void SetPrinterCanvasFont(TFontCanvas& printerCanvas, const TCanvasFont& font, int kind)
{
    printerCanvas.Font = font;
    SetFontHeightForMapMode(printerCanvas.Font, kind);
}

void GetLogFontOfFont(const TCanvasFont& font, TLogFontA& logFont)
{
    logFont = TLogFontA();
    logFont.Height = font.Height;
    logFont.Weight = (font.Style & fsBold) ? FW_BOLD : FW_NORMAL;
    logFont.Italic = (font.Style & fsItalic) ? 1 : 0;
    logFont.Underline = (font.Style & fsUnderline) ? 1 : 0;
    logFont.StrikeOut = (font.Style & fsStrikeOut) ? 1 : 0;
    logFont.CharSet = font.Charset;
    logFont.Quality = PROOF_QUALITY;
    logFont.PitchAndFamily = font.Pitch == fpVariable ? VARIABLE_PITCH
        : font.Pitch == fpFixed                       ? FIXED_PITCH
                                                      : DEFAULT_PITCH;
    logFont.FaceName = LogFontFaceName(
        QString::compare(font.Name, QLatin1String("Default"), Qt::CaseInsensitive) == 0 ? DefaultFontName()
                                                                                        : font.Name);
}

std::shared_ptr<TGdiFont> CreateRotatedFont(const TCanvasFont* font, int angle)
{
    if (!font)
        return nullptr;
    TLogFontA lf;
    GetLogFontOfFont(*font, lf);
    lf.Escapement = angle;
    lf.Orientation = angle;
    return CreateFontIndirect(lf);
}

std::shared_ptr<TGdiFont> SelectRotatedFont(TFontCanvas& canvas, const TCanvasFont* font, int angle)
{
    if (canvas.DC.ViewportExtX < 0 && canvas.DC.ViewportExtY < 0)
        angle = (angle + 1800) % 3600;
    std::shared_ptr<TGdiFont> rotated = CreateRotatedFont(font, angle);
    if (!rotated)
        return canvas.FontHandle();
    if (!canvas.DC.CurrentFont())
        canvas.DC.SelectObject(canvas.FontHandle()); // a canvas always has its font selected
    std::shared_ptr<TGdiFont> previous = canvas.DC.SelectObject(std::move(rotated));
    canvas.DC.SetTextColor(QRgb(ColorToARGB(font->Color)));
    return previous;
}

void RestoreCanvasFont(TFontCanvas& canvas, std::shared_ptr<TGdiFont> previous)
{
    // The rotated font goes with the last reference to it.
    if (previous)
        canvas.DC.SelectObject(std::move(previous));
    canvas.DC.SetTextColor(QRgb(ColorToARGB(canvas.Font.Color)));
}
