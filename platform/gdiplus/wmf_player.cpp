#include "platform/gdiplus/wmf_player.h"

#include "platform/filer/cp1252.h"
#include "platform/gdiplus/metafile_dc.h"
#include "platform/gdiplus/metafile_dib.h"
#include "platform/gdiplus/metafile_records.h"

#include <uwmf.h>

#include <algorithm>

namespace metafile {

namespace {

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr uint64_t kParams = 6; // record size (4) and function (2) come first

int16_t S(TRecordView& v, int index)
{
    return v.I16(kParams + uint64_t(index) * 2);
}

// The usual GDI rectangle order in WMF parameters: bottom, right, top, left.
QRectF RectAt(TRecordView& v, int index)
{
    return QRectF(QPointF(S(v, index + 3), S(v, index + 2)), QPointF(S(v, index + 1), S(v, index)));
}

QPointF PointYX(TRecordView& v, int index)
{
    return QPointF(S(v, index + 1), S(v, index));
}

QPolygonF ReadPoints(TRecordView& v, uint64_t offset, uint64_t count)
{
    if (!v.Require(offset, count, 4))
        return {};
    QPolygonF points;
    points.reserve(qsizetype(count));
    for (uint64_t i = 0; i < count; ++i)
        points << v.PointS(offset + i * 4);
    return points;
}

QString ReadAnsi(TRecordView& v, uint64_t offset, uint64_t count)
{
    if (!v.Require(offset, count))
        return {};
    return DecodeWindows1252(reinterpret_cast<const char*>(v.Data() + offset), qsizetype(count));
}

TDib ReadPackedDib(TRecordView& v, uint64_t offset)
{
    if (!v.Fits(offset, 0) || v.Size() <= offset)
        return {};
    const uint8_t* dib = v.Data() + offset;
    const uint64_t size = v.Size() - offset;
    const uint64_t infoSize = PackedDibInfoSize(dib, size);
    if (infoSize == 0)
        return {};
    return DecodeDib(dib, infoSize, dib + infoSize, size - infoSize);
}

// WMF region object: a header with the scan count, then scans of x pairs between top and bottom.
QPainterPath ReadRegion(TRecordView& v)
{
    const uint16_t scans = uint16_t(S(v, 5));
    std::vector<QRectF> rects;
    uint64_t at = kParams + 22;
    for (uint32_t i = 0; i < scans; ++i) {
        const uint16_t count = v.U16(at);
        const int16_t top = v.I16(at + 2);
        const int16_t bottom = v.I16(at + 4);
        if (v.Failed() || !v.Fits(at + 6, count / 2, 4))
            return {};
        for (uint32_t k = 0; k < count / 2u; ++k)
            rects.emplace_back(QPointF(v.I16(at + 6 + k * 4), top), QPointF(v.I16(at + 8 + k * 4), bottom));
        at += 6 + uint64_t(count) * 2 + 2;
    }
    return TMetafileDc::RectsToPath(rects);
}

class TWmfPlayer {
public:
    explicit TWmfPlayer(TMetafileDc& dc)
        : m_dc(dc)
    {
    }
    void Play(TRecordView& v, uint16_t function);

private:
    void AddObject(TMetaObject object)
    {
        m_dc.Objects().PutInFirstFree(std::make_shared<const TMetaObject>(std::move(object)));
    }
    void CreatePen(TRecordView& v);
    void CreateBrush(TRecordView& v);
    void CreatePatternBrush(TRecordView& v);
    void CreateFont(TRecordView& v);
    void TextOut(TRecordView& v);
    void ExtTextOut(TRecordView& v);
    void PolyPolygon(TRecordView& v);
    void DibBlit(TRecordView& v, uint16_t function);

