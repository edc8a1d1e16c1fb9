#pragma once
// The scanner's settings step before a scan: resolution, colour mode and, where the device
// offers it, the scan area. A plain dialog; the picture dialog may put its own in place
// through TTwain32::OnScanOptions. Also the progress window of a running scan.

#include "platform/system/sane_scanner.h"

#include <QDialog>
#include <QProgressDialog>

class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QPushButton;
class TTwain32;

class TScanOptionsDialog : public QDialog {
public:
    TScanOptionsDialog(const QString& sourceName, const TSaneScanChoices& choices,
        const TSaneScanSettings& settings, QWidget* parent = nullptr);

    // The settings as the controls show them.
    TSaneScanSettings Settings() const;

    QComboBox* ResolutionBox = nullptr;
    QComboBox* ModeBox = nullptr;
    QGroupBox* AreaBox = nullptr; // only when the device offers an area
    QDoubleSpinBox* LeftEdit = nullptr;
    QDoubleSpinBox* TopEdit = nullptr;
    QDoubleSpinBox* WidthEdit = nullptr;
    QDoubleSpinBox* HeightEdit = nullptr;
    QPushButton* ScanButton = nullptr;
    QPushButton* CancelButton = nullptr;

private:
    TSaneScanChoices m_choices;
};

// Shows the dialog modally; true and the settings changed when the user chose "Scannen".
bool ExecuteScanOptionsDialog(const QString& sourceName, const TSaneScanChoices& choices,
    TSaneScanSettings& settings, QWidget* parent = nullptr);

// Shows the progress of the scanner's running scan; "Abbrechen" cancels it. Closes itself
// when the scan has ended (the scanner's other events stay with their owner).
class TScanProgressDialog : public QProgressDialog {
public:
    explicit TScanProgressDialog(TTwain32& scanner, QWidget* parent = nullptr);
    ~TScanProgressDialog() override;

    // To be called by the owner when the scan has ended, however it ended.
    void ScanEnded();

private:
    TTwain32& m_scanner;
};
