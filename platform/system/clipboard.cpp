#include "platform/system/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHash>
#include <QMimeData>
#include <QUrl>

namespace {

constexpr TClipFormat kFirstRegisteredFormat = 0xC000;

struct TFormatTable {
    QHash<QString, TClipFormat> IdOfName; // by lower-case name
    QHash<TClipFormat, QString> MimeOfId;
};

TFormatTable& Formats()
{
    static TFormatTable table;
    return table;
}

// Raster pictures other programs put on the clipboard besides Qt's own image type.
const char* const kPictureMimeTypes[] = { "image/png", "image/bmp", "image/jpeg", "image/tiff", "image/gif" };

QClipboard* SystemClipboard()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard()
                                                                        : nullptr;
}

bool HasPictureData(const QMimeData& data)
{
    if (data.hasImage())
        return true;
    for (const char* type : kPictureMimeTypes)
        if (data.hasFormat(QLatin1String(type)))
            return true;
    return false;
}

} // namespace

QString ClipboardFormatMimeType(const QString& name)
{
    QString slug;
    bool dash = false;
    for (const QChar c : name.toLower()) {
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')) {
            if (dash && !slug.isEmpty())
                slug += u'-';
            slug += c;
            dash = false;
        } else {
            dash = true;
        }
    }
    return QStringLiteral("application/x-") + slug;
}

TClipFormat RegisterClipboardFormat(const QString& name)
{
    if (name.isEmpty())
        return 0;
    TFormatTable& table = Formats();
    const QString key = name.toLower();
    const auto found = table.IdOfName.constFind(key);
    if (found != table.IdOfName.constEnd())
        return found.value();
    const TClipFormat id = kFirstRegisteredFormat + TClipFormat(table.IdOfName.size());
    table.IdOfName.insert(key, id);
    table.MimeOfId.insert(id, ClipboardFormatMimeType(name));
    return id;
}

QString MimeTypeOfFormat(TClipFormat format)
{
    switch (format) {
    case CF_TEXT:
    case CF_UNICODETEXT:
        return QStringLiteral("text/plain");
    case CF_BITMAP:
        return QStringLiteral("image/png");
    case CF_METAFILEPICT:
        return QStringLiteral("image/wmf");
    case CF_ENHMETAFILE:
        return QStringLiteral("image/emf");
    case CF_HDROP:
        return QStringLiteral("text/uri-list");
    default:
        return Formats().MimeOfId.value(format);
    }
}

// ---- clipboard --------------------------------------------------------------------------------

TClipboard::TClipboard() = default;

TClipboard::~TClipboard()
{
    if (m_openCount > 0) {
        m_openCount = 1;
        Close();
    }
}

void TClipboard::Open()
{
    if (m_openCount++ == 0)
        m_pending.reset();
}

void TClipboard::Close()
{
    if (m_openCount == 0)
        return;
    if (--m_openCount > 0)
        return;
    if (!m_pending)
        return;
    if (QClipboard* clipboard = SystemClipboard())
        clipboard->setMimeData(m_pending.release()); // takes ownership
    m_pending.reset();
}

QMimeData& TClipboard::Adding()
{
    // The first format set within a bracket empties the clipboard.
    if (!m_pending)
        m_pending = std::make_unique<QMimeData>();
    return *m_pending;
}

const QMimeData* TClipboard::Current() const
{
    if (m_pending)
        return m_pending.get();
    const QClipboard* clipboard = SystemClipboard();
    return clipboard ? clipboard->mimeData() : nullptr;
}

void TClipboard::Clear()
{
    Open();
    Adding();
    Close();
}

bool TClipboard::HasFormat(TClipFormat format) const
{
    const QMimeData* data = Current();
    if (!data)
        return false;
    switch (format) {
    case CF_BITMAP:
        return HasPictureData(*data);
    case CF_TEXT:
    case CF_UNICODETEXT:
        return data->hasText();
    case CF_HDROP:
        return !GetFileList().isEmpty();
    default: {
        const QString mime = MimeTypeOfFormat(format);
        return !mime.isEmpty() && data->hasFormat(mime);
    }
    }
}

QByteArray TClipboard::GetAsBytes(TClipFormat format) const
{
    const QMimeData* data = Current();
    const QString mime = MimeTypeOfFormat(format);
    if (!data || mime.isEmpty())
        return QByteArray();
    if (format == CF_TEXT || format == CF_UNICODETEXT)
        return data->text().toUtf8();
    return data->data(mime);
}

void TClipboard::SetBuffer(TClipFormat format, const QByteArray& data)
{
    const QString mime = MimeTypeOfFormat(format);
    if (mime.isEmpty())
        return;
    Open();
    Adding().setData(mime, data);
    Close();
}

QString TClipboard::AsText() const
{
    const QMimeData* data = Current();
    return data ? data->text() : QString();
}

void TClipboard::SetAsText(const QString& text)
{
    Open();
    Adding().setText(text);
    Close();
}

QImage TClipboard::GetBitmap() const
{
    const QMimeData* data = Current();
    if (!data)
        return QImage();
    if (data->hasImage()) {
        const QImage image = qvariant_cast<QImage>(data->imageData());
        if (!image.isNull())
            return image;
    }
    for (const char* type : kPictureMimeTypes) {
        const QByteArray bytes = data->data(QLatin1String(type));
        if (!bytes.isEmpty()) {
            const QImage image = QImage::fromData(bytes);
            if (!image.isNull())
                return image;
        }
    }
    return QImage();
}

QStringList TClipboard::GetFileList() const
{
    QStringList files;
    const QMimeData* data = Current();
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    return files;
}

void TClipboard::SetFileList(const QStringList& files)
{
    QList<QUrl> urls;
    urls.reserve(files.size());
    for (const QString& file : files)
        urls.append(QUrl::fromLocalFile(file));
    Open();
    Adding().setUrls(urls);
    Close();
}
