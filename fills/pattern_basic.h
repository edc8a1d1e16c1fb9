#pragma once
// What every generated pattern of an area fill shares: its kind code, the uses-second-fill
// flag, the record head, the stream factory and the shared empty pattern that stands for no
// pattern. The kinds register their reading constructors here.

#include "platform/gdiplus/gp_types.h"

#include <cstdint>
#include <functional>
#include <memory>

class TFillBasic;
class TGPGraphics;
class TReader;
class TWriter;
class TPatternBasic;

// Deletes a pattern unless it is the shared empty pattern.
struct TPatternDeleter {
    void operator()(TPatternBasic* pattern) const;
};
using TPatternPtr = std::unique_ptr<TPatternBasic, TPatternDeleter>;

// Kind codes.
enum TPatternCode : uint8_t {
    patNone = 0,
    patFlower = 1,
    patStar = 2,
    patCircles = 3,
    patRays = 4,
    patStripes = 5,
    patThreads = 6,
    patTiles = 7,
    patVichy = 8,
    patTartan = 9,
};
inline constexpr uint8_t kMaxPatternCode = patTartan;

class TPatternBasic {
public:
    explicit TPatternBasic(uint8_t code = patNone, bool useSecondFill = false)
        : Code(code)
        , UseSecondFill(useSecondFill)
    {
    }
    virtual ~TPatternBasic() = default;
    TPatternBasic(const TPatternBasic&) = delete;
    TPatternBasic& operator=(const TPatternBasic&) = delete;

    // The base copies UseSecondFill only.
    virtual void Assign(const TPatternBasic& source) { UseSecondFill = source.UseSecondFill; }
    // The values after the code; the base reads UseSecondFill.
    virtual void ReadFromReader(TReader& reader);
    virtual void Draw(TGPGraphics&, const TGPRectF&) { }
    // The second fill shown through the outlines of the pattern's elements.
    virtual void DrawWithBackground(TGPGraphics&, const TGPRectF&, TFillBasic&) { }
    // How many figures drawing the pattern over rect takes where that count grows with the area
    // and the settings (motifs times their elements); 0 where it stays small.
    virtual double FiguresWithin(const TGPRectF&) const { return 0; }
    // Whether Draw on that graphics fills the area with one tile of the pattern's period, as it
    // does where the figures are too many and every repetition looks alike.
    virtual bool DrawsAsTile(TGPGraphics&, const TGPRectF&) const { return false; }
    // Whether the pattern's detail is too fine for a PDF reader's own clips and tiles: fills other
    // than a colour laid through clips with gaps between them too narrow for a reader that clips
    // by whole pixels, or element hatches whose tile a reader steps by whole pixels (see
    // PatternTooFineForVectors).
    virtual bool TooFineForReaders() const { return false; }
    // The code, and for a real kind UseSecondFill; the kinds append their values.
    virtual void WriteToWriter(TWriter& writer) const;

    // An independent copy; the shared empty pattern for code 0.
    TPatternPtr Clone() const;

    uint8_t Code;
    bool UseSecondFill;

protected:
    // The copying constructor of the kind.
    virtual TPatternPtr CreateCopy() const;
};

// Whether drawing the pattern over the visible part of rect takes more figures than one
// drawing should: on the screen each blended figure is a blend laid out of its own (a radiating
// one a picture of its own: tiny flowers of 40 petals took the page view minutes).
bool PatternTooManyFigures(const TPatternBasic& pattern, TGPGraphics& graphics, const TGPRectF& rect);
// The same on a vector device: each figure is a path and, when blended, a shading of about a
// kilobyte in a PDF, and tiny flowers of 40 petals once made pages of hundreds of megabytes
// that viewers could not draw.
bool PatternTooManyForVectors(const TPatternBasic& pattern, TGPGraphics& graphics, const TGPRectF& rect);
// Whether on a vector device the pattern's fine detail would be lost: readers draw a blend,
// hatch or texture through its clip, and mupdf clips to a rectangle and Ghostscript to any path
// by whole pixels, unsmoothed (a fill of one colour they smooth), so bands of 0.5 mm 0.1 mm apart
// printed nearly solid in both while poppler and the page view showed the gaps; and Ghostscript
// steps a tiling pattern by whole pixels, so an element hatch's 0.8 mm tile (9.45 pixels at
// 300 dpi, stepped by 9) drifted off its bands.
bool PatternTooFineForVectors(const TPatternBasic& pattern, TGPGraphics& graphics);

TPatternBasic* EmptyPattern();
inline bool IsEmptyPattern(const TPatternBasic* pattern)
{
    return pattern == EmptyPattern();
}
inline TPatternPtr EmptyPatternPtr()
{
    return TPatternPtr(EmptyPattern());
}

// The reading constructor of one kind: reads everything after the code.
using TPatternReader = std::function<TPatternPtr(TReader& reader)>;
void RegisterPatternKind(uint8_t code, TPatternReader reader);
void UnregisterPatternKind(uint8_t code);

// Reads the code (low seven bits) and builds its kind; 0 and codes above 9 give the shared empty
// pattern and read nothing more. A kind this program does not know raises a read error.
TPatternPtr ReadPatternFromReader(TReader& reader);

// Makes the shared empty pattern at start and registers the kinds this program draws.
void RegisterPatternStartup();
