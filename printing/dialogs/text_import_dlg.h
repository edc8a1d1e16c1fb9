#pragma once
// The text import wizard: describes a text file that is to serve as a mail-merge data source
// (delimited or fixed-width columns, the first line as field names, the field names) with a
// live preview, and hands the description and the lines to the mail-merge settings.

#include "controls/form.h"
#include "printing/dialogs/text_import_model.h"

class QLineEdit;
class QPlainTextEdit;
class QScrollBar;
class QStackedWidget;
class QTableWidget;
class QWidget;
class TFixedWidthView;
class TMyCheckBox;
class TMyRadioButton;
class TSeriendruckInfo;

// Help contexts of the wizard's pages.
enum : int {
    hcTextImportFeldNamen = 303,
    hcTextImportFesteLaenge = 304,
    hcTextImportTrennzeichen = 305,
    hcTextImportDateiArt = 306,
};

class TFrmTextImport : public TForm {
    Q_OBJECT
public:
    TFrmTextImport(QWidget* owner, TSeriendruckInfo& info);
    ~TFrmTextImport() override;

    // Reads the file, fills the memo and guesses the format; false when it cannot be read.
    bool LoadFile(const QString& path);

    enum TPage { pgDateiArt, pgFesteLaenge, pgTrennzeichen, pgFeldNamen };
    int CurrentPage() const;
    const TTextImportModel& Model() const { return m_model; }

    QStackedWidget* NBSchritte = nullptr;
    TImgButton* BtnCancel = nullptr;
    TImgButton* BtnZurueck = nullptr;
    TImgButton* BtnWeiter = nullptr;
    TImgButton* BtnHilfe = nullptr;
    // Page 0
    QPlainTextEdit* MMInhalt = nullptr;
    TMyRadioButton* RBTrennzeichen = nullptr;
    TMyRadioButton* RBFesteBreite = nullptr;
    TMyCheckBox* CBFeldNamen = nullptr;
    // Page 1
    TFixedWidthView* PBFesteBreite = nullptr;
    QScrollBar* SBHFesteBreite = nullptr;
    QScrollBar* SBVFesteBreite = nullptr;
    // Page 2
    QTableWidget* SGTrenner = nullptr;
    TMyRadioButton* RBTab = nullptr;
    TMyRadioButton* RBSemikolon = nullptr;
    TMyRadioButton* RBKomma = nullptr;
    TMyRadioButton* RBLeerzeichen = nullptr;
    TMyRadioButton* RBAnderesTZ = nullptr;
    QLineEdit* EdtTrennzeichen = nullptr;
    TMyRadioButton* RBDoppelte = nullptr;
    TMyRadioButton* RBEinfach = nullptr;
    TMyRadioButton* RBAndereTB = nullptr;
    QLineEdit* EdtBegrenzer = nullptr;
    TMyRadioButton* RBNichts = nullptr;
    // Page 3
    QLineEdit* EdtFeldname = nullptr;

private:
    void BuildPage0(QWidget* page);
    void BuildPage1(QWidget* page);
    void BuildPage2(QWidget* page);
    void BuildPage3(QWidget* page);
    void ShowPage(int page);
    void WeiterClick();
    void ZurueckClick();
    void FormatChosen();
    void SeparatorChanged();
    void QuoteChanged();
    void FillGrid(const QStringList& header, const QList<QStringList>& rows);
    void SplitPreview();
    void SelectColumn(int column);
    void StoreFieldName();
    void UpdateFixedScrollBars();
    void Finish();

    TSeriendruckInfo& m_info;
    TTextImportModel m_model;
    QString m_file;
    QWidget* m_gridHolder2 = nullptr;
    QWidget* m_gridHolder3 = nullptr;
    int m_selectedColumn = -1;
    bool m_filling = false;
};

// Runs the wizard on the file; true when the user finished it and the settings hold the new
// source. A file that cannot be read, like a failed finish, is reported to the user with the
// data source message; the settings then keep their source and LoadError is 1.
bool ExecuteTextImport(QWidget* owner, const QString& file, TSeriendruckInfo& info);
// The same on the program-wide mail-merge settings.
bool ExecuteTextImport(QWidget* owner, const QString& file);
// The message for a data source that cannot be read or has not the expected form.
void ShowDataSourceNotReadable(QWidget* owner, const QString& file);
