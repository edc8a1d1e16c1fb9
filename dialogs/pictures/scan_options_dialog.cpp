/*
 * Lets the user set up a scan and then follow it. The settings dialog builds its controls from
 * what the device offers; Settings reads them back, and each change of resolution, mode or area
 * recomputes the picture's size, which decides whether scanning is allowed. A search for scanners
 * reports back through callbacks that may arrive after the dialog is gone. The progress window
 * occupies the scanner's OnProgress while it exists, passes on a cancel request, and is hidden by
 * its owner through ScanEnded.
 */
#include "dialogs/pictures/scan_options_dialog.h"

#include "controls/image_buttons.h"
#include "controls/modal_results.h"
#include "pictures/scanner.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QDoubleSpinBox* MillimetreEdit(double minimum, double maximum, double value)
{
    auto* edit = new QDoubleSpinBox;
    edit->setLocale(QLocale(QLocale::German, QLocale::Germany)); // decimal comma
    edit->setDecimals(1);
    // The range must be set before the value: a spin box starts with 0 to 99.99, so a width of
    // 215.9 set first would be cut down to 99.99.
    edit->setRange(minimum, maximum);
    edit->setSuffix(QStringLiteral(" mm"));
    edit->setValue(value);
    return edit;
}

// Gives millions with one decimal and a German comma: 12345678 pixels become "12,3".
QString MegaPixels(qint64 pixels)
{
    return QLocale(QLocale::German, QLocale::Germany).toString(double(pixels) / 1e6, 'f', 1);
}

} // namespace

