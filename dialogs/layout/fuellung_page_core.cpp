/*
 * Pure decisions, with no widget and no stored state, that tell the pattern pages which buttons,
 * tabs, extras and captions to offer.
 */
#include "dialogs/layout/fuellung_page_core.h"

#include "base/rounding.h"

namespace fuellung {

TRowButtons RowButtons(int index, int count)
{
    TRowButtons buttons;
    // A single row (index 0 of 1) gets no button at all, so the last remaining row can't be
    // deleted.
    buttons.Earlier = index > 0;
    buttons.Later = index < count - 1;
    buttons.Delete = count > 1;
    return buttons;
}

int WeaveButtonOf(uint8_t style)
{
    for (int i = 0; i < int(WeaveStyles.size()); ++i)
        if (WeaveStyles[i] == style)
            return i;
    return -1;
}

TVichyTabs VichyStripeTabs(uint8_t kind)
{
    switch (kind) {
    case 0:
    case 2:
        return { true, false, 0 };
    case 1:
    case 3:
        return { false, true, 1 };
    default:
        return { true, true, -1 };
    }
}

TStarExtras StarExtrasEnabling(uint8_t fillKind, bool insideShape, bool fromInside)
{
    const bool list = fillKind == 4;
    // With kind 4 inside the shape, a set fromInside leaves its own box enabled but turns the
    // inner colour off.
    return { insideShape && list, list && insideShape && !fromInside };
}

QString ParkettRowCaption(bool offsetAlongRows)
{
    return offsetAlongRows ? QStringLiteral("Reihenweise") : QStringLiteral("Spaltenweise");
}

QString BandCaption(int index)
{
    return QStringLiteral("Band ") + QString::number(index + 1);
}

} // namespace fuellung
