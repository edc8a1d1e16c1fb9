#pragma once
// The field-name dialog of the program's own data file: creates a new source or edits the
// field names of the existing one.

#include "controls/form.h"
#include "dialogs/printing/field_names_model.h"

#include <functional>
#include <memory>

// The filter of the chooser of a new own data file.
inline const QString DataSourceSaveFilter = QStringLiteral("Textdatei (*.txt)|*.txt");

class QLabel;
class QLineEdit;
class QTableWidget;
class TExtDialog;
class TImgButton;
class TImgSpeedBtn;
class TOskPanel;
class TSeriendruckInfo;

class TDlgDQStruktur : public TForm {
    Q_OBJECT
public:
    TDlgDQStruktur(TSeriendruckInfo& info, bool newSource, QWidget* parent = nullptr);
    ~TDlgDQStruktur() override;

    const TFieldNamesModel& Model() const { return m_model; }

    // Asks for the new source's file; empty when cancelled. Tests replace it.
    using TAskFile = std::function<QString(QWidget* parent)>;
    static TAskFile& FileAsker();

    TImgButton* BtnOK;
    TImgButton* BtnCancel;
    TImgButton* BtnHilfe;
    TOskPanel* OskPanel1;
    QLabel* TxtInfo;
    QLineEdit* EdtFeldname;
    TImgButton* BtnFeldAdd;
    TImgButton* BtnFeldDel;
    TImgButton* BtnFeldEdit;
    TOskPanel* PnUmstellen;
    TImgSpeedBtn* BtnUp;
    TImgSpeedBtn* BtnDown;
    QTableWidget* SGFelder;
    QLineEdit* EdtInplace;

    // Lays the rename overlay over the current row.
    void StartRename();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillGrid(int current);
    void UpdateButtons();
    bool FinishRename(); // false keeps the overlay open
    void AddClick();
    void DeleteClick();
    void MoveClick(int delta);
    void AcceptClick();
    QString AskNewFile();

    TSeriendruckInfo& m_info;
    TFieldNamesModel m_model;
    QString m_oldName; // of the rename in progress
    int m_editRow = -1;
    bool m_finishing = false;
};

// Shows the dialog for a new or the existing own source; true when the user accepted it.
bool ExecuteDQStrukturDlg(TSeriendruckInfo& info, bool newSource, QWidget* parent = nullptr);
