#pragma once
// A designed greeting card on an A5 sheet folded once (a DIN A6 folded card): page fills, bands,
// dashed frames, two photos, seven texts with effects, text on a circle, stars, hearts and
// confetti on its outside. Built through the document API, for the benchmarks and the driver.

#include "document/felder.h"
#include "document/layout_karte.h"

#include <QImage>
#include <QString>

#include <functional>

class TPrinter;

namespace refcard {

// Sets a field where the user would have drawn it: placed, sized and laid out.
void PlaceField(TFeldBasis& field, REAL x, REAL y, REAL w, REAL h);

// Writes the two photos (1500 x 1000 PNG, a smooth colour field with noise) into folder.
void WritePhotos(const QString& folder);

class TReferenceCard {
public:
    explicit TReferenceCard(const QString& photoFolder); // loads the photos from the folder
    ~TReferenceCard();
    TReferenceCard(const TReferenceCard&) = delete;
    TReferenceCard& operator=(const TReferenceCard&) = delete;

    // The outside (back and front pages) at the resolution, on white.
    QImage PaintOutside(double dpi);
    // The same, painted band by band into one reused image of bandRows lines (0: as the
    // program's exports choose); takeBand gets
    // each band (band, its top line, its rows) and may stop the painting with false.
    bool PaintOutsideInBands(
        double dpi, int bandRows, const std::function<bool(const QImage&, int, int)>& takeBand);
    // The outside painted in bands and written line by line as a JPEG file.
    bool WriteOutsideJpeg(double dpi, int quality, const QString& file);
    // The outside on one A5 landscape page of the printer, which must be set up.
    void PrintOutside(TPrinter& printer);

    TLayoutKarte Sheet;
    TFelder Felder;
};

// Installs the system printer backend (its PDF-file printer) as the program's printer.
void UseSystemPrinters();
// Prints the card's outside to a PDF file through the program's printer object.
void PrintToPdf(TReferenceCard& card, const QString& file);

} // namespace refcard
