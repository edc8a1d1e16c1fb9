/*
 * Lets the user browse the themes of the collection index, view a picture enlarged and load its
 * bytes. SelectCollectionPicture prepares the index and then runs the chooser, where a theme row
 * leads through ChooseTheme to FetchPreviews and a picked thumbnail leads through SelectItem to
 * the buttons. LoadSelected puts the bytes into m_loaded, and Execute hands them to the caller
 * after the dialog has closed. The chooser keeps plain pointers into the index without owning it,
 * so it has to go before the index does.
 */
#include "app/online_pictures_dialog.h"

#include "app/online_pictures.h"
#include "app/online_thumbnails.h"
#include "app/online_transfer.h"
#include "base/image_codecs.h"
#include "controls/image_buttons.h"
#include "controls/image_list.h"
#include "controls/thumbnail_view.h"
#include "dialogs/pictures/dlg_bilder.h"

#include <algorithm>
#include <QApplication>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScreen>

namespace {

// The QPointer turns null by itself when the dialog is destroyed along with its owner, so Execute
// then makes a new one instead of using a dead pointer.
QPointer<TDlgMotivFundus>& KeptChooser()
{
    static QPointer<TDlgMotivFundus> dialog;
    return dialog;
}

QPointer<TDlgMotivFundusVorschau>& KeptPreview()
{
    static QPointer<TDlgMotivFundusVorschau> window;
    return window;
}

// Falls back in two steps: the widget's own screen, then the primary screen, then a fixed 1024 by
// 768 area when there is no screen at all.
QRect ScreenArea(const QWidget* near)
{
    const QScreen* screen = near && near->screen() ? near->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

} // namespace

QImage PreviewGlyph()
{
    QImage glyph(18, 18, QImage::Format_ARGB32_Premultiplied);
    glyph.fill(Qt::transparent);
    QPainter p(&glyph);
    p.setRenderHint(QPainter::Antialiasing);
    // A small landscape picture ...
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
    p.setBrush(QColor(0xBF, 0xDF, 0xFF));
    // The half-pixel offsets put the one-pixel outline on pixel centres, which keeps it sharp
    // despite antialiasing: the left edge at 0.5 covers exactly column 0.
    p.drawRect(QRectF(0.5, 2.5, 11, 9));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x3C, 0x9A, 0x3C));
    QPainterPath hill;
    hill.moveTo(1, 11);
    hill.lineTo(5, 6);
    hill.lineTo(8, 9);
    hill.lineTo(11, 7);
    hill.lineTo(11, 11);
    hill.closeSubpath();
    p.drawPath(hill);
    // ... under a magnifying glass.
    p.setBrush(QColor(255, 255, 255, 110));
    p.setPen(QPen(QColor(0x20, 0x20, 0x20), 1.6));
    // The brush is translucent so that the landscape shows through the lens. The handle starts 3.4
    // right of and below the centre, about 4.8 away, just outside the radius of 4.6.
    p.drawEllipse(QPointF(10.5, 9.5), 4.6, 4.6);
    p.setPen(QPen(QColor(0x70, 0x40, 0x10), 2.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(13.9, 12.9), QPointF(16.8, 15.8));
    return glyph;
}

// ---- the chooser ------------------------------------------------------------------------------

