#pragma once
// Font services over GDI: the installed TrueType families, sorted, with their font classes
// (for font choosers that filter by class), window-toolkit fonts in metric mapping modes, and
// rotated fonts on a canvas.

#include "base/colors.h"
#include "base/font_styles.h"
#include "platform/gdi/font_enum.h"
#include "platform/gdi/gdi_dc.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// Font class: 0 unknown, 1 roman, 2 swiss, 3 modern, 4 script, 5 decorative, 6 symbol.
enum : uint8_t {
    fcDontCare = 0,
    fcRoman = 1,
    fcSwiss = 2,
    fcModern = 3,
    fcScript = 4,
    fcDecorative = 5,
    fcSymbol = 6
};
using TFontClasses = uint8_t; // set of classes: bit n = class n

struct TFontClassEntry {
    QString Name;
    uint8_t FontClass = 0;
    bool operator==(const TFontClassEntry&) const = default;
};
using TFontClassList = QList<TFontClassEntry>;

// The class list of an enumeration: TrueType faces only, no vertical faces, repeats left
// out, sorted without regard to case.
TFontClassList FontClassListOf(const std::vector<TEnumFontFace>& faces);

// Built on first use, sorted without regard to case, kept for the run.
const QStringList& GetFontNameList();
// Where the two lists come from; an empty function restores the installed families. Setting
// it drops the lists built so far (tests offer families of their own).
using TFontClassListSource = std::function<TFontClassList()>;
void SetFontClassListSource(TFontClassListSource source);
const TFontClassList& GetFontClassList();
uint8_t GetFontClass(const QString& faceName);
// The listed family a name stands for: the name itself when listed (in the list's spelling),
// else the family the font system puts in its place ("Arial" -> "Liberation Sans"), else the
// name unchanged. Choosers show it while the stored name stays as it was.
QString ResolvedFontFamily(const QString& family);
// Replaces the list by the families whose class is in the set, plus the family named exactly
// alwaysName whatever its class, in the class list's order.
void FillFontList(TFontClassList& strings, TFontClasses classes, const QString& alwaysName);

// ---- window-toolkit fonts on a canvas ----------------------------------------------------------

enum TFontPitch : uint8_t { fpDefault = 0, fpVariable = 1, fpFixed = 2 };

// The window toolkit's font: height in logical units (negative: em height), style, colour.
struct TCanvasFont {
    QString Name = QStringLiteral("MS Sans Serif");
    int Height = -11;
    int PixelsPerInch = 96;
    TFontStyles Style = 0;
    TColor Color = clWindowText;
    uint8_t Charset = 1; // default character set
    TFontPitch Pitch = fpDefault;

    int Size() const;
    void SetSize(int points);
};

// The window toolkit's default font name, which the face "Default" stands for.
QString DefaultFontName();

// A canvas: a device context and the canvas's own font.
class TFontCanvas {
public:
    TGdiDC DC;
    TCanvasFont Font;
    // The GDI font of the canvas's font, made again whenever the font changed.
    std::shared_ptr<TGdiFont> FontHandle();

private:
    std::shared_ptr<TGdiFont> m_handle;
    TLogFontA m_handleLogFont;
};

// Measure units of the printer: 2 tenths of a millimetre, 3 hundredths of a millimetre.
void SetFontHeightForMapMode(TCanvasFont& font, int kind);
void SetPrinterCanvasFont(TFontCanvas& printerCanvas, const TCanvasFont& font, int kind);
void GetLogFontOfFont(const TCanvasFont& font, TLogFontA& logFont);
// Angle in tenths of a degree; no font for no font.
std::shared_ptr<TGdiFont> CreateRotatedFont(const TCanvasFont* font, int angle);
// Selects the rotated font into the canvas and answers the font selected before (the canvas
// font's own when no font could be made; nothing is selected then).
std::shared_ptr<TGdiFont> SelectRotatedFont(TFontCanvas& canvas, const TCanvasFont* font, int angle);
void RestoreCanvasFont(TFontCanvas& canvas, std::shared_ptr<TGdiFont> previous);
