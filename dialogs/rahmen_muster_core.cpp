#include "dialogs/rahmen_muster_core.h"

QList<TColor> ExpandColorSequence(const QList<TColor>& farben, bool oszillierend)
{
    QList<TColor> colors = farben;
    if (oszillierend && farben.size() >= 3) {
        colors.reserve(2 * farben.size() - 2);
        for (qsizetype i = farben.size() - 2; i >= 1; --i)
            colors.append(farben[i]);
    }
    return colors;
}
