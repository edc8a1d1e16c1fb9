#include "document/frames/symbol_frame.h"

#include "fills/fill_info.h"
#include "fills/textures.h"
#include "document/frames/feld_rahmen.h"
#include "platform/gdiplus/gp_brush.h"
#include "platform/gdiplus/gp_font.h"
#include "platform/gdiplus/gp_font_symbols.h"
#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_image.h"
#include "platform/gdiplus/gp_matrix.h"
#include "platform/gdiplus/gp_metafile.h"
#include "platform/gdiplus/gp_path.h"
#include "platform/gdiplus/gp_string_format.h"
#include "platform/gdiplus/gp_texture_brush.h"
#include "platform/gdiplus/metafile_budget.h"

#include <cmath>

namespace {

// One drawn symbol of an edge: its cell counted from the start or from the end of the edge and
// how many size steps it lies from the edge's first size.
struct TEdgeItem {
    bool FromEnd;
    int Index;
    int Step;
};

// The order in which an edge draws its symbols. Vertical edges step over their end cells, which
// the horizontal edges drew; `extraMiddleStep` gives a vertical edge's middle piece one more
// size step (graphic pieces).
std::vector<TEdgeItem> EdgeItems(
    int n, int progression, bool vertical, bool travelsBackwards, bool extraMiddleStep)
{
    std::vector<TEdgeItem> items;
    if (n <= 0)
        return items;
    if (progression <= 2) {
        for (int i = 0; i < n / 2; ++i) {
            if (vertical && i == 0)
                continue;
            items.push_back({ false, i, i });
            items.push_back({ true, i, i });
        }
        if (n % 2 == 1)
            items.push_back({ false, n / 2, n / 2 + (vertical && extraMiddleStep ? 1 : 0) });
    } else {
        const int first = vertical ? 1 : 0;
        const int last = vertical ? n - 1 : n;
        for (int k = first; k < last; ++k)
            items.push_back({ travelsBackwards, k, k });
    }
    return items;
}

// Whether an edge starts at the smallest size and grows.
bool EdgeGrows(int progression, bool vertical)
{
    if (vertical)
        return progression == 2 || progression == 4 || progression == 5;
    return progression == 2 || progression == 4 || progression == 6;
}

REAL EdgeGap(bool fixed, int n, REAL length, REAL size, REAL g)
{
    return fixed || n <= 1 ? g : (length - REAL(n) * size) / REAL(n - 1);
}

TGPRectF ShrunkAboutCentre(const TGPRectF& r, REAL width, REAL height)
{
    return TGPRectF(r.X + (r.Width - width) / 2, r.Y + (r.Height - height) / 2, width, height);
}

// Where item lies on an edge from `first` to `last` (cell origins) with the step between cells.
REAL ItemPosition(const TEdgeItem& item, REAL first, REAL last, REAL step)
{
    return item.FromEnd ? last - REAL(item.Index) * step : first + REAL(item.Index) * step;
}

} // namespace

int RoundCount(double x)
{
    return int(std::nearbyint(x));
}

int SymbolCount(REAL length, REAL size, REAL g)
{
    const int denominator = RoundCount(size) + RoundCount(g);
    if (denominator <= 0)
        return 0;
    const int n = RoundCount(length + g) / denominator;
    return n > 0 ? n : 0;
}

