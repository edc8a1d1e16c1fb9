/*
 * Runs the choice of an online template from the first check to the downloaded layout.
 * SelectOnlineTemplate prepares the catalogue, Execute shows the kept dialog over it, and the
 * picked template is loaded into the caller's stream. Inside the dialog a chosen row sets
 * m_current, fills the picture view and starts the preview loop; a selected picture enables the
 * open button, and that button's state decides whether there is an answer. The dialog holds plain
 * pointers into the catalogue, so it has to go before the catalogue does.
 */
#include "app/online_templates_dialog.h"

#include "app/online_templates.h"
#include "app/online_thumbnails.h"
#include "app/online_transfer.h"
#include "controls/image_buttons.h"
#include "controls/thumbnail_view.h"

#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QScreen>

namespace {

// The QPointer turns null when the dialog is destroyed from elsewhere, such as by a parent widget;
// Execute then makes a new one instead of using a dangling pointer.
QPointer<TDlgVorlagen>& KeptDialog()
{
    static QPointer<TDlgVorlagen> dialog;
    return dialog;
}

} // namespace

TDlgVorlagen::TDlgVorlagen(QWidget* owner)
    : TForm(owner)
{
    setObjectName(QStringLiteral("DlgVorlagen"));
    SetHelpContext(5001);
    setFixedSize(898, 487);

    const TOnlineChooser chooser = LayOutOnlineChooser(this,
        { .ListName = "LBVerzeichnisse",
            .ChooseCaption = QStringLiteral("Öffnen"),
            .ChooseName = "BtnOeffnen",
            .ChooseResult = mrOk,
            .PicturesCaption = QStringLiteral("Verfügbare Vorlagen:"),
            .PicturesName = "PVVorlagen",
            .PictureSize = 300,
            .LeftWidth = 220,
            .WrapCurrent = false });
    LbVerzeichnisse = chooser.ListLabel;
    LBVerzeichnisse = chooser.List;
    TxtAktuell = chooser.Current;
    BtnOeffnen = chooser.Choose;
    BtnAbbrechen = chooser.Cancel;
    BtnHilfe = chooser.Help;
    LbVorlagen = chooser.PicturesLabel;
    PVVorlagen = chooser.Pictures;

    // The row is cleared before the signal is connected, so building the dialog cannot start
    // ChooseFolder.
    LBVerzeichnisse->setCurrentRow(-1);
    TxtAktuell->clear();
    BtnOeffnen->setEnabled(false);
    connect(LBVerzeichnisse, &QListWidget::currentRowChanged, this, [this](int row) { ChooseFolder(row); });
    // The casts in both handlers rely on ChooseFolder, which puts TVorlagenInfo pointers into the
    // view and nothing else.
    PVVorlagen->OnPaintItem
        = [this](QObject*, QPainter& painter, const QRect& cell, TPictureItem item, bool selected) {
              PaintItem(painter, cell, static_cast<TVorlagenInfo*>(item), selected);
          };
    PVVorlagen->OnSelectItem
        = [this](QObject*, int, TPictureItem item) { SelectItem(static_cast<TVorlagenInfo*>(item)); };
}

void TDlgVorlagen::FillFolderList(const TVorlagenInfos& catalogue)
{
    m_catalogue = &catalogue;
    m_current = nullptr;
    // Clearing and refilling the list can change its current row. Unblocked, that would call
    // ChooseFolder and start transfers while the view still holds the old pictures.
    const QSignalBlocker block(LBVerzeichnisse);
    LBVerzeichnisse->clear();
    LBVerzeichnisse->addItems(catalogue.FolderListItems());
    LBVerzeichnisse->setCurrentRow(-1);
    PVVorlagen->SetCurrent(nullptr);
    PVVorlagen->SetItems({});
    TxtAktuell->clear();
    BtnOeffnen->setEnabled(false);
}

void TDlgVorlagen::ChooseFolder(int row)
{
    // Qt reports row -1 when no row is current; the folder shown last then stays.
    if (!m_catalogue || row < 0 || row >= m_catalogue->FolderCount())
        return;
    TVorlagenDir* folder = m_catalogue->Folder(row);
    if (folder == m_current)
        return;
    m_current = folder;
    QList<TPictureItem> items;
    for (const auto& info : folder->Templates)
        items.append(info.get());
    PVVorlagen->SetCurrent(nullptr);
    PVVorlagen->SetItems(items);
    TxtAktuell->clear();
    BtnOeffnen->setEnabled(false);
    FetchPreviews();
}

