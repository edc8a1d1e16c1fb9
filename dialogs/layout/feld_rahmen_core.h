#pragma once
// The rules of the frame field dialog that need no widgets: the entries the dialog adds, the
// list operations of the line and pattern-line grids with their index rules, the enabling of
// the inner fill and of the picture options, the grey background for light colours, the band
// width of the colour-sequence cells and the opacity text of the line grid.

#include "base/colors.h"
#include "dialogs/layout/value_list_core.h"
#include "document/frames/feld_rahmen.h"

#include <QList>
#include <QRect>
#include <QString>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

// A line the dialog adds: black, opaque, 0.2 mm thick, 0.4 mm to the next, corner 0 of 2 mm.
TRLinienInfo NewFrameLine();
// A pattern line the dialog adds (not the record's own defaults: black, 5 mm apart).
TRMusterInfo NewFramePattern();

// The line and pattern-line lists as the list editor's store (dialogs/value_list_core.h): append,
// insert before the current entry, delete the current one (never the last remaining) and move a
// dragged row, with the editor's rules for the current index.
template <typename T> typename TValueListCore<T>::TStore FrameListStore(std::vector<T>& list)
{
    std::vector<T>* l = &list;
    return typename TValueListCore<T>::TStore {
        [l] { return qsizetype(l->size()); },
        [l](qsizetype i) { return (*l)[size_t(i)]; },
        [l](qsizetype i, const T& v) { (*l)[size_t(i)] = v; },
        [l](qsizetype i, const T& v) { l->insert(l->begin() + i, v); },
        [l](qsizetype i) { l->erase(l->begin() + i); },
        [l](qsizetype from, qsizetype to) {
            if (from < to)
                std::rotate(l->begin() + from, l->begin() + from + 1, l->begin() + to + 1);
            else
                std::rotate(l->begin() + to, l->begin() + from, l->begin() + from + 1);
        },
    };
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

// The rectangle of `count` bands of ColorBandWidth (the colour-sequence rules), centred in `cell`.
QRect ColorBandRect(const QRect& cell, int count);

// The opacity shown in the line grid: "%d%%" of opacity × 100 div 255; empty when opaque.
QString OpacityPercentText(uint8_t opacity);

// Lengths: the inputs show millimetres, the field keeps tenths rounded to an integer.
int32_t MillimetresToTenths(double mm);

// The corner list's display order of the 17 corner styles.
inline constexpr std::array<uint8_t, 17> CornerStyleOrder
    = { 0, 1, 2, 3, 8, 6, 4, 9, 5, 7, 15, 16, 11, 10, 12, 13, 14 };

// What a corner style shows, as a reader says it (the list shows only the pictures); empty
// outside 0..16.
QString CornerStyleName(int style);

// The seven squares of a symbol size-variation sample (values 0..6) in the item rectangle;
// an unknown value gives none.
QList<QRect> SizeVariationSquares(const QRect& item, int value);