TSymbolLayout LayoutCharSymbols(TGPRectF r, REAL bw, REAL bh, const TSymbolSettings& st)
{
    TSymbolLayout out;
    const REAL e = bw - bh;
    const REAL g = st.Gap;
    const REAL along = st.Turn ? bw : bh; // the length a symbol takes on a vertical edge
    const int nH = SymbolCount(r.Width, bw, g);
    const int nV = SymbolCount(r.Height, along, g);
    out.CountH = nH;
    out.CountV = nV;
    if (st.Fixed) {
        if (st.Turn)
            r = TGPRectF(r.X, r.Y - e, r.Width, r.Height + 2 * e);
        r = ShrunkAboutCentre(r, REAL(nH) * bw + REAL(nH - 1) * g, REAL(nV) * along + REAL(nV - 1) * g);
        if (st.Turn)
            r = TGPRectF(r.X, r.Y + e, r.Width, r.Height - 2 * e);
    }
    const REAL m = REAL(st.MinPercent) / 100;
    auto stepOf = [&](int n) -> REAL {
        if (st.Progression <= 0 || n <= 0)
            return 0;
        return st.Progression <= 2 ? (1 - m) / (REAL(n) / 2) : (1 - m) / REAL(n);
    };
    TGPRectF p = r;
    // Horizontal edges.
    for (const bool bottom : { false, true }) {
        const REAL gap = EdgeGap(st.Fixed, nH, p.Width, bw, g);
        const REAL step = bw + gap;
        const REAL d = stepOf(nH);
        const bool grows = EdgeGrows(st.Progression, false);
        const REAL s0 = grows ? m : 1;
        const REAL y = bottom ? p.Y + p.Height - bh : p.Y;
        for (const TEdgeItem& item : EdgeItems(nH, st.Progression, false, bottom, false)) {
            TSymbolCell cell;
            cell.Cell = TGPRectF(ItemPosition(item, p.X, p.X + p.Width - bw, step), y, bw, bh);
            cell.Scale = st.Progression == 0 ? 1 : s0 + (grows ? 1 : -1) * REAL(item.Step) * d;
            cell.Turn = bottom && st.Turn ? 2 : 0;
            cell.Edge = bottom ? seBottom : seTop;
            out.Cells.push_back(cell);
        }
    }
    if (st.Turn)
        p = TGPRectF(p.X, p.Y - e, p.Width, p.Height + 2 * e);
    const REAL cw = st.Turn ? bh : bw, ch = st.Turn ? bw : bh;
    for (const bool left : { true, false }) {
        const REAL gap = EdgeGap(st.Fixed, nV, p.Height, ch, g);
        const REAL step = ch + gap;
        const REAL d = stepOf(nV);
        const bool grows = EdgeGrows(st.Progression, true);
        const REAL s0 = grows ? m : 1;
        const REAL x = left ? p.X : p.X + p.Width - cw;
        for (const TEdgeItem& item : EdgeItems(nV, st.Progression, true, left, false)) {
            TSymbolCell cell;
            cell.Cell = TGPRectF(x, ItemPosition(item, p.Y, p.Y + p.Height - ch, step), cw, ch);
            cell.Scale = st.Progression == 0 ? 1 : s0 + (grows ? 1 : -1) * REAL(item.Step) * d;
            cell.Turn = st.Turn ? (left ? 3 : 1) : 0;
            cell.Edge = left ? seLeft : seRight;
            out.Cells.push_back(cell);
        }
    }
    const REAL sideX = g + (st.Turn ? bh : bw), sideY = g + bh;
    out.Inner = TGPRectF(r.X + sideX, r.Y + sideY, r.Width - 2 * sideX, r.Height - 2 * sideY);
    return out;
}

TSymbolLayout LayoutGraphicSymbols(TGPRectF r, REAL pw, REAL ph, REAL qw, REAL qh, const TSymbolSettings& st)
{
    TSymbolLayout out;
    const REAL g = st.Gap;
    const int nH = SymbolCount(r.Width, pw, g);
    const int nV = SymbolCount(r.Height, qh, g);
    out.CountH = nH;
    out.CountV = nV;
    if (st.Fixed)
        r = ShrunkAboutCentre(r, REAL(nH) * pw + REAL(nH - 1) * g, REAL(nV) * qh + REAL(nV - 1) * g);
    const TGPRectF p = r;
    const REAL m = REAL(st.MinPercent) / 100;
    auto edge = [&](bool vertical, bool farSide, int n, REAL w, REAL h) {
        const REAL length = vertical ? p.Height : p.Width;
        const REAL size = vertical ? h : w;
        const REAL gap = EdgeGap(st.Fixed, n, length, size, g);
        const REAL step = size + gap;
        const bool grows = EdgeGrows(st.Progression, vertical);
        int startX = 0, startY = 0, stepX = 0, stepY = 0;
        if (st.Progression > 0 && n > 0) {
            const REAL k = st.Progression <= 2 ? REAL(n) / 2 : REAL(n);
            const REAL dw = (w - m * w) / k / 2, dh = (h - m * h) / k / 2;
            stepX = RoundCount(dw);
            stepY = RoundCount(dh);
            if (grows) {
                startX = RoundCount(dw * k);
                startY = RoundCount(dh * k);
            }
        }
        const bool backwards = vertical ? !farSide : farSide; // bottom runs right to left, left upwards
        for (const TEdgeItem& item : EdgeItems(n, st.Progression, vertical, backwards, true)) {
            const int sign = grows ? -1 : 1;
            const REAL insetX = REAL(startX + sign * item.Step * stepX);
            const REAL insetY = REAL(startY + sign * item.Step * stepY);
            TGPRectF cell;
            if (vertical) {
                const REAL x = farSide ? p.X + p.Width - w : p.X;
                cell = TGPRectF(x, ItemPosition(item, p.Y, p.Y + p.Height - h, step), w, h);
            } else {
                const REAL y = farSide ? p.Y + p.Height - h : p.Y;
                cell = TGPRectF(ItemPosition(item, p.X, p.X + p.Width - w, step), y, w, h);
            }
            TSymbolCell c;
            c.Cell = TGPRectF(
                cell.X + insetX, cell.Y + insetY, cell.Width - 2 * insetX, cell.Height - 2 * insetY);
            c.MirrorX = vertical && farSide && st.Turn;
            c.MirrorY = !vertical && farSide && st.Turn;
            c.Edge = vertical ? (farSide ? seRight : seLeft) : (farSide ? seBottom : seTop);
            out.Cells.push_back(c);
        }
    };
    edge(false, false, nH, pw, ph);
    edge(false, true, nH, pw, ph);
    edge(true, false, nV, qw, qh);
    edge(true, true, nV, qw, qh);
    out.Inner = TGPRectF(r.X + qw, r.Y + g + ph, r.Width - 2 * qw, r.Height - 2 * (g + ph));
    return out;
}

