#pragma once
// A glyph source of fixed-advance rectangles, so that layout rules can be checked exactly:
// letters advance 10 and draw x 1..9 from the baseline up 12 (descenders 'g', 'p', 'y' reach
// 4 below it); blanks advance 5 and draw nothing. Metrics: ascent 16, descent 4, internal
// leading 2, external leading 1, so a block-text line is 23 high.

#include "base/block_text.h"

#include <QRectF>

#include <algorithm>

class TSyntheticGlyphs : public TGlyphSource {
public:
    REAL LetterAdvance = 10;
    REAL BlankAdvance = 5;
    TTextMetric Metrics;
    std::vector<TKerningPair> Pairs;

    TSyntheticGlyphs()
    {
        Metrics.tmAscent = 16;
        Metrics.tmDescent = 4;
        Metrics.tmHeight = 20;
        Metrics.tmInternalLeading = 2;
        Metrics.tmExternalLeading = 1;
    }
    TTextMetric TextMetrics() const override { return Metrics; }
    std::vector<TKerningPair> KerningPairs() const override { return Pairs; }
    void LoadGlyph(char32_t ch, bool flipY, TGlyphData& glyph) const override
    {
        auto path = std::make_shared<TGPGraphicsPath>();
        glyph.Path = path;
        if (ch == u' ') {
            glyph.Advance = TGPPointF(BlankAdvance, 0);
            return;
        }
        glyph.Advance = TGPPointF(LetterAdvance, 0);
        if (LetterAdvance <= 0)
            return;
        const bool descends = ch == u'g' || ch == u'p' || ch == u'y';
        const REAL top = -12, bottom = descends ? 4 : 0;
        path->AddRectangle(TGPRectF(1, flipY ? top : -bottom, LetterAdvance - 2, bottom - top));
        path->SetMarker();
        glyph.BlackBox = TGPPointF(LetterAdvance - 2, bottom - top);
    }
};

// The boxes of the glyphs in a path (one closed figure each), by baseline, then x.
inline std::vector<QRectF> GlyphBoxes(const TGPGraphicsPath& path)
{
    std::vector<QRectF> boxes;
    const auto& pts = path.Points();
    const auto& types = path.Types();
    for (size_t i = 0; i < pts.size();) {
        size_t end = i + 1;
        while (end < pts.size() && (types[end] & PathPointTypePathTypeMask) != PathPointTypeStart)
            ++end;
        QPolygonF poly;
        for (size_t k = i; k < end; ++k)
            poly << pts[k].ToQ();
        boxes.push_back(poly.boundingRect());
        i = end;
    }
    std::sort(boxes.begin(), boxes.end(), [](const QRectF& a, const QRectF& b) {
        return qRound(a.top()) != qRound(b.top()) ? a.top() < b.top() : a.left() < b.left();
    });
    return boxes;
}

// Boxes grouped into lines by their top edge.
inline std::vector<std::vector<QRectF>> GlyphLines(const TGPGraphicsPath& path)
{
    std::vector<std::vector<QRectF>> lines;
    for (const QRectF& box : GlyphBoxes(path)) {
        if (lines.empty() || std::abs(lines.back().front().top() - box.top()) > 3)
            lines.emplace_back();
        lines.back().push_back(box);
    }
    return lines;
}

inline QRectF Ink(const std::vector<QRectF>& boxes)
{
    QRectF r;
    for (const QRectF& b : boxes)
        r = r.isNull() ? b : r.united(b);
    return r;
}

// How far neighbouring glyph boxes of a line (sorted by x) reach into each other; 0 when
// they stand apart.
inline double LargestOverlap(const std::vector<QRectF>& line)
{
    double overlap = 0;
    for (size_t i = 1; i < line.size(); ++i)
        overlap = std::max(overlap, line[i - 1].right() - line[i].left());
    return overlap;
}
