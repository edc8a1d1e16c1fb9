/*
 * Builds two windows: one lets the user pick resolution, colour mode and scan area from what a
 * device offers, the other shows how far a running scan has come. The options dialog keeps a copy
 * of the device's choices, fills its controls from them and the earlier settings, and sends what
 * it reads back through FitScanSettings. ExecuteScanOptionsDialog wraps that in one modal call.
 * The progress window hooks itself into the scanner's OnProgress, so the scanner must outlive it,
 * and its owner ends it with ScanEnded.
 */
#include "pictures/scan_options_dialog.h"

#include "pictures/scanner.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Decimals and range are set before the value, because the spin box rounds and clamps a value at
// the moment it is set. The box has no parent until the form layout takes it.
QDoubleSpinBox* MillimetreEdit(double minimum, double maximum, double value)
{
    auto* edit = new QDoubleSpinBox;
    edit->setLocale(QLocale(QLocale::German, QLocale::Germany)); // decimal comma
    edit->setDecimals(1);
    edit->setRange(minimum, maximum);
    edit->setSuffix(QStringLiteral(" mm"));
    edit->setValue(value);
    return edit;
}

} // namespace

TScanOptionsDialog::TScanOptionsDialog(const QString& sourceName, const TSaneScanChoices& choices,
    const TSaneScanSettings& settings, QWidget* parent)
    : QDialog(parent)
    , m_choices(choices)
{
    setWindowTitle(QStringLiteral("Scannereinstellungen"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Scanner:"), new QLabel(sourceName));

    ResolutionBox = new QComboBox;
    for (const int dpi : OfferedResolutions(choices))
        ResolutionBox->addItem(QStringLiteral("%1 dpi").arg(dpi), dpi);
    // findData gives -1 for a resolution that is not in the list; the first entry is then chosen.
    ResolutionBox->setCurrentIndex(std::max(0, ResolutionBox->findData(settings.Resolution)));
    ResolutionBox->setEnabled(choices.HasResolution);
    form->addRow(QStringLiteral("&Auflösung:"), ResolutionBox);

    ModeBox = new QComboBox;
    for (const QString& mode : choices.Modes)
        ModeBox->addItem(ScanModeCaption(mode), mode);
    ModeBox->setCurrentIndex(std::max(0, ModeBox->findData(settings.Mode)));
    ModeBox->setEnabled(ModeBox->count() > 1);
    form->addRow(QStringLiteral("&Farbmodus:"), ModeBox);
    layout->addLayout(form);

    if (choices.HasArea) {
        const QRectF max = choices.MaxArea;
        const QRectF area = settings.Area.isValid() ? settings.Area : choices.Area;
        AreaBox = new QGroupBox(QStringLiteral("Scanbereich"));
        auto* areaForm = new QFormLayout(AreaBox);
        // Left and top run over the device's own coordinates. The four ranges do not know of each
        // other: left 200 with width 100 can be entered on a glass 216 mm wide, and Settings()
        // then cuts the width to 16.
        LeftEdit = MillimetreEdit(max.left(), max.right(), area.left());
        TopEdit = MillimetreEdit(max.top(), max.bottom(), area.top());
        WidthEdit = MillimetreEdit(1, max.width(), area.width());
        HeightEdit = MillimetreEdit(1, max.height(), area.height());
        areaForm->addRow(QStringLiteral("&Links:"), LeftEdit);
        areaForm->addRow(QStringLiteral("&Oben:"), TopEdit);
        areaForm->addRow(QStringLiteral("&Breite:"), WidthEdit);
        areaForm->addRow(QStringLiteral("&Höhe:"), HeightEdit);
        layout->addWidget(AreaBox);
    }

    auto* buttons = new QDialogButtonBox;
    ScanButton = buttons->addButton(QStringLiteral("&Scannen"), QDialogButtonBox::AcceptRole);
    CancelButton = buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    ScanButton->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

TSaneScanSettings TScanOptionsDialog::Settings() const
{
    TSaneScanSettings settings;
    settings.Resolution = ResolutionBox->currentData().toInt();
    settings.Mode = ModeBox->currentData().toString();
    if (AreaBox)
        settings.Area = QRectF(LeftEdit->value(), TopEdit->value(), WidthEdit->value(), HeightEdit->value());
    // An empty box reads as 0 or an empty string; the fitting puts the device's own value in its
    // place where it has one.
    return FitScanSettings(m_choices, settings);
}

bool ExecuteScanOptionsDialog(
    const QString& sourceName, const TSaneScanChoices& choices, TSaneScanSettings& settings, QWidget* parent)
{
    TScanOptionsDialog dialog(sourceName, choices, settings, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    settings = dialog.Settings();
    return true;
}

TScanProgressDialog::TScanProgressDialog(TTwain32& scanner, QWidget* parent)
    : QProgressDialog(parent)
    , m_scanner(scanner)
{
    setWindowTitle(QStringLiteral("Scannen"));
    setLabelText(QStringLiteral("Das Bild wird vom Scanner gelesen ..."));
    setCancelButtonText(QStringLiteral("Abbrechen"));
    setRange(0, 100);
    setMinimumDuration(0);
    // Reaching 100 percent must not hide or reset the window; it stays until ScanEnded.
    setAutoClose(false);
    setAutoReset(false);
    setMinimumWidth(340);
    m_scanner.OnProgress = [this](int percent) {
        if (percent < 0)
            setRange(0, 0); // length unknown: a busy bar
        else
            setValue(percent);
    };
    connect(this, &QProgressDialog::canceled, this, [this] {
        setLabelText(QStringLiteral("Der Scan wird abgebrochen ..."));
        m_scanner.CancelTransfer();
    });
}

TScanProgressDialog::~TScanProgressDialog()
{
    // The stored function captures this, so it must not outlive the window.
    m_scanner.OnProgress = nullptr;
}

void TScanProgressDialog::ScanEnded()
{
    m_scanner.OnProgress = nullptr;
    // Closing a QProgressDialog emits canceled, which leads to CancelTransfer; that returns early
    // only when no transfer runs, so the scan must have ended before this call.
    close();
}