void FillSymbol(TGPGraphics& graphics, const TGPGraphicsPath& outline, const TGPBrush& brush, int turn,
    const TGPRectF& cell, REAL scale)
{
    if (scale <= 0)
        return;
    std::unique_ptr<TGPGraphicsPath> copy(outline.Clone());
    TGPMatrix matrix;
    matrix.Scale(scale, scale, MatrixOrderAppend);
    matrix.Rotate(REAL(90 * (turn & 3)), MatrixOrderAppend);
    copy->Transform(&matrix);
    TGPRectF b;
    copy->GetBounds(&b);
    TGPMatrix move;
    move.Translate(cell.X + (cell.Width - b.Width) / 2 - b.X, cell.Y + (cell.Height - b.Height) / 2 - b.Y);
    copy->Transform(&move);
    graphics.FillPath(&brush, copy.get());
}

void DrawGraphicPiece(
    TGPGraphics& graphics, const TGPImage& metafile, const TGPRectF& cell, bool mirrorX, bool mirrorY)
{
    if (cell.Width <= 0 || cell.Height <= 0)
        return;
    const REAL l = mirrorX ? cell.X + cell.Width : cell.X;
    const REAL r = mirrorX ? cell.X : cell.X + cell.Width;
    const REAL t = mirrorY ? cell.Y + cell.Height : cell.Y;
    const REAL b = mirrorY ? cell.Y : cell.Y + cell.Height;
    const TGPPointF points[] = { { l, t }, { r, t }, { l, b } };
    graphics.DrawImage(&metafile, points, 3);
}

void TFeldRahmen::DrawPictureFrame(TGPGraphics& graphics, const TGPRectF& r)
{
    const REAL w = REAL(BRaBreite);
    InnenRect = TGPRectF(r.X + w, r.Y + w, r.Width - 2 * w, r.Height - 2 * w);
    const REAL l = r.X, t = r.Y, rt = r.X + r.Width, b = r.Y + r.Height;
    const TGPPointF left[] = { { l, t }, { l + w, t + w }, { l + w, b - w }, { l, b } };
    const TGPPointF top[] = { { l, t }, { rt, t }, { rt - w, t + w }, { l + w, t + w } };
    const TGPPointF right[] = { { rt - w, t + w }, { rt, t }, { rt, b }, { rt - w, b - w } };
    const TGPPointF bottom[] = { { l + w, b - w }, { rt - w, b - w }, { rt, b }, { l, b } };
    if (BRaFuellung == 1) {
        const TGPSolidBrush brush(ColorToARGB(BRaFarbe));
        for (const TGPPointF* band : { left, top, right, bottom })
            graphics.FillPolygon(&brush, band, 4);
    } else if (BRaFuellung == 2 && BRaMusterBild) {
        if (const TGPBitmap* image = BRaMusterBild->GetImage()) {
            TGPTextureBrush brush(image, WrapModeTile);
            graphics.FillPolygon(&brush, top, 4);
            graphics.FillPolygon(&brush, bottom, 4);
            brush.RotateTransform(90);
            graphics.FillPolygon(&brush, left, 4);
            graphics.FillPolygon(&brush, right, 4);
        }
    }
    if (BRaArt == 1 || BRaArt == 2) {
        const ARGB light = BRaArt == 1 ? 0x00FFFFFF : 0x00000000;
        const ARGB dark = BRaArt == 1 ? 0x00000000 : 0x00FFFFFF;
        TGPSolidBrush brush(light | 0x30000000);
        graphics.FillPolygon(&brush, left, 4);
        brush.SetColor(light | 0x40000000);
        graphics.FillPolygon(&brush, top, 4);
        brush.SetColor(dark | 0x30000000);
        graphics.FillPolygon(&brush, right, 4);
        brush.SetColor(dark | 0x40000000);
        graphics.FillPolygon(&brush, bottom, 4);
    }
    DrawInnerArea(graphics, InnenRect);
}

