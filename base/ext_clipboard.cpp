#include "base/ext_clipboard.h"

#include "platform/gdiplus/gp_metafile.h"

#include <QFileInfo>

namespace {

std::unique_ptr<TExtClipboard>& SharedInstance()
{
    static std::unique_ptr<TExtClipboard> instance;
    return instance;
}

TClipFormat HtmlTextFormat = 0;

bool ExtensionListed(const QString& fileName, const QString& extensions)
{
    const QString suffix = QFileInfo(fileName).suffix();
    if (suffix.isEmpty())
        return false;
    return extensions.contains(u'.' + suffix.toLower());
}

// Keeps the names the test accepts; true when any remain.
template <typename Test> bool KeepFiles(QStringList& list, Test accepts)
{
    for (qsizetype i = list.size() - 1; i >= 0; --i)
        if (!accepts(list[i]))
            list.removeAt(i);
    return !list.isEmpty();
}

} // namespace

bool TExtClipboard::IsPictureFile(const QString& fileName) const
{
    return ExtensionListed(fileName, PictureExtensions);
}

bool TExtClipboard::IsMetafileFile(const QString& fileName) const
{
    return ExtensionListed(fileName, MetafileExtensions);
}

void TExtClipboard::GetDroppedFiles(QStringList& list) const
{
    list = GetFileList();
    if (list.size() >= 2)
        list.append(list.takeFirst());
}

bool TExtClipboard::GetPictureFiles(QStringList& list) const
{
    GetDroppedFiles(list);
    return KeepFiles(list, [this](const QString& name) { return IsPictureFile(name); });
}

bool TExtClipboard::GetMetafileFiles(QStringList& list) const
{
    GetDroppedFiles(list);
    return KeepFiles(list, [this](const QString& name) { return IsMetafileFile(name); });
}

bool TExtClipboard::HasPicture() const
{
    if (HasFormat(CF_BITMAP))
        return true;
    QStringList files;
    return GetPictureFiles(files);
}

bool TExtClipboard::GetPictureCount(int& count) const
{
    count = 0;
    if (HasFormat(CF_BITMAP))
        return true;
    QStringList files;
    GetPictureFiles(files);
    count = int(files.size());
    return count > 0;
}

bool TExtClipboard::HasMetafile() const
{
    if (HasFormat(CF_ENHMETAFILE) || HasFormat(CF_METAFILEPICT))
        return true;
    QStringList files;
    return GetMetafileFiles(files);
}

bool TExtClipboard::GetMetafileData(QByteArray& data) const
{
    for (const TClipFormat format : { CF_ENHMETAFILE, CF_METAFILEPICT }) {
        data = GetAsBytes(format);
        if (!data.isEmpty())
            return true;
    }
    return false;
}

bool TExtClipboard::GetFormatData(TClipFormat format, QBuffer& stream) const
{
    const bool wasOpen = stream.isOpen();
    if (wasOpen)
        stream.close();
    stream.setData(QByteArray());
    const bool present = HasFormat(format);
    if (present)
        stream.setData(GetAsBytes(format));
    stream.open(QIODevice::ReadWrite);
    stream.seek(0);
    return present;
}

void TExtClipboard::SetFormatData(TClipFormat format, const QBuffer& stream)
{
    SetBuffer(format, stream.data());
}

TExtClipboard& ExtClipboard()
{
    auto& instance = SharedInstance();
    if (!instance)
        instance = std::make_unique<TExtClipboard>();
    return *instance;
}

void FreeExtClipboard()
{
    SharedInstance().reset();
}

TClipFormat ClipFormatHtmlText()
{
    return HtmlTextFormat;
}

void RegisterClipboardFormats()
{
    HtmlTextFormat = RegisterClipboardFormat(QStringLiteral("TSW: HTML-Text"));
}
