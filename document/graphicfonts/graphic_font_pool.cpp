/*
 * Keeps decoded character pictures in a bounded cache, owns the loaded fonts in a list sorted by
 * name, and draws sample fonts. The cache orders its entries by last use and guards them with a
 * mutex; the font list has no lock of its own. A scan loads the user folder before the shared one
 * and inserts each new name at its sorted place, where the binary search of FindFont meets it
 * again. Deleting a font destroys its characters, which in turn take themselves out of the cache.
 */
#include "document/graphicfonts/graphic_font_pool.h"

#include "base/data_folders.h"
#include "base/debug_log.h"
#include "base/image_loaders.h"
#include "base/startup.h"
#include "document/graphicfonts/graphic_font.h"
#include "platform/filer/exceptions.h"
#include "platform/gdiplus/gp_image.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <mutex>

// --- Character picture cache -------------------------------------------------------------

TGFCharPool& GFCharPool()
{
    // Never destroyed: characters of fonts that outlive it release their entries here.
    static auto* pool = new TGFCharPool;
    return *pool;
}

// Finds or decodes the picture and puts its entry at the front, so the least recently used one is
// at the back. The mutex is held during decoding too, so two threads cannot decode and enter the
// same character twice.
QImage TGFCharPool::Acquire(TGFCharInfo* info)
{
    if (!info)
        return {};
    std::lock_guard lock(m_mutex);
    const int index = Find(info);
    if (index >= 0) {
        m_entries.move(index, 0);
        return info->Image;
    }
    // A character without bytes counts as failed, so GetImage stops asking for it.
    if (info->DecodeFailed || info->PictureBytes.isEmpty()) {
        info->DecodeFailed = true;
        return {};
    }
    QImage image;
    if (auto bitmap = LoadGPBitmapFromBytes(info->PictureBytes))
        image = bitmap->Image();
    if (image.isNull() || image.height() == 0 || image.width() == 0) {
        info->DecodeFailed = true;
        return {};
    }
    info->Image = image;
    info->PixelHeight = float(image.height());
    info->PixelWidth = float(image.width());
    m_entries.prepend(info);
    while (m_entries.size() > MaxEntries) {
        // Only the evicted character's reference is dropped. QImage shares its pixels, so copies
        // already handed out stay valid.
        m_entries.takeLast()->Image = QImage();
    }
    return image;
}

// Does nothing for a character without an entry, which is the normal case for one that was never
// decoded or was evicted.
void TGFCharPool::Release(TGFCharInfo* info)
{
    std::lock_guard lock(m_mutex);
    const int index = Find(info);
    if (index >= 0) {
        m_entries.takeAt(index)->Image = QImage();
    }
}

int TGFCharPool::IndexOf(const TGFCharInfo* info) const
{
    std::lock_guard lock(m_mutex);
    return Find(info);
}

int TGFCharPool::GetCount() const
{
    std::lock_guard lock(m_mutex);
    return int(m_entries.size());
}

// Takes no lock: the caller must already hold m_mutex. Calling IndexOf from inside the locked
// methods instead would lock the mutex twice.
int TGFCharPool::Find(const TGFCharInfo* info) const
{
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_entries[i] == info)
            return i;
    return -1;
}

void TGFCharPool::Clear()
{
    std::lock_guard lock(m_mutex);
    // Drops the images but leaves the measured sizes, so layouts can still measure without
    // decoding again.
    for (TGFCharInfo* info : m_entries)
        info->Image = QImage();
    m_entries.clear();
}

// --- Font pool ---------------------------------------------------------------------------

TGraphicsFontsPool& GraphicFontsPool()
{
    static TGraphicsFontsPool pool;
    return pool;
}

TGraphicsFontsPool::~TGraphicsFontsPool()
{
    Clear();
}

// Gives the first position whose name is not less than the one sought, ignoring case. With Alpha,
// Meer and Sonne, "meer" gives 1 and "Zebra" gives 3, the list size, so callers check the bound
// before they compare. A font's Name must not change while it is in the list, or the search misses
// it.
int TGraphicsFontsPool::LowerBound(const QString& name) const
{
    const auto it = std::lower_bound(m_fonts.begin(), m_fonts.end(), name,
        [](const TGraphicFont* f, const QString& n) { return f->Name.compare(n, Qt::CaseInsensitive) < 0; });
    return int(it - m_fonts.begin());
}

