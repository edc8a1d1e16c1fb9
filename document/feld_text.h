#pragma once
// The ordinary text field: a fixed text or a mail-merge text with placeholders filled from
// the record its paint context names.

#include "document/feld_text_basis.h"

class TSeriendruckInfo;

enum TTextKind : int32_t {
    tkFixed = 0,
    tkMerge = 1,
    tkOldQuantity = 2, // rich text of an old file, waiting to become a quantity text field
};

class TFeldText : public TFeldTextBasis {
public:
    TFeldText(TLayoutBereich* bereich, TPreview* preview, REAL x, REAL y);

    void ReadFromReader(TReader& reader) override;
    void ReadFromReaderPlain(TReader& reader) override { ReadFromReader(reader); }
    void WriteToWriter(TWriter& writer) override;
    QString GetTreeCaption() const override;
    bool NeedsAltClipFormat() const override { return true; }
    void AlignLeftInArea(bool alignText) override;
    void CenterHorzInArea(bool alignText) override;
    void AlignRightInArea(bool alignText) override;
    void AlignTopInArea(bool alignText) override;
    void CenterVertInArea(bool alignText) override;
    void AlignBottomInArea(bool alignText) override;
    bool PaintsArea() const override;
    void PaintText(TGPGraphics& graphics, const TPaintContext& context, const TGPRectF& fieldRect,
        const TGPRectF& innerRect) override;

    void Assign(const TFeldText& source);
    void SetFixText(const QString& text);
    void SetMergeText(const QString& text);
    bool IsOldQuantityText() const { return TextKind == tkOldQuantity; }
    // The text painted for a record of the document's merge (a paint context's MergeRecord).
    QString TextFor(int record) const;
    // The merge of the sheet the field lies on; none for a field on no sheet.
    TSeriendruckInfo* SheetMerge() const;

    int32_t TextKind = tkFixed;
    QString MergeText;
    QString OldQuantityText;

private:
    void ReadOldRecord(TReader& reader);

    QString m_pathText; // the text CharPaths were built from

};
