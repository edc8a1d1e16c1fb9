#include "platform/gdiplus/gp_figures_apart.h"

#include "platform/gdiplus/gp_path.h"

#include <QPolygonF>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace {

// Beyond these a letter is too unusual to judge cheaply: Outline decides.
constexpr size_t ApartMostFiguresPerLetter = 32;
constexpr size_t ApartComparisonsPerEdge = 32;
constexpr int64_t ApartMostCellsPerLetter = 64;
// Figures closer than this share of their letter's size count as touching, as the merge may
// join them.
constexpr double ApartTolerance = 1e-3;

struct TApartEdge {
    QPointF A, B;
    double MinX, MaxX, MinY, MaxY;
    int Figure, Index, Count;
};

struct TApartLetter {
    std::vector<QPolygonF> Figures; // closed, without repeated points
    size_t EdgeCount = 0;
    QRectF Bounds;
    double Tolerance = 0;
};

double ApartCross(const QPointF& o, const QPointF& a, const QPointF& b)
{
    return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x());
}

// Whether p lies within tolerance of the segment from a to b.
bool NearApartEdge(const QPointF& p, const QPointF& a, const QPointF& b, double tolerance)
{
    const QPointF ab = b - a;
    const double length2 = QPointF::dotProduct(ab, ab);
    const double t = length2 > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / length2, 0.0, 1.0) : 0.0;
    const QPointF d = p - (a + t * ab);
    return QPointF::dotProduct(d, d) <= tolerance * tolerance;
}

// Whether two segments cross or come within tolerance of one another.
bool SegmentsMeet(const QPointF& p1, const QPointF& p2, const QPointF& q1, const QPointF& q2, double tolerance)
{
    const double d1 = ApartCross(q1, q2, p1), d2 = ApartCross(q1, q2, p2);
    const double d3 = ApartCross(p1, p2, q1), d4 = ApartCross(p1, p2, q2);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
        return true;
    return NearApartEdge(p1, q1, q2, tolerance) || NearApartEdge(p2, q1, q2, tolerance)
        || NearApartEdge(q1, p1, p2, tolerance) || NearApartEdge(q2, p1, p2, tolerance);
}

double FigureSignedArea(const QPolygonF& polygon)
{
    double area = 0;
    for (qsizetype i = 0, n = polygon.size(); i < n; ++i) {
        const QPointF& a = polygon[i];
        const QPointF& b = polygon[(i + 1) % n];
        area += a.x() * b.y() - b.x() * a.y();
    }
    return area / 2;
}

// Positive round a figure of positive area.
int FigureWinding(const QPolygonF& polygon, const QPointF& p)
{
    int winding = 0;
    for (qsizetype i = 0, n = polygon.size(); i < n; ++i) {
        const QPointF& a = polygon[i];
        const QPointF& b = polygon[(i + 1) % n];
        if (a.y() <= p.y()) {
            if (b.y() > p.y() && ApartCross(a, b, p) > 0)
                ++winding;
        } else if (b.y() <= p.y() && ApartCross(a, b, p) < 0) {
            --winding;
        }
    }
    return winding;
}

// Keeps the figure without repeated points (a closing point on the first among them).
void EndApartFigure(QPolygonF& figure, std::vector<QPolygonF>& figures)
{
    figure.erase(std::unique(figure.begin(), figure.end()), figure.end());
    if (figure.size() > 1 && figure.last() == figure.first())
        figure.removeLast();
    figures.push_back(std::move(figure));
    figure = QPolygonF();
}

// The figures of the marker section [start, end], flattened as Outline flattens them; false
// where the section does not begin a figure of its own or a curve runs past its end.
bool FlattenApartLetter(const TGPGraphicsPath& path, size_t start, size_t end, REAL flatness, TApartLetter& letter)
{
    const std::vector<TGPPointF>& points = path.Points();
    const std::vector<uint8_t>& types = path.Types();
    if (start > 0 && (types[start] & PathPointTypePathTypeMask) != PathPointTypeStart)
        return false;
    QPolygonF figure;
    for (size_t i = start; i <= end; ++i) {
        const uint8_t kind = types[i] & PathPointTypePathTypeMask;
        if (kind == PathPointTypeStart && !figure.isEmpty())
            EndApartFigure(figure, letter.Figures);
        if (kind == PathPointTypeBezier && !figure.isEmpty()) {
            if (i + 2 > end)
                return false;
            const QPointF from = figure.last();
            FlattenBezier(from, points[i].ToQ(), points[i + 1].ToQ(), points[i + 2].ToQ(), flatness, figure);
            i += 2;
        } else {
            figure.append(points[i].ToQ());
        }
    }
    if (!figure.isEmpty())
        EndApartFigure(figure, letter.Figures);
    for (const QPolygonF& f : letter.Figures)
        letter.Bounds |= f.boundingRect();
    letter.Tolerance = ApartTolerance * std::max(letter.Bounds.width(), letter.Bounds.height());
    return std::isfinite(letter.Bounds.width()) && std::isfinite(letter.Bounds.height());
}

