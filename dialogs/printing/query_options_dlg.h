#pragma once
// The query options of the mail merge: the record filter and the two sort keys.

#include "controls/form.h"
#include "dialogs/printing/query_options_model.h"

#include <QStyledItemDelegate>

#include <array>

class QComboBox;
class QLineEdit;
class QTabWidget;
class TImgButton;
class TMyRadioButton;
class TOskGroupBox;
class TOskPanel;
class TSeriendruckInfo;

// Draws the empty first item of a field combo as "(ohne)" in the opened list; the closed
// box shows it empty.
class TNoneItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString DisplayTextAt(const QModelIndex& index) const;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

class TDlgDQOptionen : public TForm {
    Q_OBJECT
public:
    explicit TDlgDQOptionen(TSeriendruckInfo& info, QWidget* parent = nullptr);
    ~TDlgDQOptionen() override;

    const TQueryOptionsModel& Model() const { return m_model; }

    QTabWidget* PageControl1;
    QWidget* TSFilter;
    QWidget* TSSort;
    std::array<QComboBox*, MaxFilterConditions> CBFeld {};
    std::array<QComboBox*, MaxFilterConditions> CBComp {};
    std::array<QLineEdit*, MaxFilterConditions> EdtValue {};
    std::array<QComboBox*, MaxFilterConditions> CBOpp {}; // [0] stays nullptr
    TOskGroupBox* GBSort1;
    TOskGroupBox* GBSort2;
    QComboBox* CBSort1;
    QComboBox* CBSort2;
    TOskPanel* PnSortType1;
    TOskPanel* PnSortType2;
    TMyRadioButton* RBSortAsc1;
    TMyRadioButton* RBSortDesc1;
    TMyRadioButton* RBSortAsc2;
    TMyRadioButton* RBSortDesc2;
    TImgButton* BtnOK;
    TImgButton* BtnCancel;
    TImgButton* BtnLoeschen;
    TImgButton* BtnHilfe;

private:
    void ShowModel(); // every control from the model, without firing handlers
    QComboBox* NewFieldCombo(QWidget* parent, const QStringList& names);

    TQueryOptionsModel m_model;
};

// Shows the dialog; on OK stores and applies filter and sort, keeping the current record.
bool ExecuteDQOptionenDlg(TSeriendruckInfo& info, QWidget* parent = nullptr);
