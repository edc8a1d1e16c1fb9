/*
 * Shows the textures of a TGPTextures list in a sorted combo box, each row with a small preview,
 * beside a button that can add a picture file. Each combo item carries its texture's pointer as
 * the item object, and lookup, drawing and the duplicate check all go through that pointer.
 * LoadTextures has to run before files can be added, because it sets the list that AddTextureFile
 * extends. Selections made by code go through SelectIndexQuietly, which keeps m_lastIndex in step,
 * so OnChange runs only for a new choice in the combo or an added or re-picked file.
 */
#include "controls/texture_box.h"

#include <algorithm>

#include "base/file_services.h"
#include "base/text_helpers.h"
#include "controls/data_combo_box.h"
#include "controls/ext_dlg.h"
#include "controls/file_filters.h"
#include "controls/image_buttons.h"
#include "fills/textures.h"
#include "platform/filer/exceptions.h"
#include "platform/gdiplus/gp_graphics.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPainter>

namespace {

constexpr int kBoxHeight = 33;
constexpr int kMinWidth = 162;
constexpr int kPreviewWidth = 57;
// The preview is 57 wide from the row's left edge, so the name starts 3 pixels after it.
constexpr int kTextLeft = 60;

// Both name folders, compared as the folders they lead to: a trailing "/", "." or ".." parts and
// links must not make the texture folder look like another one.
bool IsSameFolder(const QString& a, const QString& b)
{
    // canonicalPath() is empty for a folder that does not exist; without the check two missing
    // folders would count as the same one.
    const QString first = QDir(a).canonicalPath();
    return !first.isEmpty() && first == QDir(b).canonicalPath();
}

} // namespace

TGPMusterBox::TGPMusterBox(QWidget* parent)
    : TOskPanel(parent)
    , m_combo(new TMyComboBox(this))
    , m_button(new TImgButton(this))
{
    setMinimumWidth(kMinWidth);
    setFixedHeight(kBoxHeight);
    resize(241, kBoxHeight);
    m_combo->SetStyle(csOwnerDrawFixed);
    m_combo->SetSorted(true);
    m_combo->SetItemHeight(19);
    m_combo->OnDrawItem = [this](QObject*, QPainter& painter, int index, const QRect& rect,
                              TOwnerDrawState state) { DrawItem(painter, index, rect, state); };
    m_combo->OnClick = [this](QObject*) { ComboClicked(); };
    m_button->SetCaption(QStringLiteral("Hinzufügen ..."));
    m_button->OnClick = [this](QObject*) { ButtonClicked(); };
    LayoutChildren();
}

void TGPMusterBox::SetBtnWidth(int width)
{
    if (width == m_btnWidth)
        return;
    m_btnWidth = width;
    LayoutChildren();
}

void TGPMusterBox::resizeEvent(QResizeEvent* event)
{
    TOskPanel::resizeEvent(event);
    LayoutChildren();
}

// Keeps 4 pixels at both ends and between the two controls. At width 241 with an 80 pixel button,
// the button starts at 157 and the combo covers 149 pixels from 4. The combo's width stops at 0
// when the button leaves no room.
void TGPMusterBox::LayoutChildren()
{
    // The button is never narrower than its caption.
    const int button = std::max(m_btnWidth, m_button->sizeHint().width());
    m_button->setGeometry(width() - 4 - button, 4, button, 25);
    m_combo->setGeometry(4, 4, std::max(0, width() - button - 12), 25);
}

// Keeps a pointer to the list and to its textures without owning them, so both must stay alive
// while the box uses them. The first entry becomes selected without OnChange; an empty list leaves
// nothing selected.
void TGPMusterBox::LoadTextures(TGPTextures& list)
{
    m_textures = &list;
    QList<TGPTexture*> textures;
    const QStringList names = list.ListNames(&textures);
    m_combo->clear();
    for (qsizetype i = 0; i < names.size(); ++i)
        m_combo->Items().AddObject(names[i], reinterpret_cast<qintptr>(textures[i]));
    SelectIndexQuietly(m_combo->count() > 0 ? 0 : -1);
}