bool EdgesAdjacent(const TApartEdge& e, const TApartEdge& f)
{
    if (e.Figure != f.Figure)
        return false;
    const int d = std::abs(e.Index - f.Index);
    return d == 1 || d == e.Count - 1;
}

QRectF EdgeBox(const TApartEdge& e)
{
    return QRectF(QPointF(e.MinX, e.MinY), QPointF(e.MaxX, e.MaxY));
}

bool BoxesMeet(const QRectF& a, const QRectF& b, double tolerance)
{
    return a.left() <= b.right() + tolerance && b.left() <= a.right() + tolerance
        && a.top() <= b.bottom() + tolerance && b.top() <= a.bottom() + tolerance;
}

// The letter's edges that come within tolerance of the zone (all where the zone is null).
std::vector<TApartEdge> LetterEdges(const TApartLetter& letter, const QRectF* zone = nullptr, double tolerance = 0)
{
    std::vector<TApartEdge> edges;
    for (size_t f = 0; f < letter.Figures.size(); ++f) {
        const QPolygonF& figure = letter.Figures[f];
        const int n = int(figure.size());
        for (int i = 0; i < n; ++i) {
            const QPointF& a = figure[i];
            const QPointF& b = figure[(i + 1) % n];
            const TApartEdge e { a, b, std::min(a.x(), b.x()), std::max(a.x(), b.x()), std::min(a.y(), b.y()),
                std::max(a.y(), b.y()), int(f), i, n };
            if (!zone || BoxesMeet(EdgeBox(e), *zone, tolerance))
                edges.push_back(e);
        }
    }
    return edges;
}

// Whether the letter's figures neither touch one another nor themselves.
bool FiguresDoNotTouch(TApartLetter& letter)
{
    std::vector<TApartEdge> edges = LetterEdges(letter);
    letter.EdgeCount = edges.size();
    std::sort(edges.begin(), edges.end(), [](const TApartEdge& e, const TApartEdge& f) { return e.MinX < f.MinX; });
    const double tolerance = letter.Tolerance;
    size_t budget = ApartComparisonsPerEdge * edges.size();
    for (size_t i = 0; i < edges.size(); ++i) {
        const TApartEdge& e = edges[i];
        for (size_t j = i + 1; j < edges.size() && edges[j].MinX <= e.MaxX + tolerance; ++j) {
            const TApartEdge& f = edges[j];
            if (f.MinY > e.MaxY + tolerance || e.MinY > f.MaxY + tolerance)
                continue;
            if (budget-- == 0)
                return false;
            // Neighbours share a corner; they meet beyond it only where one folds back onto the other.
            const bool meet = EdgesAdjacent(e, f)
                ? (e.B == f.A ? NearApartEdge(f.B, e.A, e.B, tolerance) || NearApartEdge(e.A, f.A, f.B, tolerance)
                              : NearApartEdge(e.B, f.A, f.B, tolerance) || NearApartEdge(f.A, e.A, e.B, tolerance))
                : SegmentsMeet(e.A, e.B, f.A, f.B, tolerance);
            if (meet)
                return false;
        }
    }
    return true;
}

// Whether every figure of a letter whose figures do not touch lies on its merged outline: with
// the winding rule a figure is an edge only where the winding is nought on one side of it (an
// outer contour, or a hole turned the other way); under the alternate rule every figure is one.
bool FiguresBoundTheFill(const TApartLetter& letter, FillMode fillMode)
{
    for (const QPolygonF& figure : letter.Figures)
        if (figure.size() < 3 || FigureSignedArea(figure) == 0)
            return false;
    if (fillMode != FillModeWinding || letter.Figures.size() == 1)
        return true;
    for (size_t c = 0; c < letter.Figures.size(); ++c) {
        int around = 0;
        for (size_t d = 0; d < letter.Figures.size(); ++d)
            if (d != c)
                around += FigureWinding(letter.Figures[d], letter.Figures[c].first());
        const int own = FigureSignedArea(letter.Figures[c]) > 0 ? 1 : -1;
        if (around != 0 && around + own != 0)
            return false;
    }
    return true;
}

