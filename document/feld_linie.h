#pragma once
// The line field: a thick band across the field, horizontal or vertical, or a frame of four
// bands along its edges, each painted with a two-colour blend and optionally overlaid with a
// row of small shapes in a second blend.

#include "document/feld_basis.h"
#include "blends/old_blend_settings.h"

#include <QList>

class QPainter;
class QRect;

enum : uint8_t { laRahmen = 0, laHorizontal = 1, laVertikal = 2 };

enum TMusterType : uint8_t {
    mtKeins = 0, // a plain inner band
    mtRechteck = 1,
    mtOval = 2,
    mtRaute = 3,
    mtSechseck = 4,
    mtSchraeg1 = 5,
    mtSchraeg2 = 6,
};

class TFeldLinie : public TFeldBasis {
public:
    TFeldLinie(TLayoutBereich* bereich, TPreview* preview, REAL x, REAL y);

    QString GetKindName() const override;
    void ReadFromReader(TReader& reader) override;
    void ReadFromReaderPlain(TReader& reader) override { ReadFromReader(reader); }
    void WriteToWriter(TWriter& writer) override;
    void Paint(TGPGraphics& graphics, const TPaintContext& context) override;

    void Assign(const TFeldLinie& source);
    // The list entries of the pattern dialog: a horizontal band in whole pixels on a painter,
    // the pattern drawn with `patternType` instead of MusterType.
    void PaintBandOnCanvas(QPainter& canvas, const QRect& blendRect, bool reversed, int patternType,
        const QRect& bandRect) const;

    // The largest values the line dialog offers; reading keeps stored values at most so large,
    // and not below 0 (a 0, which the dialog does not offer, draws no pattern and stays).
    static constexpr int32_t kMaxDicke = 500; // tenths of a millimetre
    static constexpr int32_t kMaxMusterDicke = 100;
    static constexpr int32_t kMaxMusterSchritt = 400;

    uint8_t LinienArt = laHorizontal;
    int32_t Dicke = 50;
    bool MitHintergrund = true;
    TOldBlendSettings Farbe;
    bool Muster = false;
    uint8_t MusterType = mtKeins;
    TOldBlendSettings MusterFarbe;
    int32_t MusterDicke = 100; // percent of Dicke
    int32_t MusterLaenge = 200; // percent of the pattern thickness
    int32_t MusterAbstand = 200; // percent of the pattern thickness

private:
    void PaintBand(TGPGraphics& graphics, const TGPRectF& band, bool vertical, bool reversed) const;
    void PaintPatternShapes(TGPGraphics& graphics, const TGPRectF& band, const TGPRectF& patternBand,
        bool vertical, bool reversed) const;
};

// Where the shapes of a pattern row start along a band. `length` is the length of one shape and
// `step` the distance from one start to the next; a step below one unit places nothing.
// Along a horizontal band, forward: from the band's start while a shape starts before its end;
// reversed: the first shape ends at the band's end, the others follow backwards while they
// start inside the band.
QList<REAL> HorzPatternStarts(REAL bandStart, REAL bandLength, REAL length, REAL step, bool reversed);
// Along a vertical band: Round(bandLength / step) shapes, the run centred on the band and each
// shape half a gap inside its step.
QList<REAL> VertPatternStarts(REAL bandStart, REAL bandLength, REAL length, REAL step);
// The pixel form of the dialog: forward from the left edge while a shape starts left of `right`;
// reversed from the right edge while a shape ends right of `left`.
QList<int> CanvasPatternStarts(int left, int right, int length, int step, bool reversed);
