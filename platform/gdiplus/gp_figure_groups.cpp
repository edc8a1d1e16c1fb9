#include "platform/gdiplus/gp_figure_groups.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <unordered_map>

namespace {

class TFigureUnion {
public:
    explicit TFigureUnion(int n)
        : m_parent(size_t(n))
    {
        std::iota(m_parent.begin(), m_parent.end(), 0);
    }
    int Root(int i)
    {
        while (m_parent[size_t(i)] != i) {
            m_parent[size_t(i)] = m_parent[size_t(m_parent[size_t(i)])];
            i = m_parent[size_t(i)];
        }
        return i;
    }
    void Join(int a, int b)
    {
        a = Root(a);
        b = Root(b);
        if (a != b)
            m_parent[size_t(std::max(a, b))] = std::min(a, b);
    }

private:
    std::vector<int> m_parent;
};

bool BoundsTouch(const QRectF& a, const QRectF& b)
{
    return a.left() <= b.right() && b.left() <= a.right() && a.top() <= b.bottom() && b.top() <= a.bottom();
}

// A figure that spans more grid cells than this is compared with every figure instead, while
// those comparisons stay within the budget; a cell compares a new figure with its latest
// members only. Both keep stacks of figures from bringing the square back; a figure missed
// that way is merely worked on in a group of its own.
constexpr int64_t FigureGroupCellsPerFigure = 64;
constexpr size_t FigureGroupCellMembers = 64;
constexpr int64_t FigureGroupLargeComparisons = 20'000'000;

} // namespace

std::vector<std::vector<int>> OverlappingFigureGroups(const QList<QRectF>& bounds, int maxGroupSize)
{
    const int n = int(bounds.size());
    // Cells of the average figure size: a glyph then lies in a few cells and a cell holds a few
    // glyphs, so the figures compared with each one are few.
    double sizeSum = 0;
    for (const QRectF& b : bounds)
        sizeSum += std::max(b.width(), b.height());
    const double cell = n > 0 && sizeSum > 0 ? sizeSum / n : 1;
    TFigureUnion groups(n);
    std::unordered_map<int64_t, std::vector<int>> grid;
    std::vector<int> large;
    auto cellOf = [cell](double v) {
        const double c = v / cell;
        return std::isfinite(c) ? int64_t(std::floor(std::clamp(c, -1e9, 1e9))) : 0;
    };
    for (int i = 0; i < n; ++i) {
        const QRectF& b = bounds[i];
        const int64_t x0 = cellOf(b.left()), x1 = cellOf(b.right());
        const int64_t y0 = cellOf(b.top()), y1 = cellOf(b.bottom());
        if ((x1 - x0 + 1) * (y1 - y0 + 1) > FigureGroupCellsPerFigure) {
            large.push_back(i);
            continue;
        }
        for (int64_t x = x0; x <= x1; ++x)
            for (int64_t y = y0; y <= y1; ++y) {
                std::vector<int>& members = grid[(x << 32) ^ (y & 0xFFFFFFFF)];
                const size_t from = members.size() > FigureGroupCellMembers
                    ? members.size() - FigureGroupCellMembers
                    : 0;
                for (size_t k = from; k < members.size(); ++k)
                    if (BoundsTouch(b, bounds[members[k]]))
                        groups.Join(i, members[k]);
                members.push_back(i);
            }
    }
    if (int64_t(large.size()) * n > FigureGroupLargeComparisons)
        large.clear();
    for (int i : large)
        for (int j = 0; j < n; ++j)
            if (j != i && BoundsTouch(bounds[i], bounds[j]))
                groups.Join(i, j);

    std::vector<std::vector<int>> out;
    std::vector<int> slot(size_t(n), -1);
    for (int i = 0; i < n; ++i) {
        const int root = groups.Root(i);
        int& s = slot[size_t(root)];
        if (s < 0 || int(out[size_t(s)].size()) >= maxGroupSize) {
            s = int(out.size());
            out.emplace_back();
        }
        out[size_t(s)].push_back(i);
    }
    return out;
}