bool TGraphicsFontsPool::AddFont(std::unique_ptr<TGraphicFont> font)
{
    if (!font)
        return false;
    const int at = LowerBound(font->Name);
    // Names that differ only in case count as equal. The rejected font is destroyed along with the
    // parameter.
    if (at < m_fonts.size() && m_fonts[at]->Name.compare(font->Name, Qt::CaseInsensitive) == 0)
        return false;
    // From here the pool owns the font, and Clear deletes it.
    m_fonts.insert(at, font.release());
    return true;
}

QStringList TGraphicsFontsPool::GetFontNames() const
{
    QStringList names;
    names.reserve(m_fonts.size());
    for (const TGraphicFont* f : m_fonts)
        names << f->Name;
    return names;
}

TGraphicFont* TGraphicsFontsPool::FontAt(int index) const
{
    return index >= 0 && index < m_fonts.size() ? m_fonts[index] : nullptr;
}

TGraphicFont* TGraphicsFontsPool::FindFont(const QString& name) const
{
    const int at = LowerBound(name);
    if (at < m_fonts.size() && m_fonts[at]->Name.compare(name, Qt::CaseInsensitive) == 0)
        return m_fonts[at];
    return nullptr;
}

TGraphicFont* TGraphicsFontsPool::GetFirstFont() const
{
    return m_fonts.isEmpty() ? nullptr : m_fonts.first();
}

void TGraphicsFontsPool::Clear()
{
    // Pointers handed out by FindFont, FontAt or GetFirstFont are invalid after this.
    for (TGraphicFont* f : m_fonts)
        delete f;
    m_fonts.clear();
}

// The folder has to end in a slash, because LoadFromFile joins it to the name directly.
void TGraphicsFontsPool::ScanFolder(const QString& folder)
{
    if (folder.isEmpty())
        return;
    const QDir dir(folder);
    const QStringList files
        = dir.entryList({ QStringLiteral("*.zgs") }, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& file : files) {
        // Cuts off just the last suffix, so "a.b.zgs" gives "a.b", from which LoadFromFile builds
        // the same file name again.
        const QString name = QFileInfo(file).completeBaseName();
        if (FindFont(name))
            continue; // an earlier folder's font of that name wins
        auto font = std::make_unique<TGraphicFont>();
        try {
            if (!font->LoadFromFile(folder, name))
                ScanProblems
                    << QStringLiteral("Grafik-Schrift \"%1\": Datei nicht vollständig lesbar").arg(name);
        } catch (const Exception& e) {
            ScanProblems << QStringLiteral("Grafik-Schrift \"%1\": %2").arg(name, e.Message());
        }
        // A font that failed to load is added as well, with the slots read so far. LoadFromFile
        // sets the name before opening the file, so the sorted insertion works even then. The name
        // is then taken for the folders scanned later.
        AddFont(std::move(font));
    }
}

void TGraphicsFontsPool::ScanFolders(const QString& sharedFolder, const QString& userFolder)
{
    ScanProblems.clear();
    // The user folder goes first because the first font of a name wins. The pool is not emptied
    // beforehand, so a repeated scan adds new names and leaves loaded fonts as they are.
    ScanFolder(userFolder);
    ScanFolder(sharedFolder);
    for (const QString& line : ScanProblems)
        WriteDebugLog(line);
}

QString SharedGraphicFontsFolder()
{
    return GetCommonDataFolderCached() + QStringLiteral("Grafik-Schriften/");
}

QString UserGraphicFontsFolder()
{
    return GetUserDataFolder() + QStringLiteral("Grafik-Schriften/");
}

// --- Missing font question ---------------------------------------------------------------

namespace {

TMissingGraphicFontHook& MissingHook()
{
    // Created on first use, so a hook can be installed during static initialization in whatever
    // order that runs.
    static TMissingGraphicFontHook hook;
    return hook;
}

} // namespace

void SetMissingGraphicFontHook(TMissingGraphicFontHook hook)
{
    MissingHook() = std::move(hook);
}

