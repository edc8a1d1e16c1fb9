#pragma once
// How the text of a text-bearing field looks beyond its font: an effect (shadow, relief,
// engraving, extrusion, glow), the fill of the letters, an outline, a background behind the text
// (glow band, oversized copy, plate per line) and dancing characters. Turns a field's text into
// one path in the layout its TTextInfo asks for, through the character-path, block-text and
// envelope-text engines, and draws that path with all its effects.

#include "base/char_paths.h"
#include "base/picture_records.h" // TGPColors, TPointFDynArray
#include "base/stream_records.h" // TSingleDynArray
#include "platform/gdiplus/gp_glyph_text.h"
#include "platform/gdiplus/gp_path.h"

#include <QBrush>
#include <QColor>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TFillInfo;
class TGPFontInfo;
struct TGPGlyphText;
class TMyGraphics;
class TReader;
class TTextInfo;
class TWriter;

// Paints the owning field's own fill (graphics, rectangle, angle).
using TPaintBackgroundEvent = std::function<void(TMyGraphics&, const TGPRectF&, REAL)>;

enum TTextEffectKind : uint8_t {
    teNone = 0,
    teShadow = 1,
    teRelief = 2,
    teEngraved = 3,
    teExtruded = 4,
    teGlow = 5
};
enum TTextFillKind : uint8_t {
    tfFieldBackground = 0,
    tfFieldFill = 1,
    tfNone = 2,
    tfFontColor = 3,
    tfAreaFill = 4,
    tfMultiColor = 5,
};
enum TTextOutlineKind : uint8_t {
    tolNone = 0,
    tolSingle = 1,
    tolDouble = 2,
    tolGlowing = 3,
    tolMultiColor = 4
};
enum TTextBackgroundKind : uint8_t { tbNone = 0, tbGlow = 1, tbOversize = 2, tbPlate = 3 };

// Entry i of a colour sequence of count colours: round and round, or back and forth
// (0, 1, .., last, last - 1, .., 0, 1, ..).
int ColorCycleIndex(int i, int count, bool oscillate);

// A text laid out where its letters need no outline (see TSchriftInfo::LayOutPlainLetters): where
// each letter stands in the text's frame, and the characters and lines they show.
struct TPlainLetters {
    QString Text;
    TGPGlyphLetters Letters; // its places in the text's frame; lines' em and baseline there too
    QTransform FrameToWorld; // where the frame lies: the text's turn about its centre, the field's
    bool Declined = false; // the letters are no glyphs of the face: they take the outlines' road
};

class TSchriftInfo {
public:
    explicit TSchriftInfo(TPaintBackgroundEvent onPaintBackground = {});
    ~TSchriftInfo();
    TSchriftInfo(const TSchriftInfo&) = delete;
    TSchriftInfo& operator=(const TSchriftInfo&) = delete;

    // Every field but the background painter.
    void Assign(const TSchriftInfo& source);
    void ReadFromReader(TReader& reader);
    void WriteToWriter(TWriter& writer) const;

    // The text as one path in the layout of textInfo; the character list belongs to the caller.
    // With the rectangle that Draw will clip to (clipRect there), lines of text laid out in
    // rows that lie wholly outside it, beyond the reach of every effect, are broken and measured
    // but get no outlines, where nothing else needs them.
    std::unique_ptr<TGPTextCharPaths> BuildTextPath(TMyGraphics& graphics, const QString& text,
        TGPRectF& fillRect, const TGPPointF& textCentre, const TGPPointF& fieldCentre, TGPGraphicsPath& path,
        REAL fieldAngle, TTextInfo& textInfo, const TGPFontInfo& fontInfo, const TGPRectF& textRect,
        const TGPRectF* clipRect = nullptr);
    // For owners without circular or curved text.
    std::unique_ptr<TGPTextCharPaths> BuildPlainTextPath(TMyGraphics& graphics, const QString& text,
        TGPRectF& fillRect, const TGPPointF& textCentre, const TGPPointF& fieldCentre, TGPGraphicsPath& path,
        REAL fieldAngle, TTextInfo& textInfo, const TGPFontInfo& fontInfo, const TGPRectF& textRect);
    // The text filling the shape.
    std::unique_ptr<TGPTextCharPaths> BuildEnvelopeTextPath(TMyGraphics& graphics, const QString& text,
        TGPRectF& fillRect, TGPGraphicsPath& path, REAL fieldAngle, TTextInfo& textInfo,
        const TGPFontInfo& fontInfo, const TGPGraphicsPath& shapePath, const TGPRectF& textRect);

