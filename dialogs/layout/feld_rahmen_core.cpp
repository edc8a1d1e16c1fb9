/*
 * Computes the values and states a frame dialog shows, without touching any widget. The functions
 * keep no state of their own: they turn a field's settings, a colour or a cell rectangle into
 * defaults, enabling flags, geometry or text, so they can be called in any order.
 */
#include "dialogs/layout/feld_rahmen_core.h"

#include "base/colour_names.h"
#include "dialogs/layout/rahmen_muster_core.h"

#include <cmath>

TRLinienInfo NewFrameLine()
{
    return TRLinienInfo { clBlack, 255, 2, 4, 0, 20 };
}

TRMusterInfo NewFramePattern()
{
    TRMusterInfo m;
    m.Typ = 0;
    m.Farbe = clBlack;
    m.Dicke = 2;
    m.Abstand = 50;
    m.Dynamisch = false;
    m.HoeheO = 25;
    m.HoeheU = 25;
    m.Laenge = 100;
    m.AnteilA = 12;
    m.AnteilB = 0;
    m.AnteilC = 25;
    m.AnteilD = 0;
    m.AnteilE = 25;
    m.AnteilF = 0;
    m.AnteilG = 25;
    m.AnteilH = 0;
    m.AnteilI = 13;
    m.SteigB = m.SteigD = m.SteigF = m.SteigH = 0;
    m.Farbverlauf = false;
    m.Oszillierend = true;
    m.Farben = { 255, 65535, 32768 };
    m.FarbAbstand = 100;
    return m;
}

TInnerFillState InnerFillState(int kind, bool fillInnerOnly)
{
    if (kind == 1)
        return { true, false };
    return { fillInnerOnly, true };
}

TPictureOptionsState PictureOptionsState(bool showPicture, int kind, bool fitChecked)
{
    TPictureOptionsState state;
    state.Panel = showPicture;
    state.FitFrame = state.Panel && kind != 2;
    state.Placement = state.FitFrame && fitChecked;
    return state;
}

bool IsLightFrameColor(TColor color)
{
    return GetColorLuminance(color) >= LightColorLuminance;
}

TColor FrameSampleBackground(TColor color)
{
    return IsLightFrameColor(color) ? LightColorBackground : clWhite;
}

QRect ColorBandRect(const QRect& cell, int count)
{
    const int band = ColorBandWidth(count, cell.width());
    // The bands may be narrower than the cell, and the rest is split on both sides: 3 bands of 10
    // in a cell 35 wide take 30 and start 2 in.
    const int w = count * band;
    return QRect(cell.left() + (cell.width() - w) / 2, cell.top(), w, cell.height());
}

QString OpacityPercentText(uint8_t opacity)
{
    if (opacity == 255)
        return {};
    // Integer division cuts off, so 128 gives 50% and 254 gives 99%; 100% does not appear for a
    // colour that is not quite opaque.
    return QStringLiteral("%1%").arg(int(opacity) * 100 / 255);
}

int32_t MillimetresToTenths(double mm)
{
    return int32_t(std::lround(mm * 10));
}

QList<QRect> SizeVariationSquares(const QRect& item, int value)
{
    struct TVariation {
        int Start; // shrink of the first square
        int D; // growth per step
        bool TurnAtFifth; // from the fifth square the growth is reversed
    };
    static constexpr TVariation variations[] = {
        { 0, 0, false },
        { 0, -1, true },
        { 3, 1, true },
        { 0, -1, false },
        { 6, 1, false },
        { 0, -1, false },
        { 6, 1, false },
    };
    if (value < 0 || value > 6)
        return {};
    const TVariation& v = variations[value];
    const QRect inner = item.adjusted(2, 4, -2, -4);
    const int h = inner.height();
    QRect square(inner.left(), inner.top(), h, h);
    square.adjust(v.Start, v.Start, -v.Start, -v.Start);
    QList<QRect> squares { square };
    for (int i = 1; i < 7; ++i) {
        const int d = (v.TurnAtFifth && i >= 4) ? -v.D : v.D;
        square.translate(h + 2, 0);
        // A positive d grows the square on all sides about its centre. Value 1 insets the squares
        // by 0, 1, 2, 3, 2, 1, 0, value 4 by 6 down to 0.
        square.adjust(-d, -d, d, d);
        squares.append(square);
    }
    return squares;
}

QString CornerStyleName(int style)
{
    // Indexed by the style value itself, not by its place in CornerStyleOrder.
    static const char* const names[] = { "Eckig", "Abgeschrägt", "Abgerundet", "Eckig eingekerbt",
        "Rund eingezogen", "Doppelt abgerundet", "Gestuft", "Doppelt rund eingezogen",
        "Eckig eingekerbt mit Quadrat", "Rund eingezogen mit Viertelkreis", "Rund eingekerbt", "Gekreuzt",
        "Mit Kreisen", "Mit Knauf", "Mit Schlaufe", "Geschwungen", "Gegenläufig geschwungen" };
    return style >= 0 && style < int(std::size(names)) ? QString::fromUtf8(names[style]) : QString();
}
