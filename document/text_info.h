#pragma once
// How the text of a text-bearing field is laid out: direction, alignments of the block-text
// scheme and of the older string-format scheme, wrapping, the text standing in for line breaks,
// circular text, and the guide path of curved text with its control points (fractions of the
// text rectangle), which the path editor and the field's point editing change.

#include "base/picture_records.h" // TPointFDynArray
#include "platform/gdiplus/gp_path.h"
#include "platform/gdiplus/gp_string_format.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <memory>
#include <utility>

class TGPGraphics;
class TReader;
class TWriter;

enum TTextOrientation : uint8_t {
    toNormal = 0,
    toTopDown = 1,
    toBottomUp = 2,
    toRotated = 3,
    toVertical = 4,
    toCircular = 5,
    toCurved = 6,
    toFillShape = 7,
    toDeformToShape = 8,
};

// The path kind whose points the user adds and removes; the other kinds have a fixed count.
constexpr uint8_t kFreeCurvePath = 4;

// The path kinds with their display names, in kind order (kind 4 carries "%d" for the point count).
const QList<std::pair<QString, int>>& TextPathKindNames();

class TTextInfo {
public:
    TTextInfo();
    TTextInfo(const TTextInfo& source);
    TTextInfo& operator=(const TTextInfo& source);

    void Assign(const TTextInfo& source);
    void ReadFromReader(TReader& reader);
    void WriteToWriter(TWriter& writer) const;

    REAL GetTextAngle() const;
    // The owned format set from the alignment fields.
    TGPStringFormat& GetStringFormat();
    // 0 left, 1 right, 2 centre.
    int GetStringAlignment() const;
    void SetStringAlignment(int value);
    bool HasEditablePath() const;
    bool HasTextRect() const { return Orientation != toFillShape; }
    bool CanStackOrCurve(const QString& text) const;
    QString GetLineBreakText() const;

    // The guide path of PathKind for the rectangle; kinds 0..3 keep margin off every side.
    // Null for an unknown kind.
    std::unique_ptr<TGPGraphicsPath> CreatePath(const TGPRectF& rect, REAL margin) const;
    // Within 4.5 units of the free curve.
    bool PathContainsPoint(const TGPPointF& point, const TGPRectF& rect) const;
    void DrawPathHandles(TGPGraphics& graphics, const TGPRectF& rect, REAL size) const;
    // Index of the control point whose handle holds point; -1 for the last point, -2 for none.
    int HitTestPathPoint(const TGPPointF& point, const TGPRectF& rect, REAL size) const;
    // Free curve only: a new point on the curve; its index, or -1 when point is on no segment.
    int InsertPathPoint(const TGPPointF& point, const TGPRectF& rect);
    // Free curve only; three points always remain.
    void DeletePathPoint(int index);
    // End points (index 0 or negative for the last) move only up and down within the rectangle.
    void MovePathPoint(const TGPPointF& point, const TGPRectF& rect, int index);

    // The point array of a path kind 4..8, null for any other kind.
    TPointFDynArray* PointsOfKind(int kind);
    const TPointFDynArray* PointsOfKind(int kind) const;

    uint8_t Orientation = toNormal;
    int32_t VertAlignment = 1;
    bool UseNewAlignment = true;
    uint8_t NewHorzAlignment = 1;
    bool AddDescent = false;
    bool VarCharWidth = false;
    bool TextFill = false;
    bool ReplaceLineBreaks = true;
    QString LineBreakText = QStringLiteral(" \u00B7 ");
    int32_t Alignment = 1;
    bool WordWrap = false;
    bool MultiLine = false;
    REAL Angle = 45;
    uint8_t CircleKind = 1;
    REAL CircleStartAngle = 225;
    REAL CircleEndAngle = 45;
    bool CircleCounterClockwise = false;
    uint8_t PathKind = 0;
    TPointFDynArray FreeCurvePoints;
    TPointFDynArray Bezier1Points;
    TPointFDynArray Bezier2Points;
    TPointFDynArray DoubleBezier1Points;
    TPointFDynArray DoubleBezier2Points;
    bool RotateChars = true;

private:
    // Points of a stored array whose length does not fit its kind are taken back to the defaults.
    void CheckPointCounts();
    std::unique_ptr<TGPGraphicsPath> CreateFreeCurve(const TGPRectF& rect) const;

    TGPStringFormat m_stringFormat;
};

// The absolute point of a fraction of the rectangle.
TGPPointF TextPathPoint(const TGPRectF& rect, const TGPPointF& fraction);
