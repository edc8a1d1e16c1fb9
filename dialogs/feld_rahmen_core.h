#pragma once
// The rules of the frame field dialog that need no widgets: the entries the dialog adds, the
// list operations of the line and pattern-line grids with their index rules, the enabling of
// the inner fill and of the picture options, the grey background for light colours, the band
// width of the colour-sequence cells, and the conversion of stored colours to and from ARGB.

#include "base/colors.h"
#include "pictures/frames/feld_rahmen.h"

#include <QList>
#include <QRect>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

// A line the dialog adds: black, opaque, 0.2 mm thick, 0.4 mm to the next, corner 0 of 2 mm.
TRLinienInfo NewFrameLine();
// A pattern line the dialog adds (not the record's own defaults: black, 5 mm apart).
TRMusterInfo NewFramePattern();

// Operations on the line and pattern-line lists; each answers the index that becomes current.
// Append: the new last entry.
template <typename T> int FrameListAdd(std::vector<T>& list, const T& entry)
{
    list.push_back(entry);
    return int(list.size()) - 1;
}
// Insert at the current index (clamped into the list): the current entry and those after it
// move one place on; the new entry becomes current.
template <typename T> int FrameListInsert(std::vector<T>& list, int current, const T& entry)
{
    const int at = current < 0 ? 0 : (current > int(list.size()) ? int(list.size()) : current);
    list.insert(list.begin() + at, entry);
    return at;
}
// Remove the current entry unless it is the only one (or the index is outside): the index
// stays, so the following entry becomes current; after removing the last entry the new last
// one does.
template <typename T> int FrameListRemove(std::vector<T>& list, int current)
{
    if (list.size() < 2 || current < 0 || current >= int(list.size()))
        return current;
    list.erase(list.begin() + current);
    return current < int(list.size()) ? current : int(list.size()) - 1;
}
// Move entry `from` to index `to`; the entries between shift by one. Indices outside change
// nothing and answer `from`.
template <typename T> int FrameListMove(std::vector<T>& list, int from, int to)
{
    const int n = int(list.size());
    if (from < 0 || from >= n || to < 0 || to >= n)
        return from;
    T moving = list[size_t(from)];
    list.erase(list.begin() + from);
    list.insert(list.begin() + to, moving);
    return to;
}
// "Linie entfernen" needs at least two entries.
inline bool FrameListCanRemove(size_t count)
{
    return count >= 2;
}

// "Nur den inneren Bereich des Rahmens füllen": a picture frame always fills only the inner
// area (checked, disabled); every other kind shows the field's flag, enabled.
struct TInnerFillState {
    bool Checked = false;
    bool Enabled = true;
    bool operator==(const TInnerFillState&) const = default;
};
TInnerFillState InnerFillState(int kind, bool fillInnerOnly);

// The picture options: the panel follows the show-picture setting; fitting the frame to the
// picture is not offered for symbol frames; the placement only while fitting is offered and on.
struct TPictureOptionsState {
    bool Panel = false; // PnBild
    bool FitFrame = false; // CBRahmenAnBild
    bool Placement = false; // PnBildAusr
    bool operator==(const TPictureOptionsState&) const = default;
};
TPictureOptionsState PictureOptionsState(bool showPicture, int kind, bool fitChecked);

// Light colours (luminance 224 and up) are drawn on grey, all others on white.
inline constexpr int LightColorLuminance = 224;
inline constexpr TColor LightColorBackground = 0xC0C0C0;
bool IsLightFrameColor(TColor color);
TColor FrameSampleBackground(TColor color);

// The band width of a colour-sequence sample: 40 pixels, less by one while `count` bands do not
// fit into `width`; at least 1.
int ColorBandWidth(int count, int width);
// The rectangle of `count` bands of ColorBandWidth, centred in `cell`.
QRect ColorBandRect(const QRect& cell, int count);

// A stored colour (0x00BBGGRR, the high byte ignored) with its opacity byte as ARGB, and back.
ARGB FrameColorToARGB(int32_t color, uint8_t opacity);
void ARGBToFrameColor(ARGB argb, int32_t& color, uint8_t& opacity);
// The opacity shown in the line grid: "%d%%" of opacity × 100 div 255; empty when opaque.
QString OpacityPercentText(uint8_t opacity);

// Lengths: the inputs show millimetres, the field keeps tenths rounded to an integer.
int32_t MillimetresToTenths(double mm);

// The corner list's display order of the 17 corner styles.
inline constexpr std::array<uint8_t, 17> CornerStyleOrder
    = { 0, 1, 2, 3, 8, 6, 4, 9, 5, 7, 15, 16, 11, 10, 12, 13, 14 };

// The seven squares of a symbol size-variation sample (values 0..6) in the item rectangle;
// an unknown value gives none.
QList<QRect> SizeVariationSquares(const QRect& item, int value);