TDlgMotivFundus::TDlgMotivFundus(QWidget* owner)
    : TForm(owner)
{
    setObjectName(QStringLiteral("DlgMotivFundus"));
    setWindowTitle(QStringLiteral("Oskavel's Motiv-Fundus:"));
    SetHelpContext(5002);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setSizeGripEnabled(true);
    setMinimumSize(840, 400);
    resize(900, 560);

    // The shared layout builds the list, the labels and the buttons. The lambda adds the preview
    // button, which this chooser has in addition, and the returned struct fills the public widget
    // pointers below.
    const TOnlineChooser chooser = LayOutOnlineChooser(this,
        { .ListCaption = QStringLiteral("Themen"),
            .ListName = "LBThemen",
            .ChooseCaption = QStringLiteral("Laden"),
            .ChooseName = "BtnLaden",
            .ChooseResult = mrNone, // closes only after a successful load
            .PicturesCaption = QStringLiteral("Bilder zum ausgewählten Thema:"),
            .PicturesName = "PVBilder",
            .PictureSize = 270,
            .LeftWidth = 240,
            .WrapCurrent = true },
        [this] {
            m_glyphs = new TImageList(18, 18, this);
            m_glyphs->Add(PreviewGlyph());
            BtnVorschau = new TImgButton(this);
            BtnVorschau->setObjectName(QStringLiteral("BtnVorschau"));
            BtnVorschau->SetEnabledImages(m_glyphs);
            BtnVorschau->SetEnabledIndex(0);
            BtnVorschau->setToolTip(QStringLiteral("Vorschau"));
            BtnVorschau->setAutoDefault(false);
            // At least 30 pixels wide, more if the style asks for it.
            BtnVorschau->setFixedSize(std::max(30, BtnVorschau->minimumSizeHint().width()), 26);
            return BtnVorschau;
        });
    LbThemen = chooser.ListLabel;
    LBThemen = chooser.List;
    TxtAktuell = chooser.Current;
    BtnLaden = chooser.Choose;
    BtnAbbrechen = chooser.Cancel;
    BtnHilfe = chooser.Help;
    LbBilder = chooser.PicturesLabel;
    PVBilder = chooser.Pictures;
    PVBilder->SetHorizontal(false);

    TxtAktuell->clear();
    // Nothing is selected yet. The enabled state of BtnLaden is more than looks: SelectedPicture
    // reads it to tell whether there is a selection.
    BtnLaden->setEnabled(false);
    BtnVorschau->setEnabled(false);
    connect(LBThemen, &QListWidget::currentRowChanged, this, [this](int row) { ChooseTheme(row); });
    PVBilder->OnPaintItem
        = [this](QObject*, QPainter& painter, const QRect& cell, TPictureItem item, bool selected) {
              PaintItem(painter, cell, static_cast<TFundusBildInfo*>(item), selected);
          };
    PVBilder->OnSelectItem
        = [this](QObject*, int, TPictureItem item) { SelectItem(static_cast<TFundusBildInfo*>(item)); };
    // The modal result is set only after a successful load, so a failed download leaves the
    // chooser open for another try.
    BtnLaden->OnClick = [this](QObject*) {
        if (LoadSelected())
            SetModalResult(mrOk);
    };
    BtnVorschau->OnClick = [this](QObject*) { ShowPreview(); };
}

// Rebinds the chooser to an index. List rows and theme numbers must stay in the same order,
// because ChooseTheme uses the row directly as the index of the theme.
void TDlgMotivFundus::FillThemeList(const TBilderInfos& index)
{
    m_index = &index;
    m_current = nullptr;
    // Without the blocker, clearing and filling the list would report row changes and ChooseTheme
    // would start fetching previews. Row -1 at the end makes the user's first click on any row
    // count as a change.
    const QSignalBlocker block(LBThemen);
    LBThemen->clear();
    LBThemen->addItems(index.FillThemeList());
    LBThemen->setCurrentRow(-1);
    // The thumbnails still point to the entries shown before, so the view is emptied together with
    // the list.
    PVBilder->SetCurrent(nullptr);
    PVBilder->SetItems({});
    SelectItem(nullptr);
}

// Rows outside the index, such as -1 for no current row, are ignored. The view receives plain
// pointers; the theme keeps owning its pictures.
void TDlgMotivFundus::ChooseTheme(int row)
{
    if (!m_index || row < 0 || row >= m_index->ThemeCount())
        return;
    TBilderThema* theme = m_index->Theme(row);
    if (theme == m_current)
        return;
    m_current = theme;
    QList<TPictureItem> items;
    items.reserve(theme->PictureCount());
    for (int i = 0; i < theme->PictureCount(); ++i)
        items.append(theme->Picture(i));
    PVBilder->SetCurrent(nullptr);
    PVBilder->SetItems(items);
    // Resets caption and buttons before the previews are fetched, so that during the transfer the
    // buttons do not refer to a picture of the previous theme.
    SelectItem(nullptr);
    FetchPreviews();
}

