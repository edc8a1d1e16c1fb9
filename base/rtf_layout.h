#pragma once
// Paragraph and line layout of a rich text in twips. The layout asks a measurer for font
// metrics and text widths, so that the same rules serve the drawing graphics and tests without
// fonts. Its result holds every piece at its final place: drawing only paints it.

#include "base/rtf_reader.h"

#include <QList>
#include <QRgb>
#include <QString>

#include <cstdint>
#include <limits>

enum TRtfScript : uint8_t { rsNormal = 0, rsSuperscript = 1, rsSubscript = 2 };
enum TRtfUnderline : uint8_t { ruNone = 0, ruSingle = 1, ruDotted = 2 };

struct TRtfFontRequest {
    int FontNumber = 0;
    double Size = 12; // points, before the reduction of raised and lowered text
    int Style = 0; // drawing-layer font style: bold 1, italic 2, strike-out 8
    uint8_t Script = rsNormal;

    bool operator==(const TRtfFontRequest&) const = default;
};

// In twips. Raised and lowered text has the ascent, descent and blank of its smaller font but
// the line height of the full size.
struct TRtfFontMetrics {
    double Ascent = 0;
    double Descent = 0;
    double LineHeight = 0;
    double UnderlineThickness = 0;
    double BlankWidth = 0;
};

struct TRtfFit {
    double Width = 0; // of what fits, trailing blanks not counted
    int Fitted = 0; // characters that fit; blanks after the last one hang over the end
};

class TRtfMeasurer {
public:
    virtual ~TRtfMeasurer() = default;
    virtual TRtfFontMetrics SetFont(const TRtfFontRequest& font) = 0;
    // In the font set last, without wrapping; available <= 0 fits nothing.
    virtual TRtfFit Measure(const QString& text, double available) = 0;
    // The whole width of the text, trailing blanks not counted.
    virtual double Width(const QString& text) = 0;
};

struct TRtfPiece {
    double X = 0; // left edge, alignment applied
    double Top = 0; // where the text's top is drawn
    double Width = 0;
    TRtfFontRequest Font;
    QRgb Color = 0xFF000000;
    int Highlight = 0;
    uint8_t Underline = ruNone;
    double UnderlineThickness = 0;
    double Ascent = 0;
    double Descent = 0;
    bool Aligned = false; // drawn right-aligned in its width (right tabs, leaders)
    QString Text;
};

struct TRtfHighlight {
    double X = 0, Top = 0, Width = 0, Height = 0;
    QRgb Color = 0xFFFFFFFF;
};

struct TRtfUnderlineBar {
    double X1 = 0, X2 = 0, Y = 0;
    double PenWidth = 0;
    bool Dotted = false;
    QRgb Color = 0xFF000000;
};

struct TRtfLine {
    double Top = 0;
    double Height = 0;
    double Baseline = 0;
    QList<TRtfHighlight> Highlights;
    QList<TRtfPiece> Pieces; // a bullet of the paragraph's first line comes first
    QList<TRtfUnderlineBar> Underlines;
};

struct TRtfLayout {
    QList<TRtfLine> Lines;
    double Height = 0; // twips from the top to the end of the last line
    bool Complete = true; // false: stopped below the height asked for, more text follows
};

// Lays out all paragraphs but the last one (the empty one after the final paragraph end) in a
// column of the width. Stops before the first line that would start at or below stopBelow, so
// a long text costs what its shown lines cost.
TRtfLayout LayoutRtf(const TRtfDocument& doc, double width, TRtfMeasurer& measurer,
    double stopBelow = std::numeric_limits<double>::infinity());

// Tab stops every half inch where the paragraph sets none.
constexpr int kRtfDefaultTabWidth = 720;
