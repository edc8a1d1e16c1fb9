#pragma once
// The line model: the border of area-like fields and the line of line fields (width, dash kind
// and caps, where the owner's fill ends, a line brush, a gap brush and overlaid strokes), and
// the small outline style of pattern elements.

#include "base/obj_pool.h"
#include "fills/plain_fills.h"
#include "platform/gdiplus/gp_types.h"

#include <cstdint>
#include <memory>

class TGPExtPen;
class TGPGraphics;
class TGPGraphicsPath;
class TReader;
class TWriter;

// One overlaid stroke: a band across the line, from Start to Start + StrokeWidth (fractions of
// the line width, cut at 1).
class TMultiLineInfo {
public:
    TMultiLineInfo(ARGB color, float start, float strokeWidth);
    TMultiLineInfo(const TMultiLineInfo& source);
    TMultiLineInfo& operator=(const TMultiLineInfo&) = delete;
    ~TMultiLineInfo();

    ARGB GetColor() const { return m_color; }
    float GetStart() const { return m_start; }
    float GetStrokeWidth() const { return m_strokeWidth; }
    void SetColor(ARGB color);
    void SetStart(float start);
    void SetStrokeWidth(float strokeWidth);
    TGPExtPen& Pen() const { return *m_pen; }

private:
    void UpdateCompoundArray();

    ARGB m_color;
    float m_start;
    float m_strokeWidth;
    std::unique_ptr<TGPExtPen> m_pen;
};

class TMultiLineInfos {
public:
    TMultiLineInfos(); // with the default stroke
    explicit TMultiLineInfos(bool withDefaultStroke);

    qsizetype GetCount() const { return m_strokes.Count(); }
    TMultiLineInfo* GetItem(qsizetype index) const { return m_strokes.Get(index); }
    void Add(std::unique_ptr<TMultiLineInfo> stroke);
    void Delete(qsizetype index) { m_strokes.Delete(index); }
    void Exchange(qsizetype a, qsizetype b) { m_strokes.Exchange(a, b); }
    void Clear() { m_strokes.Clear(); }
    void Assign(const TMultiLineInfos& source);

    // Every stroke over the line, with the pen's width and dash kind.
    void Draw(TGPGraphics& graphics, const TGPGraphicsPath& path, const TGPExtPen& pen) const;

private:
    TObjPool<TMultiLineInfo> m_strokes;
};

// Where the owner's fill ends relative to the line.
enum TLinePosition : uint8_t {
    lpCentre = 0, // at the middle of the line
    lpInner = 1, // under the whole line
    lpOuter = 2, // at the line's inner edge
};

// Line widths in layout units as the dialogs offer them: a border 0.1 to 20 mm, the outline of
// pattern elements 0.1 to 5 mm. Widths read from files are held to these ranges, so that a
// damaged record can neither stall stroking nor make it fail.
inline constexpr float kMinLineWidth = 1;
inline constexpr float kMaxLineWidth = 200;
inline constexpr float kDefaultLineWidth = 5;
inline constexpr float kMaxLineStyleWidth = 50;
inline constexpr float kDefaultLineStyleWidth = 1;

// A width from a file: not finite gives the fallback, anything else is held to the range.
float CheckedLineWidth(double width, float fallback = kDefaultLineWidth, float maximum = kMaxLineWidth);

class TLineInfo {
public:
    TLineInfo(uint8_t blendKind, ARGB color1, ARGB color2, float width);
    ~TLineInfo();
    TLineInfo(const TLineInfo&) = delete;
    TLineInfo& operator=(const TLineInfo&) = delete;

    void Assign(const TLineInfo& source);

    // The line is always centred on the path.
    void StrokePath(TGPGraphics& graphics, const TGPGraphicsPath& path) const;

    // The rectangle the owner's fill covers, by Position.
    void ShrinkRectToInside(TGPRectF& rect) const;
    TGPRectF GetInnerRect(const TGPRectF& rect) const;
    TGPRectF DeflateRectByHalfWidth(const TGPRectF& rect) const;
    TGPRectF DeflateRectByWidth(const TGPRectF& rect) const;
    void ShrinkRectByWidth(TGPRectF& rect) const;

    // Documents from version 13 on (stroke colours of older ones are window-toolkit colours).
    void ReadFromReader(TReader& reader);
    // Versions 3 to 12; the owner reads the border flag and the rest around it.
    void ReadOldFormat(TReader& reader);
    // Below version 3; the owner reads the width before it (and it is checked here).
    void ReadOldestFormat(TReader& reader);
    void WriteToWriter(TWriter& writer) const;

    float Width;
    uint8_t DashKind = 0;
    int32_t DashCap = DashCapFlat;
    uint8_t Position = lpCentre;
    std::unique_ptr<TFillLine> LineFill;
    std::unique_ptr<TFillLine> GapFill;
    bool MultiLine = false;
    std::unique_ptr<TMultiLineInfos> Strokes;

private:
    void PaintWithBrush(TGPGraphics& graphics, const TGPGraphicsPath& path, TGPExtPen& pen, TFillLine& brush,
        TGPGraphicsPath* workPath) const;
};

// The outline style of pattern elements.
class TLineStyle {
public:
    TLineStyle(ARGB color, float width, uint8_t dashKind, bool visible);
    explicit TLineStyle(TReader& reader);
    TLineStyle(const TLineStyle&) = default;
    TLineStyle& operator=(const TLineStyle&) = default;
    bool operator==(const TLineStyle&) const = default;

    void Assign(const TLineStyle& source) { *this = source; }
    // A new pen; the caller owns it.
    std::unique_ptr<TGPExtPen> CreatePen() const;
    void ApplyToPen(TGPExtPen& pen) const;

    void ReadFromReader(TReader& reader);
    void WriteToWriter(TWriter& writer) const;

    bool Visible;
    ARGB Color;
    float Width;
    uint8_t DashKind;
};
