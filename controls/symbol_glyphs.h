#pragma once
// The symbol glyphs of the controls (arrows of spin and scroll buttons, the drop-down mark,
// the close cross, the corner arrows and the check mark), drawn as our own shapes so that no
// symbol font is needed. Every control draws them through this one routine.

#include <QColor>

class QPainter;
class QRectF;

enum class TSymbolGlyph {
    ArrowUp,
    ArrowDown,
    ArrowLeft,
    ArrowRight,
    DropDown,
    Cross,
    CornerTopLeft,
    CornerTopRight,
    CornerBottomRight,
    CornerBottomLeft,
    CheckMark,
};

// Draws the glyph centred in the rectangle, as large as its shorter side allows, anti-aliased
// and in the colour given; the painter's state is kept.
void DrawSymbolGlyph(QPainter& painter, const QRectF& rect, TSymbolGlyph glyph, const QColor& color);
