#pragma once
// TDlgFarbenMuster, "Verlaufs-Farbmuster bearbeiten ...": the colour sequence of a pattern
// line, two to eight colours in a grid of columns that can be dragged, the spacing of the
// colours and whether the sequence oscillates, with a preview of the bands. Made anew for every
// call, working on a copy.

#include "base/colors.h"
#include "controls/form.h"
#include "dialogs/layout/value_list_core.h"

#include <QList>

class QPainter;
class QTableWidget;
class TExtDialog;
class TFloatInput;
class TImgButton;
class TMyCheckBox;
class TOskColorBox;
class TPaintBox;

class TDlgFarbenMuster : public TForm {
    Q_OBJECT
public:
    explicit TDlgFarbenMuster(QWidget* parent = nullptr);
    ~TDlgFarbenMuster() override;

    // Edits the sequence, its spacing (tenths of a millimetre) and the oscillating flag; on
    // "Übernehmen" all three are written back and the answer is true.
    static bool Execute(QList<TColor>& farben, int32_t& abstand, bool& oszillierend);

    // The steps of Execute around the modal run.
    void Load(const QList<TColor>& farben, int32_t abstand, bool oszillierend);
    void Store(QList<TColor>& farben, int32_t& abstand, bool& oszillierend) const;

    const QList<TColor>& Farben() const { return m_farben; }
    int CurrentColumn() const { return int(m_list.Current()); }
    void SelectColumn(int column);
    // The colours the preview shows (once; it draws them twice).
    QList<TColor> PreviewColors() const;

    QTableWidget* DGFarben = nullptr;
    TOskColorBox* CBFarbe = nullptr;
    TFloatInput* FIAbstand = nullptr;
    TMyCheckBox* CBOszilierend = nullptr;
    TPaintBox* PBVorschau = nullptr;
    TImgButton* BtnHinzufuegen = nullptr;
    TImgButton* BtnEinfuegen = nullptr;
    TImgButton* BtnEntfernen = nullptr;
    TImgButton* BtnUebernehmen = nullptr;
    TImgButton* BtnVerwerfen = nullptr;
    TImgButton* BtnHilfe = nullptr;
    TExtDialog* MsgRangeError = nullptr;

    // Handlers, public so that tests act as the user does.
    void BtnHinzufuegenClick();
    void BtnEinfuegenClick();
    void BtnEntfernenClick();
    void ColumnMoved(int from, int to);

private:
    void FillGrid();
    void UpdateButtons();
    void PaintPreview(QPainter& painter);

    QList<TColor> m_farben;
    TValueListCore<TColor> m_list;
    bool m_loading = false;
};
