#include "platform/gdiplus/emf_player.h"

#include "platform/filer/cp1252.h"
#include "platform/gdiplus/metafile_dc.h"
#include "platform/gdiplus/metafile_dib.h"
#include "platform/gdiplus/metafile_records.h"

#include <uemf.h>
#include <uemf_safe.h>

#include <QtEndian>

#include <bitset>
#include <cmath>
#include <cstddef>

namespace metafile {

namespace {

constexpr uint32_t kEmfSignature = 0x464D4520; // " EMF"
constexpr uint32_t kEmfPlusSignature = 0x2B464D45; // "EMF+"
constexpr uint32_t kStockObjectFlag = 0x80000000;
// Style entries of an extended pen beyond this are ignored.
constexpr uint32_t kMaxStyleEntries = 64;

QSizeF ValidPixelsPerMm(qreal x, qreal y)
{
    constexpr qreal fallback = 96 / 25.4;
    const bool ok = std::isfinite(x) && std::isfinite(y) && x > 0.01 && y > 0.01 && x < 10000 && y < 10000;
    return ok ? QSizeF(x, y) : QSizeF(fallback, fallback);
}

QPolygonF ReadPoints(TRecordView& v, uint64_t offset, uint64_t count, bool shortPoints)
{
    const uint64_t itemSize = shortPoints ? 4 : 8;
    if (!v.Require(offset, count, itemSize))
        return {};
    QPolygonF points;
    points.reserve(qsizetype(count));
    for (uint64_t i = 0; i < count; ++i)
        points << (shortPoints ? v.PointS(offset + i * 4) : v.PointL(offset + i * 8));
    return points;
}

// POLYPOLYLINE / POLYPOLYGON (32- and 16-bit): nPolys, total count, counts, points.
std::vector<QPolygonF> ReadPolyPoly(TRecordView& v, bool shortPoints)
{
    const uint32_t polys = v.U32(24);
    const uint32_t total = v.U32(28);
    if (!v.Require(32, polys, 4))
        return {};
    const uint64_t pointsAt = 32 + uint64_t(polys) * 4;
    const QPolygonF points = ReadPoints(v, pointsAt, total, shortPoints);
    if (v.Failed())
        return {};
    std::vector<QPolygonF> result;
    result.reserve(polys);
    uint64_t used = 0;
    for (uint32_t i = 0; i < polys; ++i) {
        const uint32_t n = v.U32(32 + uint64_t(i) * 4);
        if (n > total - used)
            return {};
        result.push_back(points.mid(qsizetype(used), qsizetype(n)));
        used += n;
    }
    return result;
}

QTransform ReadXForm(TRecordView& v, uint64_t offset)
{
    return QTransform(v.F32(offset), v.F32(offset + 4), v.F32(offset + 8), v.F32(offset + 12),
        v.F32(offset + 16), v.F32(offset + 20));
}

// RGNDATA: 32-byte header with the rectangle count, then the rectangles.
std::optional<QPainterPath> ReadRegion(TRecordView& v, uint64_t offset, uint64_t size)
{
    if (!v.Fits(offset, size) || size < 32)
        return std::nullopt;
    const uint32_t count = v.U32(offset + 8);
    if (!v.Fits(offset + 32, count, 16) || uint64_t(count) * 16 > size - 32)
        return std::nullopt;
    std::vector<QRectF> rects;
    rects.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
        rects.push_back(v.RectL(offset + 32 + uint64_t(i) * 16));
    return TMetafileDc::RectsToPath(rects);
}

TDib ReadDib(
    TRecordView& v, uint32_t offBmi, uint32_t cbBmi, uint32_t offBits, uint32_t cbBits, bool alpha = false)
{
    if (cbBmi == 0 || !v.Fits(offBmi, cbBmi) || !v.Fits(offBits, cbBits))
        return {};
    return DecodeDib(v.Data() + offBmi, cbBmi, v.Data() + offBits, cbBits, alpha);
}

TMetaFont ReadLogFont(TRecordView& v, uint64_t offset)
{
    TMetaFont font;
    font.Height = v.I32(offset);
    font.Width = v.I32(offset + 4);
    font.Escapement = v.I32(offset + 8);
    font.Weight = v.I32(offset + 16);
    font.Italic = v.U8(offset + 20) != 0;
    font.Underline = v.U8(offset + 21) != 0;
    font.StrikeOut = v.U8(offset + 22) != 0;
    font.CharSet = v.U8(offset + 23);
    QString face;
    for (int i = 0; i < U_LF_FACESIZE; ++i) {
        const uint16_t c = v.U16(offset + 28 + uint64_t(i) * 2);
        if (c == 0)
            break;
        face += QChar(c);
    }
    font.Face = face;
    font.Escapement %= 3600;
    return font;
}

class TEmfPlayer {
public:
    explicit TEmfPlayer(TMetafileDc& dc)
        : m_dc(dc)
    {
    }
    void Play(TRecordView& v, uint32_t type);

private:
    void PutObject(uint32_t index, TMetaObject object)
    {
        m_dc.Objects().Put(index, std::make_shared<const TMetaObject>(std::move(object)));
    }
    void CreatePen(TRecordView& v);
    void CreateExtPen(TRecordView& v);
    void CreateBrush(TRecordView& v);
    void CreatePatternBrush(TRecordView& v, bool mono);
    void CreateFont(TRecordView& v);
    void SelectObject(uint32_t index);
    void TextOut(TRecordView& v, bool wide);
    void StretchDibits(TRecordView& v);
    void SetDibitsToDevice(TRecordView& v);
    void BitBlt(TRecordView& v, bool stretch);
    void AlphaBlend(TRecordView& v);

