#pragma once
// The clipboard as the program's code expects it: numbered formats (standard ones and formats
// registered by name), raw bytes per format, pictures, texts and the shell's list of dropped
// files. It lies on QClipboard: a format registered by name travels as the MIME type
// "application/x-" + a slug of the name, with the same bytes. Setting data inside one
// Open/Close bracket adds formats to what the bracket put there; outside a bracket each setter
// replaces the whole clipboard.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class QMimeData;

using TClipFormat = uint32_t;

// Standard formats (the numbers of the system the program was designed for).
inline constexpr TClipFormat CF_TEXT = 1;
inline constexpr TClipFormat CF_BITMAP = 2;
inline constexpr TClipFormat CF_METAFILEPICT = 3;
inline constexpr TClipFormat CF_UNICODETEXT = 13;
inline constexpr TClipFormat CF_ENHMETAFILE = 14;
inline constexpr TClipFormat CF_HDROP = 15;

// The id of a format registered by name, the same for the same name (case ignored); 0 for an
// empty name. Ids start at 0xC000.
TClipFormat RegisterClipboardFormat(const QString& name);
// "application/x-" + the name in lower case with every run of other characters than letters
// and digits turned into one "-" ("TSW: GAT-Field" -> "application/x-tsw-gat-field").
QString ClipboardFormatMimeType(const QString& name);
// The MIME type a format travels as; empty for an unknown id. Metafiles travel as the files'
// own types ("image/emf", "image/wmf").
QString MimeTypeOfFormat(TClipFormat format);

class TClipboard {
public:
    TClipboard();
    virtual ~TClipboard();
    TClipboard(const TClipboard&) = delete;
    TClipboard& operator=(const TClipboard&) = delete;

    // Brackets may nest; the clipboard takes what was set when the outermost one closes.
    void Open();
    void Close();
    void Clear();

    bool HasFormat(TClipFormat format) const;
    // The bytes of the format; empty when it is absent.
    QByteArray GetAsBytes(TClipFormat format) const;
    // The window toolkit's buffer setter: the bytes under the format.
    void SetBuffer(TClipFormat format, const QByteArray& data);

    QString AsText() const;
    void SetAsText(const QString& text);
    // The picture on the clipboard; null when there is none.
    QImage GetBitmap() const;
    // Local files of the dropped-file list, in the clipboard's order; other addresses are left out.
    QStringList GetFileList() const;
    void SetFileList(const QStringList& files);

private:
    const QMimeData* Current() const;
    QMimeData& Adding();

    int m_openCount = 0;
    // What the open bracket has set so far; handed to the system clipboard on closing.
    std::unique_ptr<QMimeData> m_pending;
};
