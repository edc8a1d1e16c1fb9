#pragma once
// An off-screen surface for line work measured in tenths or hundredths of a millimetre: the
// drawing is rendered at a chosen resolution into a 24-bit band whose size adapts to the
// machine's memory, then stretched onto a target. A drawing larger than one band is drawn once
// per band (SelectBand) by the caller.

#include "base/colors.h"
#include "base/geometry.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRect>

#include <cstdint>
#include <memory>

// Pen styles of SetPen, as GDI numbers them: a dash style plus end cap and join.
namespace OskPen {
inline constexpr int Solid = 0;
inline constexpr int Dash = 1;
inline constexpr int Dot = 2;
inline constexpr int DashDot = 3;
inline constexpr int DashDotDot = 4;
inline constexpr int Null = 5;
inline constexpr int EndCapRound = 0x000;
inline constexpr int EndCapSquare = 0x100;
inline constexpr int EndCapFlat = 0x200;
inline constexpr int JoinRound = 0x0000;
inline constexpr int JoinBevel = 0x1000;
inline constexpr int JoinMiter = 0x2000;
} // namespace OskPen

// The band's canvas: GDI-style drawing from a current position in band pixels; between
// BeginPath and EndPath the calls only record the path, which StrokePath then draws.
class TOskBandCanvas : public TDevicePath {
public:
    explicit TOskBandCanvas(QImage& band);

    void SetPen(const QPen& pen) { m_pen = pen; }
    const QPen& Pen() const { return m_pen; }
    QPainter& Painter() { return m_painter; }

    void BeginPath() override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void PolyBezierTo(const QPoint& c1, const QPoint& c2, const QPoint& end) override;
    void CloseFigure() override;
    void EndPath() override;
    void StrokePath();
    // Lines from the current position through the points.

private:
    void Stroke(const QPainterPath& path);

    QPainter m_painter;
    QPen m_pen;
    QPoint m_position;
    QPainterPath m_path;
    bool m_recording = false;
};

class TOskCanvas {
public:
    enum TUnit : int { uPixel = 0, uTenthMM = 1, uHundredthMM = 2 };

    // Limits from the machine's physical memory.
    explicit TOskCanvas(int unit);
    // Limits from the given amount of memory in bytes.
    TOskCanvas(int unit, uint64_t totalPhysicalMemory);
    ~TOskCanvas();
    TOskCanvas(const TOskCanvas&) = delete;
    TOskCanvas& operator=(const TOskCanvas&) = delete;

    // A band never holds more bytes than this: an eighth of the physical memory, at most 256 MiB.
    static constexpr uint64_t kMaxBandBytes = uint64_t(256) << 20;
    static constexpr int kMaxBandWidth = 8191;

    void BeginPage(double width, double height, TColor backColor, int resolution);
    void BeginBand(
        double originX, double originY, TColor backColor, int resolution, double height, double width);
    // Moves the active drawing to the band in column across and row down and clears it; false
    // when there is no such band.
    bool SelectBand(int across, int down);
    void EndBand();
    // Stretches the whole band smoothly onto the target rectangle and ends the band.
    void DrawTo(QPainter& target, const QRect& targetRect);

    int Scale(double length) const;
    int MapX(double x) const;
    int MapY(double y) const;
    QRect MapRect(const QRectF& rect) const;

    // In canvas units; each does nothing while no band is active.
    void SetPen(double width, TColor color, int style);
    void MoveTo(double x, double y);
    void BeginPath();
    void EndPath();
    void StrokePath();

    bool Active() const { return m_canvas != nullptr; }
    // The band's canvas while a band is active, else null.
    TOskBandCanvas* Canvas() const { return m_canvas.get(); }
    const QImage& Bitmap() const { return m_bitmap; }

    int Unit() const { return m_unit; }
    uint64_t MemoryLimit() const { return m_memoryLimit; }
    uint64_t SmallMemoryLimit() const { return m_smallMemoryLimit; }
    int Resolution() const { return m_resolution; }
    double PixelsPerUnit() const { return m_pixelsPerUnit; }
    double UnitsPerPixel() const { return m_unitsPerPixel; }
    double PixelsPerPoint() const { return m_pixelsPerPoint; }
    double UnitWidth() const { return m_unitWidth; }
    double UnitHeight() const { return m_unitHeight; }
    int PixelWidth() const { return m_pixelWidth; }
    int PixelHeight() const { return m_pixelHeight; }
    int BandWidth() const { return m_bandWidth; }
    int BandHeight() const { return m_bandHeight; }
    int BandUnitWidth() const { return m_bandUnitWidth; }
    int BandUnitHeight() const { return m_bandUnitHeight; }
    int BandOriginX() const { return m_bandOriginX; }
    int BandOriginY() const { return m_bandOriginY; }
    int BandsAcross() const { return m_bandsAcross; }
    int BandsDown() const { return m_bandsDown; }
    double OriginX() const { return m_originX; }
    double OriginY() const { return m_originY; }

private:
    void ComputeBands();
    void StartBandBitmap();

    int m_unit = uPixel;
    uint64_t m_memoryLimit = 0;
    uint64_t m_smallMemoryLimit = 0;
    QImage m_bitmap;
    std::unique_ptr<TOskBandCanvas> m_canvas;
    QColor m_backColor = Qt::white;
    int m_resolution = 96;
    double m_pixelsPerUnit = 1;
    double m_unitsPerPixel = 1;
    double m_pixelsPerPoint = 96.0 / 72.0;
    double m_unitWidth = 0;
    double m_unitHeight = 0;
    int m_pixelWidth = 0;
    int m_pixelHeight = 0;
    int m_bandWidth = 0;
    int m_bandHeight = 0;
    int m_bandUnitWidth = 0;
    int m_bandUnitHeight = 0;
    int m_bandOriginX = 0;
    int m_bandOriginY = 0;
    int m_bandsAcross = 0;
    int m_bandsDown = 0;
    double m_originX = 0;
    double m_originY = 0;
};
