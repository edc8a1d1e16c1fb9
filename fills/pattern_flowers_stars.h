/*
 * Each class holds the measurements, fills and line styles of one motif and overrides the
 * TPatternRepeat hooks that outline it, draw it at a point and give its bounds. The queries about
 * a motif's fills are answered by combining the answers of the fills it is made of. The pens sit
 * in unique_ptr members, so the compiler offers no member-wise copy; copying goes through Assign,
 * the constructor taking a TPatternBasic, and CreateCopy. TPatternStar alone hides its
 * measurements behind setters, because Size has to follow them.
 */
#pragma once
// The three motif patterns: flowers (a centre disc in a ring of petals), stars and polygons,
// and rings of circles round a centre circle, each repeated on the grid of TPatternRepeat.

#include "base/gdip_stuff.h"
#include "fills/line_info.h"
#include "fills/pattern_element_fill.h"
#include "fills/pattern_repeat.h"

#include <algorithm>
#include <memory>

class TPatternFlower : public TPatternRepeat {
public:
    TPatternFlower();
    explicit TPatternFlower(TReader& reader);
    // A copy of a flower; the defaults for any other kind.
    explicit TPatternFlower(const TPatternBasic& source);

    void Assign(const TPatternBasic& source) override;
    void ReadFromReader(TReader& reader) override;
    void WriteToWriter(TWriter& writer) const override;
    void Draw(TGPGraphics& graphics, const TGPRectF& rect) override;
    void AddMotifPath(const TGPPointF& point, TGPGraphicsPath& path) override;
    void DrawMotif(TGPGraphics& graphics, TGPGraphicsPath& path, const TGPPointF& point) override;
    void GetMotifBounds(TGPRectF& bounds) const override;
    // The centre disc is one element beside the petals: the default 8 petals give 9, and a count
    // of 0 still leaves the disc.
    int ElementsPerMotif() const override { return PetalCount + 1; }
    bool MotifFillsAlike() const override
    {
        // Both fills have to look the same on every element; one that varies is enough to make the
        // motif vary.
        return CentreFill.AlikeOnEveryElement() && PetalFill.AlikeOnEveryElement();
    }
    bool MotifsCostlyOnRaster() const override
    {
        // One such fill is enough to make the whole motif costly, hence "or" here where
        // MotifFillsAlike needs "and".
        return CentreFill.RadiatesFromOutline() || PetalFill.RadiatesFromOutline();
    }

    float CentreRadius = 20;
    float PetalGap = 2;
    float PetalLength = 40;
    float PetalWidth = 20;
    int32_t PetalCount = 8;
    float StartAngle = 0;
    TPatternFill CentreFill;
    TLineStyle CentreLine { 0xFF008000, 1.0f, 0, false };
    TPatternFill PetalFill;
    TLineStyle PetalLine { 0xFF008000, 1.0f, 0, false };
    bool EachPetalDifferent = false;

protected:
    TPatternPtr CreateCopy() const override;

private:
    // Owned by this object and freed with it. A member of this kind also deletes the implicit copy
    // constructor, so new settings have to be added to Assign to be copied.
    std::unique_ptr<TGPExtPen> m_centrePen;
    std::unique_ptr<TGPExtPen> m_petalPen;
};

class TPatternStar : public TPatternRepeat {
public:
    TPatternStar();
    explicit TPatternStar(TReader& reader);
    explicit TPatternStar(const TPatternBasic& source);

    void Assign(const TPatternBasic& source) override;
    void ReadFromReader(TReader& reader) override;
    void WriteToWriter(TWriter& writer) const override;
    void Draw(TGPGraphics& graphics, const TGPRectF& rect) override;
    void AddMotifPath(const TGPPointF& point, TGPGraphicsPath& path) override;
    void DrawMotif(TGPGraphics& graphics, TGPGraphicsPath& path, const TGPPointF& point) override;
    void GetMotifBounds(TGPRectF& bounds) const override;
    // At least one element is reported even when Corners is 0 or negative, so a caller may divide
    // by the result. The int32_t(1) is needed because std::max takes two arguments of the same
    // type.
    int ElementsPerMotif() const override { return std::max(Corners, int32_t(1)); }
    // The star has a single fill, so its answer stands for the motif.
    bool MotifFillsAlike() const override { return StarFill.AlikeOnEveryElement(); }
    bool MotifsCostlyOnRaster() const override { return StarFill.RadiatesFromOutline(); }

