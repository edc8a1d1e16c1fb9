/*
 * Runs a save dialog with an extra panel for choosing the JPEG quality. The panel is built once,
 * lent to a fresh QFileDialog during each Execute and taken back afterwards, so the slider keeps
 * its position between runs. The chosen file type decides whether the panel's group is enabled.
 */
#include "controls/jpeg_save_dialog.h"

#include "controls/file_filters.h"

#include "controls/hint_window.h"
#include "controls/panels.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QSlider>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

QLabel* MakeLabel(QWidget* parent, const QString& text, Qt::Alignment alignment)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(alignment);
    return label;
}

} // namespace

TOskSaveDialog::TOskSaveDialog(QWidget* parent)
    : QObject(parent)
    , m_filter(QStringLiteral("Bitmaps (*.bmp)|*.bmp|JPEG-Grafikdatei (*.jpg)|*.jpg"))
    , m_panel(new QWidget)
{
    // Laid out by the font rather than in fixed pixels, so that no text is cut off.
    auto* panelLayout = new QVBoxLayout(m_panel);
    panelLayout->setContentsMargins(4, 4, 4, 4);
    m_group = new TOskGroupBox(m_panel);
    m_group->SetEnabled(false);
    panelLayout->addWidget(m_group);
    panelLayout->addStretch();
    auto* groupLayout = new QVBoxLayout(m_group);
    groupLayout->addWidget(MakeLabel(m_group,
        QStringLiteral("Beim Speichern des Bildes als\nJPEG-Grafik kann die Größe\nder Datei und damit die "
                       "Qualität\ndes gespeicherten Bildes\nbeeinflusst werden:"),
        Qt::AlignLeft | Qt::AlignTop));
    m_trackBar = new QSlider(Qt::Horizontal, m_group);
    // Setting the range lifts the slider from 0 to 1 before valueChanged is connected, so the
    // label has to start with the matching text, 100 x.
    m_trackBar->setRange(1, 100);
    m_trackBar->setPageStep(10);
    m_trackBar->setTickInterval(10);
    m_trackBar->setTickPosition(QSlider::TicksBelow);
    groupLayout->addWidget(m_trackBar);
    auto* row = new QHBoxLayout;
    row->addWidget(MakeLabel(
        m_group, QStringLiteral("Hohe\nQualität\n(Große\nDatei)"), Qt::AlignHCenter | Qt::AlignTop));
    row->addStretch();
    m_valueLabel = MakeLabel(m_group, QStringLiteral("100 x"), Qt::AlignCenter);
    row->addWidget(m_valueLabel, 0, Qt::AlignTop);
    row->addStretch();
    row->addWidget(MakeLabel(
        m_group, QStringLiteral("Niedrige\nQualität\n(Kleine\nDatei)"), Qt::AlignHCenter | Qt::AlignTop));
    groupLayout->addLayout(row);
    connect(m_trackBar, &QSlider::valueChanged, this,
        [this](int position) { m_valueLabel->setText(QStringLiteral("%1 x").arg(101 - position)); });
}

TOskSaveDialog::~TOskSaveDialog()
{
    delete m_panel; // unless a shown dialog took it
}

void TOskSaveDialog::SetFilter(const QString& filter)
{
    m_filter = filter;
}

void TOskSaveDialog::SetTrackPosition(int position)
{
    m_trackBar->setValue(position);
}

// The slider runs from high quality at the left to low at the right: position 1 gives 100, 30
// gives 71 and 100 gives 1.
int TOskSaveDialog::Quality() const
{
    return 101 - m_trackBar->value();
}

QString TOskSaveDialog::ValueText() const
{
    return m_valueLabel->text();
}

QString TOskSaveDialog::FilterMask(const QString& filter, int index)
{
    const QStringList parts = filter.split(u'|');
    // Descriptions and masks alternate and the index counts from 1, so index 2 reads part 3, the
    // second mask. Index 0 or one past the end gives an empty string.
    const int at = 2 * index - 1;
    return index >= 1 && at < parts.size() ? parts[at] : QString();
}

void TOskSaveDialog::FileTypeChanged(int index)
{
    m_filterIndex = index;
    // The mask must match exactly; a combined one such as *.jpg;*.jpeg leaves the group disabled.
    m_group->SetEnabled(FilterMask(m_filter, index) == QStringLiteral("*.jpg"));
}

bool TOskSaveDialog::Execute()
{
    QFileDialog dialog(qobject_cast<QWidget*>(parent()), m_title);
    // Qt's own dialog is needed, since the code below adds to its grid layout and looks up its
    // combo box.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    SetStoredFileFilter(dialog, m_filter);
    const QStringList names = dialog.nameFilters();
    if (m_filterIndex >= 1 && m_filterIndex <= names.size())
        dialog.selectNameFilter(names[m_filterIndex - 1]);
    if (!m_initialDir.isEmpty())
        dialog.setDirectory(m_initialDir);
    // Comes after setDirectory because an absolute path, as stored by an accepted run, moves the
    // dialog to that file's folder.
    if (!m_fileName.isEmpty())
        dialog.selectFile(m_fileName);
    // A new column right of the existing ones, spanning all rows. The layout makes the panel a
    // child of the dialog.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
        grid->addWidget(m_panel, 0, grid->columnCount(), grid->rowCount(), 1, Qt::AlignTop);
    m_group->SetCaption(QStringLiteral("JPEG-Datei:"));
    // Every change of the file type, by the user or by the dialog itself. The combo box tells
    // the place: the dialog names the selected filter without its hidden patterns.
    auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    if (types)
        connect(
            types, &QComboBox::currentIndexChanged, this, [this](int index) { FileTypeChanged(index + 1); });
    else
        connect(&dialog, &QFileDialog::filterSelected, this,
            [this, names](const QString& name) { FileTypeChanged(int(names.indexOf(name)) + 1); });
    // The filter was selected before the signal was connected, so the group's state is set once by
    // hand. With nothing selected, -1 + 1 = 0 is raised to 1, the first type.
    FileTypeChanged(std::max(1, (types ? types->currentIndex() : int(names.indexOf(dialog.selectedNameFilter()))) + 1));
    m_dialog = &dialog;
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // The dialog lives on the stack, so the pointer must not outlast this call.
    m_dialog = nullptr;
    // The panel outlives the dialog for the next Execute.
    m_panel->setParent(nullptr);
    QToolTip::hideText();
    GlobalHintWindow().HideHint();
    // Cancelling keeps the earlier file name, though a changed file type and slider position
    // remain for the next run.
    if (accepted && !dialog.selectedFiles().isEmpty())
        m_fileName = dialog.selectedFiles().constFirst();
    return accepted;
}
