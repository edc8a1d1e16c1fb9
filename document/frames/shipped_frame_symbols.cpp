#include "document/frames/shipped_frame_symbols.h"
#include "platform/filer/file_replacement.h"

#include <uemf.h>

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

namespace {

// Ten logical units (reference pixels) to the millimetre.
constexpr int UnitsPerMm = 10;

struct TPoint {
    int X, Y;
};

// Collects the records of one metafile; libuemf's writers make each record, the header's totals
// are filled in when the file is finished.
class TEmfBuilder {
public:
    TEmfBuilder(int width, int height)
        : m_width(width)
        , m_height(height)
    {
        htable_create(16, 16, &m_handles);
        const U_RECTL bounds = rectl_set(pointl_set(0, 0), pointl_set(width - 1, height - 1));
        const U_RECTL frame = rectl_set(
            pointl_set(0, 0), pointl_set(width * 100 / UnitsPerMm - 1, height * 100 / UnitsPerMm - 1));
        Add(U_EMRHEADER_set(bounds, frame, nullptr, 0, nullptr, sizel_set(1000, 1000),
            sizel_set(1000 / UnitsPerMm, 1000 / UnitsPerMm), 0));
        Add(U_EMRSETPOLYFILLMODE_set(U_WINDING));
        Add(U_EMRSETBKMODE_set(U_TRANSPARENT));
    }
    ~TEmfBuilder() { htable_free(&m_handles); }
    TEmfBuilder(const TEmfBuilder&) = delete;
    TEmfBuilder& operator=(const TEmfBuilder&) = delete;

    // Fill and outline of what follows; a pen width of 0 draws no outline.
    void Style(U_COLORREF fill, U_COLORREF line, int penWidth)
    {
        ReleaseObjects();
        Add(createbrushindirect_set(&m_brush, m_handles, logbrush_set(U_BS_SOLID, fill, 0)));
        Add(selectobject_set(m_brush, m_handles));
        const uint32_t style = penWidth > 0 ? U_PS_SOLID | U_PS_GEOMETRIC : U_PS_NULL;
        Add(createpen_set(&m_pen, m_handles, logpen_set(style, point_set(penWidth, 0), line)));
        Add(selectobject_set(m_pen, m_handles));
    }

    void Ellipse(int left, int top, int right, int bottom)
    {
        Add(U_EMRELLIPSE_set(rectl_set(pointl_set(left, top), pointl_set(right, bottom))));
    }

    void Polygon(const std::vector<TPoint>& points)
    {
        const std::vector<U_POINTL> p = Points(points);
        Add(U_EMRPOLYGON_set(Bounds(), uint32_t(p.size()), p.data()));
    }

    // A closed outline of cubic Béziers: start, then three points per curve.
    void BezierShape(TPoint start, const std::vector<TPoint>& curves)
    {
        const std::vector<U_POINTL> p = Points(curves);
        Add(U_EMRBEGINPATH_set());
        Add(U_EMRMOVETOEX_set(pointl_set(start.X, start.Y)));
        Add(U_EMRPOLYBEZIERTO_set(Bounds(), uint32_t(p.size()), p.data()));
        Add(U_EMRCLOSEFIGURE_set());
        Add(U_EMRENDPATH_set());
        Add(U_EMRSTROKEANDFILLPATH_set(Bounds()));
    }

    // An open line of cubic Béziers, only stroked.
    void BezierLine(TPoint start, const std::vector<TPoint>& curves)
    {
        const std::vector<U_POINTL> p = Points(curves);
        Add(U_EMRBEGINPATH_set());
        Add(U_EMRMOVETOEX_set(pointl_set(start.X, start.Y)));
        Add(U_EMRPOLYBEZIERTO_set(Bounds(), uint32_t(p.size()), p.data()));
        Add(U_EMRENDPATH_set());
        Add(U_EMRSTROKEPATH_set(Bounds()));
    }

    QByteArray Finish()
    {
        ReleaseObjects();
        // EOF without palette: type, size, no entries, their offset, the size again.
        const uint32_t eof[5] = { U_EMR_EOF, 20, 0, 16, 20 };
        for (uint32_t word : eof) {
            const uint32_t le = qToLittleEndian(word);
            m_bytes.append(reinterpret_cast<const char*>(&le), 4);
        }
        ++m_records;
        auto* header = reinterpret_cast<U_EMRHEADER*>(m_bytes.data());
        header->nBytes = qToLittleEndian(uint32_t(m_bytes.size()));
        header->nRecords = qToLittleEndian(m_records);
        header->nHandles = qToLittleEndian(uint16_t(m_handles->peak + 1));
        return m_bytes;
    }

private:
    void Add(char* record)
    {
        if (!record)
            return;
        const auto* emr = reinterpret_cast<const U_EMR*>(record);
        m_bytes.append(record, int(emr->nSize));
        ++m_records;
        std::free(record);
    }
    void ReleaseObjects()
    {
        for (uint32_t* handle : { &m_brush, &m_pen })
            if (*handle) {
                Add(deleteobject_set(handle, m_handles));
                *handle = 0;
            }
    }
    U_RECTL Bounds() const { return rectl_set(pointl_set(0, 0), pointl_set(m_width - 1, m_height - 1)); }
    static std::vector<U_POINTL> Points(const std::vector<TPoint>& points)
    {
        std::vector<U_POINTL> result;
        result.reserve(points.size());
        for (const TPoint& p : points)
            result.push_back(pointl_set(p.X, p.Y));
        return result;
    }

