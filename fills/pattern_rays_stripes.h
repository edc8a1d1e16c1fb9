#pragma once
// The two patterns laid out once over the whole area: rays (a sunburst of wedges or bars round
// a centre anywhere in the area, with an optional centre disc) and stripes (parallel bands at
// any angle, each with its own width, gap and fill, repeated in turn until the area is covered).

#include "fills/line_info.h"
#include "fills/pattern_basic.h"
#include "fills/pattern_element_fill.h"

#include <memory>
#include <vector>

class TGPGraphicsPath;

// Where a half-line from the centre leaves the area, and on which edge.
enum class TRectEdge : uint8_t { Left, Top, Right, Bottom };
struct TBorderPoint {
    TGPPointF Point;
    TRectEdge Edge = TRectEdge::Right;
};
TBorderPoint RayBorderPoint(const TGPPointF& centre, const TGPRectF& area, float angleDegrees);

class TPatternRays : public TPatternBasic {
public:
    TPatternRays();
    explicit TPatternRays(TReader& reader);
    explicit TPatternRays(const TPatternBasic& source);

    void Assign(const TPatternBasic& source) override;
    void ReadFromReader(TReader& reader) override;
    void WriteToWriter(TWriter& writer) const override;
    void Draw(TGPGraphics& graphics, const TGPRectF& rect) override;
    void DrawWithBackground(TGPGraphics& graphics, const TGPRectF& rect, TFillBasic& secondFill) override;

    float CentreSize = 0;
    TPatternFill CentreFill;
    TLineStyle CentreLine { 0xFFFFA500, 1.0f, 0, true };
    float CentreX = 0.5f;
    float CentreY = 0.5f;
    int32_t RayCount = 20;
    float LineWidth = 10;
    float RayWidth = 0.75f;
    float RayStart = 0.1f;
    float RayEnd = 1.0f;
    bool AutoLength = true;
    bool Peaked = false;
    bool AsLines = false;
    TPatternFill RayFill;
    TLineStyle RayLine { 0xFFFFA500, 1.0f, 0, true };

    // The geometry of one drawing into an area; public for the tests.
    struct TLayout {
        TGPPointF Centre;
        float Shorter = 0; // the area's shorter side
        float StartRadius = 0;
        float FarDistance = 0; // where the rays end
        float Step = 0; // degrees between neighbouring rays
        float Sweep = 0; // degrees of one wedge
    };
    TLayout LayoutFor(const TGPRectF& area) const;
    // One closed wedge figure appended to the path.
    void BuildWedge(TGPGraphicsPath& path, const TGPPointF& centre, float sweep, float startAngle,
        float axisAngle, float outerRadius, float startRadius);
    // The wedge of ray k cut by the area border instead of the outer arc.
    void BuildBorderWedge(
        TGPGraphicsPath& path, const TLayout& layout, const TGPRectF& area, int32_t k) const;

    TGPRectF InnerRect; // transient
    TGPRectF OuterRect; // transient

protected:
    TPatternPtr CreateCopy() const override;

private:
    void AddBar(TGPGraphicsPath& path, const TLayout& layout, float angleRadians) const;
    void DrawCentre(TGPGraphics& graphics, const TGPRectF& rect, const TLayout& layout);
    void DrawBars(TGPGraphics& graphics, const TLayout& layout);
    void DrawWedges(TGPGraphics& graphics, const TGPRectF& rect, const TLayout& layout);
};

class TPatternStripe {
public:
    TPatternStripe() = default;
    TPatternStripe(const TPatternStripe& source);
    TPatternStripe& operator=(const TPatternStripe&) = delete;

    TPatternFill Fill;
    float Width = 10;
    float Gap = 10;
};

class TPatternStripes : public TPatternBasic {
public:
    TPatternStripes();
    explicit TPatternStripes(TReader& reader);
    explicit TPatternStripes(const TPatternBasic& source);

    void Assign(const TPatternBasic& source) override;
    // Also reads the bands: they come before the plain values.
    void ReadFromReader(TReader& reader) override;
    void WriteToWriter(TWriter& writer) const override;
    void Draw(TGPGraphics& graphics, const TGPRectF& rect) override;
    void DrawWithBackground(TGPGraphics&, const TGPRectF&, TFillBasic&) override { }
    bool TooFineForReaders() const override;

    int GetStripeCount() const { return int(Stripes.size()); }
    TPatternStripe* GetStripe(int index) const;
    void AddStripe(std::unique_ptr<TPatternStripe> stripe);
    void DeleteStripe(int index);
    void ExchangeStripes(int index1, int index2);

    float BandWidth(const TPatternStripe& stripe) const { return SameWidth ? Width : stripe.Width; }
    float BandGap(const TPatternStripe& stripe) const { return SameGap ? Gap : stripe.Gap; }

    std::vector<std::unique_ptr<TPatternStripe>> Stripes;
    float Angle = 45;
    bool SameWidth = false;
    float Width = 10;
    bool SameGap = false;
    float Gap = 10;

protected:
    TPatternPtr CreateCopy() const override;

private:
    bool WalkCanEnd() const;
    void DrawHorizontal(TGPGraphics& graphics, const TGPRectF& rect);
    void DrawVertical(TGPGraphics& graphics, const TGPRectF& rect);
    void DrawSlanted(TGPGraphics& graphics, const TGPRectF& rect);
};

// Registers the reading constructors of codes 4 and 5.
void RegisterRaysStripesPatternKinds();
