/*
 * Carries a set of texture and structure pictures inside the program and puts them into the user's
 * folders at start. The pictures are read from the Qt resources into memory, written where no file
 * of that name exists, and then both catalogues load their folders, so they also pick up pictures
 * that were already there.
 */
#include "fills/shipped_fill_pictures.h"

#include "fills/textures.h"
#include "platform/filer/file_replacement.h"

#include <QDir>
#include <QFile>

#include <initializer_list>

// Outside any namespace, as the resource's initialiser is.
static void InitFillPictureResources()
{
    // Qt needs this call when the resource is linked in from a static library; it has to run
    // before the first ":/fill_pictures" path is opened.
    Q_INIT_RESOURCE(fill_pictures);
}

namespace {

struct TShippedFile {
    const char* FileName; // as installed
    const char* Resource;
};

QList<TShippedFillPicture> LoadShipped(std::initializer_list<TShippedFile> files)
{
    InitFillPictureResources();
    QList<TShippedFillPicture> pictures;
    for (const TShippedFile& shipped : files) {
        QFile file(QString::fromUtf8(shipped.Resource));
        // A resource that cannot be opened is left out, so the list may be shorter than the one
        // passed in.
        if (file.open(QIODevice::ReadOnly))
            pictures.append({ QString::fromUtf8(shipped.FileName), file.readAll() });
    }
    return pictures;
}

} // namespace

QList<TShippedFillPicture> MakeShippedTextures()
{
    return LoadShipped({
        { "Papier.png", ":/fill_pictures/textures/Papier.png" },
        { "Leinen.png", ":/fill_pictures/textures/Leinen.png" },
        { "Marmor.png", ":/fill_pictures/textures/Marmor.png" },
        { "Holz.png", ":/fill_pictures/textures/Holz.png" },
        { "Sand.png", ":/fill_pictures/textures/Sand.png" },
    });
}

QList<TShippedFillPicture> MakeShippedStructures()
{
    return LoadShipped({
        { "Büttenpapier.png", ":/fill_pictures/structures/Buettenpapier.png" },
        { "Leinwand.png", ":/fill_pictures/structures/Leinwand.png" },
        { "Krepp.png", ":/fill_pictures/structures/Krepp.png" },
        { "Hammerschlag.png", ":/fill_pictures/structures/Hammerschlag.png" },
    });
}

int InstallShippedPictures(const QString& folder, const QList<TShippedFillPicture>& pictures)
{
    QDir().mkpath(folder);
    int written = 0;
    for (const TShippedFillPicture& picture : pictures) {
        const QString fileName = QDir(folder).filePath(picture.FileName);
        // An existing file is never overwritten, so a picture the user changed under the same name
        // is kept; one that was deleted is written again at the next call. The result counts only
        // newly written files.
        if (QFile::exists(fileName))
            continue;
        if (WriteFileWhole(fileName, picture.Bytes))
            ++written;
    }
    return written;
}

QStringList StartFillPictureFolders(const QString& fillPatternFolder, const QString& structureFolder)
{
    // Installing must come before loading, or pictures written in this run would be missing from
    // the catalogues until the next load. The returned list joins what both loads report, textures
    // first.
    InstallShippedPictures(fillPatternFolder, MakeShippedTextures());
    InstallShippedPictures(structureFolder, MakeShippedStructures());
    QStringList skipped = TextureCatalogue().LoadFolder(fillPatternFolder, FillPictureExtensions());
    skipped += StructureCatalogue().LoadFolder(structureFolder, FillPictureExtensions());
    return skipped;
}