void TFeldRahmen::DrawSymbolFrame(TGPGraphics& graphics, const TGPRectF& r)
{
    if (!NurInnenFuellen)
        DrawInnerArea(graphics, r);
    if (SRQuelle != 0 && SRGrafikH)
        DrawGraphicSymbolFrame(graphics, r);
    else
        DrawCharSymbolFrame(graphics, r);
    if (NurInnenFuellen)
        DrawInnerArea(graphics, InnenRect);
}

namespace {

TSymbolSettings SettingsOf(const TFeldRahmen& f)
{
    return { REAL(f.SRMinAbstand), f.SRSpiegeln, f.SRFixAbstand, int(f.SRVarGroesse), int(f.SRMinGroesse) };
}

} // namespace

void TFeldRahmen::DrawCharSymbolFrame(TGPGraphics& graphics, const TGPRectF& r)
{
    const TGPFontFamily family(SRZeichen->Schrift);
    const REAL em = REAL(SRZeichen->Groesse) * 254 / 72;
    TGPGraphicsPath outline;
    outline.AddString(QString(SRZeichen->Zeichen), &family, FontStyleRegular, em, TGPPointF(0, 0),
        TGPStringFormat::GenericTypographic());
    TGPRectF bounds;
    outline.GetBounds(&bounds);
    const ushort code = SRZeichen->Zeichen.unicode();
    if ((bounds.Width <= 0 || bounds.Height <= 0) && code < 0x100 && !SymbolMapOf(SRZeichen->Schrift)) {
        // Symbol fonts keep their glyphs at U+F000 and up.
        outline.Reset();
        outline.AddString(QString(QChar(0xF000 + code)), &family, FontStyleRegular, em, TGPPointF(0, 0),
            TGPStringFormat::GenericTypographic());
        outline.GetBounds(&bounds);
    }
    const TSymbolLayout layout = LayoutCharSymbols(r, bounds.Width, bounds.Height, SettingsOf(*this));
    InnenRect = layout.Inner;
    if (bounds.Width <= 0 || bounds.Height <= 0)
        return;
    const TGPSolidBrush brush(ColorToARGB(TColor(SRZeichen->Farbe)));
    for (const TSymbolCell& cell : layout.Cells)
        FillSymbol(graphics, outline, brush, cell.Turn, cell.Cell, cell.Scale);
}

void TFeldRahmen::DrawGraphicSymbolFrame(TGPGraphics& graphics, const TGPRectF& r)
{
    const TRSMetaInfo& h = *SRGrafikH;
    const TRSMetaInfo& v = SRGrafikV ? *SRGrafikV : h;
    const TSymbolLayout layout = LayoutGraphicSymbols(
        r, REAL(h.Breite), REAL(h.Hoehe), REAL(v.Breite), REAL(v.Hoehe), SettingsOf(*this));
    InnenRect = layout.Inner;
    const TGPMetafile* horizontal = h.Grafik();
    const TGPMetafile* vertical = v.Grafik();
    // The pieces share the budget of one metafile shown on the frame's area: a frame of many
    // pieces costs no more than one picture, however many records a piece has.
    const QRectF shown = graphics.WorldToDevice().mapRect(r.ToQ()).intersected(QRectF(graphics.DeviceBounds()));
    const metafile::TMetafileBudgetScope budget(double(shown.width()) * double(shown.height()));
    for (const TSymbolCell& cell : layout.Cells) {
        if (budget.Exhausted())
            break;
        const TGPMetafile* piece = cell.Edge == seTop || cell.Edge == seBottom ? horizontal : vertical;
        if (piece)
            DrawGraphicPiece(graphics, *piece, cell.Cell, cell.MirrorX, cell.MirrorY);
    }
}
