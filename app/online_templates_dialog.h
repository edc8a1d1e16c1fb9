#pragma once
// The dialog in which the user picks an online card template: the folders of the catalogue on
// the left, the previews of the chosen folder as thumbnails on the right. It is made on first
// use and kept for the run, so that a second call shows the same folder and thumbnails without
// new downloads.

#include "controls/form.h"

class QLabel;
class QListWidget;
class QPainter;
class TImgButton;
class TPictureView;
class TVorlagenDir;
class TVorlagenInfo;
class TVorlagenInfos;

class TDlgVorlagen : public TForm {
public:
    explicit TDlgVorlagen(QWidget* owner);

    // Shows the dialog for the catalogue of the run with the caption and the folder-list label;
    // answers the chosen template on "Öffnen", null otherwise.
    static TVorlagenInfo* Execute(QWidget* owner, const QString& caption, const QString& label);

    // Makes the folder current: its previews are fetched (outside painting) and shown. The
    // current folder again changes nothing.
    void ChooseFolder(int row);
    TVorlagenDir* CurrentFolder() const { return m_current; }
    TVorlagenInfo* SelectedTemplate() const;
    // True while previews are transferred (a transfer runs its own event loop).
    bool FetchingPreviews() const { return m_fetching; }

    QLabel* LbVerzeichnisse;
    QListWidget* LBVerzeichnisse;
    QLabel* TxtAktuell;
    TImgButton* BtnOeffnen;
    TImgButton* BtnAbbrechen;
    TImgButton* BtnHilfe;
    QLabel* LbVorlagen;
    TPictureView* PVVorlagen;

private:
    void FillFolderList(const TVorlagenInfos& catalogue);
    void FetchPreviews();
    void PaintItem(QPainter& painter, const QRect& cell, TVorlagenInfo* item, bool selected) const;
    void SelectItem(TVorlagenInfo* item);

    const TVorlagenInfos* m_catalogue = nullptr;
    TVorlagenDir* m_current = nullptr;
    bool m_fetching = false;
};

// Frees the kept dialog.
void FreeTemplateDialog();
// Drops the catalogue, the previews and the dialog (at program end; tests start afresh).
void FreeOnlineTemplates();

// Lets the user choose a template: the internet notice (once, unless switched off), the
// connection check, the catalogue on first use, then the dialog. True with the layout in the
// stream and its name; false when cancelled or when something failed (the user was told).
bool SelectOnlineTemplate(
    QWidget* owner, const QString& caption, const QString& label, QByteArray& stream, QString& name);