    // Where the device keeps text and the letters need no outline (no effect, outline, background
    // or fill but the font colour, characters neither moved nor turned one by one, a text laid in
    // lines), the letters' places straight from the layout, without outlines; null elsewhere,
    // and where a line is shaped. Arguments as BuildTextPath's.
    std::unique_ptr<TPlainLetters> LayOutPlainLetters(TMyGraphics& graphics, const QString& text,
        const TGPPointF& textCentre, const TGPPointF& fieldCentre, REAL fieldAngle, const TTextInfo& textInfo,
        const TGPFontInfo& fontInfo, const TGPRectF& textRect, const TGPRectF& clipRect) const;
    // Draws such letters as text in the font colour, clipped as Draw clips; false, with nothing
    // drawn and the letters marked declined, where they are no glyphs of the face or the frame is
    // not where the outlines would stand: the caller then builds the outlines.
    bool DrawPlainLetters(TMyGraphics& graphics, TPlainLetters& letters, REAL fieldAngle,
        const TTextInfo& textInfo, const TGPFontInfo& fontInfo, const TGPRectF& clipRect) const;

    // Background, effect, fill and outline of a built path.
    void Draw(TMyGraphics& graphics, TGPTextCharPaths* chars, const TGPPointF& centre, REAL extraAngle,
        REAL fieldAngle, const TTextInfo& textInfo, const TGPFontInfo& fontInfo, const TGPRectF& textRect,
        const TGPRectF& clipRect, const TGPRectF& fillRect, const TGPGraphicsPath& path);

    // The path as the letters' merged outline, for drawing it elsewhere than in Draw: a path
    // built here whose merge waited is merged now (once); any other is returned as it is.
    const TGPGraphicsPath& MergedOutline(const TGPGraphicsPath& path);

    void MarkFillUsed();
    TFillInfo& Fill() const { return *m_fill; }

