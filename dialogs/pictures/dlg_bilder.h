#pragma once
// The picture dialog: the picture of a field, fill or frame chosen from a file, the
// clipboard, the scanner or the picture collection, with its fit, border, crop, transparent
// colour, colours and effect. It works on copies and writes back only on "&Übernehmen".
// One instance is made on first use and kept.

#include "controls/form.h"
#include "dialogs/pictures/dlg_bilder_core.h"

#include <QImage>
#include <QMetaObject>

#include <functional>
#include <memory>

// The filter of the chooser "Bild-Datei auswählen:".
inline const QString PictureFileFilter = QStringLiteral(
    "Alle Dateien (*.jpg;*.jpeg;*.bmp;*.png;*.zbf)|*.jpg;*.jpeg;*.bmp;*.png;*.zbf|"
    "JPEG Bilddatei (*.jpg)|*.jpg|JPEG Bilddatei (*.jpeg)|*.jpeg|Bitmaps (*.bmp)|*.bmp|"
    "Portable Network Graphics (*.png)|*.png|Oskavel's Grafik Format (*.zbf)|*.zbf");

class QLabel;
class QMenu;
class QScrollArea;
class QTabWidget;
class QToolButton;
class TBildBasis;
class TCustomLabel;
class TDataComboBox;
class TExtDialog;
class TFloatInput;
class TGPBitmap;
class TImgButton;
class TImgSpeedBtn;
class TInfoLabel;
class TIntInput;
class TMyCheckBox;
class TMyRadioButton;
class TMyRadioGroup;
class TMyUpDown;
class TOskColorBox;
class TOskGroupBox;
class TOskPanel;
class ETwainError;
class TScanProgressDialog;
class TTwain32;
class TZoomTrackBar;

// Hooks the application installs: the program's scanner interface (made on first use, as
// probing the scanners may take seconds), and the online picture collection's chooser (fills
// bytes, theme and picture name; true when one was chosen) with the release of its downloaded
// data. Without a chooser the collection button is disabled.
using TScannerGetter = std::function<TTwain32*()>;
using TCollectionChooser = std::function<bool(QByteArray& bytes, QString& theme, QString& name)>;
void SetBilderScannerGetter(TScannerGetter getter);
void SetCollectionPictureHooks(TCollectionChooser choose, std::function<void()> freePictureData);

// A paint box of the dialog: painted by its owner, mouse events passed on.
class TBilderPaintBox : public QWidget {
    Q_OBJECT
public:
    explicit TBilderPaintBox(QWidget* parent = nullptr);
    std::function<void(QPainter&)> OnPaint;
    std::function<void(QMouseEvent*)> OnMouseDown;
    std::function<void(QMouseEvent*)> OnMouseMove;
    std::function<void(QMouseEvent*)> OnMouseUp;
    std::function<void()> OnMouseLeave;
    // What the last paint showed (the pipette reads it).
    QImage Shown;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
};

class TDlgBilder : public TForm {
    Q_OBJECT
public:
    // Shows the dialog modally for the picture; the group "Rahmen: " is enabled only with
    // allowBorder. True when the user confirmed; only then the picture is changed.
    static bool Execute(TBildBasis& picture, bool allowBorder);
    // The kept instance, made on first use.
    static TDlgBilder& Instance();
    ~TDlgBilder() override;

    // The file chosen in the open dialog; empty when cancelled. Tests replace it.
    std::function<QString(const QString& folder, const QString& fileName)> OnChooseFile;

    TDlgBilderCore Core;

    TOskGroupBox* GBBildQuelle = nullptr;
    QTabWidget* PCBildQuelle = nullptr;
    QWidget* TSDatei = nullptr;
    QWidget* TSOFK = nullptr;
    QWidget* TSSerDruck = nullptr;
    QWidget* TSQMF = nullptr;
    TCustomLabel* LbDatei = nullptr;
    TInfoLabel* TxtBQDatei = nullptr;
    QToolButton* BtnBQDatei = nullptr;
    QToolButton* BtnBQZwAblage = nullptr;
    QToolButton* BtnBQScanner = nullptr;
    QMenu* PMScanner = nullptr;
    TIntInput* IIOFKAufnahme = nullptr;
    TIntInput* IIOFKBild = nullptr;
    TInfoLabel* TxtBQSerDVerz = nullptr;
    TDataComboBox* CBBQSerDFeld = nullptr;
    TImgSpeedBtn* BtnDQSerDVerzeichnis = nullptr;
    TImgSpeedBtn* BtnBQSerDStandard = nullptr;
    TInfoLabel* TxtBQQMF = nullptr;
    TImgButton* BtnQMFDatei = nullptr;

    TMyRadioGroup* RGBildFormat = nullptr;
    TOskGroupBox* GBKeinBild = nullptr;
    TMyRadioButton* RBFuellen = nullptr;
    TMyRadioButton* RBNichts = nullptr;
    TOskColorBox* CBFuellung = nullptr;
    TOskGroupBox* GBRahmen = nullptr;
    TMyRadioButton* RBRahmenOhne = nullptr;
    TMyRadioButton* RBRahmenMit = nullptr;
    TOskPanel* PnRahmen = nullptr;
    TFloatInput* FIRahmenDicke = nullptr;
    TOskColorBox* CBRahmenFarbe = nullptr;
    TOskGroupBox* GBStreifen = nullptr;
    TMyRadioButton* RBKomplett = nullptr;
    TMyRadioButton* RBStreifen = nullptr;
    TIntInput* IIStreifen = nullptr;

