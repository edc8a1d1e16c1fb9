#pragma once
// Shared by the catalogue tests: the program's start-up with the catalogue entered, and
// geometric measures of outlines.

#include "platform/gdiplus/gp_path.h"
#include "shapes/catalogue/shape_catalogue.h"
#include "shapes/ext_polygon.h"
#include "shapes/ext_polygons.h"
#include "tests/base/base_test_environment.h"

#include <QColor>

#include <memory>
#include <vector>

namespace cattest {

// How far a figure may stray outside its unit box.
inline constexpr float kBoxTolerance = 0.002f;
// The background of the drawn sheets and previews.
inline constexpr QRgb kWhite = 0xFFFFFFFF;

// Registers the catalogue's start-up steps before the start-up runs.
class TCatalogueEnvironment : public TBaseTestEnvironment {
public:
    void SetUp() override
    {
        RegisterShapeCatalogue();
        TBaseTestEnvironment::SetUp();
    }
};

inline std::unique_ptr<TGPExtPolygons> Built(int number)
{
    return std::unique_ptr<TGPExtPolygons>(TGPExtPolygons::CreateShape(number));
}

// Points of the outline's figure, flattened finely.
inline std::vector<TGPPointF> FlatPoints(const TGPExtPolygon& outline, float flatness = 0.001f)
{
    TGPGraphicsPath path(*outline.Path);
    path.Flatten(nullptr, flatness);
    return path.Points();
}

inline TGPRectF FlatBounds(const TGPExtPolygon& outline)
{
    TGPGraphicsPath path(*outline.Path);
    path.Flatten(nullptr, 0.001f);
    TGPRectF bounds;
    path.GetBounds(&bounds);
    return bounds;
}

// Positive for an outline running clockwise on the screen (y downwards).
inline double SignedArea(const TGPExtPolygon& outline)
{
    const std::vector<TGPPointF> p = FlatPoints(outline);
    double sum = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const TGPPointF& a = p[i];
        const TGPPointF& b = p[(i + 1) % p.size()];
        sum += double(a.X) * b.Y - double(b.X) * a.Y;
    }
    return sum / 2;
}

inline bool SamePoint(const TGPPointF& a, const TGPPointF& b, float eps = 1e-5f)
{
    return std::abs(a.X - b.X) <= eps && std::abs(a.Y - b.Y) <= eps;
}

// Start point, control points and end point of a segment, in that order.
inline std::vector<TGPPointF> SegmentPoints(const TGPPolyBasisPart& s)
{
    if (s.Kind == pkBezier3)
        return { s.StartPoint, static_cast<const TGPPolyBezier3Part&>(s).Control, s.EndPoint };
    if (s.Kind == pkBezier4) {
        const auto& b = static_cast<const TGPPolyBezier4Part&>(s);
        return { b.StartPoint, b.Control1, b.Control2, b.EndPoint };
    }
    if (s.Kind == pkCurve) {
        std::vector<TGPPointF> points { s.StartPoint };
        for (const TGPPointF& p : static_cast<const TGPPolyCurvePart&>(s).Points)
            points.push_back(p);
        points.push_back(s.EndPoint);
        return points;
    }
    return { s.StartPoint, s.EndPoint };
}

// Every segment starts where the one before it ends, the first where the last ends.
inline bool IsUnbrokenChain(const TGPExtPolygon& outline)
{
    const int n = outline.SegmentCount();
    for (int i = 0; i < n; ++i)
        if (!SamePoint(outline.Segment(i)->StartPoint, outline.Segment((i + n - 1) % n)->EndPoint))
            return false;
    return n > 0;
}

} // namespace cattest