    uint8_t EffectKind = teNone;
    uint8_t FillKind = tfFontColor;
    uint8_t OutlineKind = tolNone;
    uint8_t BackgroundKind = tbNone;
    uint8_t PlateForm = 4;
    bool PlateCoversAllLines = false;
    uint8_t FillRotation = 2;
    uint8_t EffectDirection = 0;
    ARGB ShadowColor = 0x80000000;
    ARGB ReliefLightColor = 0x80FFFFFF;
    ARGB ReliefDarkColor = 0x80000000;
    ARGB ExtrudeColor = 0xFF000000;
    ARGB GlowColor = 0xFFC0C0C0;
    REAL ShadowSize = 2;
    REAL ReliefSize = 2;
    REAL ExtrudeDepth = 4;
    REAL GlowSize = 10;
    bool SoftEdge = false;
    TGPColors FillColors = { 0xFF0000FF, 0xFFFFA500, 0xFF008000, 0xFFFFFF00, 0xFFFF0000, 0xFFFF00FF };
    bool FillColorsOscillate = false;
    uint8_t FillColorRange = 4;
    bool FillGreyAllowed = false;
    ARGB OutlineColor = 0xFFFFFF00;
    ARGB InnerOutlineColor = 0xFFFF0000;
    ARGB GlowLineColor = 0xFF00FA9A;
    ARGB GlowLineHaloColor = 0xFFFFFF00;
    TGPColors OutlineColors = { 0xFFDA70D6, 0xFF8B4513, 0xFF48D1CC, 0xFFC71585 };
    bool OutlineColorsOscillate = false;
    uint8_t OutlineColorRange = 2;
    bool OutlineGreyAllowed = false;
    bool RoundJoins = false;
    REAL OutlineWidth = 1;
    REAL InnerOutlineWidth = 2;
    REAL GlowLineWidth = 1;
    REAL GlowLineHaloWidth = 3;
    bool RotateEachChar = false;
    REAL MaxRandomRotation = 10;
    TSingleDynArray CharRotations = { -5, 5 };
    bool OffsetEachChar = false;
    REAL MaxRandomOffsetX = 9.9f;
    REAL MaxRandomOffsetY = 9.9f;
    TPointFDynArray CharOffsets = { TGPPointF(0, 2), TGPPointF(0, -2) };
    ARGB BackGlowColor = 0xFFC0C0C0;
    ARGB OversizeColor = 0xFFFF0000;
    ARGB PlateColor = 0xFFC0C0C0;
    REAL BackGlowSize = 0.5f;
    REAL OversizeSize = 0.25f;
    REAL PlateOverhangX = 0.5f;
    REAL PlateOverhangY = 0.5f;
    REAL PlateGradientWidth = 0.7f;
    REAL PlateRoundSize = 0.25f;
    REAL PlateBevelSize = 0.25f;
    REAL PlateHexSize = 0.5f;
    REAL PlateBulgeSize = 0.2f;
    TPaintBackgroundEvent OnPaintBackground;

private:
    void ReadOldForm(TReader& reader);
    std::unique_ptr<TGPTextCharPaths> BuildLinear(TMyGraphics& graphics, const QString& text,
        TGPRectF& fillRect, const TGPPointF& textCentre, const TGPPointF& fieldCentre, TGPGraphicsPath& path,
        REAL fieldAngle, TTextInfo& textInfo, const TGPFontInfo& fontInfo, const TGPRectF& textRect,
        const TGPRectF* clipRect = nullptr);
    // Whether the drawing needs the letters of the lines that the clip hides: a background
    // drawn unclipped, fills and colours laid over the whole text or counted per character,
    // characters moved one by one, text bent or flowed afterwards.
    bool NeedsEveryLine(const TTextInfo& textInfo) const;
    // How far beyond the letters' outline the effect and the outline may paint.
    REAL InkReach() const;
    std::unique_ptr<TGPTextCharPaths> BuildCircular(TMyGraphics& graphics, const QString& text,
        TGPRectF& fillRect, TGPGraphicsPath& path, REAL fieldAngle, const TTextInfo& textInfo,
        const TGPFontInfo& fontInfo, const TGPRectF& textRect);
    std::unique_ptr<TGPTextCharPaths> BuildCurved(TMyGraphics& graphics, const QString& text,
        TGPRectF& fillRect, TGPGraphicsPath& path, REAL fieldAngle, const TTextInfo& textInfo,
        const TGPFontInfo& fontInfo, const TGPRectF& textRect);
    // Whether nothing draws a line along the letters' outline (their fill, shadow and clips
    // look the same with overlapping glyph parts).
    bool OnlyFillsPath() const;
    // Outline merge of overlapping glyph parts, unless the kinds colour characters one by one
    // or (unless asked for even then) the path is only filled. Where mayWait and the letters
    // surely lie apart, the path stays the letters and the merge waits until a drawing needs it.
    void MergeOutline(TGPGraphicsPath& path, bool evenWhenOnlyFilled, bool mayWait);
    // Whether Draw can do without the merged outline of letters that lie apart: where the device
    // keeps curves it strokes the single outline along them and fills them as text.
    bool MergeMayWait() const;
    void DrawBackground(TMyGraphics& graphics, TGPTextCharPaths* chars, const TGPPointF& centre,
        REAL frameAngle, REAL fieldAngle, const TGPFontInfo& fontInfo, const TGPGraphicsPath& path);
    // The merged outline of the path Draw was given, made on first use where its merge waited.
    using TMergedSource = std::function<const TGPGraphicsPath&()>;
    void DrawEffect(TMyGraphics& graphics, const TGPFontInfo& fontInfo,
        const TMergedSource& merged, const TGPGraphicsPath* apart);
    void DrawLetterFill(TMyGraphics& graphics, TGPTextCharPaths* chars, const TGPPointF& centre,
        REAL frameAngle, REAL fieldAngle, const TGPFontInfo& fontInfo, const TGPRectF& fillRect,
        const TGPGraphicsPath& path);
    void DrawOutline(TMyGraphics& graphics, const TMergedSource& merged, const TGPGraphicsPath* apart);
    // The letters of the path before merging, where no two of them overlap: the path itself
    // where its merge waits, else those kept beside the merged path made from them; null
    // otherwise. Filled they cover what the merged path covers; they keep their curves.
    const TGPGraphicsPath* LettersApart(const TGPGraphicsPath& path) const;
    // A path of letters apart whose merge waits, by its key, with its merged outline once made.
    struct TWaitingMerge {
        size_t Key = 0;
        bool Merged = false;
        TGPGraphicsPath Outline;
    };
    // The waiting merge of the path, or null where its merge did not wait.
    TWaitingMerge* WaitingMergeOf(const TGPGraphicsPath& path);
    const TGPGraphicsPath& MergeNow(TWaitingMerge& waiting, const TGPGraphicsPath& path);
    void RememberPathText(const QString& text);
    // The lines of the letters just laid out; their em and baseline lie in the text's frame, as
    // the letters do.
    void RememberPathLines(std::vector<TGPLetterLine> lines);
    // The letters as the drawing layer puts them in as text.
    TGPGlyphText GlyphText(TMyGraphics& graphics, TGPTextCharPaths* chars, const TGPPointF& centre,
        REAL frameAngle, REAL fieldAngle, const TGPFontInfo& fontInfo, const TGPGraphicsPath& path) const;
    // Fills the letters as text where the device keeps text and their fill is one brush (the
    // font colour, or an area fill of one brush laid out as DrawLetterFill lays it); false,
    // with nothing drawn, otherwise.
    bool FillLettersAsText(TMyGraphics& graphics, const TGPGlyphText& letters, const TGPPointF& centre,
        REAL frameAngle, REAL fieldAngle, const TGPFontInfo& fontInfo, const TGPRectF& fillRect,
        const TGPGraphicsPath& path) const;
    // Whether the letters' fill covers them wholly with opaque colour, so that nothing drawn
    // under them shows.
    bool LettersHideWhatLiesUnder(const TGPFontInfo& fontInfo) const;

