#pragma once
// The frame symbols the program ships: a few small enhanced metafiles (heart, star, flower and a
// vine for the horizontal and the vertical sides) drawn here record by record, so that every
// installation writes the same bytes into the symbol picture folder.

#include <QByteArray>
#include <QList>
#include <QString>

struct TShippedFrameSymbol {
    QString FileName; // with extension
    QByteArray Bytes; // the EMF file
};

QList<TShippedFrameSymbol> MakeShippedFrameSymbols();

// Writes every shipped symbol that the folder does not hold yet; returns how many were
// written. A file the user has changed or replaced stays as it is.
int InstallShippedFrameSymbols(const QString& folder);
