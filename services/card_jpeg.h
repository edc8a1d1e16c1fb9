#pragma once
// The JPEG export of a card's first page: the picture the stored preview paints, at a size of
// its own, painted in bands and written line by line.

#include <QImage>
#include <QString>

#include <functional>

class TLayoutBereich;
class TLayoutFile;
class TLayoutKarte;

// Pixels of the picture of an area: one per 0.4 mm, rounded.
QSize JpegSizeOf(const TLayoutBereich& area);
// Card page 1 (with what of page 4 reaches into it) as the stored preview paints it, at one
// pixel per 0.4 mm, or at `dpi` when given; 16-bit colour on white.
QImage PaintCardJpegImage(TLayoutKarte& sheet, TLayoutFile& file, double dpi = 0);
// The same picture painted band by band into one reused image of `bandRows` lines (0: as
// PaintInBands chooses); takeBand
// gets each band (the band, its top line, its rows) and stops the painting with false.
bool PaintCardJpegBands(TLayoutKarte& sheet, TLayoutFile& file, double dpi, int bandRows,
    const std::function<bool(const QImage& band, int top, int rows)>& takeBand);
// The same picture written as a JPEG file: painted in bands into one reused image and encoded
// line by line, so that no page-sized picture is made. An older file stays untouched when
// writing fails; `cause` then says why in German (empty when the painting failed).
bool WriteCardJpegFile(TLayoutKarte& sheet, TLayoutFile& file, const QString& target, int quality, double dpi = 0,
    QString* cause = nullptr);
// The JPEG beside the layout: the whole base path (the layout's path without ".gal") + ".jpg".
QString JpegFileOfBase(const QString& basePath);
