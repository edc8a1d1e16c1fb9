/*
 * Computes what the colour dialog shows without touching a widget. TColorDialogState keeps one
 * colour in three forms, as TColor, as bytes and as hue, saturation and value, and SetRGB and
 * SetHSV bring the other forms into line after a change. The selected cell is separate state that
 * only SelectCell and Relocate write, so after other changes it can name a cell of another colour
 * until Relocate runs. FieldYToSV and SVToFieldY link positions and colours for field and slider
 * alike.
 */
#include "controls/color_dialog_core.h"

#include "base/colour_names.h"

#include <QImage>

#include <algorithm>
#include <array>

namespace colordlg {

namespace {

// Rows "0".."9", "-"; columns "A".."M"; values 0xRRGGBB.
constexpr std::array<std::array<uint32_t, TableColumns>, TableRows> Table { {
    { 0x800000, 0x8B0000, 0xFF0000, 0xFF4500, 0xB22222, 0xDC143C, 0xFF6347, 0xFF7F50, 0xCD5C5C, 0xFA8072,
        0xE9967A, 0xFFA07A, 0xF08080 },
    { 0xBC8F8F, 0xFFE4E1, 0xFFF0F5, 0x8B4513, 0xA0522D, 0xA52A2A, 0xD2691E, 0xB8860B, 0xCD853F, 0xDAA520,
        0xD2B48C, 0xFFDEAD, 0xF5DEB3 },
    { 0xFFE4B5, 0xFFE4C4, 0xFFEBCD, 0xFAEBD7, 0xF5F5DC, 0xFAF0E6, 0xFF8000, 0xFF8C00, 0xFFA500, 0xF4A460,
        0xFFD700, 0xF0E68C, 0xFFFF00 },
    { 0xEEE8AA, 0xFFFACD, 0xFAFAD2, 0xFFEFD5, 0xFFDAB9, 0xFFF8DC, 0xFFFFE0, 0xFFF5EE, 0xFDF5E6, 0xDED887,
        0xBDB76B, 0xBFBF00, 0x808000 },
    { 0x006400, 0x6B8E23, 0x556B2F, 0x008000, 0x228B22, 0x2E8B57, 0x3CB371, 0x32CD32, 0x9ACD32, 0x90EE90,
        0x00FA9A, 0x98FB98, 0x7CFC00 },
    { 0x00FF00, 0xADFF2F, 0x7FFF00, 0x00FF7F, 0x7FFF7F, 0x8FBC8B, 0xF0FFF0, 0xE6E6FA, 0xF5FFFA, 0xF0F8FF,
        0x008080, 0x008B8B, 0x5F9EA0 },
    { 0x20B2AA, 0x66CDAA, 0x48D1CC, 0x40E0D0, 0x00CED1, 0x87CEFA, 0x87CEEB, 0x7FFFD4, 0x00F0F0, 0x00FFFF,
        0xAFEEEE, 0xE0FFFF, 0xF0FFFF },
    { 0x191970, 0x000080, 0x00008B, 0x483D8B, 0x0000CD, 0x6A5ACD, 0x4682B4, 0x0000FF, 0x4169E1, 0x7B68EE,
        0x6495ED, 0xADD8E6, 0x1E90FF },
    { 0x00BFFF, 0xB0C4DE, 0xB0E0E6, 0x9370DB, 0x8A2BE2, 0x4B0082, 0x800080, 0x8B008B, 0x9932CC, 0x9400D3,
        0xBA55D3, 0xFF00FF, 0xDA70D6 },
    { 0xEE82EE, 0xDDA0DD, 0xD8BFD8, 0xFFB6C1, 0xFFC0CB, 0xFF69B4, 0xDB7093, 0xFF1493, 0xC71585, 0xDCDCDC,
        0xFFFAF0, 0xF8F8FF, 0xFFFFF0 },
    { 0x000000, 0x2F4F4F, 0x555555, 0x808080, 0x708090, 0x778899, 0xA9A9A9, 0xC0C0C0, 0xD3D3D3, 0xEEEEEE,
        0xF5F5F5, 0xFFFAFA, 0xFFFFFF },
} };

TColor FromHex(uint32_t rgb)
{
    return RGBBytesToColor(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb));
}

// n / d rounded to the nearest integer, halves to the even neighbour (n, d >= 0).
int DivRoundEven(int n, int d)
{
    const int q = n / d;
    // Comparing twice the remainder with d finds ties without fractions: for 50 percent, 12750 /
    // 100 gives q 127 and r2 100, a tie, and the odd 127 becomes 128.
    const int r2 = 2 * (n % d);
    return r2 > d || (r2 == d && (q & 1)) ? q + 1 : q;
}

uint8_t ClampByte(int value)
{
    return uint8_t(std::clamp(value, 0, 255));
}

} // namespace

