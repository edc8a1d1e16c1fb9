#pragma once
// The scanner's settings step before a scan: the device (searched again on request),
// resolution, colour mode and, where the device offers it, the scan area, with the size of
// the picture they give measured against what the program can take; the program hands it to
// its scanner as TTwain32::OnScanOptions. Also the progress window of a running scan. The
// rules behind both are widget-free in pictures/scanner.h.

#include "controls/form.h"
#include "platform/system/sane_scanner.h"

class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class TImgButton;
class TTwain32;

class TScanOptionsDialog : public TForm {
public:
    // With a scanner, the device line is a choice of its sources with "Neu suchen", which
    // searches in the background; choosing another source ends the dialog (rejected) and asks
    // the scanner to switch to it.
    TScanOptionsDialog(const QString& sourceName, const TSaneScanChoices& choices,
        const TSaneScanSettings& settings, QWidget* parent = nullptr, TTwain32* scanner = nullptr);

    // The settings as the controls show them.
    TSaneScanSettings Settings() const;

    QComboBox* SourceBox = nullptr; // only with a scanner
    QPushButton* SearchButton = nullptr; // only with a scanner
    QComboBox* ResolutionBox = nullptr;
    QComboBox* ModeBox = nullptr;
    QGroupBox* AreaBox = nullptr; // only when the device offers an area
    QDoubleSpinBox* LeftEdit = nullptr;
    QDoubleSpinBox* TopEdit = nullptr;
    QDoubleSpinBox* WidthEdit = nullptr;
    QDoubleSpinBox* HeightEdit = nullptr;
    QLabel* SizeLabel = nullptr; // pixels of the picture, or why it is too large
    QPushButton* FitButton = nullptr; // lowers the resolution to the largest that fits
    TImgButton* BtnScannen = nullptr;
    TImgButton* BtnAbbrechen = nullptr;

private:
    void FillSources();
    void SearchAgain();
    void SourceChosen(int index);
    void UpdatePictureSize();

    TSaneScanChoices m_choices;
    TTwain32* m_scanner = nullptr;
    bool m_searching = false; // the device is closed meanwhile: no scan
};

// Shows the dialog modally; true and the settings changed when the user chose "Scannen".
bool ExecuteScanOptionsDialog(const QString& sourceName, const TSaneScanChoices& choices,
    TSaneScanSettings& settings, QWidget* parent = nullptr, TTwain32* scanner = nullptr);

// Shows the progress of the scanner's running scan; "Abbrechen", Escape and the close box
// cancel it, and the window stays until the scan has ended (the scanner's other events stay
// with their owner).
class TScanProgressDialog : public TForm {
    Q_OBJECT // found by its class among the picture dialog's children
public:
    explicit TScanProgressDialog(TTwain32& scanner, QWidget* parent = nullptr);
    ~TScanProgressDialog() override;

    void SetLabelText(const QString& text);
    // To be called by the owner when the scan has ended, however it ended.
    void ScanEnded();
    bool WasCancelled() const { return m_cancelled; }

    QLabel* LblStatus = nullptr;
    QProgressBar* Bar = nullptr;
    TImgButton* BtnAbbrechen = nullptr;

private:
    void Cancel();

    TTwain32& m_scanner;
    bool m_cancelled = false;
};
