#pragma once
// Placement of the symbols of a symbol frame along its four edges (counts, gaps, sizes, turns
// and mirrors) and the two ways a symbol is drawn into its cell.

#include "platform/gdiplus/gp_types.h"

#include <vector>

class TGPBrush;
class TGPGraphics;
class TGPGraphicsPath;
class TGPImage;

enum TSymbolEdge : uint8_t { seTop = 0, seBottom = 1, seLeft = 2, seRight = 3 };

struct TSymbolCell {
    TGPRectF Cell;
    REAL Scale = 1; // character symbols
    int Turn = 0; // quarter turns clockwise
    bool MirrorX = false; // graphic pieces
    bool MirrorY = false;
    TSymbolEdge Edge = seTop;
};

struct TSymbolSettings {
    REAL Gap = 5; // SRMinAbstand
    bool Turn = true; // SRSpiegeln
    bool Fixed = false; // SRFixAbstand
    int Progression = 0; // SRVarGroesse 0..6
    int MinPercent = 50; // SRMinGroesse
};

struct TSymbolLayout {
    std::vector<TSymbolCell> Cells;
    TGPRectF Inner;
    int CountH = 0;
    int CountV = 0;
};

// [x] of the counts: to the nearest integer, halves to even.
int RoundCount(double x);
// Symbols of size `size` with gaps of at least g on an edge of `length`; 0 when they cannot be
// counted (size plus gap 0 or less).
int SymbolCount(REAL length, REAL size, REAL g);

// Character symbols of bw x bh turned per edge when settings.Turn is set.
TSymbolLayout LayoutCharSymbols(TGPRectF r, REAL bw, REAL bh, const TSymbolSettings& settings);
// Graphic pieces: pw x ph on the horizontal edges, qw x qh on the vertical ones; sizes shrink
// the cells, mirrors replace turns.
TSymbolLayout LayoutGraphicSymbols(
    TGPRectF r, REAL pw, REAL ph, REAL qw, REAL qh, const TSymbolSettings& settings);

// Fills a copy of the outline scaled, turned by turn quarter turns clockwise and centred in the
// cell.
void FillSymbol(TGPGraphics& graphics, const TGPGraphicsPath& outline, const TGPBrush& brush, int turn,
    const TGPRectF& cell, REAL scale);
// The metafile stretched into the cell, mirrored through the cell's centre lines.
void DrawGraphicPiece(
    TGPGraphics& graphics, const TGPImage& metafile, const TGPRectF& cell, bool mirrorX, bool mirrorY);