TColor TableColor(int column, int row)
{
    // SelectCell relies on clNone to recognise a cell outside the table, so no table entry may
    // equal it.
    if (column < 0 || column >= TableColumns || row < 0 || row >= TableRows)
        return clNone;
    return FromHex(Table[size_t(row)][size_t(column)]);
}

TCell FindTableColor(TColor color)
{
    for (int column = 0; column < TableColumns; ++column)
        for (int row = 0; row < TableRows; ++row)
            if (TableColor(column, row) == color)
                return { column, row };
    return {};
}

QChar ColumnLetter(int column)
{
    return QChar(u'A' + column);
}

QChar RowLabel(int row)
{
    return row == TableRows - 1 ? QChar(u'-') : QChar(u'0' + row);
}

int GridCellSize(int index)
{
    return index % 2 == 0 ? 15 : 5;
}

int GridCellLeft(int index)
{
    // Pairs of a 15 px cell and a 5 px gap.
    return (index / 2) * 20 + (index % 2) * 15;
}

int GridIndexAt(int pixel)
{
    if (pixel < 0)
        return -1;
    // A cell and its gap take 20 px: pixel 47 is offset 7 of pair 2, index 4; pixel 56 is offset
    // 16, the gap 5.
    const int index = (pixel / 20) * 2 + (pixel % 20 >= 15 ? 1 : 0);
    // The limit is the larger count, 27, so a row position can still yield 23 to 26;
    // TableIndexOfGrid rejects those through its count.
    return index < std::max(GridColumns, GridRows) ? index : -1;
}

int TableIndexOfGrid(int gridIndex, int count)
{
    if (gridIndex < 2 || gridIndex % 2 != 0)
        return -1;
    const int index = (gridIndex - 2) / 2;
    return index < count ? index : -1;
}

const QImage& HSVField()
{
    static const QImage field = [] {
        QImage image(256, 256, QImage::Format_RGB32);
        for (int y = 0; y < 256; ++y) {
            uint8_t s, v;
            FieldYToSV(y, s, v);
            // Format_RGB32 holds one 32-bit QRgb per pixel, which is what permits writing the line
            // through this pointer.
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < 256; ++x) {
                uint8_t r, g, b;
                HSVToRGB(uint8_t(x), s, v, r, g, b);
                line[x] = qRgb(r, g, b);
            }
        }
        return image;
    }();
    return field;
}

// Row 64 gives s 128, v 255 and row 192 gives s 255, v 127. The last row, 255, still has v 1.
void FieldYToSV(int y, uint8_t& s, uint8_t& v)
{
    y = std::clamp(y, 0, 255);
    if (y < 128) {
        s = ClampByte(std::min(2 * y, 255));
        v = 255;
    } else {
        s = 255;
        v = ClampByte(255 - std::min(2 * y - 256, 255));
    }
}

// With v below 255 the saturation is ignored, so a colour off the surface, say s 100, v 127, is
// placed at row 192 by its value alone.
int SVToFieldY(uint8_t s, uint8_t v)
{
    return v == 255 ? s / 2 : 128 + (255 - v) / 2;
}

TColor SliderLineColor(uint8_t hue, int i)
{
    uint8_t s, v;
    FieldYToSV(i, s, v);
    return HSVToColor(hue, s, v);
}

int AlphaToPercent(uint8_t alpha)
{
    return DivRoundEven(alpha * 100, 255);
}

uint8_t PercentToAlpha(int percent)
{
    return ClampByte(DivRoundEven(std::clamp(percent, 0, 100) * 255, 100));
}

// Both markers are caught before ColorToRGB. White and black are table colours, so Open finds a
// cell for either, in the last row.
TColor ShownColor(TColor color)
{
    if (color == clNoColor)
        return clWhite;
    if (color == clNone)
        return clBlack;
    return ColorToRGB(color);
}

