#pragma once
// The complete fill of one surface: a base fill, a pattern, a second fill that patterns may show
// through their elements, and a structure overlay, switched on and off as a whole.

#include "fills/pattern_basic.h"
#include "fills/plain_fills.h"
#include "platform/gdiplus/gp_types.h"

#include <QString>

#include <cstdint>
#include <memory>

class QPainter;
class QRect;
class TGPGraphics;
class TGPGraphicsPath;
class TReader;
class TStruktur;
class TWriter;

// Where the visible flag is stored.
enum TFillVisibleStorage : uint8_t {
    fvsByOwner = 0, // the owner writes and reads it itself
    fvsInRecord = 1, // the first value of the fill's record
};

class TFillInfo {
public:
    TFillInfo(bool visible, uint8_t visibleStorage);
    ~TFillInfo();
    TFillInfo(const TFillInfo&) = delete;
    TFillInfo& operator=(const TFillInfo&) = delete;

    static std::unique_ptr<TFillInfo> CreateWithBlend(
        uint8_t kind, ARGB color1, ARGB color2, bool visible, uint8_t visibleStorage);
    static std::unique_ptr<TFillInfo> CreateCopy(const TFillInfo& source);
    std::unique_ptr<TFillInfo> Clone() const { return CreateCopy(*this); }
    void Assign(const TFillInfo& source);

    // Take ownership; null stands for the shared empty fill or pattern.
    void SetBaseFill(TFillBasic* fill);
    void SetBaseFill(TFillPtr fill) { SetBaseFill(fill.release()); }
    void SetSecondFill(TFillBasic* fill);
    void SetSecondFill(TFillPtr fill) { SetSecondFill(fill.release()); }
    // Stores a clone; the caller keeps its pattern.
    void SetPattern(const TPatternBasic* pattern);

    // The given fill stays the caller's: a current fill of the same kind takes its settings,
    // otherwise a copy replaces it.
    void SetBaseImage(const TFillImage& fill);
    void SetBaseBlending(const TFillBlending& fill);
    void SetBaseTexture(const TFillTexture& fill);
    void SetBaseHatch(const TFillHatch& fill);
    void SetSecondImage(const TFillImage& fill);
    void SetSecondBlending(const TFillBlending& fill);
    void SetSecondTexture(const TFillTexture& fill);
    void SetSecondHatch(const TFillHatch& fill);
    // An existing picture fill loads the file; otherwise a new picture fill replaces the base fill.
    void SetBaseImageFile(const QString& fileName);

    TFillBasic* BaseFill() const { return m_baseFill.get(); }
    TFillBasic* SecondFill() const { return m_secondFill.get(); }
    TPatternBasic* Pattern() const { return m_pattern.get(); }

    // Base fill, pattern (or the second fill through it) and the structure overlay, clipped to
    // rect; nothing when invisible.
    void Draw(TGPGraphics& graphics, const TGPRectF& rect);
    void DrawInPath(TGPGraphics& graphics, const TGPRectF& rect, const TGPGraphicsPath& path);
    // The one brush Draw fills rect with, where the whole fill is one brush (a colour or a
    // linear blend, without pattern or structure); nullptr otherwise.
    std::unique_ptr<TGPBrush> OneBrushOver(const TGPRectF& rect) const;
    // As DrawInPath, the painted region reaching the border line's outer edge (position 1), its
    // inner edge (2) or its middle (0).
    void DrawInPathWithLine(TGPGraphics& graphics, const TGPRectF& rect, const TGPGraphicsPath& path,
        float lineWidth, uint8_t linePosition);
    // A preview at 40 percent over the transparency checkerboard into box (device pixels of the
    // canvas); without a fill a white box with "Kein Füllung".
    static void PaintPreview(const TFillInfo* fill, QPainter& canvas, const QRect& box);

    void ClearSourceNames();
    // A visible fill with its overlay on marks its structure for the layout file's table.
    void MarkStructureUsed();

    // Version 13 and later.
    void ReadFromReader(TReader& reader);
    // Versions 3 to 12: only the base fill (and the visible flag when stored here).
    void ReadOldFormat(TReader& reader);
    // Below version 3: the base fill from the oldest blend record.
    void ReadOldestFormat(TReader& reader);
    void WriteToWriter(TWriter& writer) const;

    bool StructureOn = false;
    TStruktur* Structure; // an entry of the program-wide structure list, never freed here
    bool Visible;
    uint8_t VisibleStorage;

private:
    // What Draw paints, under the clip as it is.
    void DrawLayers(TGPGraphics& graphics, const TGPRectF& rect);

    TFillPtr m_baseFill;
    TFillPtr m_secondFill;
    TPatternPtr m_pattern;
};
