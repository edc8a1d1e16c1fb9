#pragma once
// The textures ("Füllmuster") and structures ("Strukturen") the program ships: seamless tiles
// made by resources/fill_pictures/make_fill_pictures.cpp and embedded as fixed PNG bytes, so
// that every installation writes the same bytes and layouts find them again by checksum.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct TShippedFillPicture {
    QString FileName; // with extension
    QByteArray Bytes; // the PNG file
};

QList<TShippedFillPicture> MakeShippedTextures();
QList<TShippedFillPicture> MakeShippedStructures();

// Writes every shipped picture that the folder does not hold yet (as PNG); returns how many
// were written. A file the user has changed or replaced stays as it is.
int InstallShippedPictures(const QString& folder, const QList<TShippedFillPicture>& pictures);

// At start, after the shared folders exist: installs the shipped pictures and loads the texture
// list and the structure list from the two folders. Answers the messages of pictures that were
// left out because they could not be read.
QStringList StartFillPictureFolders(const QString& fillPatternFolder, const QString& structureFolder);
