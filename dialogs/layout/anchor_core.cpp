/*
 * Converts a field's place along one axis between an offset from an anchor and an absolute sheet
 * coordinate. LoadArea copies the geometry, so it must run before the other calls and again
 * whenever the area changes.
 */
#include "dialogs/layout/anchor_core.h"

#include "base/rounding.h"
#include "document/feld_basis.h"
#include "document/layout_basis.h"

#include <algorithm>

void TAnchorCore::LoadArea(const TLayoutBereich* area)
{
    if (!area) {
        *this = TAnchorCore {};
        return;
    }
    m_origin = TGPPointF(area->BaseRect.X, area->BaseRect.Y);
    m_margins = area->GetMarkRect();
    m_areaWidth = area->BaseRect.Width;
    m_areaHeight = area->BaseRect.Height;
    m_sheetWidth = area->Seite ? area->Seite->GetSheetWidth() : 0;
    m_sheetHeight = area->Seite ? area->Seite->GetSheetHeight() : 0;
}

TOffsetRange TAnchorCore::OffsetRange(bool horizontal, uint8_t kind) const
{
    // Tenths become millimetres by dividing by 10, and a centred anchor gets half: a width of 2000
    // gives -200 to 200, centred -100 to 100.
    const double extent = double(horizontal ? m_areaWidth : m_areaHeight) / (kind == akCentre ? 20 : 10);
    return { -extent, extent };
}

TAutoSize TAnchorCore::AutoSize(bool squareOnly) const
{
    TAutoSize size { m_margins.Width, m_margins.Height };
    if (squareOnly)
        size.Width = size.Height = std::min(size.Width, size.Height);
    return size;
}

REAL TAnchorCore::AbsFromOffset(bool horizontal, uint8_t kind, REAL offset, REAL size) const
{
    if (horizontal)
        return AnchorToAbs(kind, offset, m_origin.X, m_margins.X, m_margins.GetRight(), size);
    return AnchorToAbs(kind, offset, m_origin.Y, m_margins.Y, m_margins.GetBottom(), size);
}

REAL TAnchorCore::OffsetFromAbs(bool horizontal, uint8_t kind, REAL abs, REAL size) const
{
    if (horizontal)
        return AbsToAnchor(kind, abs, m_origin.X, m_margins.X, m_margins.GetRight(), size);
    return AbsToAnchor(kind, abs, m_origin.Y, m_margins.Y, m_margins.GetBottom(), size);
}

REAL TAnchorCore::ChangeAnchor(bool horizontal, uint8_t newKind, REAL offset, REAL size)
{
    // The place must be worked out under the old kind, before SetAnchor replaces it.
    const REAL abs = AbsFromOffset(horizontal, Anchor(horizontal), offset, size);
    SetAnchor(horizontal, newKind);
    return OffsetFromAbs(horizontal, newKind, abs, size);
}
