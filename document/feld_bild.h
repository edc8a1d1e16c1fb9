#pragma once
// The picture field: one picture with its settings, placed inside the field rectangle by a
// horizontal and a vertical alignment. While FitToPicture is on, the field presents the
// picture's rectangle as its outline: bounds, edges and alignment refer to it.

#include "document/bild_info.h"
#include "document/feld_basis.h"

#include <QImage>
#include <QString>

#include <memory>

class TFeldBild : public TFeldBasis {
public:
    TFeldBild(TLayoutBereich* bereich, TPreview* preview, REAL x, REAL y);
    // From a picture file (a failure raises EPictureLoad) or a clipboard picture; both keep
    // the size the caller gives at the first normalisation.
    TFeldBild(TLayoutBereich* bereich, TPreview* preview, REAL x, REAL y, const QString& fileName);
    TFeldBild(TLayoutBereich* bereich, TPreview* preview, REAL x, REAL y, const QImage& bitmap);
    ~TFeldBild() override;

    REAL GetBottom() const override;
    REAL GetCenterX() const override;
    REAL GetCenterY() const override;
    REAL GetBoundsHeight() const override;
    REAL GetLeft() const override;
    REAL GetRight() const override;
    REAL GetTop() const override;
    REAL GetBoundsWidth() const override;
    void PaintShadow(TGPGraphics& graphics) override;
    void SetBottom(REAL value) override;
    void SetCenterX(REAL value) override;
    void SetCenterY(REAL value) override;
    void SetBoundsHeight(REAL value) override;
    void SetLeft(REAL value) override;
    void SetRight(REAL value) override;
    void SetTop(REAL value) override;
    void SetBoundsWidth(REAL value) override;
    void ReadFromReader(TReader& reader) override;
    void ReadFromReaderPlain(TReader& reader) override { ReadFromReader(reader); }
    void WriteToWriter(TWriter& writer) override;
    QString GetTreeCaption() const override { return BildInfo->GetFileName(); }
    void MoveBy(bool turnedView, REAL dx, REAL dy) override;
    void ResizeByHandle(uint8_t edges, bool turnedView, REAL dx, REAL dy) override;
    void DrawSelectionOutline() override;
    void SideChanged(TLayoutSeite* side) override;
    void AlignLeftInArea(bool alignPicture) override;
    void CenterHorzInArea(bool alignPicture) override;
    void AlignRightInArea(bool alignPicture) override;
    void AlignTopInArea(bool alignPicture) override;
    void CenterVertInArea(bool alignPicture) override;
    void AlignBottomInArea(bool alignPicture) override;
    void Paint(TGPGraphics& graphics, const TPaintContext& context) override;
    void ClearSourceNames() override { BildInfo->ClearSourceNames(); }

    void Assign(const TFeldBild& source);
    // PictureRect := the picture's size under its fit mode for `rect`, placed in it by the
    // two alignments.
    void UpdatePictureRect(const TGPRectF& rect);
    bool HasPicture() const { return !BildInfo->IsEmpty(); }
    void LoadPictureFile(const QString& fileName) { BildInfo->LoadFromFile(fileName); }
    void PaintPicture(TGPGraphics& graphics, const TGPRectF& rect, REAL angle);

    std::unique_ptr<TBildInfo> BildInfo;
    uint8_t HorzAlign = 1; // 0 left, 1 centre, 2 right
    uint8_t VertAlign = 1; // 0 top, 1 centre, 2 bottom
    TGPRectF PictureRect; // absolute sheet coordinates
    bool FitToPicture = true;

private:
    // `position` 0, 1, 2: left/top, centre, right/bottom.
    void AfterAlignment(bool horizontal, uint8_t position, bool alignPicture);
    // The field's absolute right and bottom in the coordinates of GetPosXAbs/GetPosYAbs.
    REAL FieldRightAbs() const { return GetPosXAbs() + Width; }
    REAL FieldBottomAbs() const { return GetPosYAbs() + Height; }
};
