#pragma once
// The program's clipboard: raw access to any format through memory streams, pictures and
// metafiles, and the files copied in a file manager filtered by kind. One shared instance
// serves the whole program.

#include "platform/gdiplus/gp_image.h"
#include "platform/system/clipboard.h"

#include <QBuffer>
#include <QString>
#include <QStringList>

#include <memory>

class TExtClipboard : public TClipboard {
public:
    // A file counts as a picture (metafile) when its extension, lower-cased and with its dot,
    // occurs in the list; so ".tif" and ".jpe" count too, and a name without extension never does.
    QString PictureExtensions = QStringLiteral(".bmp.png.jpg.jpeg.tif.tiff");
    QString MetafileExtensions = QStringLiteral(".wmf.emf");

    bool IsPictureFile(const QString& fileName) const;
    bool IsMetafileFile(const QString& fileName) const;

    // The dropped-file list in its order, except that with two or more files the first one
    // goes to the end.
    void GetDroppedFiles(QStringList& list) const;
    bool GetPictureFiles(QStringList& list) const;
    bool GetMetafileFiles(QStringList& list) const;

    bool HasPicture() const;
    // True with count 0 when the clipboard holds a picture itself; otherwise count is the number
    // of dropped picture files.
    bool GetPictureCount(int& count) const;
    bool HasMetafile() const;
    // The metafile on the clipboard in file form (EMF preferred); false when there is none.
    bool GetMetafileData(QByteArray& data) const;

    // The stream is emptied, filled with all bytes of the format and rewound; false when the
    // format is absent.
    bool GetFormatData(TClipFormat format, QBuffer& stream) const;
    void SetFormatData(TClipFormat format, const QBuffer& stream);
};

// The shared instance, made on first use.
TExtClipboard& ExtClipboard();
void FreeExtClipboard();

// The format "TSW: HTML-Text": registered at start; nothing reads or writes it.
TClipFormat ClipFormatHtmlText();
void RegisterClipboardFormats();