    QTabWidget* PCBild = nullptr;
    TBilderPaintBox* PBVorschauBild = nullptr;
    TMyCheckBox* CBTransparent = nullptr;
    TOskPanel* PnTransparent = nullptr;
    TMyRadioButton* RBTransAuto = nullptr;
    TMyRadioButton* RBTransFarbe = nullptr;
    TOskPanel* PnTransFarbe = nullptr;
    TImgSpeedBtn* BtnTransFarbe = nullptr;
    TOskColorBox* CBTransFarbe = nullptr;
    TZoomTrackBar* TBSchwelle = nullptr;
    TIntInput* IISchwelle = nullptr;
    TMyUpDown* UDTransZoom = nullptr;
    TCustomLabel* TxtTransZoom = nullptr;
    QScrollArea* SBTransparentBild = nullptr;
    TBilderPaintBox* PBTransparentBild = nullptr;
    TDataComboBox* CBBildEffekt = nullptr;
    TOskPanel* PnEffektStaerke = nullptr;
    TIntInput* IIEffektStaerke = nullptr;
    TZoomTrackBar* TBDeckungsgrad = nullptr;
    TIntInput* IIDeckungsgrad = nullptr;
    TBilderPaintBox* PBEffektBild = nullptr;
    TOskGroupBox* GBFarbanteile = nullptr;
    TZoomTrackBar* TBRot = nullptr;
    TZoomTrackBar* TBGruen = nullptr;
    TZoomTrackBar* TBBlau = nullptr;
    TOskPanel* PnHKF = nullptr;
    TZoomTrackBar* TBHelligkeit = nullptr;
    TZoomTrackBar* TBSaettigung = nullptr;
    TZoomTrackBar* TBKontrast = nullptr;
    TMyCheckBox* CBGraustufen = nullptr;
    TImgButton* BtnReset = nullptr;
    TBilderPaintBox* PBFarbeBild = nullptr;
    TMyRadioButton* RBBildKomplett = nullptr;
    TMyRadioButton* RBBildAusschnitt = nullptr;
    TMyUpDown* UDOrgZoom = nullptr;
    TCustomLabel* TxtOrgZoom = nullptr;
    QScrollArea* SBOriginalBild = nullptr;
    TBilderPaintBox* PBOriginalBild = nullptr;

    TOskPanel* PnButtons = nullptr;
    TImgButton* BtnUebernehmen = nullptr;
    TImgButton* BtnVerwerfen = nullptr;
    TImgButton* BtnHilfe = nullptr;

    // The scanner menu's items and the scanner events, for the menu's choice.
    void SelectScannerSource(int index);
    // The file, clipboard, scanner and collection buttons.
    void BtnBQDateiClick();
    void BtnBQZwAblageClick();
    void BtnBQScannerClick();
    void BtnQMFDateiClick();
    void BtnResetClick();
    // The pipette button toggled.
    void SetPipette(bool down);
    bool PipetteDown() const;

    int TransZoom() const { return m_transZoom; }
    int OrgZoom() const { return m_orgZoom; }
    void SetTransZoom(int zoom);
    void SetOrgZoom(int zoom);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TDlgBilder();
    bool Run(TBildBasis& picture, bool allowBorder);
    void BuildSourceGroup();
    void BuildOptionGroups();
    void BuildTransparentPage();
    void BuildEffectPage();
    void BuildColourPage();
    void BuildOriginalPage();
    void FillControls(const TBildBasis& picture);
    void ReadControls();
    void SetupScanner();
    void LeaveScanner();
    void ScanArrived();
    void ScanEnded();
    void ShowScanFailure(const ETwainError& error);
    void FillScannerMenu();
    void ScannerSourcesFound();
    void ShowSearchProgress();
    QString SearchStateText() const;

    // Renders the adjusted picture (only while ready) and repaints the previews.
    void RenderAndRepaint();
    void RepaintPreviews();
    void SizeOrgBox();
    void SizeTransBox();
    // After a file or collection load: previews and crop page follow.
    void AfterSourceLoad();
    // After a clipboard or scanner picture.
    void NewPictureRefresh();
    void SourcePageChanged(int tab);
    void PictureAdjusted();

    void PaintPreview(TBilderPaintBox* box, QPainter& painter, bool withKey);
    void PaintOriginal(QPainter& painter);
    void OrgMouseDown(QMouseEvent* event);
    void OrgMouseMove(QMouseEvent* event);
    void OrgMouseUp(QMouseEvent* event);
    void TransMouseMove(QMouseEvent* event);
    void TransMouseUp(QMouseEvent* event);
    void EndPipette();
    void ShowRangeError(const QString& minValue, const QString& maxValue);
    void ColourTrackBar(TZoomTrackBar* bar, int* value, bool saturation);
    void UpdateTransparentPanels();
    // The button of a colour box: the colour dialog without transparent; no colour starts black.
    void ChooseColour(uint32_t& color, bool& changed);
    // The pipette's colour, or no colour while it is off the picture.
    void ShowPipetteColour();

    std::unique_ptr<TExtDialog> MsgRangeError;
    std::unique_ptr<TGPBitmap> m_originalBitmap;
    std::unique_ptr<TGPBitmap> m_adjustedBitmap;
    bool m_ready = false;
    bool m_filling = false;
    int m_transZoom = 1;
    int m_orgZoom = 1;
    QList<int> m_sourceTabs; // source kind of each tab
    TTwain32* m_scanner = nullptr;
    QImage m_scanImage; // the scanner's target; lives as long as the dialog
    bool m_scanPending = false;
    bool m_scanWhenFound = false; // the scanner button was pressed while the devices were searched
    QString m_scanSource; // the device the running scan reads from
    TScanProgressDialog* m_scanProgress = nullptr; // while a scan is read
    QMetaObject::Connection m_clipboardWatch;
};
