#pragma once
// Recently rasterised path gradients of the screen. Repainting the page view draws the same
// blends at the same scale again and again; a blend is computed pixel by pixel, so its picture
// is kept and handed out again while the shape, colours and the pixel rectangle are unchanged.
// The key holds the whole shape relative to the band, so a scrolled view still hits and two
// different blends never share a picture. It is shared by every thread that paints and guarded by
// a mutex.

#include "platform/gdiplus/gp_path_gradient_raster.h"

#include <QImage>
#include <QRect>

// The band of the gradient at the device rectangle `band`, from the cache or rasterised now.
QImage CachedPathGradientBand(
    const QRect& band, const TPathGradientShape& shape, const TPathGradientTable& table);

// Empties the cache (tests, and when memory is wanted back).
void ClearPathGradientCache();
// Pictures computed since the program started (tests observe hits with it).
int PathGradientRasterCount();
