#pragma once
// The widget-free rules of the fill dialog's pattern pages: the conversions between what the
// inputs show and what the patterns store, which buttons a row of a list offers, the values of
// the picture-button groups, and the enabling rules of the extra options.
//
// Lengths are stored in tenths of a millimetre and shown in millimetres; radii are stored and
// diameters shown (diameter = radius x 0.2); fractions are stored and percent shown; the rays'
// centre is a fraction of the area (0.5 in the middle) shown as -50..50 %.

#include "dialogs/layout/dialog_units.h"
#include "platform/gdiplus/gp_types.h"

#include <QString>

#include <array>
#include <cstdint>

namespace fuellung {

inline double TenthsToMm(float tenths)
{
    return double(tenths) / 10.0;
}
inline double RadiusToDiameterMm(float radius)
{
    return double(radius) * 0.2;
}
inline float DiameterMmToRadius(double diameter)
{
    return float(diameter / 0.2);
}
inline double FractionToPercent(float fraction)
{
    return double(fraction) * 100.0;
}
inline float PercentToFraction(double percent)
{
    return float(percent / 100.0);
}
inline double CentreToPercent(float fraction)
{
    return (double(fraction) - 0.5) * 100.0;
}
inline float PercentToCentre(double percent)
{
    return float(percent / 100.0 + 0.5);
}
// The lowest distance of petals or outer circles: they may reach into the centre disc up to its
// middle, never beyond.
inline double DistanceMinimumMm(float centreRadius)
{
    return -double(centreRadius) / 10.0;
}

// The move and delete buttons of row `index` of a list of `count` rows.
struct TRowButtons {
    bool Earlier = false; // "höher" / "nach Links"
    bool Later = false; // "tiefer" / "nach Rechts"
    bool Delete = false;
    bool operator==(const TRowButtons&) const = default;
};
TRowButtons RowButtons(int index, int count);

// The eight stripe directions in button order.
inline constexpr std::array<double, 8> StripeDirections { 90, 67.5, 45, 22.5, 0, -22.5, -45, -67.5 };

// The hatch styles of the six weave buttons (solid, 50 %, downward, upward, vertical,
// horizontal) and the button of a style, -1 for a style of none.
inline constexpr std::array<uint8_t, 6> WeaveStyles { 53, 12, 20, 21, 26, 27 };
int WeaveButtonOf(uint8_t style);

// The gingham stripe tabs a pattern kind shows; Activate is 0 (horizontal), 1 (vertical) or
// -1 to keep the active tab.
struct TVichyTabs {
    bool Horizontal = false;
    bool Vertical = false;
    int Activate = -1;
    bool operator==(const TVichyTabs&) const = default;
};
TVichyTabs VichyStripeTabs(uint8_t kind);

// The star's extra options in the pattern colours window: "von innen heraus" and the inner
// colour only make sense for a colour list drawn inside the shape.
struct TStarExtras {
    bool FromInside = false;
    bool InnerColor = false;
    bool operator==(const TStarExtras&) const = default;
};
TStarExtras StarExtrasEnabling(uint8_t fillKind, bool insideShape, bool fromInside);

// "Spreizung" of straight threads needs threads thick enough to spread and a deviation.
inline bool ThreadSpreadEnabled(int thickness, int deviation)
{
    return thickness >= 2 && deviation > 0;
}

// The caption of the parquet stone fills' extra box.
QString ParkettRowCaption(bool offsetAlongRows);

// The caption of the tartan band tab at `index`.
QString BandCaption(int index);
inline const QString AddBandCaption = QStringLiteral("Band hinzufügen");

} // namespace fuellung
