#pragma once
// The area field: a rectangle with a border line and an area fill; also the base of every
// field that draws fill and border around its content.

#include "document/feld_basis.h"
#include "fills/fill_info.h"
#include "fills/line_info.h"

#include <memory>

class TFeldFlaeche : public TFeldBasis {
public:
    TFeldFlaeche(TLayoutBereich* bereich, TPreview* preview, REAL x, REAL y);
    ~TFeldFlaeche() override;

    virtual bool PaintsArea() const { return true; }

    void PaintShadow(TGPGraphics& graphics) override;
    void GetInnerRect(TGPRectF& rect) const override;
    void ReadFromReader(TReader& reader) override;
    void ReadFromReaderPlain(TReader& reader) override;
    void WriteToWriter(TWriter& writer) override;
    bool HasFill() const override { return Fill->Visible; }
    void SetFillPicture(const QString& fileName) override;
    void Paint(TGPGraphics& graphics, const TPaintContext& context) override;
    void ClearSourceNames() override { Fill->ClearSourceNames(); }
    void MarkStructuresUsed() override { Fill->MarkStructureUsed(); }

    void Assign(const TFeldFlaeche& source);
    void PaintAreaFill(TGPGraphics& graphics, const TGPRectF& rect, REAL angle);

    bool BorderVisible = false;
    std::unique_ptr<TLineInfo> Line;
    std::unique_ptr<TFillInfo> Fill;

protected:
    void ReadAreaRecord(TReader& reader);
    void WriteAreaRecord(TWriter& writer) const;
};