    TMetafileDc& m_dc;
};

void TWmfPlayer::CreatePen(TRecordView& v)
{
    TMetaObject object;
    object.ObjectKind = TMetaObject::Pen;
    object.PenValue.Style = uint16_t(S(v, 0));
    object.PenValue.Width = S(v, 1);
    object.PenValue.Color = ColorRefToARGB(v.U32(kParams + 6));
    object.PenValue.Cosmetic = object.PenValue.Width <= 1;
    AddObject(std::move(object));
}

void TWmfPlayer::CreateBrush(TRecordView& v)
{
    TMetaObject object;
    object.ObjectKind = TMetaObject::Brush;
    const uint16_t style = uint16_t(S(v, 0));
    object.BrushValue.Color = ColorRefToARGB(v.U32(kParams + 2));
    if (style == 1) {
        object.BrushValue.BrushKind = TMetaBrush::Null;
    } else if (style == 2) {
        object.BrushValue.BrushKind = TMetaBrush::Hatch;
        object.BrushValue.HatchStyle = std::clamp<int>(S(v, 3), 0, 5);
    }
    AddObject(std::move(object));
}

void TWmfPlayer::CreatePatternBrush(TRecordView& v)
{
    TMetaObject object;
    object.ObjectKind = TMetaObject::Brush;
    const TDib dib = ReadPackedDib(v, kParams + 4);
    if (dib.Image.isNull()) {
        object.BrushValue.Color = 0xFF808080;
    } else {
        object.BrushValue.BrushKind = dib.Image.depth() == 1 ? TMetaBrush::MonoPattern : TMetaBrush::Pattern;
        object.BrushValue.Tile = dib.Image;
    }
    AddObject(std::move(object));
}

void TWmfPlayer::CreateFont(TRecordView& v)
{
    TMetaObject object;
    object.ObjectKind = TMetaObject::Font;
    TMetaFont& font = object.FontValue;
    font.Height = S(v, 0);
    font.Width = S(v, 1);
    font.Escapement = S(v, 2) % 3600;
    font.Weight = S(v, 4);
    font.Italic = v.U8(kParams + 10) != 0;
    font.Underline = v.U8(kParams + 11) != 0;
    font.StrikeOut = v.U8(kParams + 12) != 0;
    font.CharSet = v.U8(kParams + 13);
    const uint64_t faceAt = kParams + 18;
    if (v.Size() > faceAt) {
        const uint64_t n = std::min<uint64_t>(32, v.Size() - faceAt);
        const char* face = reinterpret_cast<const char*>(v.Data() + faceAt);
        font.Face = DecodeWindows1252(face, qsizetype(std::find(face, face + n, '\0') - face));
    }
    AddObject(std::move(object));
}

void TWmfPlayer::TextOut(TRecordView& v)
{
    const uint16_t count = uint16_t(S(v, 0));
    TMetaText run;
    run.Text = ReadAnsi(v, kParams + 2, count);
    const uint64_t after = kParams + 2 + (uint64_t(count) + 1) / 2 * 2;
    run.Reference = QPointF(v.I16(after + 2), v.I16(after));
    if (!v.Failed())
        m_dc.TextOut(run);
}

void TWmfPlayer::ExtTextOut(TRecordView& v)
{
    TMetaText run;
    run.Reference = PointYX(v, 0);
    const uint16_t count = uint16_t(S(v, 2));
    run.Options = uint16_t(S(v, 3));
    uint64_t at = kParams + 8;
    if (run.Options & (EtoOpaque | EtoClipped)) {
        run.Rect = QRectF(QPointF(v.I16(at), v.I16(at + 2)), QPointF(v.I16(at + 4), v.I16(at + 6)));
        at += 8;
    }
    run.Text = ReadAnsi(v, at, count);
    at += (uint64_t(count) + 1) / 2 * 2;
    if (v.Failed())
        return;
    if (v.Fits(at, count, 2)) {
        run.Dx.reserve(count);
        for (uint32_t i = 0; i < count; ++i)
            run.Dx.push_back(v.I16(at + uint64_t(i) * 2));
    }
    m_dc.TextOut(run);
}

void TWmfPlayer::PolyPolygon(TRecordView& v)
{
    const uint16_t polys = uint16_t(S(v, 0));
    if (!v.Fits(kParams + 2, polys, 2))
        return;
    std::vector<QPolygonF> polygons;
    polygons.reserve(polys);
    uint64_t at = kParams + 2 + uint64_t(polys) * 2;
    for (uint32_t i = 0; i < polys; ++i) {
        const uint16_t n = v.U16(kParams + 2 + uint64_t(i) * 2);
        polygons.push_back(ReadPoints(v, at, n));
        at += uint64_t(n) * 4;
    }
    if (!v.Failed())
        m_dc.PolyPolygon(polygons);
}

void TWmfPlayer::DibBlit(TRecordView& v, uint16_t function)
{
    const uint32_t rop = v.U32(kParams);
    const uint8_t kind = uint8_t(function & 0xFF);
    // Records without a bitmap hold one reserved word more than their function number says.
    const bool noBitmap = v.Size() / 2 == uint64_t(function >> 8) + 3;
    QRectF dest, source;
    uint64_t dibAt = 0;
    int p = 2; // parameter index after the raster operation
    if (kind == U_WMR_STRETCHDIB) {
        p = 3; // usage word
        source = QRectF(S(v, p + 3), S(v, p + 2), S(v, p + 1), S(v, p));
        dest = QRectF(S(v, p + 7), S(v, p + 6), S(v, p + 5), S(v, p + 4));
        dibAt = kParams + uint64_t(p + 8) * 2;
    } else if (kind == U_WMR_DIBSTRETCHBLT) {
        source = QRectF(S(v, p + 3), S(v, p + 2), S(v, p + 1), S(v, p));
        p += noBitmap ? 5 : 4;
        dest = QRectF(S(v, p + 3), S(v, p + 2), S(v, p + 1), S(v, p));
        dibAt = kParams + uint64_t(p + 4) * 2;
    } else { // DIBBITBLT
        const QPointF src(S(v, p + 1), S(v, p));
        p += noBitmap ? 3 : 2;
        dest = QRectF(S(v, p + 3), S(v, p + 2), S(v, p + 1), S(v, p));
        source = QRectF(src, dest.size());
        dibAt = kParams + uint64_t(p + 4) * 2;
    }
    if (v.Failed())
        return;
    if (noBitmap && kind != U_WMR_STRETCHDIB) {
        m_dc.Blit(dest, nullptr, QRectF(), rop);
        return;
    }
    const TDib dib = ReadPackedDib(v, dibAt);
    if (dib.Image.isNull())
        return;
    if (kind == U_WMR_STRETCHDIB && dib.BottomUp)
        source.moveTop(dib.Image.height() - source.y() - source.height());
    m_dc.Blit(dest, &dib.Image, source, rop);
}

void TWmfPlayer::Play(TRecordView& v, uint16_t function)
{
    TDcState& s = m_dc.State();
    switch (function & 0xFF) {
    case U_WMR_SETBKCOLOR:
        s.BkColor = ColorRefToARGB(v.U32(kParams));
        break;
    case U_WMR_SETTEXTCOLOR:
        s.TextColor = ColorRefToARGB(v.U32(kParams));
        break;
    case U_WMR_SETBKMODE:
        if (const uint16_t mode = uint16_t(S(v, 0)); mode == BkTransparent || mode == BkOpaque)
            s.BkModeValue = mode;
        break;
    case U_WMR_SETMAPMODE:
        // Only the scalable modes: the window always maps onto the picture's box.
        if (const uint16_t mode = uint16_t(S(v, 0)); mode == MmIsotropic || mode == MmAnisotropic)
            m_dc.SetMapMode(mode);
        break;
    case U_WMR_SETPOLYFILLMODE:
        s.PolyFill = S(v, 0) == 2 ? FillModeWinding : FillModeAlternate;
        break;
    case U_WMR_SETTEXTALIGN:
        s.TextAlignValue = uint16_t(S(v, 0));
        break;
    case U_WMR_SETSTRETCHBLTMODE:
        s.StretchMode = uint16_t(S(v, 0));
        break;
    case U_WMR_SETWINDOWORG:
        s.WindowOrg = PointYX(v, 0);
        break;
    case U_WMR_SETWINDOWEXT:
        m_dc.SetWindowExt(QSizeF(S(v, 1), S(v, 0)));
        break;
    case U_WMR_OFFSETWINDOWORG:
        s.WindowOrg += PointYX(v, 0);
        break;
    case U_WMR_SCALEWINDOWEXT:
        m_dc.ScaleWindowExt(S(v, 3), S(v, 2), S(v, 1), S(v, 0));
        break;
    case U_WMR_LINETO:
        m_dc.LineTo(PointYX(v, 0));
        break;
    case U_WMR_MOVETO:
        m_dc.MoveTo(PointYX(v, 0));
        break;
    case U_WMR_EXCLUDECLIPRECT:
        m_dc.ExcludeClipRect(RectAt(v, 0));
        break;
    case U_WMR_INTERSECTCLIPRECT:
        m_dc.IntersectClipRect(RectAt(v, 0));
        break;
    case U_WMR_OFFSETCLIPRGN:
        m_dc.OffsetClip(PointYX(v, 0));
        break;
    case U_WMR_RECTANGLE:
        m_dc.Rectangle(RectAt(v, 0));
        break;
    case U_WMR_ELLIPSE:
        m_dc.Ellipse(RectAt(v, 0));
        break;
    case U_WMR_ROUNDRECT:
        m_dc.RoundRect(RectAt(v, 2), QSizeF(S(v, 1), S(v, 0)));
        break;
    case U_WMR_ARC:
    case U_WMR_PIE:
    case U_WMR_CHORD: {
        const uint8_t kind = uint8_t(function & 0xFF);
        m_dc.Arc(RectAt(v, 4), PointYX(v, 2), PointYX(v, 0),
            kind == U_WMR_ARC       ? ArcOpen
                : kind == U_WMR_PIE ? ArcPie
                                    : ArcChord);
        break;
    }
    case U_WMR_PATBLT: {
        const uint32_t rop = v.U32(kParams);
        const QRectF dest(S(v, 5), S(v, 4), S(v, 3), S(v, 2));
        if (!v.Failed())
            m_dc.Blit(dest, nullptr, QRectF(), rop);
        break;
    }
    case U_WMR_SETPIXEL:
        m_dc.SetPixel(PointYX(v, 2), ColorRefToARGB(v.U32(kParams)));
        break;
    case U_WMR_SAVEDC:
        m_dc.SaveDc();
        break;
    case U_WMR_RESTOREDC:
        m_dc.RestoreDc(S(v, 0));
        break;
    case U_WMR_POLYGON:
        m_dc.PolyPolygon({ ReadPoints(v, kParams + 2, uint16_t(S(v, 0))) });
        break;
    case U_WMR_POLYLINE:
        m_dc.Polyline(ReadPoints(v, kParams + 2, uint16_t(S(v, 0))));
        break;
    case U_WMR_POLYPOLYGON:
        PolyPolygon(v);
        break;
    case U_WMR_TEXTOUT:
        TextOut(v);
        break;
    case U_WMR_EXTTEXTOUT:
        ExtTextOut(v);
        break;
    case U_WMR_SELECTOBJECT:
        m_dc.SelectObject(m_dc.Objects().Get(uint16_t(S(v, 0))));
        break;
    case U_WMR_SELECTCLIPREGION: {
        const TMetaObjectPtr region = m_dc.Objects().Get(uint16_t(S(v, 0)));
        if (!region)
            m_dc.SelectClipRegion(nullptr, RgnCopy);
        else if (region->ObjectKind == TMetaObject::Region)
            m_dc.SelectObject(region);
        break;
    }
    case U_WMR_DELETEOBJECT:
        m_dc.Objects().Remove(uint16_t(S(v, 0)));
        break;
    case U_WMR_FILLREGION: {
        const TMetaObjectPtr region = m_dc.Objects().Get(uint16_t(S(v, 0)));
        const TMetaObjectPtr brush = m_dc.Objects().Get(uint16_t(S(v, 1)));
        if (region && brush && region->ObjectKind == TMetaObject::Region
            && brush->ObjectKind == TMetaObject::Brush)
            m_dc.FillRegion(region->RegionValue, brush->BrushValue);
        break;
    }
    case U_WMR_PAINTREGION: {
        const TMetaObjectPtr region = m_dc.Objects().Get(uint16_t(S(v, 0)));
        if (region && region->ObjectKind == TMetaObject::Region)
            m_dc.PaintRegion(region->RegionValue);
        break;
    }
    case U_WMR_CREATEPENINDIRECT:
        CreatePen(v);
        break;
    case U_WMR_CREATEBRUSHINDIRECT:
        CreateBrush(v);
        break;
    case U_WMR_DIBCREATEPATTERNBRUSH:
        CreatePatternBrush(v);
        break;
    case U_WMR_CREATEFONTINDIRECT:
        CreateFont(v);
        break;
    case U_WMR_CREATEREGION: {
        TMetaObject region;
        region.ObjectKind = TMetaObject::Region;
        region.RegionValue = ReadRegion(v);
        AddObject(std::move(region));
        break;
    }
    case U_WMR_CREATEPALETTE:
    case U_WMR_CREATEPATTERNBRUSH:
    case U_WMR_CREATEBITMAPINDIRECT:
    case U_WMR_CREATEBITMAP:
    case 0xF8: { // CREATEBRUSH
        // Objects we do not draw with still take their slot, so that later indices match.
        TMetaObject placeholder;
        placeholder.ObjectKind = TMetaObject::Palette;
        AddObject(std::move(placeholder));
        break;
    }
    case U_WMR_DIBBITBLT:
    case U_WMR_DIBSTRETCHBLT:
    case U_WMR_STRETCHDIB:
        DibBlit(v, function);
        break;
    default:
        break;
    }
}

} // namespace

bool ReadWmfHeader(const uint8_t* data, uint64_t size, TWmfHeader& header, QString& error)
{
    TRecordView all(data, size);
    uint64_t at = 0;
    if (all.U32(0) == kPlaceableKey) {
        header.Placeable = true;
        const int16_t left = all.I16(6), top = all.I16(8), right = all.I16(10), bottom = all.I16(12);
        header.Box = QRect(QPoint(std::min(left, right), std::min(top, bottom)),
            QSize(std::abs(right - left), std::abs(bottom - top)));
        header.UnitsPerInch = all.U16(14);
        at = U_SIZE_WMRPLACEABLE;
    }
    const uint16_t type = all.U16(at);
    const uint16_t headerWords = all.U16(at + 2);
    const uint16_t version = all.U16(at + 4);
    header.Objects = all.U16(at + 10);
    if (all.Failed() || (type != 1 && type != 2) || headerWords != 9
        || (version != 0x100 && version != 0x300)) {
        error = QStringLiteral("Die Datei ist keine gültige WMF-Metadatei.");
        return false;
    }
    header.RecordsAt = at + U_SIZE_WMRHEADER;

    bool haveWindowExt = false;
    QPoint windowOrg;
    uint64_t offset = header.RecordsAt;
    while (offset < size) {
        if (!all.Fits(offset, 6)) {
            error = QStringLiteral("Die Metadatei ist unvollständig.");
            return false;
        }
        const uint64_t bytes = uint64_t(all.U32(offset)) * 2;
        const uint16_t function = all.U16(offset + 4);
        if (bytes < 6 || !all.Fits(offset, bytes)) {
            error = QStringLiteral("Die Metadatei enthält einen Datensatz mit falscher Länge.");
            return false;
        }
        if (function == 0)
            break;
        if (!header.Placeable && bytes >= 10) {
            const QPoint yx(all.I16(offset + 8), all.I16(offset + 6));
            if ((function & 0xFF) == U_WMR_SETWINDOWORG && !haveWindowExt)
                windowOrg = yx;
            if ((function & 0xFF) == U_WMR_SETWINDOWEXT && !haveWindowExt) {
                header.Box = QRect(windowOrg, QSize(yx.x(), yx.y())).normalized();
                haveWindowExt = true;
            }
        }
        offset += bytes;
    }
    if (header.Box.width() <= 0 || header.Box.height() <= 0) {
        error = QStringLiteral("Die Metadatei hat keine gültige Größe.");
        return false;
    }
    return true;
}

void PlayWmf(const uint8_t* data, uint64_t size, const TWmfHeader& header, TMetafileDc& dc)
{
    dc.SetObjectTable(header.Objects);
    TDcState& s = dc.State();
    dc.SetMapMode(MmAnisotropic);
    s.WindowOrg = header.Box.topLeft();
    dc.SetWindowExt(QSizeF(header.Box.size()));
    s.ViewportOrg = QPointF(0, 0);
    dc.SetViewportExt(QSizeF(header.Box.size()));

    TWmfPlayer player(dc);
    TRecordView all(data, size);
    uint64_t offset = header.RecordsAt;
    while (all.Fits(offset, 6)) {
        const uint64_t bytes = uint64_t(all.U32(offset)) * 2;
        const uint16_t function = all.U16(offset + 4);
        if (bytes < 6 || !all.Fits(offset, bytes) || function == 0 || !dc.TakeRecordWork(bytes))
            break;
        TRecordView view(data + offset, bytes);
        player.Play(view, function);
        offset += bytes;
    }
}

} // namespace metafile
