/*
 * Extends Qt's file dialog with a preview label and refreshes it whenever the highlighted entry
 * changes. ExecuteOpenLayoutDialog runs it modally and reduces the outcome to one path or an empty
 * text.
 */
#include "app/open_layout_dialog.h"

#include "app/file_chooser.h"
#include "services/layout_file.h"
#include "controls/file_filters.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>

namespace {

constexpr int PreviewWidth = 180;
constexpr int PreviewHeight = 240;

} // namespace

TOpenLayoutDialog::TOpenLayoutDialog(QWidget* parent, const TFileChoice& choice)
    : QFileDialog(parent, choice.Caption, choice.Folder)
    , m_preview(new QLabel(this))
{
    // The preview is placed in the dialog's own widget layout, which a native dialog does not
    // offer.
    setOption(QFileDialog::DontUseNativeDialog);
    SetStoredFileFilter(*this, choice.Filter);
    setFileMode(QFileDialog::ExistingFile);
    setAcceptMode(QFileDialog::AcceptOpen);
    setDefaultSuffix(choice.DefaultSuffix);
    setSizeGripEnabled(true);
    setLabelText(QFileDialog::LookIn, QStringLiteral("Suchen in:"));
    setLabelText(QFileDialog::FileName, QStringLiteral("Dateiname:"));
    setLabelText(QFileDialog::FileType, QStringLiteral("Dateityp:"));
    setLabelText(QFileDialog::Accept, QStringLiteral("Ö&ffnen"));
    setLabelText(QFileDialog::Reject, QStringLiteral("Abbrechen"));
    if (!choice.FileName.isEmpty())
        selectFile(choice.FileName);

    m_preview->setObjectName(QStringLiteral("LayoutPreview"));
    m_preview->setFixedSize(PreviewWidth, PreviewHeight);
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setFrameShape(QFrame::StyledPanel);
    m_preview->setFrameShadow(QFrame::Sunken);
    // The grid is Qt's internal layout, so its type is checked. Using columnCount() as the column
    // appends the label to the right of the last one, spanning all rows.
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(m_preview, 0, grid->columnCount(), grid->rowCount(), 1, Qt::AlignTop);
    connect(this, &QFileDialog::currentChanged, this, [this](const QString& path) { ShowPreviewOf(path); });
}

void TOpenLayoutDialog::ShowPreviewOf(const QString& fileName)
{
    // Cleared before any check, so a folder, a missing file or an unreadable layout does not keep
    // the preview of the file before it.
    m_preview->clear();
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile())
        return;
    TPreviewImage preview;
    try {
        preview.LoadFromFile(fileName);
    } catch (const Exception&) {
        return; // a file without a readable preview shows none
    }
    // The contents rectangle leaves out the frame; scaling to the full label size would cut the
    // picture at its edges.
    const QSize box = m_preview->contentsRect().size();
    m_preview->setPixmap(
        QPixmap::fromImage(preview.Image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

bool TOpenLayoutDialog::HasPreview() const
{
    return !m_preview->pixmap().isNull();
}

QString ExecuteOpenLayoutDialog(QWidget* parent, const TFileChoice& choice)
{
    TOpenLayoutDialog dialog(parent, choice);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}