bool InsideFill(const TApartLetter& letter, const QPointF& p)
{
    int winding = 0;
    for (const QPolygonF& figure : letter.Figures)
        winding += FigureWinding(figure, p);
    return winding != 0;
}

// Whether two letters whose bounds meet touch, or (by the winding rule) one lies in the other's
// fill; true also where that takes more work than letters usually need.
bool LettersMeet(const TApartLetter& a, const TApartLetter& b, FillMode fillMode)
{
    const double tolerance = std::max(a.Tolerance, b.Tolerance);
    const QRectF zone(QPointF(std::max(a.Bounds.left(), b.Bounds.left()), std::max(a.Bounds.top(), b.Bounds.top())),
        QPointF(std::min(a.Bounds.right(), b.Bounds.right()), std::min(a.Bounds.bottom(), b.Bounds.bottom())));
    const std::vector<TApartEdge> nearA = LetterEdges(a, &zone, tolerance), nearB = LetterEdges(b, &zone, tolerance);
    if (nearA.size() * nearB.size() > ApartComparisonsPerEdge * (a.EdgeCount + b.EdgeCount))
        return true;
    for (const TApartEdge& e : nearA)
        for (const TApartEdge& f : nearB)
            if (BoxesMeet(EdgeBox(e), EdgeBox(f), tolerance) && SegmentsMeet(e.A, e.B, f.A, f.B, tolerance))
                return true;
    // Nothing touches: each figure lies wholly inside the other letter's fill or wholly outside.
    if (fillMode != FillModeWinding)
        return false;
    for (const QPolygonF& figure : a.Figures)
        if (InsideFill(b, figure.first()))
            return true;
    for (const QPolygonF& figure : b.Figures)
        if (InsideFill(a, figure.first()))
            return true;
    return false;
}

// Whether no two letters meet. Letters are compared only where their bounds share a cell of a
// grid of about a letter's size, so that the work grows with the number of letters.
bool LettersApart(const std::vector<TApartLetter>& letters, FillMode fillMode)
{
    const size_t n = letters.size();
    double sizeSum = 0;
    for (const TApartLetter& letter : letters)
        sizeSum += std::max(letter.Bounds.width(), letter.Bounds.height());
    const double cell = n > 0 && sizeSum > 0 ? sizeSum / double(n) : 1;
    auto cellOf = [cell](double v) { return int64_t(std::floor(std::clamp(v / cell, -1e9, 1e9))); };
    std::unordered_map<int64_t, std::vector<size_t>> grid;
    std::vector<size_t> comparedWith(n, SIZE_MAX);
    size_t budget = ApartComparisonsPerEdge * n;
    for (size_t i = 0; i < n; ++i) {
        const TApartLetter& letter = letters[i];
        const double grow = letter.Tolerance;
        const int64_t x0 = cellOf(letter.Bounds.left() - grow), x1 = cellOf(letter.Bounds.right() + grow);
        const int64_t y0 = cellOf(letter.Bounds.top() - grow), y1 = cellOf(letter.Bounds.bottom() + grow);
        if ((x1 - x0 + 1) * (y1 - y0 + 1) > ApartMostCellsPerLetter)
            return false;
        for (int64_t x = x0; x <= x1; ++x)
            for (int64_t y = y0; y <= y1; ++y) {
                std::vector<size_t>& members = grid[(x << 32) ^ (y & 0xFFFFFFFF)];
                for (size_t j : members) {
                    if (comparedWith[j] == i)
                        continue;
                    comparedWith[j] = i;
                    if (budget-- == 0)
                        return false;
                    const double tolerance = std::max(letter.Tolerance, letters[j].Tolerance);
                    if (BoxesMeet(letter.Bounds, letters[j].Bounds, tolerance)
                        && LettersMeet(letter, letters[j], fillMode))
                        return false;
                }
                members.push_back(i);
            }
    }
    return true;
}

} // namespace

bool FiguresSurelyApart(const TGPGraphicsPath& path, REAL flatness)
{
    const std::vector<uint8_t>& types = path.Types();
    const size_t count = types.size();
    std::vector<TApartLetter> letters;
    for (size_t start = 0; start < count;) {
        size_t end = start;
        while (end + 1 < count && !(types[end] & PathPointTypePathMarker))
            ++end;
        TApartLetter letter;
        if (!FlattenApartLetter(path, start, end, flatness, letter) || letter.Figures.size() > ApartMostFiguresPerLetter
            || !FiguresBoundTheFill(letter, path.GetFillMode()) || !FiguresDoNotTouch(letter))
            return false;
        letters.push_back(std::move(letter));
        start = end + 1;
    }
    return LettersApart(letters, path.GetFillMode());
}