QString TGPMusterBox::GetTextureName() const
{
    const int index = m_combo->currentIndex();
    return index < 0 ? QString() : m_combo->Items().Get(index);
}

// Without a selection this gives the default texture, whereas GetTextureName gives an empty
// string.
TGPTexture* TGPMusterBox::GetTexture() const
{
    const int index = m_combo->currentIndex();
    return index < 0 ? DefaultTexture() : reinterpret_cast<TGPTexture*>(m_combo->Items().GetObject(index));
}

// A name that is not listed leaves the selection as it was.
void TGPMusterBox::SelectTextureName(const QString& name)
{
    const int index = m_combo->Items().IndexOf(name);
    if (index >= 0)
        SelectIndexQuietly(index);
}

void TGPMusterBox::SetTexture(TGPTexture* texture)
{
    const int index = m_combo->Items().IndexOfObject(reinterpret_cast<qintptr>(texture));
    if (index >= 0)
        SelectIndexQuietly(index);
}

void TGPMusterBox::SelectNone()
{
    SelectIndexQuietly(-1);
}

void TGPMusterBox::SelectIndexQuietly(int index)
{
    m_combo->SetItemIndex(index);
    // Read back from the combo, so that m_lastIndex holds what was really selected. A later click
    // on that same entry is then not reported as a change.
    m_lastIndex = m_combo->currentIndex();
}

void TGPMusterBox::ComboClicked()
{
    const int index = m_combo->currentIndex();
    if (index == m_lastIndex)
        return;
    // Stored before the handler runs, so a selection the handler makes itself is not overwritten
    // afterwards.
    m_lastIndex = index;
    if (OnChange)
        OnChange(this);
}

// OnBtnClick runs in either case, after the dialog has closed and even if it was cancelled or the
// file could not be added.
void TGPMusterBox::ButtonClicked()
{
    if (AutoLoad && !TextureFolder.isEmpty())
        ExecuteAddDialog();
    if (OnBtnClick)
        OnBtnClick(this);
}

QStringList TGPMusterBox::AddDialogFilters()
{
    return FileDialogNameFilters(QStringLiteral(
        "Alle Dateien (*.bmp;*.jpg;*.jpeg;*.png;*.gif;*.tif;*.tiff)|"
        "*.bmp;*.png;*.jpg;*.jpeg;*.gif;*.tif;*.tiff|Bitmaps (*.bmp)|*.bmp|"
        "Portable Network Graphics (*.png)|*.png|JPEG Bilddateien (*.jpg;*.jpeg)|*.jpg;*.jpeg|"
        "GIF Bilddateien (*.gif)|*.gif|TIFF Bilddateien (*.tif, *.tiff)|*.tif;*.tiff"));
}

bool TGPMusterBox::ExecuteAddDialog()
{
    QFileDialog dialog(this, QStringLiteral("Musterdatei hinzufügen:"));
    dialog.setOptions(
        QFileDialog::DontUseNativeDialog | QFileDialog::ReadOnly | QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    const QStringList filters = AddDialogFilters();
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.first());
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("&Hinzufügen"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("&Abbrechen"));
    // The dialog lives on the stack, so the pointer is valid only while exec() runs and is cleared
    // right after.
    m_dialog = &dialog;
    const bool accepted = dialog.exec() == QDialog::Accepted;
    m_dialog = nullptr;
    const QStringList chosen = dialog.selectedFiles();
    if (!accepted || chosen.isEmpty())
        return false;
    return AddTextureFile(chosen.first());
}