void TDlgMotivFundus::FetchPreviews()
{
    // Fetched here, never while a cell paints: a transfer runs its own event loop. A theme
    // chosen while another's previews are coming is fetched by the running call when that
    // ends, so it never stays without its previews.
    if (m_fetching || !m_current)
        return;
    // Guards against re-entry. Example: theme A is loading and the user picks B; ChooseTheme sets
    // m_current to B and its own call returns at once, the inner loop here breaks because
    // m_current is no longer A, and the outer loop goes on with B.
    m_fetching = true;
    TTransferScope transfer(QStringLiteral("Vorschaubilder werden geladen ..."), 100);
    TBilderThema* theme = nullptr;
    bool serverAnswers = true;
    while (serverAnswers && m_current && m_current != theme && !transfer.Cancelled()) {
        theme = m_current;
        for (int i = 0; i < theme->PictureCount() && !transfer.Cancelled(); ++i) {
            TFundusBildInfo* picture = theme->Picture(i);
            // Previews settled earlier are skipped, so a theme shown again or a cancelled run
            // costs only what is still open.
            if (picture->PreviewFetched())
                continue;
            picture->GetPreview();
            // Repaints after each preview, so the thumbnails fill in one by one.
            PVBilder->update();
            // A server that does not answer is not asked for every further preview now.
            serverAnswers = picture->PreviewFetched();
            if (!serverAnswers || m_current != theme)
                break;
        }
    }
    m_fetching = false;
}

TFundusBildInfo* TDlgMotivFundus::SelectedPicture() const
{
    // PVBilder holds untyped items; the cast is valid because ChooseTheme puts nothing but
    // TFundusBildInfo pointers into it.
    return BtnLaden->isEnabled() ? static_cast<TFundusBildInfo*>(PVBilder->Current()) : nullptr;
}

void TDlgMotivFundus::SelectItem(TFundusBildInfo* item)
{
    TxtAktuell->setText(item ? item->DisplayText() : QString());
    BtnLaden->setEnabled(item != nullptr);
    BtnVorschau->setEnabled(item != nullptr);
}

// Fills m_loaded for Execute. Data kept by an earlier enlarged view is reused; otherwise
// DownloadPicture writes straight into m_loaded, so the picture is not also kept in its index
// entry.
bool TDlgMotivFundus::LoadSelected()
{
    TFundusBildInfo* picture = SelectedPicture();
    if (!picture)
        return false;
    m_loaded.clear();
    if (picture->HasPictureData()) {
        const QByteArray* data = nullptr;
        picture->GetPictureData(data);
        m_loaded = *data;
        return true;
    }
    const int code = picture->DownloadPicture(m_loaded);
    if (code != pdOk) {
        m_loaded.clear();
        ReportPictureDownload(code);
        return false;
    }
    return true;
}

// ShowPicture keeps the downloaded data in the entry, so a following "Laden" needs no second
// transfer. Code 0 produces no message.
void TDlgMotivFundus::ShowPreview()
{
    if (TFundusBildInfo* picture = SelectedPicture())
        ReportPictureDownload(TDlgMotivFundusVorschau::ShowPicture(*picture));
}

void TDlgMotivFundus::PaintItem(
    QPainter& painter, const QRect& cell, TFundusBildInfo* item, bool selected) const
{
    if (!item)
        return;
    // Uses Preview and not GetPreview, because painting must not start a transfer. A preview not
    // fetched yet is passed on as the empty picture.
    const QRect nameBox = PaintOnlineThumbnail(painter, cell, item->Preview(), selected);
    painter.drawText(nameBox, Qt::AlignCenter | Qt::TextSingleLine,
        painter.fontMetrics().elidedText(item->DisplayText(), Qt::ElideMiddle, nameBox.width()));
}

// Theme, key and stream are written only when the user loaded a picture; after a cancel they keep
// their values on entry. The owner becomes the parent only when the dialog is first made, later it
// just serves for placing it.
bool TDlgMotivFundus::Execute(QWidget* owner, QByteArray& stream, QString& theme, QString& key)
{
    const TBilderInfos* index = CollectionIndex();
    if (!index)
        return false;
    QPointer<TDlgMotivFundus>& kept = KeptChooser();
    if (!kept)
        kept = new TDlgMotivFundus(owner);
    TDlgMotivFundus* dialog = kept;
    // A kept dialog still showing this index keeps its theme and selection from last time.
    if (dialog->m_index != index)
        dialog->FillThemeList(*index);
    if (!theme.isEmpty()) {
        if (TBilderThema* preset = index->FindTheme(theme)) {
            for (int row = 0; row < index->ThemeCount(); ++row) {
                if (index->Theme(row) == preset)
                    dialog->LBThemen->setCurrentRow(row);
            }
            if (TFundusBildInfo* picture = preset->FindPicture(key)) {
                dialog->PVBilder->SetSelectedItem(picture);
                // Called directly so that caption and buttons follow the preset whether or not the
                // view reports a selection made in code.
                dialog->SelectItem(picture);
            }
        }
    }
    const QWidget* centre = owner ? owner->window() : nullptr;
    const QRect around = centre && centre->isVisible() ? centre->frameGeometry() : ScreenArea(owner);
    // Centres the dialog: with a width of 900, a height of 560 and a centre at (960, 540) its
    // corner goes to (510, 260).
    dialog->move(around.center() - QPoint(dialog->width() / 2, dialog->height() / 2));
    // Previews that found no server last time are tried again.
    dialog->FetchPreviews();
    const bool ok = dialog->ShowModal() == mrOk;
    TFundusBildInfo* chosen = dialog->SelectedPicture();
    if (ok && chosen) {
        stream = dialog->m_loaded;
        theme = dialog->m_current->Name();
        key = chosen->PictureKey();
    }
    // The kept dialog would otherwise hold the picture's bytes until its next use.
    dialog->m_loaded.clear();
    return ok && chosen;
}

