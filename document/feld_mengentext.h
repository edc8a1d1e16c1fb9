#pragma once
// The quantity-text field: a rich text document with fonts, colours, paragraph alignment,
// bullets and numbering, drawn into an area field with border and fill. Old files kept such
// texts in text fields; those are converted into this kind when read.

#include "document/feld_flaeche.h"

#include <QString>

#include <memory>

class TFeldText;

class TFeldMengenText : public TFeldFlaeche {
public:
    TFeldMengenText(TLayoutBereich* bereich, TPreview* preview, REAL x, REAL y);
    // Takes over the area-field part of an old text field (geometry, anchors, turn, shadow,
    // border and fill) with its rich text.
    TFeldMengenText(const TFeldText& textField, int vertAlignment, const QString& rtfText);

    void GetInnerRect(TGPRectF& rect) const override;
    void ReadFromReader(TReader& reader) override;
    void ReadFromReaderPlain(TReader& reader) override { ReadFromReader(reader); }
    void WriteToWriter(TWriter& writer) override;
    void Paint(TGPGraphics& graphics, const TPaintContext& context) override;

    void Assign(const TFeldMengenText& source);
    void PaintRtf(TGPGraphics& graphics, const TGPRectF& rect);

    // An empty paragraph in Arial 10 point, German.
    static const QString EmptyRtfText;

    QString RtfText;
    int32_t RtfVertAlign = 0; // 0 top, 1 centre, 2 bottom
};

// Text fields of files before minor version 20 with text kind 2 held rich text; such a field
// becomes a quantity-text field. Every other field is handed back as it is.
std::unique_ptr<TFeldBasis> ConvertOldQuantityText(std::unique_ptr<TFeldBasis> field, int minor);
