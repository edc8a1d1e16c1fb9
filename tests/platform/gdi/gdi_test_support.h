#pragma once
// Small helpers of the GDI-layer tests.

#include "platform/gdi/gdi_types.h"

#include <QString>

// A logical font of `face` at `height` (< 0: em height, > 0: cell height).
inline TLogFontA LogFontOf(const QString& face, int height, int weight = FW_NORMAL)
{
    TLogFontA lf;
    lf.Height = height;
    lf.Weight = weight;
    lf.FaceName = LogFontFaceName(face);
    return lf;
}
