#pragma once
// The windows of the online picture collection: the chooser with the themes on the left and the
// previews of the chosen theme as thumbnails on the right, and the enlarged view of one picture.
// Both are made on first use and kept for the run.

#include "controls/form.h"

#include <QByteArray>
#include <QImage>

class QLabel;
class QListWidget;
class QPainter;
class TImgButton;
class TImageList;
class TPictureView;
class TBilderInfos;
class TBilderThema;
class TFundusBildInfo;

class TDlgMotivFundus : public TForm {
public:
    explicit TDlgMotivFundus(QWidget* owner);

    // Shows the chooser for the index of the run; a theme and key given preselect a picture.
    // On "Laden" the stream receives the picture and theme and key name it.
    static bool Execute(QWidget* owner, QByteArray& stream, QString& theme, QString& key);

    // Makes the theme current; its previews are fetched (outside painting) and shown. The
    // current theme again changes nothing.
    void ChooseTheme(int row);
    TBilderThema* CurrentTheme() const { return m_current; }
    // True while previews are being fetched (a transfer's own loop turns meanwhile).
    bool FetchingPreviews() const { return m_fetching; }
    TFundusBildInfo* SelectedPicture() const;
    // "Laden": the picture's data (kept ones or a new download); false with the user told.
    bool LoadSelected();
    // The preview button: the enlarged view; its code is reported.
    void ShowPreview();

    QLabel* LbThemen;
    QListWidget* LBThemen;
    QLabel* TxtAktuell;
    TImgButton* BtnVorschau;
    TImgButton* BtnLaden;
    TImgButton* BtnAbbrechen;
    TImgButton* BtnHilfe;
    QLabel* LbBilder;
    TPictureView* PVBilder;

private:
    void FillThemeList(const TBilderInfos& index);
    void FetchPreviews();
    void PaintItem(QPainter& painter, const QRect& cell, TFundusBildInfo* item, bool selected) const;
    void SelectItem(TFundusBildInfo* item);

    const TBilderInfos* m_index = nullptr;
    TBilderThema* m_current = nullptr;
    TImageList* m_glyphs;
    QByteArray m_loaded;
    bool m_fetching = false;
};

class TDlgMotivFundusVorschau : public TForm {
public:
    explicit TDlgMotivFundusVorschau(QWidget* owner);

    // Gets the picture's data (downloading them once) and shows them enlarged, modally. Answers
    // the download code; nothing is shown unless it is 0.
    static int ShowPicture(TFundusBildInfo& picture);

    // The client size for a picture: fitted with its aspect ratio into 80 % of the screen.
    static QSize FittedClientSize(const QSize& picture, const QSize& screen);
    const QImage& Image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
};

// The glyph of the preview button: a magnifying glass over a small picture, drawn in code.
QImage PreviewGlyph();

// Frees the kept windows.
void FreeCollectionDialogs();
// Drops the index, the dialogs and the notice's state (program end; tests start afresh).
void FreeOnlinePictures();

// Lets the user choose a picture of the collection. On entry theme and key preselect one; on
// success the stream holds the picture file and theme and key name the chosen picture. False
// when cancelled or failed (the user was told).
bool SelectCollectionPicture(QWidget* owner, QByteArray& stream, QString& theme, QString& key);
// Hands the chooser and the freeing of the pictures to the picture dialog.
void InstallCollectionPictureHooks();
