#pragma once
// The record editor of the program's own data file: one edit per field, navigation, new
// record, delete with undo, and the way to the field-name dialog.

#include "controls/form.h"
#include "dialogs/printing/record_editor_model.h"

#include <QList>

class QLabel;
class QLineEdit;
class QScrollArea;
class TImgButton;
class TImgSpeedBtn;
class TInfoLabel;
class TNumEdit;
class TSeriendruckInfo;

class TDlgDQBearbeiten : public TForm {
    Q_OBJECT
public:
    explicit TDlgDQBearbeiten(TSeriendruckInfo& info, QWidget* parent = nullptr);
    ~TDlgDQBearbeiten() override;

    TRecordEditorModel& Model() { return m_model; }
    QLineEdit* FieldEdit(int field) const { return m_edits.value(field); }
    const QList<QLabel*>& FieldLabels() const { return m_labels; }

    // Stores the shown values and writes the own data file; false when writing failed
    // (the user was told).
    bool Finish();

    TInfoLabel* TxtAnzahl;
    QScrollArea* ScrollBox1;
    QWidget* TBSerDruck2;
    TImgSpeedBtn* TBSDFirst;
    TImgSpeedBtn* TBSDPrev;
    TNumEdit* NESDRecNo;
    TImgSpeedBtn* TBSDNext;
    TImgSpeedBtn* TBSDLast;
    TImgButton* BtnSchliessen;
    TImgButton* BtnNeu;
    TImgButton* BtnLoeschen;
    TImgButton* BtnUndo;
    TImgButton* BtnStruktur;
    TImgButton* BtnHilfe;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildFieldRows();
    void ShowModel(); // edits, record number, count and navigation from the model
    void FocusField(int field);
    void Go(TRecordEditorModel::TGo where);
    void StrukturClick();

    TSeriendruckInfo& m_info;
    TRecordEditorModel m_model;
    QWidget* m_rows = nullptr;
    QList<QLabel*> m_labels;
    QList<QLineEdit*> m_edits;
};

// Shows the editor on the current record, then applies filter and sort; true when it was
// closed with "&Schließen".
bool ExecuteDQBearbeitenDlg(TSeriendruckInfo& info, QWidget* parent = nullptr);
