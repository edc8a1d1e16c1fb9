#pragma once
// The main window's pictures, drawn by the program: a glyph for every action, the program's
// icon, the red check mark over the card-kind picture and the field inspector's tree pictures.

#include <QIcon>
#include <QImage>
#include <QPoint>
#include <QString>

class QPainter;

// 20 x 20 pixels; an action without a picture of its own gets a plain marker.
QIcon ActionGlyph(const QString& actionName);
QImage ActionGlyphImage(const QString& actionName, int size = 20);
QIcon ProgramIcon();
QImage ProgramIconImage(int size);
// The red check mark that marks the shown page on the card-kind picture, 15 pixels high,
// its box's corner at `at`.
void DrawPageCheckMark(QPainter& painter, QPoint at);
// The field tree's picture of an image index (the field kinds, a group, a selected field);
// a null image for other indices. 16 x 16 pixels.
QImage FieldTreeImage(int index);