    int m_width, m_height;
    EMFHANDLES* m_handles = nullptr;
    uint32_t m_brush = 0, m_pen = 0;
    uint32_t m_records = 0;
    QByteArray m_bytes;
};

QByteArray Heart()
{
    TEmfBuilder emf(200, 200);
    emf.Style(colorref_set(0xC8, 0x10, 0x2E), colorref_set(0x80, 0x00, 0x18), 6);
    emf.BezierShape({ 100, 60 },
        { { 80, 10 }, { 10, 20 }, { 15, 75 }, { 20, 120 }, { 70, 150 }, { 100, 185 }, { 130, 150 },
            { 180, 120 }, { 185, 75 }, { 190, 20 }, { 120, 10 }, { 100, 60 } });
    return emf.Finish();
}

QByteArray Star()
{
    TEmfBuilder emf(200, 200);
    emf.Style(colorref_set(0xF2, 0xC0, 0x1E), colorref_set(0xA0, 0x70, 0x00), 5);
    std::vector<TPoint> points;
    for (int i = 0; i < 10; ++i) {
        const double angle = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        const double radius = i % 2 == 0 ? 92 : 38;
        points.push_back({ int(std::lround(100 + radius * std::cos(angle))),
            int(std::lround(104 + radius * std::sin(angle))) });
    }
    emf.Polygon(points);
    return emf.Finish();
}

QByteArray Flower()
{
    TEmfBuilder emf(200, 200);
    emf.Style(colorref_set(0xE8, 0x7A, 0xB4), colorref_set(0xA0, 0x30, 0x70), 4);
    for (int i = 0; i < 5; ++i) {
        const double angle = -std::numbers::pi / 2 + i * 2 * std::numbers::pi / 5;
        const int x = int(std::lround(100 + 52 * std::cos(angle)));
        const int y = int(std::lround(100 + 52 * std::sin(angle)));
        emf.Ellipse(x - 42, y - 42, x + 42, y + 42);
    }
    emf.Style(colorref_set(0xF8, 0xD8, 0x30), colorref_set(0xB0, 0x80, 0x10), 4);
    emf.Ellipse(64, 64, 136, 136);
    return emf.Finish();
}

// A stem in a gentle wave with two leaves, along x (or along y when turned).
QByteArray Vine(bool vertical)
{
    auto at = [vertical](int along, int across) {
        return vertical ? TPoint { across, along } : TPoint { along, across };
    };
    TEmfBuilder emf(vertical ? 200 : 400, vertical ? 400 : 200);
    emf.Style(colorref_set(0x3C, 0x8C, 0x3C), colorref_set(0x2E, 0x6B, 0x2E), 12);
    emf.BezierLine(
        at(0, 100), { at(70, 40), at(130, 160), at(200, 100), at(270, 40), at(330, 160), at(400, 100) });
    emf.Style(colorref_set(0x6C, 0xB8, 0x4C), colorref_set(0x2E, 0x6B, 0x2E), 4);
    emf.BezierShape(
        at(100, 92), { at(110, 40), at(150, 20), at(190, 12), at(170, 50), at(150, 80), at(100, 92) });
    emf.BezierShape(
        at(300, 108), { at(290, 160), at(250, 180), at(210, 188), at(230, 150), at(250, 120), at(300, 108) });
    return emf.Finish();
}

} // namespace

QList<TShippedFrameSymbol> MakeShippedFrameSymbols()
{
    return {
        { QStringLiteral("Herz.emf"), Heart() },
        { QStringLiteral("Stern.emf"), Star() },
        { QStringLiteral("Blume.emf"), Flower() },
        { QStringLiteral("Ranke waagerecht.emf"), Vine(false) },
        { QStringLiteral("Ranke senkrecht.emf"), Vine(true) },
    };
}

int InstallShippedFrameSymbols(const QString& folder)
{
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return 0;
    int written = 0;
    for (const TShippedFrameSymbol& symbol : MakeShippedFrameSymbols()) {
        const QString fileName = QDir(folder).filePath(symbol.FileName);
        if (QFile::exists(fileName))
            continue;
        if (WriteFileWhole(fileName, symbol.Bytes))
            ++written;
    }
    return written;
}
