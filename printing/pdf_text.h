#pragma once
// Characters of a card as text in PDF output. The card draws its letters as outlines; where
// the output is a PDF, each outline that is a glyph of the text's face (under any affine map)
// is drawn as that character instead, so that the file can be searched and copied from and
// looks the same. Characters that share size and turn go out as one glyph run, each font
// once as a subset. The faces and glyph outlines looked up here are kept per thread (they
// hold a QRawFont of the thread, see gp_thread_caches.h).

#include <QBrush>
#include <QColor>
#include <QPainterPath>
#include <QString>

#include <vector>

class TGPGraphics;

struct TPdfTextFace {
    QString Family; // an installed family
    bool Bold = false;
    bool Italic = false;
};

// Whether the graphics draws straight into a PDF (a file, or a job spooled for a printer).
bool DrawsIntoPdf(TGPGraphics& graphics);

// Draws text character by character, each where its outline lies: `outlines` holds one
// outline per character of `text` that has one, in order, in the graphics' world
// coordinates (fewer when the layout stopped early: the first ones). False, with nothing
// drawn, when the outlines are not the face's glyphs of the text. A transparent colour gives text that is
// found but not seen.
bool DrawOutlinesAsPdfText(TGPGraphics& graphics, const TPdfTextFace& face, const QString& text,
    const std::vector<QPainterPath>& outlines, const QColor& color);

// One copy of the text: moved by Offset (world units of the graphics), painted with Brush: a
// colour, or a gradient in device coordinates (it stays where it is when the copy moves).
struct TPdfTextCopy {
    QPointF Offset;
    QBrush Brush;
};
// The same for several copies in turn (the steps of a shadow), fitted once and drawn under one
// state, so that the page states the clip once for all of them.
bool DrawOutlinesAsPdfText(TGPGraphics& graphics, const TPdfTextFace& face, const QString& text,
    const std::vector<QPainterPath>& outlines, const std::vector<TPdfTextCopy>& copies);