    // Each recomputes Size when the value changes.
    void SetCorners(int32_t corners);
    void SetConcav(float concav);
    void SetRadius(float radius);
    int32_t GetCorners() const { return Corners; }
    float GetConcav() const { return Concav; }
    float GetRadius() const { return Radius; }
    float GetSize() const { return Size; }

    float Angle = 0;
    TPatternFill StarFill;
    TLineStyle StarLine { 0xFF0000FF, 2.0f, 0, true };
    bool GradientInside = false;
    bool FromInside = false;
    // Alpha sits in the top byte, so the default is opaque white.
    ARGB CentreColor = 0xFFFFFFFF;

protected:
    TPatternPtr CreateCopy() const override;

private:
    void UpdateSize();
    void PaintGradientFromInside(TGPGraphics& graphics, const TGPGraphicsPath& path);
    void PaintGradientPerTip(TGPGraphics& graphics, const TGPGraphicsPath& path, const TGPPointF& point);

    // Private so that outside code has to use the setters; writing Corners, Concav or Radius
    // directly would leave Size at its old value. New code inside the class that changes one of
    // them must bring Size up to date too.
    int32_t Corners = 6;
    float Concav = 40;
    float Radius = 100;
    float Size = 200;
    std::unique_ptr<TGPExtPen> m_starPen;
};

class TPatternCircles : public TPatternRepeat {
public:
    TPatternCircles();
    explicit TPatternCircles(TReader& reader);
    explicit TPatternCircles(const TPatternBasic& source);

    void Assign(const TPatternBasic& source) override;
    void ReadFromReader(TReader& reader) override;
    void WriteToWriter(TWriter& writer) const override;
    void Draw(TGPGraphics& graphics, const TGPRectF& rect) override;
    void AddMotifPath(const TGPPointF& point, TGPGraphicsPath& path) override;
    void DrawMotif(TGPGraphics& graphics, TGPGraphicsPath& path, const TGPPointF& point) override;
    void GetMotifBounds(TGPRectF& bounds) const override;
    // The centre circle counts as well: 6 outer circles give 7 elements.
    int ElementsPerMotif() const override { return CircleCount + 1; }
    bool MotifFillsAlike() const override
    {
        // As with the flower, the motif is uniform only if the centre and the outer circles both
        // are.
        return CentreFill.AlikeOnEveryElement() && OuterFill.AlikeOnEveryElement();
    }
    bool MotifsCostlyOnRaster() const override
    {
        // Either fill alone makes the motif costly, even if it covers just the centre circle.
        return CentreFill.RadiatesFromOutline() || OuterFill.RadiatesFromOutline();
    }

    float CentreRadius = 20;
    TPatternFill CentreFill;
    TLineStyle CentreLine { 0xFFFF00FF, 1.0f, 0, false };
    int32_t CircleCount = 6;
    float CircleGap = 5;
    float OuterRadius = 10;
    float StartAngle = 0;
    TPatternFill OuterFill;
    TLineStyle OuterLine { 0xFFFF00FF, 1.0f, 0, false };
    bool EachCircleDifferent = false;

protected:
    TPatternPtr CreateCopy() const override;

private:
    std::unique_ptr<TGPExtPen> m_centrePen;
    std::unique_ptr<TGPExtPen> m_outerPen;
};

// The star outline at the point: one closed figure of a Bezier per edge.
void AddStarPath(
    TGPGraphicsPath& path, const TGPPointF& point, int32_t corners, float radius, float concav, float angle);

// Registers the reading constructors of codes 1 to 3.
void RegisterMotifPatternKinds();