TScanOptionsDialog::TScanOptionsDialog(const QString& sourceName, const TSaneScanChoices& choices,
    const TSaneScanSettings& settings, QWidget* parent, TTwain32* scanner)
    : TForm(parent)
    , m_choices(choices)
    , m_scanner(scanner)
{
    setObjectName(QStringLiteral("ScanOptionsDialog"));
    setWindowTitle(QStringLiteral("Scannereinstellungen"));
    SetPosition(poOwnerFormCenter);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    if (m_scanner) {
        auto* row = new QHBoxLayout;
        SourceBox = new QComboBox;
        SourceBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        SearchButton = new QPushButton(QStringLiteral("&Neu suchen"));
        SearchButton->setToolTip(QStringLiteral("Sucht die angeschlossenen und die Netzwerk-Scanner neu"));
        row->addWidget(SourceBox, 1);
        row->addWidget(SearchButton);
        auto* label = new QLabel(QStringLiteral("S&canner:"));
        // The row's field is a layout, for which the form sets no buddy itself; without this the
        // label's shortcut would not reach the box.
        label->setBuddy(SourceBox);
        form->addRow(label, row);
        FillSources();
        connect(SearchButton, &QPushButton::clicked, this, [this] { SearchAgain(); });
        connect(SourceBox, &QComboBox::activated, this, [this](int index) { SourceChosen(index); });
    } else {
        form->addRow(QStringLiteral("Scanner:"), new QLabel(sourceName));
    }

    ResolutionBox = new QComboBox;
    for (const int dpi : OfferedResolutions(choices))
        ResolutionBox->addItem(QStringLiteral("%1 dpi").arg(dpi), dpi);
    // findData answers -1 for a resolution that is not offered; the maximum with 0 turns that into
    // the first entry.
    ResolutionBox->setCurrentIndex(std::max(0, ResolutionBox->findData(settings.Resolution)));
    ResolutionBox->setEnabled(choices.HasResolution);
    form->addRow(QStringLiteral("&Auflösung:"), ResolutionBox);

    ModeBox = new QComboBox;
    // The caption is only for display; the device's own mode string travels as item data and is
    // what Settings returns.
    for (const QString& mode : choices.Modes)
        ModeBox->addItem(ScanModeCaption(mode), mode);
    ModeBox->setCurrentIndex(std::max(0, ModeBox->findData(settings.Mode)));
    ModeBox->setEnabled(ModeBox->count() > 1);
    form->addRow(QStringLiteral("&Farbmodus:"), ModeBox);
    layout->addLayout(form);

    if (choices.HasArea) {
        const QRectF max = choices.MaxArea;
        // A rectangle without positive width and height is not valid, so settings that carry no
        // area yet start from the device's current one.
        const QRectF area = settings.Area.isValid() ? settings.Area : choices.Area;
        AreaBox = new QGroupBox(QStringLiteral("Scanbereich"));
        auto* areaForm = new QFormLayout(AreaBox);
        LeftEdit = MillimetreEdit(max.left(), max.right(), area.left());
        TopEdit = MillimetreEdit(max.top(), max.bottom(), area.top());
        // Position and size are bounded separately and can together reach past the area: left 200
        // and width 100 are both accepted where the device is 215.9 wide. Settings therefore
        // passes the rectangle through FitScanSettings.
        WidthEdit = MillimetreEdit(1, max.width(), area.width());
        HeightEdit = MillimetreEdit(1, max.height(), area.height());
        areaForm->addRow(QStringLiteral("&Links:"), LeftEdit);
        areaForm->addRow(QStringLiteral("&Oben:"), TopEdit);
        areaForm->addRow(QStringLiteral("&Breite:"), WidthEdit);
        areaForm->addRow(QStringLiteral("&Höhe:"), HeightEdit);
        layout->addWidget(AreaBox);
    }

    auto* sizeRow = new QHBoxLayout;
    SizeLabel = new QLabel;
    SizeLabel->setWordWrap(true);
    FitButton = new QPushButton;
    sizeRow->addWidget(SizeLabel, 1);
    sizeRow->addWidget(FitButton);
    layout->addLayout(sizeRow);
    connect(FitButton, &QPushButton::clicked, this, [this] {
        const int dpi = LargestFittingResolution(m_choices, Settings());
        // Changing the index runs UpdatePictureSize through the connection below, which also
        // refreshes this button.
        ResolutionBox->setCurrentIndex(std::max(0, ResolutionBox->findData(dpi)));
    });
    // The connections come after the starting values, so UpdatePictureSize does not run before the
    // label and buttons it uses exist. The call at the end of the constructor sets the first
    // state.
    for (QComboBox* box : { ResolutionBox, ModeBox })
        connect(box, &QComboBox::currentIndexChanged, this, [this] { UpdatePictureSize(); });
    // Without a scan area the four edits are null and are skipped.
    for (QDoubleSpinBox* edit : { LeftEdit, TopEdit, WidthEdit, HeightEdit })
        if (edit)
            connect(edit, &QDoubleSpinBox::valueChanged, this, [this] { UpdatePictureSize(); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BtnScannen = new TImgButton(bkOK, QStringLiteral("&Scannen"), this);
    BtnScannen->setObjectName(QStringLiteral("BtnScannen"));
    BtnAbbrechen = new TImgButton(bkCancel, QString(), this);
    BtnAbbrechen->setObjectName(QStringLiteral("BtnAbbrechen"));
    buttons->addWidget(BtnScannen);
    buttons->addWidget(BtnAbbrechen);
    layout->addLayout(buttons);
    UpdatePictureSize();
}

void TScanOptionsDialog::FillSources()
{
    const QSignalBlocker quiet(SourceBox);
    SourceBox->clear();
    for (const TTwainSource& source : m_scanner->GetSources())
        SourceBox->addItem(source.ProductName, source.Id);
    // If the scanner's present source is missing from the list, it is put in front and selected,
    // so the box still shows the device in use.
    const int current = SourceBox->findData(m_scanner->SourceId());
    if (current < 0)
        SourceBox->insertItem(0, m_scanner->SourceName(), m_scanner->SourceId()); // gone meanwhile
    SourceBox->setCurrentIndex(std::max(0, current));
}

// Locks the source controls and, through m_searching, the scan button, then starts the search and
// returns; the callbacks unlock them.
void TScanOptionsDialog::SearchAgain()
{
    m_searching = true;
    SearchButton->setEnabled(false);
    SourceBox->setEnabled(false);
    {
        const QSignalBlocker quiet(SourceBox);
        SourceBox->clear();
        SourceBox->addItem(ScannerSearchText);
    }
    UpdatePictureSize();
    // The callbacks test this guarded pointer before anything else, as the dialog may be closed
    // during the search. The scanner is copied to a local so that they need not reach it through
    // the dialog.
    QPointer<TScanOptionsDialog> self(this);
    TTwain32* scanner = m_scanner;
    // The list can be used once SANE is free, while the network may still be asked; it is filled
    // again with the network's answer, and only then can the search be started again.
    auto listed = [self, scanner] {
        if (!self || scanner->SaneBusy())
            return;
        self->m_searching = false;
        self->SourceBox->setEnabled(true);
        self->FillSources();
        self->UpdatePictureSize();
    };
    // `listed` is used for both callbacks and may run twice; it refills the box from scratch, so a
    // second run does no harm. Only the first callback enables the search button.
    m_scanner->StartSourceSearch(
        [self, listed] {
            listed();
            if (self)
                self->SearchButton->setEnabled(true);
        },
        listed);
}

void TScanOptionsDialog::SourceChosen(int index)
{
    // The source is matched by its id and not by its row, because FillSources may have inserted a
    // row in front: row 2 of the box is then source 1 of the scanner.
    const QString id = SourceBox->itemData(index).toString();
    if (id == m_scanner->SourceId())
        return;
    const QList<TTwainSource>& sources = m_scanner->GetSources();
    for (int i = 0; i < sources.size(); ++i)
        if (sources[i].Id == id) {
            // The switch is requested before the dialog ends as rejected, so the caller gets false
            // and its settings stay as they were.
            m_scanner->SwitchSourceInOptionsStep(i);
            reject();
            return;
        }
}

// The size is told before the scan: a picture beyond the program's limit would only fail
// after the whole scan was read.
void TScanOptionsDialog::UpdatePictureSize()
{
    const TSaneScanSettings settings = Settings();
    const TScanPictureSize size = ScanPictureSize(m_choices, settings);
    const qint64 pixels = size.Width * size.Height;
    const bool fits = ScanFitsPictureLimit(m_choices, settings);
    // 0 means either that the picture already fits or that no resolution makes it fit. The button
    // to lower the resolution is therefore shown only when the picture is too large and this is
    // above 0.
    const int largest = fits ? 0 : LargestFittingResolution(m_choices, settings);
    if (pixels <= 0) {
        SizeLabel->clear();
    } else if (fits) {
        SizeLabel->setText(QStringLiteral("Bildgröße: %1 × %2 Bildpunkte").arg(size.Width).arg(size.Height));
        // Takes back the red that an earlier, too large setting left on the label.
        SizeLabel->setStyleSheet(QString());
    } else {
        QString text = QStringLiteral("Das Bild wäre mit %1 Millionen Bildpunkten zu groß; das Programm "
                                      "nimmt höchstens %2 Millionen auf.")
                           .arg(MegaPixels(pixels), MegaPixels(MaxScanPixels));
        text += largest > 0 ? QStringLiteral(" Bis %1 dpi passt der gewählte Bereich.").arg(largest)
                            : QStringLiteral(" Bitte wählen Sie einen kleineren Bereich.");
        SizeLabel->setText(text);
        SizeLabel->setStyleSheet(QStringLiteral("color: #b00000;"));
    }
    FitButton->setText(QStringLiteral("Auf %1 dpi s&enken").arg(largest));
    FitButton->setVisible(!fits && largest > 0);
    BtnScannen->setEnabled(fits && !m_searching);
}

TSaneScanSettings TScanOptionsDialog::Settings() const
{
    TSaneScanSettings settings;
    settings.Resolution = ResolutionBox->currentData().toInt();
    settings.Mode = ModeBox->currentData().toString();
    // The box exists only when the device offers an area, and the four edits exist exactly when it
    // does; otherwise the area stays empty.
    if (AreaBox)
        settings.Area = QRectF(LeftEdit->value(), TopEdit->value(), WidthEdit->value(), HeightEdit->value());
    return FitScanSettings(m_choices, settings);
}

bool ExecuteScanOptionsDialog(const QString& sourceName, const TSaneScanChoices& choices,
    TSaneScanSettings& settings, QWidget* parent, TTwain32* scanner)
{
    TScanOptionsDialog dialog(sourceName, choices, settings, parent, scanner);
    // Cancelling and choosing another source both end here, with the caller's settings untouched.
    if (dialog.ShowModal() != mrOk)
        return false;
    settings = dialog.Settings();
    return true;
}

TScanProgressDialog::TScanProgressDialog(TTwain32& scanner, QWidget* parent)
    : TForm(parent)
    , m_scanner(scanner)
{
    setObjectName(QStringLiteral("ScanProgressDialog"));
    setWindowTitle(QStringLiteral("Scannen"));
    SetPosition(poOwnerFormCenter);
    // Closing it cancels the scan; the window itself stays until the scan has ended.
    SetCloseBox(false);
    setMinimumWidth(340);
    auto* layout = new QVBoxLayout(this);
    LblStatus = new QLabel(QStringLiteral("Das Bild wird vom Scanner gelesen ..."), this);
    LblStatus->setObjectName(QStringLiteral("LblStatus"));
    Bar = new QProgressBar(this);
    Bar->setObjectName(QStringLiteral("Bar"));
    Bar->setRange(0, 100);
    Bar->setValue(0);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BtnAbbrechen = new TImgButton(bkCancel, QString(), this);
    BtnAbbrechen->setObjectName(QStringLiteral("BtnAbbrechen"));
    buttons->addWidget(BtnAbbrechen);
    layout->addWidget(LblStatus);
    layout->addWidget(Bar);
    layout->addLayout(buttons);
    connect(BtnAbbrechen, &QPushButton::clicked, this, [this] { Cancel(); });
    // The handler captures this window, so it must be removed before the window is destroyed;
    // ScanEnded and the destructor both do so.
    m_scanner.OnProgress = [this](int percent) {
        if (percent < 0) {
            Bar->setRange(0, 0); // length unknown: a busy bar
            return;
        }
        // A maximum of 0 marks the busy bar. After a -1, a report of 40 first restores the range 0
        // to 100 and then shows 40.
        if (Bar->maximum() == 0)
            Bar->setRange(0, 100);
        Bar->setValue(percent);
    };
}

TScanProgressDialog::~TScanProgressDialog()
{
    m_scanner.OnProgress = nullptr;
}

void TScanProgressDialog::SetLabelText(const QString& text)
{
    LblStatus->setText(text);
}

void TScanProgressDialog::Cancel()
{
    if (m_cancelled)
        return;
    // Set before CancelTransfer, so that anything this call sets off already finds WasCancelled
    // true; it also makes further clicks do nothing.
    m_cancelled = true;
    BtnAbbrechen->setEnabled(false);
    LblStatus->setText(QStringLiteral("Der Scan wird abgebrochen ..."));
    m_scanner.CancelTransfer();
}

void TScanProgressDialog::ScanEnded()
{
    // Detached before hiding, so a late report no longer reaches the bar.
    m_scanner.OnProgress = nullptr;
    hide();
}
