#pragma once

#include <QPaintEngine>
#include <QPainter>

// Whether the painter draws into Qt's PDF writer, where pictures, text and clips take other
// roads than on pixels.
inline bool PaintsIntoPdf(const QPainter* painter)
{
    return painter && painter->isActive() && painter->paintEngine()
        && painter->paintEngine()->type() == QPaintEngine::Pdf;
}