// Returns true if the file's texture ends up selected, whether new or already listed. Without a
// texture folder or a loaded list it returns false with no message and an empty m_addError.
bool TGPMusterBox::AddTextureFile(const QString& file)
{
    m_addError.clear();
    if (TextureFolder.isEmpty() || !m_textures)
        return false;
    const QFileInfo info(ToSlashPath(file));
    const QString folder = AddTrailingSeparator(ToSlashPath(TextureFolder), u'/');
    QString target;
    // A file from elsewhere is copied into the texture folder first; one already there is used in
    // place.
    const bool copy = !IsSameFolder(info.absolutePath(), folder);
    if (copy) {
        target = CopyFileToFreeName(info.absoluteFilePath(), folder);
        if (target.isEmpty()) {
            ShowAddError(
                QStringLiteral("Die Datei \"%1\" konnte nicht in den Musterordner \"%2\" kopiert werden.")
                    .arg(
                        QDir::toNativeSeparators(info.absoluteFilePath()), QDir::toNativeSeparators(folder)));
            return false;
        }
    } else {
        target = folder + info.fileName();
        // Picked again from the texture folder: the texture is listed already.
        for (int i = 0; i < m_combo->count(); ++i) {
            const auto* listed = reinterpret_cast<const TGPTexture*>(m_combo->Items().GetObject(i));
            if (listed->FileName == info.fileName()) {
                SelectIndexQuietly(i);
                // Reported even if this entry was selected before, since the user has picked it
                // explicitly.
                if (OnChange)
                    OnChange(this);
                return true;
            }
        }
    }
    TGPTexture* texture = nullptr;
    try {
        texture = m_textures->AddFile(target);
    } catch (const Exception& e) {
        QString text = e.Message();
        // Only the copy made above is deleted, never a file that was already in the texture
        // folder. The message names the copy, so its path is replaced by the one the user chose.
        if (copy) {
            QFile::remove(target);
            text.replace(target, info.absoluteFilePath());
        }
        ShowAddError(text + QStringLiteral("\nDas Muster wurde nicht hinzugefügt."));
        return false;
    }
    // The combo is sorted, so the new entry can land anywhere; the index AddObject returns is the
    // one to select.
    SelectIndexQuietly(m_combo->Items().AddObject(texture->DisplayName, reinterpret_cast<qintptr>(texture)));
    if (OnChange)
        OnChange(this);
    return true;
}

void TGPMusterBox::ShowAddError(const QString& text)
{
    // Kept beyond the dialog, until the next AddTextureFile call clears it.
    m_addError = text;
    TExtDialog dialog(this);
    dialog.Title = QStringLiteral("Fehler");
    dialog.DialogType = mtError;
    dialog.SetBtnSystem({ mbOK });
    dialog.Info = text.split(u'\n');
    dialog.Run();
}

void TGPMusterBox::DrawItem(QPainter& painter, int index, const QRect& rect, unsigned state)
{
    const QPalette pal = m_combo->palette();
    const bool selected = state & odSelected;
    painter.fillRect(rect, pal.color(selected ? QPalette::Highlight : QPalette::Base));
    // A negative index has no item to read, so just the background is painted.
    if (index < 0)
        return;
    auto* texture = reinterpret_cast<TGPTexture*>(m_combo->Items().GetObject(index));
    {
        // The block ends the TGPGraphics before the painter is used directly again for the text.
        TGPGraphics graphics(&painter);
        graphics.SetPageUnit(UnitPixel);
        // One pixel stays free above and below: a 19 pixel row gets a 57 x 17 preview.
        texture->DrawPicture(graphics,
            TGPRectF(REAL(rect.left()), REAL(rect.top() + 1), REAL(kPreviewWidth), REAL(rect.height() - 2)));
    }
    const bool enabled = m_combo->isEnabled() && !(state & odDisabled);
    painter.setPen(pal.color(enabled ? QPalette::Active : QPalette::Disabled,
        selected && enabled ? QPalette::HighlightedText : QPalette::Text));
    painter.setFont(m_combo->font());
    const QRect textRect = rect.adjusted(kTextLeft, 0, 0, 0);
    const QString text
        = painter.fontMetrics().elidedText(m_combo->Items().Get(index), Qt::ElideRight, textRect.width());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}
