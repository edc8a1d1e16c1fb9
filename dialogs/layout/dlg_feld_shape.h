#pragma once
// TDlgFeldShape, the property dialog of shape fields: the outer form chosen from a grid of
// the catalogue's pictures with its adjust values, the text and font, the text layout, the
// text effects, border and fill, the shadow and the position. The frames edit the live field.

#include "dialogs/layout/dlg_feld_basis.h"

#include <memory>

class QMenu;
class TBitmapGrid;
class TFeldShape;
class TFontInfo;
class TFraFuellung3;
class TFraLageGroesse;
class TFraRahmen3;
class TFraSchatten;
class TFraSchrift;
class TFraSchriftEffekte;
class TFraShape;
class TFraText;
class TFraTextInfos;
class TMyCheckBox;
class TOskGroupBox;

class TDlgFeldShape : public TDlgFeldBasis {
    Q_OBJECT
public:
    static bool Execute(TFeldShape* field, TPreview* preview, int tabIndex);
    static TDlgFeldShape& Instance();
    static TDlgFeldClass& Class();
    ~TDlgFeldShape() override;

    void LoadControls() override;
    TFeldShape* ShapeField() const;

    // The user chose a cell of the grid (a click or an arrow key).
    void BGOuterFormSelectCell(int shapeNumber);

    enum {
        TabOuterForm,
        TabTextSchrift,
        TabTextFormat,
        TabSchriftEffekte,
        TabRahmenFuellung,
        TabSchatten,
        TabLageGroesse
    };

    QWidget* TSOuterForm = nullptr;
    QWidget* TSTextSchrift = nullptr;
    QWidget* TSTextFormat = nullptr;
    QWidget* TSSchriftEffekte = nullptr;
    QWidget* TSRahmenFuellung = nullptr;
    QWidget* TSSchatten = nullptr;
    QWidget* TSLageGroesse = nullptr;

    TOskGroupBox* GBOuterForm = nullptr;
    TBitmapGrid* BGOuterForm = nullptr;
    TOskGroupBox* GBOFAnpassungen = nullptr;
    TFraShape* FraOFShape = nullptr;
    TFraText* FraText = nullptr;
    TFraSchrift* FraSchrift = nullptr;
    TFraTextInfos* FraTextInfos = nullptr;
    TFraSchriftEffekte* FraSchriftEffekte = nullptr;
    TFraFuellung3* FraFuellung = nullptr;
    TFraRahmen3* FraRahmen = nullptr;
    TMyCheckBox* CBMitDrehen = nullptr;
    TFraSchatten* FraSchatten = nullptr;
    TFraLageGroesse* FraLageGroesse = nullptr;

protected:
    TDlgFeldClass& ClassState() const override { return Class(); }
    void AssignField(TFeldBasis& target, const TFeldBasis& source) override;
    void BindFrames() override;
    void BeforeFinish(int modalResult) override;

private:
    TDlgFeldShape();
    void BindHandlers();
    void FillGrid();
    // "Anpassungen:" only for shapes that have adjust values.
    void ShowAdjustments();

    std::unique_ptr<TFontInfo> m_parentFont;
};

void FillFeldShapeTabPagesMenu(QMenu* menu);

// Enters the form and the shape field dialogs in the field dialog registry (fkForm, fkShape).
void RegisterFormShapeDialogs();
