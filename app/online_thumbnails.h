#pragma once
// The picture grid of the online choosers (templates and the picture collection): square
// cells, one choice at a time, no dragging; each cell shows the fetched preview over a name.

#include <QRect>
#include <QRectF>

class QImage;
class QPainter;
class QSizeF;
class TImgButton;
class TPictureView;

// The picture fitted into the box with its aspect ratio kept, centred; empty for an empty
// picture or box.
QRectF FitKeepAspect(const QSizeF& picture, const QRectF& box);

// Sets the view up as a chooser's grid of pictureSize cells; a double click on a picture
// presses chooseButton while it is enabled.
void SetUpOnlineThumbnails(TPictureView* view, int pictureSize, TImgButton* chooseButton);

// Paints a cell's background and preview and readies font and pen for the name; answers the
// box the name goes in.
QRect PaintOnlineThumbnail(QPainter& painter, const QRect& cell, const QImage& preview, bool selected);
