#pragma once
// Clips too intricate for Qt's clip rasteriser. Qt turns a clip path into coverage with the
// same rasteriser that slows down far more than linearly with the size of one path: the
// outlines of a page of pattern motifs as a clip take seconds. Such a clip becomes a coverage
// mask, made in bands; painting goes to a layer the size of the device, which is masked and
// laid onto the device when the clip changes or the graphics ends. Every pixel gets the
// coverage Qt's own clip would give it.

#include <QImage>
#include <QPainterPath>
#include <QRect>

#include <memory>

class QPainter;

struct TClipMask {
    QPainterPath Area; // device coordinates
    QRect Bounds; // the device pixels the area can touch
    QImage Coverage; // Bounds-sized; black with the coverage as its opacity
};

// Whether the clip (device coordinates, polygonal) crosses enough of the device to need a mask.
bool ClipNeedsMask(const QPainterPath& area, const QSize& device);
// The mask of the area on a device of the given size; empty bounds when it covers nothing.
std::shared_ptr<const TClipMask> MakeClipMask(const QPainterPath& area, const QSize& device);

class TClipLayer {
public:
    TClipLayer(QPainter& target, std::shared_ptr<const TClipMask> mask);
    ~TClipLayer();
    TClipLayer(const TClipLayer&) = delete;
    TClipLayer& operator=(const TClipLayer&) = delete;

    QPainter& Painter() { return *m_painter; }
    const TClipMask* Mask() const { return m_mask.get(); }
    // Lays what was painted, masked, onto the target and starts the layer empty again.
    void Composite();

private:
    void ClearMaskArea();

    QPainter& m_target;
    std::shared_ptr<const TClipMask> m_mask;
    QImage m_image;
    std::unique_ptr<QPainter> m_painter;
};
