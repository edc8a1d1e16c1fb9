#pragma once
// The layout file's format (".gal"), apart from files, names and windows: the head with its
// marker and versions, the whole document read from and written to a stream, and the preview
// picture stored in the head. Reading fills the document handed in and touches no other: its
// pictures go into its own pool, its fields find their areas on its own sheet.

#include "platform/filer/exceptions.h"

#include <QImage>
#include <QString>
#include <QStringList>

class QIODevice;
class TDocument;
class TGPGraphics;

inline const QString LayoutFileMarker = QStringLiteral("@@GAT-GAL@@");

// What the head of a layout stream tells before anything of the document is touched.
struct TLayoutHead {
    enum TResult { Ok = 0, NotLayout = 1, Newer = 2 };
    TResult Result = NotLayout;
    int Major = 0;
    int Minor = 0;
};
// Reads marker and versions from the stream's position and goes back there (the stream must be
// able to seek); a first value that is no string raises EReadError.
TLayoutHead ReadLayoutHead(QIODevice& stream);

// The reason line of "MsgLayoutError" for the result codes 1 to 3.
QString LayoutErrorReason(int code);

// What reading a layout gave.
struct TLayoutRead {
    // 0: read; 1 to 3 as LayoutErrorReason (3: the sheet's record was refused; the document then
    // holds no fields and no card kind).
    int Code = 0;
    // What the records left out of a damaged file (lists cut to the length a file can carry).
    QStringList Notes;
};
// Reads a layout from the stream's position into the document, which should be empty (new or
// cleared): version, texture and structure tables, its picture pool (emptied first), sheet with
// its merge block, fields and the raw object data behind them. A damaged body raises (EReadError,
// another Exception, std::bad_alloc when it does not fit into memory), the document then partly
// read; the caller clears it.
TLayoutRead ReadLayout(QIODevice& stream, TDocument& document);

// Writes the document in the newest form at the stream's position, settling the structures in
// use first. Not const: the stored preview is painted (which sets the areas' work rectangles)
// and the pictures and structures in use are marked while writing.
void WriteLayout(TDocument& document, QIODevice& stream);

// Card page 1 with its fields, and on folded cards what of page 4 reaches over the fold: the
// picture stored in the head.
void PaintStoredPreview(TDocument& document, TGPGraphics& graphics);
// Starts decoding the photos that the stored preview shows, ahead of painting it.
void StartDecodingPreviewPictures(TDocument& document);

// The open dialog's picture: the preview stored in a layout stream.
class EInvalidGraphic : public Exception {
public:
    using Exception::Exception;
};

class TPreviewImage {
public:
    // Raises EInvalidGraphic ("Unbekannter Inhalt", "Frühere Datei-Version", "Kein Image
    // vorhanden", "Fehler beim Lesen des Images"); the picture is empty then. On success the
    // stream stands at its end.
    void LoadFromStream(QIODevice& stream);
    void LoadFromFile(const QString& fileName);

    QImage Image;
};
