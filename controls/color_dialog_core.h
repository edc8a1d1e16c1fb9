#pragma once
// The widget-free rules of the colour dialog: the table of 143 colours, the hue/saturation/value
// field and slider, the chosen colour with its hue, saturation and value, table selection by
// mouse and keys, the numeric inputs that keep the colour on the field's surface, and the
// opacity in percent.

#include "base/colors.h"

#include <QString>

#include <cstdint>

class QImage;

namespace colordlg {

inline constexpr int TableColumns = 13; // "A".."M"
inline constexpr int TableRows = 11; // "0".."9", "-"

// The table colour of a cell (column 0..12, row 0..10); clNone outside the table.
TColor TableColor(int column, int row);

struct TCell {
    int Column = -1;
    int Row = -1;
    bool IsSelected() const { return Column >= 0 && Row >= 0; }
    bool operator==(const TCell&) const = default;
};

// The cell holding the colour (searched column by column, each from row 0 down); none when the
// colour is not in the table.
TCell FindTableColor(TColor color);
// "A".."M" and "0".."9", "-".
QChar ColumnLetter(int column);
QChar RowLabel(int row);

// The grid of the page "Standard": 27 columns and 23 rows, even ones 15 px, odd ones 5 px gaps.
inline constexpr int GridColumns = 27;
inline constexpr int GridRows = 23;
int GridCellLeft(int index); // of a column or row index
int GridCellSize(int index);
// The grid index at a pixel position; -1 past the last cell.
int GridIndexAt(int pixel);
// Grid column / row of a table cell and back (-1 when the grid cell holds no colour).
inline int GridIndexOfTable(int tableIndex)
{
    return 2 + 2 * tableIndex;
}
int TableIndexOfGrid(int gridIndex, int count);

// The field, 256 x 256: for y below 128 hue x, saturation 2y, value 255; below that hue x,
// saturation 255, value 255 - 2(y - 128). Built once.
const QImage& HSVField();
// Saturation and value of a field or slider position (y clamped to the field).
void FieldYToSV(int y, uint8_t& s, uint8_t& v);
// The field row of a saturation and value on the field's surface.
int SVToFieldY(uint8_t s, uint8_t v);
// The colour of slider line i (0..255) for a hue.
TColor SliderLineColor(uint8_t hue, int i);

// Percent shown for an alpha byte and the alpha read back, both rounded half to even.
int AlphaToPercent(uint8_t alpha);
uint8_t PercentToAlpha(int percent);

// The colour value shown for a colour passed in: the transparent marker as white, clNone as
// black, system colours resolved.
TColor ShownColor(TColor color);

// The dialog's state without widgets.
class TColorDialogState {
public:
    // Opening: shown colour, derived components and table lookup.
    void Open(TColor color);

    TColor Color() const { return m_color; }
    uint8_t R() const { return m_r; }
    uint8_t G() const { return m_g; }
    uint8_t B() const { return m_b; }
    uint8_t H() const { return m_h; }
    uint8_t S() const { return m_s; }
    uint8_t V() const { return m_v; }
    TCell Selected() const { return m_selected; }

    // From red, green and blue: stores the colour and derives hue, saturation and value.
    void SetRGB(uint8_t r, uint8_t g, uint8_t b);
    // From hue, saturation and value: derives red, green and blue; the table selection stays.
    void SetHSV(uint8_t h, uint8_t s, uint8_t v);
    // The numeric inputs: saturation or value below 255 lifts the other to 255.
    void SetHue(int h);
    void SetSaturation(int s);
    void SetValue(int v);
    // A press or drag in the field (x, y) or in the slider (y, current hue).
    void PickField(int x, int y);
    void PickSlider(int y);

    // Selects a table cell and takes its colour.
    void SelectCell(TCell cell);
    // Looks the current colour up in the table again.
    void Relocate();
    // A letter "A".."M" (either case), digit or "-": true when handled.
    bool TableChar(QChar c);
    // The arrow keys (Qt key codes): true when one of them, handled or not.
    bool TableArrow(int key);

    // The field's crosshair position.
    int FieldY() const { return SVToFieldY(m_s, m_v); }
    // The slider marker's centre row within the slider.
    int SliderMarkerY() const;

private:
    void Derive();

    TColor m_color = clWhite;
    uint8_t m_r = 255, m_g = 255, m_b = 255;
    uint8_t m_h = 0, m_s = 0, m_v = 255;
    TCell m_selected;
};

} // namespace colordlg
