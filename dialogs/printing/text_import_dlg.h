#pragma once
// The text import wizard: describes a text file that is to serve as a mail-merge data source
// (delimited or fixed-width columns, the first line as field names, the field names) with a
// live preview, and hands the description and the lines to the mail-merge settings.

#include "controls/form.h"
#include "dialogs/printing/text_import_model.h"

#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QScrollBar;
class QTimer;
class QStackedWidget;
class QTableWidget;
class QWidget;
class TFixedWidthView;
class TMyCheckBox;
class TMyRadioButton;
class TSeriendruckInfo;
class TTextFileReading;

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
    // Starts reading the file off the window's thread; the page waits with a progress bar
    // beside "Abbrechen" and fills in when the lines are there. A file that turns out
    // unreadable while the form is shown closes it (ReadFailed).
    void StartReading(const QString& path);
    bool Reading() const { return m_reading != nullptr; }
    bool ReadFailed() const { return m_readFailed; }

    enum TPage { pgDateiArt, pgFesteLaenge, pgTrennzeichen, pgFeldNamen };
    int CurrentPage() const;
    const TTextImportModel& Model() const { return m_model; }

    QStackedWidget* NBSchritte = nullptr;
    TImgButton* BtnCancel = nullptr;
    TImgButton* BtnZurueck = nullptr;
    TImgButton* BtnWeiter = nullptr;
    TImgButton* BtnHilfe = nullptr;
    QProgressBar* PBLesen = nullptr; // while the file is read
    // Page 0
    QPlainTextEdit* MMInhalt = nullptr;
    TMyRadioButton* RBTrennzeichen = nullptr;
    TMyRadioButton* RBFesteBreite = nullptr;
    TMyCheckBox* CBFeldNamen = nullptr;
    QLabel* LbHinweis = nullptr; // how the file was read, when the user should know
    // Page 1
    TFixedWidthView* PBFesteBreite = nullptr;
    QScrollBar* SBHFesteBreite = nullptr;
    QScrollBar* SBVFesteBreite = nullptr;
    // Page 2
    QTableWidget* SGTrenner = nullptr;
    QLabel* LbSpalten = nullptr; // under the grid: the columns it leaves out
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
    void PollReading();
    bool FinishReading();
    void SetReadingShown(bool on);
    void LeaveCancel();
    void ShowLoadedLines();
    void PlaceGrid(QWidget* holder);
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
    std::unique_ptr<TTextFileReading> m_reading;
    QTimer* m_readingTimer = nullptr;
    bool m_readFailed = false;
    QWidget* m_gridHolder2 = nullptr;
    QWidget* m_gridHolder3 = nullptr;
    int m_selectedColumn = -1;
    bool m_filling = false;
};

// Runs the wizard on the file; true when the user finished it and the settings hold the new
// source. A file that cannot be read, like a failed finish, is reported to the user with the
// data source message; the settings then keep their source and LoadError is 1.
bool ExecuteTextImport(QWidget* owner, const QString& file, TSeriendruckInfo& info);
// The message for a data source that cannot be read or has not the expected form.
void ShowDataSourceNotReadable(QWidget* owner, const QString& file);
// Tells the user what loading noted about the source (LoadNote: columns left out, values cut,
// opened read-only); nothing when there is no note.
void ShowDataSourceNote(QWidget* owner, const TSeriendruckInfo& info);
