#pragma once
// The graphic field: a metafile (EMF or WMF) drawn inside an area field's border and fill.
// The metafile's bytes live in the field and in the layout file; the field also remembers the
// file they came from.

#include "document/feld_flaeche.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

class QIODevice;
class TGPMetafile;

// The program's folder of graphic files, ending in "/"; set at start. Files inside it are
// stored without a folder.
inline QString GraphicsFolder;

// The name shown for a metafile taken from the clipboard.
inline const QString GrafikAusZwischenablage = QStringLiteral("(Aus Zwischenablage)");

class TFeldGrafik : public TFeldFlaeche {
public:
    TFeldGrafik(TLayoutBereich* bereich, TPreview* preview, REAL x, REAL y);
    ~TFeldGrafik() override;

    // A field showing the metafile of the file; not new, so normalisation keeps its size.
    static std::unique_ptr<TFeldGrafik> CreateFromFile(
        const QString& fileName, TLayoutBereich* bereich, REAL x, REAL y, TPreview* preview);

    void ReadFromReader(TReader& reader) override;
    void ReadFromReaderPlain(TReader& reader) override;
    void WriteToWriter(TWriter& writer) override;
    void Paint(TGPGraphics& graphics, const TPaintContext& context) override;
    // Also stops the field from ever reading its source file: a template names files of
    // somebody else's machine.
    void ClearSourceNames() override;

    void Assign(const TFeldGrafik& source);
    bool HasData() const { return !GetData().isEmpty(); }
    const QByteArray& GetData() const;
    // Takes the bytes when the metafile player can read them; anything else empties the field.
    bool SetMetafileData(const QByteArray& data);
    // Name and folder from the full name, then the file is loaded when it exists.
    void SetFileName(const QString& fullName);
    // A metafile on the clipboard, else the first metafile file copied in a file manager.
    void PasteFromClipboard();
    // The source file's metafile replaces the data; a missing file changes nothing.
    void LoadFromSourceFile();
    // The metafile of documents of minor version 16 and below: behind the value stream, or
    // inside it as an embedded block for members of a group.
    void ReadOldGraphicData(QIODevice& stream);

    bool Embedded = true;
    bool Stretch = false;
    QString Folder;
    QString FileName;

private:
    const TGPMetafile* Metafile() const;
    void SetStoredData(QByteArray data);
    void SplitFileName(const QString& fullName);
    QString PathToOpen() const;
    // The source file's metafile bytes (empty when it holds none); nothing when no file may or
    // can be read.
    std::optional<QByteArray> SourceMetafile() const;

    // Old fields that did not embed their metafile load it from the source file on first use,
    // so that a template's names are cleared before anything could be read.
    mutable QByteArray m_data;
    mutable bool m_sourcePending = false;
    bool m_sourceBlocked = false;
    mutable std::unique_ptr<TGPMetafile> m_metafile; // parsed from m_data on first paint
};

// The field list's hook for the old metafile data of graphic fields.
void ReadGrafikRawData(TFeldBasis& field, QIODevice& stream);
