/*
 * Keeps the picture assignment rules in two parts that do not call each other. A folder scan fills
 * a sorted list of picture entries, whose thumbnails are decoded one at a time on request. Beside
 * it, an array of slots shadows a font: ShowFont borrows the font's characters, assigning, moving
 * and emptying change just the shadow, and Commit writes the result back. The font must therefore
 * stay alive as long as its borrowed characters are shown.
 */
#include "dialogs/pictures/graphic_font_chars_core.h"

#include "base/image_loaders.h"
#include "document/graphicfonts/graphic_font.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include <algorithm>

bool IsCataloguePictureFile(const QString& fileName)
{
    static const QString known = QStringLiteral(".wmf.emf.png.jpg.jpeg.gif.bmp");
    const QString suffix = QFileInfo(fileName).suffix();
    if (suffix.isEmpty())
        return false; // an empty text would occur in any text
    // The dot ties the match to the start of an extension: "PNG" becomes ".png" and is found,
    // while "mf" becomes ".mf" and is not, although "wmf" contains it.
    return known.contains(u'.' + suffix.toLower());
}

bool TGraphicsFontCharsInfos::ScanPictureFolder(const QString& folder)
{
    m_entries.clear();
    const QDir dir(folder);
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot);
    for (const QFileInfo& file : files) {
        if (file.isHidden() || !IsCataloguePictureFile(file.fileName()))
            continue;
        auto entry = std::make_unique<TGraphicsFontCharsInfo>();
        // The two texts are simply joined, so a folder "pics" without its slash would give
        // "picsa.png" for a.png. IndexOf compares these paths exactly, letter case included.
        entry->FilePath = folder + file.fileName();
        m_entries.push_back(std::move(entry));
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(m_entries.begin(), m_entries.end(),
        [&](const auto& a, const auto& b) { return collator.compare(a->FilePath, b->FilePath) < 0; });
    return !m_entries.empty();
}

int TGraphicsFontCharsInfos::IndexOf(const QString& path) const
{
    if (path.isEmpty())
        return -1;
    for (int i = 0; i < Count(); ++i)
        if (m_entries[i]->FilePath == path)
            return i;
    return -1;
}

TGraphicsFontCharsInfo* TGraphicsFontCharsInfos::FindCatalogueEntry(const QString& path)
{
    const int index = IndexOf(path);
    return index >= 0 ? m_entries[index].get() : nullptr;
}

QImage FittedThumbnail(const QImage& picture, int size)
{
    QImage thumb(size, size, QImage::Format_ARGB32);
    thumb.fill(0x00FFFFFFu); // transparent white, as the thumbnails of the picture tools
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0)
        return thumb;
    // Small pictures are enlarged too: 200 by 100 becomes 100 by 50 drawn at (0, 25), and 10 by 20
    // becomes 50 by 100 at (25, 0).
    const QSizeF fitted = QSizeF(picture.size()).scaled(QSizeF(size, size), Qt::KeepAspectRatio);
    QPainter painter(&thumb);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(
        QRectF((size - fitted.width()) / 2, (size - fitted.height()) / 2, fitted.width(), fitted.height()),
        picture);
    return thumb;
}

bool TGraphicsFontCharsInfos::LoadThumbnail(TGraphicsFontCharsInfo& entry)
{
    if (!entry.Thumbnail.isNull() || entry.ThumbnailTried)
        return false;
    // Set before decoding, so a file that fails is not read again on later requests.
    entry.ThumbnailTried = true;
    QImage picture;
    QImageReader reader(entry.FilePath);
    if (reader.canRead()) {
        // Decoded at about the thumbnail's size: a folder of photographs stays quick.
        const QSize full = reader.size();
        // Keeps twice the thumbnail's size for the smooth reduction that follows: 4000 by 3000 is
        // read as 200 by 150 and then fitted to 100 by 75.
        if (full.isValid() && (full.width() > 2 * ThumbnailSize || full.height() > 2 * ThumbnailSize))
            reader.setScaledSize(full.scaled(2 * ThumbnailSize, 2 * ThumbnailSize, Qt::KeepAspectRatio));
        picture = reader.read();
    } else if (const auto image = LoadGPBitmapFromFile(entry.FilePath)) {
        picture = image->Image(); // metafiles, played by our own player
    }
    if (picture.isNull())
        return false;
    entry.Thumbnail = FittedThumbnail(picture);
    return true;
}

TGFCharInfo* TCharSlotState::Shown() const
{
    return Pending ? Pending.get() : FontChar;
}

TCharAssignment::TCharAssignment() = default;
TCharAssignment::~TCharAssignment() = default;

void TCharAssignment::ShowFont(TGraphicFont* font)
{
    for (int i = 0; i < int(m_slots.size()); ++i) {
        TCharSlotState& slot = m_slots[i];
        slot.Pending.reset();
        slot.FontChar = font ? font->SlotChar(i) : nullptr;
        slot.Emptied = false;
        slot.LinkedFile.clear();
    }
}

void TCharAssignment::AssignFile(int slot, const QString& path, bool link)
{
    auto info = std::make_unique<TGFCharInfo>();
    info->SetFileName(path);
    TCharSlotState& state = m_slots.at(slot);
    state.Pending = std::move(info);
    state.LinkedFile = link ? path : QString();
}

void TCharAssignment::MoveSlot(int from, int to)
{
    if (from == to)
        return;
    TCharSlotState& source = m_slots.at(from);
    TCharSlotState& target = m_slots.at(to);
    // A pending character changes hands, but the font's own one is copied because the font still
    // owns it until Commit. An empty source leaves the target as it was.
    if (source.Pending)
        target.Pending = std::move(source.Pending);
    else if (source.FontChar)
        target.Pending = TGFCharInfo::CreateCopy(*source.FontChar);
    else
        return;
    // Has to precede Empty, which clears the source's link.
    target.LinkedFile = source.LinkedFile;
    Empty(from);
}

void TCharAssignment::Empty(int slot)
{
    TCharSlotState& state = m_slots.at(slot);
    state.Pending.reset();
    state.FontChar = nullptr;
    state.Emptied = true;
    state.LinkedFile.clear();
}

void TCharAssignment::Commit(TGraphicFont& font)
{
    for (int i = 0; i < int(m_slots.size()); ++i) {
        TCharSlotState& state = m_slots[i];
        // Pending is tested first because a slot may be emptied and then filled again: Emptied is
        // still true then, and the new picture must win.
        if (state.Pending) {
            state.Pending->Modified = true;
            font.SetSlot(i, std::move(state.Pending));
        } else if (state.Emptied) {
            font.SetSlot(i, nullptr);
        }
        state.FontChar = font.SlotChar(i);
        state.Emptied = false;
        state.LinkedFile.clear();
    }
}

void TCharAssignment::Discard()
{
    for (TCharSlotState& state : m_slots) {
        state.Pending.reset();
        state.Emptied = false;
        state.LinkedFile.clear();
    }
}

int SlotOfTypedChar(QChar ch)
{
    // The position in the table is the slot number; letter case counts.
    return int(GraphicFontCharTable().indexOf(ch));
}
