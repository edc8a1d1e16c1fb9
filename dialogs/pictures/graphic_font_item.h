#pragma once
// The list and combo item of a graphic font, as the font dialogs and the graphic-text dialog
// draw their lists themselves.

class QPainter;
class QRect;
class TGraphicFont;

// The first character's picture in a square and the name beside it, in the colours of the
// program's palette; `selected` paints the highlight.
void DrawGraphicFontItem(TGraphicFont* font, QPainter& painter, const QRect& rect, bool selected);
