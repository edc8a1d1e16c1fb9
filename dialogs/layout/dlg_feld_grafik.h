#pragma once
// TDlgFeldGrafik, the property dialog of graphic fields: the metafile from a file or from the
// clipboard and how it fits the field, then border and fill, shadow and position (the shared
// pages of TDlgFeldGrafikObjekt). While the dialog shows it watches the clipboard, so that
// "Grafik aus Zwischenablage" is enabled exactly while a metafile is offered there. A field
// without a metafile and nothing to paste opens the file dialog before the dialog shows.

#include "dialogs/layout/dlg_feld_grafik_objekt.h"

#include <QMetaObject>

#include <functional>

class QFileDialog;
class QMenu;
class TFeldGrafik;
class TImgButton;

class TDlgFeldGrafik : public TDlgFeldGrafikObjekt {
    Q_OBJECT
public:
    // The dialog on a graphic field; true when closed with "Übernehmen". A negative tab opens
    // the tab of the last run.
    static bool Execute(TFeldGrafik* field, TPreview* preview, int tabIndex);
    // The single instance, made on first use.
    static TDlgFeldClass& Class();
    static TDlgFeldGrafik& Instance();

    // Runs the prepared file dialog and answers the chosen file, empty when cancelled.
    // Tests put their own answer in place.
    using TFileDialogRunner = std::function<QString(QFileDialog& dialog)>;
    static void SetFileDialogRunner(TFileDialogRunner runner);

    void LoadControls() override;

    TFeldGrafik* GrafikField() const;

    // Takes the metafile (or the first metafile file) the clipboard offers.
    void BtnZwischenablageClick();
    // Loads a metafile chosen in the file dialog.
    void BtnDateiClick();

    QWidget* TSGrafikInfos = nullptr;
    TImgButton* BtnZwischenablage = nullptr;
    TImgButton* BtnDatei = nullptr;

    enum { TabGrafikInfos = 0 };

protected:
    TDlgFeldClass& ClassState() const override { return Class(); }
    void AssignField(TFeldBasis& target, const TFeldBasis& source) override;
    bool ReadStretch() const override;
    void WriteStretch(bool stretch) override;
    void BeforeShow() override;
    void BeforeFinish(int modalResult) override;

private:
    TDlgFeldGrafik();
    void ClipboardChanged();

    QMetaObject::Connection m_clipboardWatch;
};

// The main window's tab submenu for graphic fields (see FillTabPagesMenu).
void FillFeldGrafikTabPagesMenu(QMenu* menu);