void TDlgVorlagen::FetchPreviews()
{
    // Previews are fetched here, never while a cell paints: a transfer runs its own event loop.
    // A folder chosen while a transfer waits is taken up by the loop already running.
    if (m_fetching)
        return;
    // If ChooseFolder switches from folder A to B during a transfer, its nested call returns
    // above. Back here m_current differs from folder, the inner loop breaks and the outer one
    // starts again with B. When m_current has not changed, the outer loop ends after one pass.
    m_fetching = true;
    TVorlagenDir* folder = nullptr;
    bool answered = true;
    TTransferScope transfer(QStringLiteral("Vorschaubilder werden geladen ..."), 100);
    while (answered && !transfer.Cancelled() && m_current && m_current != folder) {
        folder = m_current;
        for (const auto& info : folder->Templates) {
            if (info->PreviewFetched())
                continue;
            answered = info->FetchPreview();
            PVVorlagen->update();
            // A server that does not answer is not asked for every further preview now.
            if (!answered || m_current != folder)
                break;
        }
    }
    m_fetching = false;
}

TVorlagenInfo* TDlgVorlagen::SelectedTemplate() const
{
    // The enabled button doubles as the mark that a picture is selected; FillFolderList and
    // ChooseFolder disable it whenever they empty the selection.
    return BtnOeffnen->isEnabled() ? static_cast<TVorlagenInfo*>(PVVorlagen->Current()) : nullptr;
}

void TDlgVorlagen::SelectItem(TVorlagenInfo* item)
{
    TxtAktuell->setText(item ? item->TemplateName() : QString());
    BtnOeffnen->setEnabled(item != nullptr);
}

void TDlgVorlagen::PaintItem(QPainter& painter, const QRect& cell, TVorlagenInfo* item, bool selected) const
{
    if (!item)
        return;
    const QRect nameBox = PaintOnlineThumbnail(painter, cell, item->Preview(), selected);
    painter.drawText(nameBox, Qt::AlignCenter | Qt::TextSingleLine, item->TemplateName());
}

TVorlagenInfo* TDlgVorlagen::Execute(QWidget* owner, const QString& caption, const QString& label)
{
    const TVorlagenInfos* catalogue = TemplateCatalogue();
    if (!catalogue)
        return nullptr;
    QPointer<TDlgVorlagen>& kept = KeptDialog();
    if (!kept)
        kept = new TDlgVorlagen(owner);
    TDlgVorlagen* dialog = kept;
    // Catalogues are compared by address: the same one keeps folder and selection from the last
    // call, a new one replaces every pointer the dialog holds into the old.
    if (dialog->m_catalogue != catalogue)
        dialog->FillFolderList(*catalogue);
    dialog->setWindowTitle(caption);
    dialog->LbVerzeichnisse->setText(label);
    // Centres on the owner's window when it is visible, else on the primary screen. At 898 by 487
    // the top left corner lies 449 left of and 243 above the centre; with no screen the dialog is
    // not moved.
    const QWidget* centre = owner ? owner->window() : nullptr;
    const QRect around = centre && centre->isVisible()
        ? centre->frameGeometry()
        : (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                            : QRect());
    if (around.isValid())
        dialog->move(around.center() - QPoint(dialog->width() / 2, dialog->height() / 2));
    // Previews that found no server last time are tried again.
    dialog->FetchPreviews();
    if (dialog->ShowModal() != mrOk)
        return nullptr;
    return dialog->SelectedTemplate();
}

void FreeTemplateDialog()
{
    delete KeptDialog().data();
    KeptDialog() = nullptr;
}

void FreeOnlineTemplates()
{
    FreeTemplateDialog();
    DropTemplateCatalogue();
}

// ---- choosing ---------------------------------------------------------------------------------

bool SelectOnlineTemplate(
    QWidget* owner, const QString& caption, const QString& label, QByteArray& stream, QString& name)
{
    // Cleared first, so that a cancelled choice does not leave the caller's earlier contents
    // looking like a result.
    stream.clear();
    name.clear();
    if (!PrepareTemplateCatalogue())
        return false;
    TVorlagenInfo* chosen = TDlgVorlagen::Execute(owner, caption, label);
    return chosen && DownloadChosenTemplate(*chosen, stream, name);
}