    std::unique_ptr<TFillInfo> m_fill;
    QString m_pathText; // the text of the last path built, as its characters were laid out
    // Its lines as the layout broke them (none where it set no lines: bent or stacked letters).
    std::vector<TGPLetterLine> m_pathLines;
    bool m_pathBent = false; // its letters turned one by one onto a circle or a curve, or stacked
    // The letters of the last path built, before merging, where no two of them overlap (else
    // empty), and the key of the merged path they belong to (a path bent or turned afterwards
    // has another).
    TGPGraphicsPath m_lettersApart;
    size_t m_lettersApartKey = 0;
    // The paths whose merge waits, the newest first: the field's own and one that an edit
    // overlay builds beside it.
    std::vector<TWaitingMerge> m_waitingMerges;
};

// List editing of the dialogs; indices outside the list change nothing.
template <typename T> void AppendListEntry(QList<T>& list, const T& value)
{
    list.append(value);
}
template <typename T> void SetListCount(QList<T>& list, qsizetype count)
{
    list.resize(std::max<qsizetype>(count, 0)); // new entries are zero
}
template <typename T> void DeleteListEntry(QList<T>& list, qsizetype index)
{
    if (index >= 0 && index < list.size())
        list.removeAt(index);
}
template <typename T> void InsertListEntry(QList<T>& list, qsizetype index, const T& value)
{
    if (index >= 0 && index <= list.size())
        list.insert(index, value);
}
template <typename T> void MoveListEntry(QList<T>& list, qsizetype from, qsizetype to)
{
    if (from >= 0 && from < list.size() && to >= 0 && to < list.size())
        list.move(from, to);
}