// ---- the enlarged view ------------------------------------------------------------------------

TDlgMotivFundusVorschau::TDlgMotivFundusVorschau(QWidget* owner)
    : TForm(owner)
{
    setObjectName(QStringLiteral("DlgMotivFundusVorschau"));
    setWindowTitle(QStringLiteral("Oskavel's Motiv-Fundus - Bildvorschau:"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Scales up as well as down. On a 1920 by 1040 screen the box is 1536 by 832, and both a 3000 by
// 2000 and a 300 by 200 picture give 1248 by 832. An empty picture, as after failed decoding, gets
// a fixed size, since it has no aspect ratio.
QSize TDlgMotivFundusVorschau::FittedClientSize(const QSize& picture, const QSize& screen)
{
    if (picture.isEmpty())
        return { 200, 150 };
    const QSize box(qMax(1, screen.width() * 8 / 10), qMax(1, screen.height() * 8 / 10));
    return picture.scaled(box, Qt::KeepAspectRatio);
}

int TDlgMotivFundusVorschau::ShowPicture(TFundusBildInfo& picture)
{
    const QByteArray* data = nullptr;
    const int code = picture.GetPictureData(data);
    if (code != pdOk)
        return code;
    QPointer<TDlgMotivFundusVorschau>& kept = KeptPreview();
    if (!kept)
        kept = new TDlgMotivFundusVorschau(QApplication::activeWindow());
    TDlgMotivFundusVorschau* window = kept;
    window->m_image = DecodeImageData(*data);
    const Qt::WindowStates state = window->windowState();
    // A maximized window is set back to normal first, so that size and position apply to its
    // normal geometry; the user's state is restored afterwards.
    window->setWindowState(Qt::WindowNoState);
    const QRect screen = ScreenArea(window->parentWidget());
    window->resize(FittedClientSize(window->m_image.size(), screen.size()));
    window->move(screen.center() - QPoint(window->width() / 2, window->height() / 2));
    window->setWindowState(state);
    window->ShowModal();
    // Only the decoded image is dropped. The packet's data stays with the entry until
    // FreeCollectionPictureData.
    window->m_image = QImage();
    return pdOk;
}

void TDlgMotivFundusVorschau::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The window is marked WA_OpaquePaintEvent, so Qt does not clear it. The whole area has to be
    // filled here, or the strips beside the fitted picture would show old content.
    painter.fillRect(rect(), palette().window());
    if (m_image.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(FitKeepAspect(m_image.size(), rect()), m_image);
}

void FreeCollectionDialogs()
{
    delete KeptChooser().data();
    KeptChooser() = nullptr;
    // If the chooser owned the preview window, deleting it has already destroyed this one; the
    // QPointer is then null and the delete does nothing.
    delete KeptPreview().data();
    KeptPreview() = nullptr;
}

void FreeOnlinePictures()
{
    // Dialogs first: the chooser and its view hold pointers into the index.
    FreeCollectionDialogs();
    DropCollectionIndex();
}

// ---- choosing ---------------------------------------------------------------------------------

bool SelectCollectionPicture(QWidget* owner, QByteArray& stream, QString& theme, QString& key)
{
    return PrepareCollectionIndex() && TDlgMotivFundus::Execute(owner, stream, theme, key);
}

void InstallCollectionPictureHooks()
{
    SetCollectionPictureHooks(
        [](QByteArray& bytes, QString& theme, QString& name) {
            // The window active at the time of the call becomes the owner, not one remembered at
            // installation.
            return SelectCollectionPicture(QApplication::activeWindow(), bytes, theme, name);
        },
        [] { FreeCollectionPictureData(); });
}
