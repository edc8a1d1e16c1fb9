#pragma once
// The previews of the picture dialog: a picture fitted and centred into a box of the client
// size, over the checker pattern that shows its transparent parts, drawn through image
// attributes; without a picture the box says "Kein Bild verfügbar!".

#include "platform/gdiplus/gp_types.h"

#include <QImage>
#include <QSize>

class TGPBitmap;
class TGPImageAttributesBase;

// The box's picture, answering the fitted rectangle (the client rectangle without a picture).
QImage RenderPicturePreviewRect(
    const QSize& client, const TGPBitmap* bitmap, const TGPImageAttributesBase* attributes, TGPRectF& fitted);
