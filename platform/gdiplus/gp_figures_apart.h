#pragma once
// A cheap, conservative answer to what TGPGraphicsPath::Outline finds out by merging: whether
// every figure lies whole on the merged outline. Text is a row of letters, one marker section
// each; where each letter's figures neither touch one another nor lie inside one another but as
// holes, and letters whose bounds meet (neighbours kerned close) neither touch nor lie in one
// another's fill, nothing merges. The work grows with the number of letters times their size,
// never with the square of their number.

#include "platform/gdiplus/gp_types.h"

class TGPGraphicsPath;

// True only where Outline(nullptr, flatness, apart) would find the figures apart; false where
// unsure (letters whose bounds meet, figures that touch, an unusually complex letter).
bool FiguresSurelyApart(const TGPGraphicsPath& path, REAL flatness);