TGraphicFont* AskReplacementGraphicFont(const QString& missingName, const QString& fieldText)
{
    // Without an installed hook the answer is null, meaning no replacement.
    return MissingHook() ? MissingHook()(missingName, fieldText) : nullptr;
}

// --- Sample fonts ------------------------------------------------------------------------

std::unique_ptr<TGraphicFont> MakeSampleGraphicFont(const QString& name, int hue, int pixelHeight)
{
    auto font = std::make_unique<TGraphicFont>();
    font->Name = name;
    QFont face(QStringLiteral("DejaVu Sans"));
    face.setBold(true);
    face.setPixelSize(pixelHeight);
    const QFontMetricsF metrics(face);
    const QString& table = GraphicFontCharTable();
    // The 4 extra pixels leave a margin of 2 above and at least 2 below the text for the outline
    // stroke. All characters of the font share this height and so the same baseline.
    const int height = int(std::ceil(metrics.ascent() + metrics.descent())) + 4;
    for (int slot = 0; slot < GraphicFontSlotCount; ++slot) {
        const QString ch = table.mid(slot, 1);
        const qreal advance = metrics.horizontalAdvance(ch);
        // Adds 4 pixels on each side, since the text is drawn from x = 4. The trim percentages
        // below describe the same margins.
        const int width = std::max(4, int(std::ceil(advance)) + 8);
        QImage picture(width, height, QImage::Format_ARGB32);
        picture.fill(Qt::transparent);
        {
            // The block ends the painter before the picture is saved, so the drawing is complete
            // by then.
            QPainter p(&picture);
            p.setRenderHint(QPainter::Antialiasing);
            QPainterPath path;
            path.addText(QPointF(4, 2 + metrics.ascent()), face, ch);
            QLinearGradient gradient(0, 0, 0, height);
            gradient.setColorAt(0, QColor::fromHsv(hue % 360, 200, 250));
            // The remainder keeps the hue within 0 to 359, as QColor requires: a hue of 200 gives
            // 260 here and 20 for the outline.
            gradient.setColorAt(1, QColor::fromHsv((hue + 60) % 360, 255, 150));
            p.setPen(QPen(QColor::fromHsv((hue + 180) % 360, 255, 90), pixelHeight / 24.0));
            p.setBrush(gradient);
            p.drawPath(path);
        }
        // PNG keeps the transparent background, and the bytes take the same decoding path as those
        // of a loaded font.
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        auto info = TGFCharInfo::CreateFromBytes(png);
        info->FileName = ch + QStringLiteral(".png");
        // The baseline was drawn at 2 plus the ascent. With ascent 90 and descent 20 the height is
        // 114, and 22 pixels below the line give about 19.3 percent.
        info->BaselinePercent = 100.0 * (metrics.descent() + 2) / height;
        // For an advance of 72 the width is 80, and 5 percent trimmed on each side leaves the 72
        // again.
        info->LeftTrimPercent = 100.0 * 4 / width;
        info->RightTrimPercent = 100.0 * 4 / width;
        font->SetSlot(slot, std::move(info));
    }
    font->UpdateMetrics();
    // Set by hand because this font does not pass through LoadFromFile; it is the same last slot
    // that loading would choose.
    font->FallbackSlot = GraphicFontSlotCount - 1;
    return font;
}

int InstallSampleGraphicFonts(const QString& folder)
{
    const struct {
        const char* name;
        int hue;
    } samples[] = { { "Sonnenschein", 30 }, { "Meeresblau", 200 } };
    QDir().mkpath(folder);
    int written = 0;
    for (const auto& sample : samples) {
        const QString name = QString::fromLatin1(sample.name);
        // An existing file is kept, so a sample the user has changed is not overwritten.
        if (QFileInfo::exists(folder + name + QStringLiteral(".zgs")))
            continue;
        try {
            MakeSampleGraphicFont(name, sample.hue)->SaveToFile(folder);
            // Reached only when saving did not raise. A failure is logged, and the next sample is
            // still tried.
            ++written;
        } catch (const Exception& e) {
            WriteDebugLog(e.Message());
        }
    }
    return written;
}