void TColorDialogState::Open(TColor color)
{
    m_color = ShownColor(color);
    ColorToRGBBytes(m_color, m_r, m_g, m_b);
    Derive();
    // Has to come last, as it searches for m_color, which Derive has just rebuilt from the bytes.
    Relocate();
}

void TColorDialogState::Derive()
{
    m_color = RGBBytesToColor(m_r, m_g, m_b);
    RGBToHSV(m_r, m_g, m_b, m_h, m_s, m_v);
}

void TColorDialogState::SetRGB(uint8_t r, uint8_t g, uint8_t b)
{
    m_r = r;
    m_g = g;
    m_b = b;
    Derive();
}

// Keeps h, s and v as given rather than deriving them back from the bytes: at s 0, v 255 every hue
// yields white, and the chosen hue would be lost.
void TColorDialogState::SetHSV(uint8_t h, uint8_t s, uint8_t v)
{
    m_h = h;
    m_s = s;
    m_v = v;
    HSVToRGB(h, s, v, m_r, m_g, m_b);
    m_color = RGBBytesToColor(m_r, m_g, m_b);
}

void TColorDialogState::SetHue(int h)
{
    SetHSV(ClampByte(h), m_s, m_v);
}

void TColorDialogState::SetSaturation(int s)
{
    const uint8_t value = ClampByte(s);
    // From s 255, v 100, an input of 80 gives s 80, v 255, while an input of 255 leaves v at 100.
    SetHSV(m_h, value, value < 255 ? 255 : m_v);
}

void TColorDialogState::SetValue(int v)
{
    const uint8_t value = ClampByte(v);
    SetHSV(m_h, value < 255 ? 255 : m_s, value);
}

void TColorDialogState::PickField(int x, int y)
{
    uint8_t s, v;
    FieldYToSV(y, s, v);
    SetHSV(ClampByte(x), s, v);
}

void TColorDialogState::PickSlider(int y)
{
    // The slider's lines start 2 px down.
    uint8_t s, v;
    FieldYToSV(y - 2, s, v);
    SetHSV(m_h, s, v);
}

int TColorDialogState::SliderMarkerY() const
{
    // The row from SVToFieldY plus the 2 px that PickSlider subtracts; the two offsets must change
    // together.
    return m_v == 255 ? m_s / 2 + 2 : 130 + (255 - m_v) / 2;
}

void TColorDialogState::SelectCell(TCell cell)
{
    const TColor color = TableColor(cell.Column, cell.Row);
    if (color == clNone)
        return;
    m_selected = cell;
    uint8_t r, g, b;
    ColorToRGBBytes(color, r, g, b);
    SetRGB(r, g, b);
}

void TColorDialogState::Relocate()
{
    m_selected = FindTableColor(m_color);
}

bool TColorDialogState::TableChar(QChar c)
{
    const char16_t upper = c.toUpper().unicode();
    // Without a selection the missing coordinate counts as 0: "C" then selects column 2, row 0.
    const int column = std::max(m_selected.Column, 0);
    const int row = std::max(m_selected.Row, 0);
    if (upper >= u'A' && upper < u'A' + TableColumns)
        SelectCell({ upper - u'A', row });
    else if (upper >= u'0' && upper <= u'9')
        SelectCell({ column, upper - u'0' });
    else if (upper == u'-')
        SelectCell({ column, TableRows - 1 });
    else
        return false;
    return true;
}

bool TColorDialogState::TableArrow(int key)
{
    TCell cell = m_selected;
    const int column = cell.Column;
    const int row = cell.Row;
    // A key at the table's edge returns true and changes nothing. With nothing selected both
    // coordinates are -1, so Left and Up do nothing, while Right and Down select column 0, row 0.
    switch (key) {
    case Qt::Key_Left:
        if (column <= 0)
            return true;
        cell = { column - 1, std::max(row, 0) };
        break;
    case Qt::Key_Up:
        if (row <= 0)
            return true;
        cell = { std::max(column, 0), row - 1 };
        break;
    case Qt::Key_Right:
        if (column >= TableColumns - 1)
            return true;
        cell = { column + 1, std::max(row, 0) };
        break;
    case Qt::Key_Down:
        if (row >= TableRows - 1)
            return true;
        cell = { std::max(column, 0), row + 1 };
        break;
    default:
        return false;
    }
    SelectCell(cell);
    return true;
}

} // namespace colordlg
