#pragma once
// The form field: a text-bearing field whose outline is one of nineteen parametric forms
// (rounded and cut rectangles, ellipse, rhombus, hexagons, polygons and stars, crosses,
// parallelogram, trapezoid, raised and sunken panels, a diagonal stripe), filled, bordered and
// shadowed, with its text laid out inside the outline.

#include "base/colors.h"
#include "document/feld_text_basis.h"

#include <QList>

enum TFormType : uint8_t {
    ftRechteck = 0,
    ftAbgerRechteck = 1,
    ftAchteck = 2,
    ftOval = 3,
    ftEllipse = 4,
    ftRaute = 5,
    ftSechseckLiegend = 6,
    ftSechseckStehend = 7,
    ftPolygon = 8,
    ftStern = 9,
    ftSternPolygon = 10,
    ftKreuzEckig = 11,
    ftKreuzKonkav = 12,
    ftKreuzAbgerundet = 13,
    ftParallelogramm = 14,
    ftTrapez = 15,
    ftTafelErhoeht = 16,
    ftTafelVertieft = 17,
    ftStreifen = 18,
    ftUnknown = 0xFF, // read from a file that knows more kinds: drawn as the plain rectangle
};

inline constexpr int FormTypeCount = 19;

// The kind names in FormType order.
const QList<QString>& FormTypeNames();

class TFeldForm : public TFeldTextBasis {
public:
    TFeldForm(TLayoutBereich* bereich, TPreview* preview, REAL x, REAL y);
    ~TFeldForm() override;

    QString GetKindName() const override;
    void PaintShadow(TGPGraphics& graphics) override;
    void ReadFromReader(TReader& reader) override;
    void ReadFromReaderPlain(TReader& reader) override { ReadFromReader(reader); }
    void WriteToWriter(TWriter& writer) override;
    void DrawSelectionOutline() override;
    bool HasFill() const override { return Fill->Visible; }
    void SetFillPicture(const QString& fileName) override;
    void Paint(TGPGraphics& graphics, const TPaintContext& context) override;

    void Assign(const TFeldForm& source);
    // The form outside the page view (printing into half a page): never the draft form, no shadow.
    void PaintInRect(TGPGraphics& graphics, const TGPRectF& rect);

    // Fills ShapePath, TextClipPath and OuterPath for the outline in r (local coordinates);
    // the sizes that depend on the field take LocalRect. The panels have no builder.
    void BuildOutline(const TGPRectF& r);
    REAL BorderWidth() const { return BorderVisible ? Line->Width : 0; }

    uint8_t FormType = ftRechteck;
    // The number of an unknown kind as read, written back unchanged.
    int32_t UnknownFormType = 0;
    bool RundungGleich = true;
    int32_t RundungG = 100;
    int32_t RundungH = 200;
    int32_t RundungV = 100;
    int32_t Ecken = 5;
    int32_t Drehung = 0;
    int32_t Schaerfe = 50;
    bool KrRelativ = true;
    int32_t RelWert = 25;
    REAL RahmenBreite = 50;
    bool RahmenAuto = true;
    TColor RahmenHell = 0xC0C0C0;
    TColor RahmenDunkel = 0x808080;
    uint8_t StreifenPos = 3;
    int32_t StreifenHoehe = 33;
    int32_t StreifenWert = 45;
    bool EckeOL = true;
    bool EckeOR = true;
    bool EckeUL = true;
    bool EckeUR = true;
    bool TafelLinien = false;
    REAL TLDicke = 5;
    ARGB TLFarbe = 0xFFFF0000;
    int32_t TLStil = 0;
    TGPGraphicsPath OuterPath;
    TGPGraphicsPath ShapePath;
    TGPGraphicsPath TextClipPath;
    REAL TextAngle = 0;

private:
    void PaintForm(TGPGraphics& graphics);
    void PaintOutlinedForm(TGPGraphics& graphics);
    void PaintPanel(TGPGraphics& graphics);
    void PaintFormText(TGPGraphics& graphics);
    void LayOutText(TGPGraphics& graphics);
    void FillWithTextCutOut(TGPGraphics& graphics, const TGPRectF& r);
    void ClearPaths();
    void DeriveContours(REAL outerWidth);
    void BuildStar(const TGPRectF& r);
    void SetStripeTextRect();
    void ReadFormValues(TReader& reader, bool integerBevel);
    void ReadBevelLine(TReader& reader, bool old);
    void ReadCornerValues(TReader& reader);
    void ReadOldRecord(TReader& reader);
    void ReadOldestRecord(TReader& reader);
    void TakeBorderFromBevelLine(bool withDash);
};