    TMetafileDc& m_dc;
};

void TEmfPlayer::SelectObject(uint32_t index)
{
    if (index & kStockObjectFlag)
        m_dc.SelectStockObject(index & ~kStockObjectFlag);
    else
        m_dc.SelectObject(m_dc.Objects().Get(index));
}

void TEmfPlayer::CreatePen(TRecordView& v)
{
    TMetaObject object;
    object.ObjectKind = TMetaObject::Pen;
    object.PenValue.Style = v.U32(12);
    object.PenValue.Width = v.I32(16);
    object.PenValue.Color = ColorRefToARGB(v.U32(24));
    // A logical pen wider than one unit is geometric.
    object.PenValue.Cosmetic = object.PenValue.Width <= 1;
    if (!v.Failed())
        PutObject(v.U32(8), std::move(object));
}

void TEmfPlayer::CreateExtPen(TRecordView& v)
{
    TMetaObject object;
    object.ObjectKind = TMetaObject::Pen;
    TMetaPen& pen = object.PenValue;
    const uint32_t style = v.U32(28);
    pen.Style = style;
    pen.Cosmetic = (style & 0x000F0000) == 0; // PS_GEOMETRIC is 0x10000
    pen.Width = v.U32(32);
    const uint32_t brushStyle = v.U32(36);
    pen.Color = ColorRefToARGB(v.U32(40));
    if (brushStyle == 1) // BS_NULL
        pen.Style = (pen.Style & ~0x0Fu) | 5;
    const uint32_t entries = v.U32(48);
    if ((style & 0x0F) == 7 && entries <= kMaxStyleEntries && v.Fits(52, entries, 4))
        for (uint32_t i = 0; i < entries; ++i)
            pen.UserDashes.push_back(v.U32(52 + uint64_t(i) * 4));
    if (!v.Failed())
        PutObject(v.U32(8), std::move(object));
}

void TEmfPlayer::CreateBrush(TRecordView& v)
{
    TMetaObject object;
    object.ObjectKind = TMetaObject::Brush;
    TMetaBrush& brush = object.BrushValue;
    const uint32_t style = v.U32(12);
    brush.Color = ColorRefToARGB(v.U32(16));
    if (style == 1) {
        brush.BrushKind = TMetaBrush::Null;
    } else if (style == 2) {
        brush.BrushKind = TMetaBrush::Hatch;
        brush.HatchStyle = int(std::min<uint32_t>(v.U32(20), 5));
    }
    if (!v.Failed())
        PutObject(v.U32(8), std::move(object));
}

void TEmfPlayer::CreatePatternBrush(TRecordView& v, bool mono)
{
    TDib dib = ReadDib(v, v.U32(16), v.U32(20), v.U32(24), v.U32(28));
    TMetaObject object;
    object.ObjectKind = TMetaObject::Brush;
    if (dib.Image.isNull() || v.Failed()) {
        object.BrushValue.BrushKind = TMetaBrush::Solid; // keeps the slot filled, as GDI would
        object.BrushValue.Color = 0xFF808080;
    } else {
        object.BrushValue.BrushKind
            = mono || dib.Image.depth() == 1 ? TMetaBrush::MonoPattern : TMetaBrush::Pattern;
        object.BrushValue.Tile = dib.Image;
    }
    PutObject(v.U32(8), std::move(object));
}

void TEmfPlayer::CreateFont(TRecordView& v)
{
    if (!v.Fits(12, 92))
        return;
    TMetaObject object;
    object.ObjectKind = TMetaObject::Font;
    object.FontValue = ReadLogFont(v, 12);
    if (!v.Failed())
        PutObject(v.U32(8), std::move(object));
}

void TEmfPlayer::TextOut(TRecordView& v, bool wide)
{
    constexpr uint64_t text = offsetof(U_EMREXTTEXTOUTW, emrtext);
    TMetaText run;
    run.Reference = v.PointL(text);
    const uint32_t chars = v.U32(text + 8);
    const uint32_t offString = v.U32(text + 12);
    run.Options = v.U32(text + 16);
    uint64_t dxAt = text + 20;
    if (!(run.Options & U_ETO_NO_RECT)) {
        const QRectF r = v.RectL(text + 20);
        if (!r.normalized().isEmpty())
            run.Rect = r;
        dxAt += 16;
    }
    const uint32_t offDx = v.U32(dxAt);
    if (v.Failed() || !v.Fits(offString, chars, wide ? 2 : 1))
        return;
    if (wide) {
        run.Text.resize(qsizetype(chars));
        for (uint32_t i = 0; i < chars; ++i)
            run.Text[qsizetype(i)] = QChar(v.U16(offString + uint64_t(i) * 2));
    } else {
        run.Text = DecodeWindows1252(reinterpret_cast<const char*>(v.Data() + offString), qsizetype(chars));
    }
    const uint64_t step = (run.Options & EtoPdy) ? 8 : 4;
    if (offDx != 0 && v.Fits(offDx, chars, step)) {
        run.Dx.reserve(chars);
        for (uint32_t i = 0; i < chars; ++i)
            run.Dx.push_back(v.I32(offDx + uint64_t(i) * step));
    }
    m_dc.TextOut(run);
}

void TEmfPlayer::StretchDibits(TRecordView& v)
{
    using R = U_EMRSTRETCHDIBITS;
    if (v.U32(offsetof(R, iUsageSrc)) != U_DIB_RGB_COLORS)
        return;
    const TDib dib = ReadDib(v, v.U32(offsetof(R, offBmiSrc)), v.U32(offsetof(R, cbBmiSrc)),
        v.U32(offsetof(R, offBitsSrc)), v.U32(offsetof(R, cbBitsSrc)));
    const QPointF dest = v.PointL(offsetof(R, Dest));
    const QPointF destSize = v.PointL(offsetof(R, cDest));
    const QPointF src = v.PointL(offsetof(R, Src));
    const QPointF srcSize = v.PointL(offsetof(R, cSrc));
    const uint32_t rop = v.U32(offsetof(R, dwRop));
    if (v.Failed())
        return;
    // The source rectangle of a bottom-up DIB counts from its lower-left corner.
    const qreal srcTop
        = dib.BottomUp && !dib.Image.isNull() ? dib.Image.height() - src.y() - srcSize.y() : src.y();
    m_dc.Blit(QRectF(dest, QSizeF(destSize.x(), destSize.y())), dib.Image.isNull() ? nullptr : &dib.Image,
        QRectF(src.x(), srcTop, srcSize.x(), srcSize.y()), rop);
}

void TEmfPlayer::SetDibitsToDevice(TRecordView& v)
{
    using R = U_EMRSETDIBITSTODEVICE;
    if (v.U32(offsetof(R, iUsageSrc)) != U_DIB_RGB_COLORS)
        return;
    const TDib dib = ReadDib(v, v.U32(offsetof(R, offBmiSrc)), v.U32(offsetof(R, cbBmiSrc)),
        v.U32(offsetof(R, offBitsSrc)), v.U32(offsetof(R, cbBitsSrc)));
    const QPointF dest = v.PointL(offsetof(R, Dest));
    const QPointF src = v.PointL(offsetof(R, Src));
    const QPointF size = v.PointL(offsetof(R, cSrc));
    if (v.Failed() || dib.Image.isNull())
        return;
    const qreal srcTop = dib.BottomUp ? dib.Image.height() - src.y() - size.y() : src.y();
    m_dc.Blit(QRectF(dest, QSizeF(size.x(), size.y())), &dib.Image,
        QRectF(src.x(), srcTop, size.x(), size.y()), 0x00CC0020);
}

void TEmfPlayer::BitBlt(TRecordView& v, bool stretch)
{
    using R = U_EMRSTRETCHBLT;
    const QPointF dest = v.PointL(offsetof(R, Dest));
    const QPointF destSize = v.PointL(offsetof(R, cDest));
    const uint32_t rop = v.U32(offsetof(R, dwRop));
    const QPointF src = v.PointL(offsetof(R, Src));
    const uint32_t cbBmi = v.U32(offsetof(R, cbBmiSrc));
    const QPointF srcSize = stretch ? v.PointL(offsetof(R, cSrc)) : destSize;
    if (v.Failed())
        return;
    const QRectF destRect(dest, QSizeF(destSize.x(), destSize.y()));
    if (cbBmi == 0) {
        m_dc.Blit(destRect, nullptr, QRectF(), rop);
        return;
    }
    if (v.U32(offsetof(R, iUsageSrc)) != U_DIB_RGB_COLORS)
        return;
    const TDib dib = ReadDib(v, v.U32(offsetof(R, offBmiSrc)), cbBmi, v.U32(offsetof(R, offBitsSrc)),
        v.U32(offsetof(R, cbBitsSrc)));
    if (!dib.Image.isNull())
        m_dc.Blit(destRect, &dib.Image, QRectF(src.x(), src.y(), srcSize.x(), srcSize.y()), rop);
}

void TEmfPlayer::AlphaBlend(TRecordView& v)
{
    using R = U_EMRALPHABLEND;
    constexpr uint8_t kSourceAlpha = 1; // AC_SRC_ALPHA: the pixels carry premultiplied alpha
    const QPointF dest = v.PointL(offsetof(R, Dest));
    const QPointF destSize = v.PointL(offsetof(R, cDest));
    const uint8_t constantAlpha = v.U8(offsetof(R, Blend) + offsetof(U_BLEND, Global));
    const uint8_t format = v.U8(offsetof(R, Blend) + offsetof(U_BLEND, Op));
    const QPointF src = v.PointL(offsetof(R, Src));
    const QPointF srcSize = v.PointL(offsetof(R, cSrc));
    if (v.Failed() || v.U32(offsetof(R, iUsageSrc)) != U_DIB_RGB_COLORS)
        return;
    const TDib dib = ReadDib(v, v.U32(offsetof(R, offBmiSrc)), v.U32(offsetof(R, cbBmiSrc)),
        v.U32(offsetof(R, offBitsSrc)), v.U32(offsetof(R, cbBitsSrc)), (format & kSourceAlpha) != 0);
    if (!dib.Image.isNull())
        m_dc.AlphaBlend(QRectF(dest, QSizeF(destSize.x(), destSize.y())), dib.Image,
            QRectF(src.x(), src.y(), srcSize.x(), srcSize.y()), constantAlpha);
}

void TEmfPlayer::Play(TRecordView& v, uint32_t type)
{
    TDcState& s = m_dc.State();
    switch (type) {
    case U_EMR_POLYBEZIER:
    case U_EMR_POLYBEZIER16:
        m_dc.PolyBezier(ReadPoints(v, 28, v.U32(24), type == U_EMR_POLYBEZIER16));
        break;
    case U_EMR_POLYGON:
    case U_EMR_POLYGON16:
        m_dc.PolyPolygon({ ReadPoints(v, 28, v.U32(24), type == U_EMR_POLYGON16) });
        break;
    case U_EMR_POLYLINE:
    case U_EMR_POLYLINE16:
        m_dc.Polyline(ReadPoints(v, 28, v.U32(24), type == U_EMR_POLYLINE16));
        break;
    case U_EMR_POLYBEZIERTO:
    case U_EMR_POLYBEZIERTO16:
        m_dc.PolyBezierTo(ReadPoints(v, 28, v.U32(24), type == U_EMR_POLYBEZIERTO16));
        break;
    case U_EMR_POLYLINETO:
    case U_EMR_POLYLINETO16:
        m_dc.PolylineTo(ReadPoints(v, 28, v.U32(24), type == U_EMR_POLYLINETO16));
        break;
    case U_EMR_POLYPOLYLINE:
    case U_EMR_POLYPOLYLINE16:
        m_dc.PolyPolyline(ReadPolyPoly(v, type == U_EMR_POLYPOLYLINE16));
        break;
    case U_EMR_POLYPOLYGON:
    case U_EMR_POLYPOLYGON16:
        m_dc.PolyPolygon(ReadPolyPoly(v, type == U_EMR_POLYPOLYGON16));
        break;
    case U_EMR_POLYDRAW:
    case U_EMR_POLYDRAW16: {
        const bool shortPoints = type == U_EMR_POLYDRAW16;
        const uint32_t count = v.U32(24);
        const QPolygonF points = ReadPoints(v, 28, count, shortPoints);
        const uint64_t typesAt = 28 + uint64_t(count) * (shortPoints ? 4 : 8);
        if (v.Failed() || !v.Fits(typesAt, count))
            break;
        m_dc.PolyDraw(points, std::vector<uint8_t>(v.Data() + typesAt, v.Data() + typesAt + count));
        break;
    }
    case U_EMR_SETWINDOWEXTEX:
        m_dc.SetWindowExt(QSizeF(v.I32(8), v.I32(12)));
        break;
    case U_EMR_SETWINDOWORGEX:
        s.WindowOrg = v.PointL(8);
        break;
    case U_EMR_SETVIEWPORTEXTEX:
        m_dc.SetViewportExt(QSizeF(v.I32(8), v.I32(12)));
        break;
    case U_EMR_SETVIEWPORTORGEX:
        s.ViewportOrg = v.PointL(8);
        break;
    case U_EMR_SCALEVIEWPORTEXTEX:
        m_dc.ScaleViewportExt(v.I32(8), v.I32(12), v.I32(16), v.I32(20));
        break;
    case U_EMR_SCALEWINDOWEXTEX:
        m_dc.ScaleWindowExt(v.I32(8), v.I32(12), v.I32(16), v.I32(20));
        break;
    case U_EMR_SETMAPMODE:
        m_dc.SetMapMode(v.U32(8));
        break;
    case U_EMR_SETWORLDTRANSFORM:
        m_dc.ModifyWorldTransform(ReadXForm(v, 8), 4);
        break;
    case U_EMR_MODIFYWORLDTRANSFORM:
        m_dc.ModifyWorldTransform(ReadXForm(v, 8), v.U32(32));
        break;
    case U_EMR_SETPIXELV:
        m_dc.SetPixel(v.PointL(8), ColorRefToARGB(v.U32(16)));
        break;
    case U_EMR_SETBKMODE:
        if (const uint32_t mode = v.U32(8); mode == BkTransparent || mode == BkOpaque)
            s.BkModeValue = mode;
        break;
    case U_EMR_SETPOLYFILLMODE:
        s.PolyFill = v.U32(8) == 2 ? FillModeWinding : FillModeAlternate;
        break;
    case U_EMR_SETTEXTALIGN:
        s.TextAlignValue = v.U32(8);
        break;
    case U_EMR_SETSTRETCHBLTMODE:
        s.StretchMode = v.U32(8);
        break;
    case U_EMR_SETTEXTCOLOR:
        s.TextColor = ColorRefToARGB(v.U32(8));
        break;
    case U_EMR_SETBKCOLOR:
        s.BkColor = ColorRefToARGB(v.U32(8));
        break;
    case U_EMR_SETARCDIRECTION:
        s.ArcClockwise = v.U32(8) == 2;
        break;
    case U_EMR_SETMITERLIMIT:
        s.MiterLimit = std::min<qreal>(v.U32(8), 1000);
        break;
    case U_EMR_MOVETOEX:
        m_dc.MoveTo(v.PointL(8));
        break;
    case U_EMR_LINETO:
        m_dc.LineTo(v.PointL(8));
        break;
    case U_EMR_OFFSETCLIPRGN:
        m_dc.OffsetClip(v.PointL(8));
        break;
    case U_EMR_EXCLUDECLIPRECT:
        m_dc.ExcludeClipRect(v.RectL(8));
        break;
    case U_EMR_INTERSECTCLIPRECT:
        m_dc.IntersectClipRect(v.RectL(8));
        break;
    case U_EMR_EXTSELECTCLIPRGN: {
        const uint32_t size = v.U32(8);
        const uint32_t mode = v.U32(12);
        if (size == 0) {
            m_dc.SelectClipRegion(nullptr, mode);
        } else if (const auto area = ReadRegion(v, 16, size)) {
            m_dc.SelectClipRegion(&*area, mode);
        }
        break;
    }
    case U_EMR_SELECTCLIPPATH:
        m_dc.SelectClipPath(v.U32(8));
        break;
    case U_EMR_SAVEDC:
        m_dc.SaveDc();
        break;
    case U_EMR_RESTOREDC:
        m_dc.RestoreDc(v.I32(8));
        break;
    case U_EMR_SELECTOBJECT:
        SelectObject(v.U32(8));
        break;
    case U_EMR_DELETEOBJECT:
        m_dc.Objects().Remove(v.U32(8));
        break;
    case U_EMR_CREATEPEN:
        CreatePen(v);
        break;
    case U_EMR_EXTCREATEPEN:
        CreateExtPen(v);
        break;
    case U_EMR_CREATEBRUSHINDIRECT:
        CreateBrush(v);
        break;
    case U_EMR_CREATEMONOBRUSH:
    case U_EMR_CREATEDIBPATTERNBRUSHPT:
        CreatePatternBrush(v, type == U_EMR_CREATEMONOBRUSH);
        break;
    case U_EMR_EXTCREATEFONTINDIRECTW:
        CreateFont(v);
        break;
    case U_EMR_CREATEPALETTE: {
        TMetaObject palette;
        palette.ObjectKind = TMetaObject::Palette;
        PutObject(v.U32(8), std::move(palette));
        break;
    }
    case U_EMR_RECTANGLE:
        m_dc.Rectangle(v.RectL(8));
        break;
    case U_EMR_ROUNDRECT:
        m_dc.RoundRect(v.RectL(8), QSizeF(v.I32(24), v.I32(28)));
        break;
    case U_EMR_ELLIPSE:
        m_dc.Ellipse(v.RectL(8));
        break;
    case U_EMR_ARC:
    case U_EMR_CHORD:
    case U_EMR_PIE:
    case U_EMR_ARCTO: {
        const ArcKind kind = type == U_EMR_ARC ? ArcOpen
            : type == U_EMR_CHORD              ? ArcChord
            : type == U_EMR_PIE                ? ArcPie
                                               : ArcTo;
        m_dc.Arc(v.RectL(8), v.PointL(24), v.PointL(32), kind);
        break;
    }
    case U_EMR_BEGINPATH:
        m_dc.BeginPath();
        break;
    case U_EMR_ENDPATH:
        m_dc.EndPath();
        break;
    case U_EMR_ABORTPATH:
        m_dc.AbortPath();
        break;
    case U_EMR_CLOSEFIGURE:
        m_dc.CloseFigure();
        break;
    case U_EMR_FILLPATH:
        m_dc.FillPath();
        break;
    case U_EMR_STROKEPATH:
        m_dc.StrokePath();
        break;
    case U_EMR_STROKEANDFILLPATH:
        m_dc.StrokeAndFillPath();
        break;
    case U_EMR_FILLRGN: {
        const auto area = ReadRegion(v, 32, v.U32(24));
        const TMetaObjectPtr brush = m_dc.Objects().Get(v.U32(28));
        if (area && brush && brush->ObjectKind == TMetaObject::Brush)
            m_dc.FillRegion(*area, brush->BrushValue);
        break;
    }
    case U_EMR_PAINTRGN:
        if (const auto area = ReadRegion(v, 28, v.U32(24)))
            m_dc.PaintRegion(*area);
        break;
    case U_EMR_EXTTEXTOUTA:
    case U_EMR_EXTTEXTOUTW:
        TextOut(v, type == U_EMR_EXTTEXTOUTW);
        break;
    case U_EMR_STRETCHDIBITS:
        StretchDibits(v);
        break;
    case U_EMR_SETDIBITSTODEVICE:
        SetDibitsToDevice(v);
        break;
    case U_EMR_BITBLT:
    case U_EMR_STRETCHBLT:
        BitBlt(v, type == U_EMR_STRETCHBLT);
        break;
    case U_EMR_ALPHABLEND:
        AlphaBlend(v);
        break;
    default:
        // EMF+ comments, palettes, colour management and everything else: the EMF fallback
        // records carry the picture.
        break;
    }
}

// The records Play() handles; only these are checked (libuemf reports unchecked kinds on stderr).
bool IsPlayed(uint32_t type)
{
    static const std::bitset<U_EMR_MAX + 1> played = [] {
        std::bitset<U_EMR_MAX + 1> set;
        for (uint32_t t : { U_EMR_POLYBEZIER, U_EMR_POLYGON, U_EMR_POLYLINE, U_EMR_POLYBEZIERTO,
                 U_EMR_POLYLINETO, U_EMR_POLYPOLYLINE, U_EMR_POLYPOLYGON, U_EMR_SETWINDOWEXTEX,
                 U_EMR_SETWINDOWORGEX, U_EMR_SETVIEWPORTEXTEX, U_EMR_SETVIEWPORTORGEX, U_EMR_SETPIXELV,
                 U_EMR_SETMAPMODE, U_EMR_SETBKMODE, U_EMR_SETPOLYFILLMODE, U_EMR_SETSTRETCHBLTMODE,
                 U_EMR_SETTEXTALIGN, U_EMR_SETTEXTCOLOR, U_EMR_SETBKCOLOR, U_EMR_OFFSETCLIPRGN,
                 U_EMR_MOVETOEX, U_EMR_EXCLUDECLIPRECT, U_EMR_INTERSECTCLIPRECT, U_EMR_SCALEVIEWPORTEXTEX,
                 U_EMR_SCALEWINDOWEXTEX, U_EMR_SAVEDC, U_EMR_RESTOREDC, U_EMR_SETWORLDTRANSFORM,
                 U_EMR_MODIFYWORLDTRANSFORM, U_EMR_SELECTOBJECT, U_EMR_CREATEPEN, U_EMR_CREATEBRUSHINDIRECT,
                 U_EMR_DELETEOBJECT, U_EMR_ELLIPSE, U_EMR_RECTANGLE, U_EMR_ROUNDRECT, U_EMR_ARC, U_EMR_CHORD,
                 U_EMR_PIE, U_EMR_CREATEPALETTE, U_EMR_LINETO, U_EMR_ARCTO, U_EMR_POLYDRAW,
                 U_EMR_SETARCDIRECTION, U_EMR_SETMITERLIMIT, U_EMR_BEGINPATH, U_EMR_ENDPATH,
                 U_EMR_CLOSEFIGURE, U_EMR_FILLPATH, U_EMR_STROKEANDFILLPATH, U_EMR_STROKEPATH,
                 U_EMR_SELECTCLIPPATH, U_EMR_ABORTPATH, U_EMR_FILLRGN, U_EMR_PAINTRGN, U_EMR_EXTSELECTCLIPRGN,
                 U_EMR_BITBLT, U_EMR_STRETCHBLT, U_EMR_SETDIBITSTODEVICE, U_EMR_STRETCHDIBITS,
                 U_EMR_EXTCREATEFONTINDIRECTW, U_EMR_EXTTEXTOUTA, U_EMR_EXTTEXTOUTW, U_EMR_POLYBEZIER16,
                 U_EMR_POLYGON16, U_EMR_POLYLINE16, U_EMR_POLYBEZIERTO16, U_EMR_POLYLINETO16,
                 U_EMR_POLYPOLYLINE16, U_EMR_POLYPOLYGON16, U_EMR_POLYDRAW16, U_EMR_CREATEMONOBRUSH,
                 U_EMR_CREATEDIBPATTERNBRUSHPT, U_EMR_EXTCREATEPEN, U_EMR_ALPHABLEND })
            set.set(t);
        return set;
    }();
    return type <= U_EMR_MAX && played.test(type);
}

} // namespace

bool ReadEmfHeader(const uint8_t* data, uint64_t size, TEmfHeader& header, QString& error)
{
    TRecordView all(data, size);
    const uint32_t headerSize = all.U32(4);
    if (all.Failed() || all.U32(0) != U_EMR_HEADER
        || all.U32(offsetof(U_EMRHEADER, dSignature)) != kEmfSignature || headerSize < U_SIZE_EMRHEADER_MIN
        || headerSize % 4 != 0) {
        error = QStringLiteral("Die Datei ist keine gültige EMF-Metadatei.");
        return false;
    }
    if (headerSize > size || all.U32(offsetof(U_EMRHEADER, nBytes)) > size) {
        error = QStringLiteral("Die Metadatei ist unvollständig.");
        return false;
    }
    TRecordView h = all.Sub(0, headerSize);
    header.Bounds = h.RectL(offsetof(U_EMRHEADER, rclBounds));
    header.Frame = h.RectL(offsetof(U_EMRHEADER, rclFrame));
    header.Handles = h.U16(offsetof(U_EMRHEADER, nHandles));
    const qreal deviceX = h.I32(offsetof(U_EMRHEADER, szlDevice));
    const qreal deviceY = h.I32(offsetof(U_EMRHEADER, szlDevice) + 4);
    qreal mmX = h.I32(offsetof(U_EMRHEADER, szlMillimeters));
    qreal mmY = h.I32(offsetof(U_EMRHEADER, szlMillimeters) + 4);
    if (headerSize >= sizeof(U_EMRHEADER)) {
        const qreal umX = h.I32(offsetof(U_EMRHEADER, szlMicrometers));
        const qreal umY = h.I32(offsetof(U_EMRHEADER, szlMicrometers) + 4);
        if (umX > 0 && umY > 0) {
            mmX = umX / 1000;
            mmY = umY / 1000;
        }
    }
    header.PixelsPerMm = ValidPixelsPerMm(mmX > 0 ? deviceX / mmX : 0, mmY > 0 ? deviceY / mmY : 0);

    // The records must chain up to EOF inside the data; a size that lies stops here.
    uint64_t offset = headerSize;
    while (true) {
        if (!all.Fits(offset, 8)) {
            error = QStringLiteral("Die Metadatei ist unvollständig.");
            return false;
        }
        const uint32_t type = all.U32(offset);
        const uint32_t recordSize = all.U32(offset + 4);
        if (recordSize < 8 || recordSize % 4 != 0 || !all.Fits(offset, recordSize)) {
            error = QStringLiteral("Die Metadatei enthält einen Datensatz mit falscher Länge.");
            return false;
        }
        if (type == U_EMR_COMMENT && recordSize >= 20 && all.U32(offset + 12) == kEmfPlusSignature) {
            if (!header.EmfPlus && all.U16(offset + 16) == 0x4001)
                header.EmfPlusDual = (all.U16(offset + 18) & 1) != 0;
            header.EmfPlus = true;
        }
        if (type == U_EMR_EOF)
            return true;
        offset += recordSize;
    }
}

void PlayEmf(const uint8_t* data, uint64_t size, const TEmfHeader& header, TMetafileDc& dc)
{
    dc.SetObjectTable(header.Handles);
    TEmfPlayer player(dc);
    TRecordView all(data, size);
    uint64_t offset = all.U32(4);
    while (all.Fits(offset, 8)) {
        const uint32_t type = all.U32(offset);
        const uint32_t recordSize = all.U32(offset + 4);
        if (recordSize < 8 || !all.Fits(offset, recordSize) || type == U_EMR_EOF || !dc.TakeRecordWork(recordSize))
            break;
        const auto* record = data + offset;
        offset += recordSize;
        if (!IsPlayed(type) || !U_emf_record_safe(reinterpret_cast<const char*>(record)))
            continue;
        TRecordView view(record, recordSize);
        player.Play(view, type);
    }
}

} // namespace metafile
