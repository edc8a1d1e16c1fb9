/*
 * Turns a layout document into a stream and back, and handles the small preview picture near the
 * start of that stream. Reading checks the head first, then takes the tables, the sheet and the
 * fields in exactly the order in which writing puts them down, so a change to one side needs the
 * same change on the other. Writing builds the records in memory before the tables, then paints
 * the preview straight from the document. The open dialog's picture is read by a separate, shorter
 * path that stops after the preview and needs no document.
 */
#include "services/layout_format.h"

#include "base/my_graphics.h"
#include "base/program_state.h"
#include "base/progress_reporter.h"
#include "document/document.h"
#include "document/paint_context.h"
#include "fills/textures.h"
#include "platform/filer/filer.h"
#include "platform/gdiplus/gp_graphics.h"

#include <QBuffer>
#include <QFile>
#include <QScopeGuard>

namespace {

// The highest version ReadLayoutHead accepts: 17.27 is read, while 17.28 and 18.0 count as newer.
constexpr int VersionTestMajor = 17;
constexpr int VersionTestMinor = 27;

} // namespace

TLayoutHead ReadLayoutHead(QIODevice& stream)
{
    const qint64 start = stream.pos();
    // Rewinds on every way out, also when the reader raises, so ReadLayout can read the same
    // marker and versions again.
    const auto back = qScopeGuard([&] { stream.seek(start); });
    TReader reader(&stream);
    TLayoutHead head;
    if (reader.ReadString() != LayoutFileMarker)
        return head;
    head.Major = reader.ReadInteger();
    // Files before 17 carry a single version number, which then serves as both. A file of version
    // 16 becomes 16.16, so the later tests for Minor above 20 and 24 fail for it as they should.
    head.Minor = head.Major < 17 ? head.Major : reader.ReadInteger();
    head.Result = head.Major > VersionTestMajor || head.Minor > VersionTestMinor ? TLayoutHead::Newer
                                                                                 : TLayoutHead::Ok;
    return head;
}

QString LayoutErrorReason(int code)
{
    // Codes 1 and 2 match TLayoutHead::NotLayout and TLayoutHead::Newer; code 3 gets the general
    // text.
    switch (code) {
    case 1:
        return QStringLiteral("Die angegebene Datei ist keine Gruss-Atelier-Layoutdatei!");
    case 2:
        return QStringLiteral("Die Datei wurde von einer höheren Programmversion erzeugt!");
    default:
        return QStringLiteral("Allgemeiner Lesefehler! (Vermutlich ist die Datei beschädigt.)");
    }
}

// ---- reading

TLayoutRead ReadLayout(QIODevice& stream, TDocument& document)
{
    TLayoutRead result;
    const TLayoutHead head = ReadLayoutHead(stream);
    // Nothing in the document has been changed up to here, so a foreign or newer file leaves it as
    // it was.
    if (head.Result != TLayoutHead::Ok) {
        result.Code = head.Result;
        return result;
    }
    TLayoutKarte& sheet = document.Sheet();
    TFelder& fields = document.Fields();
    document.Pictures().Clear();
    document.Version = TDocVersion { head.Major, head.Minor };
    ProgressLine().Start(stream.size());
    {
        TReader reader(&stream, document.Version);
        reader.Target = document.ReadTarget();
        // Marker and versions are read once more only to move past them; their values are already
        // in head.
        reader.ReadString();
        reader.ReadInteger();
        if (head.Major >= 17)
            reader.ReadInteger();
        // The blocks depend on the version: a 12 file goes straight to the sheet, a 16 file has
        // preview and textures, 17.21 adds the pictures and 17.25 the structures in front of them.
        if (head.Major > 12) {
            TLayoutKarte::SkipPreviewImageBlock(reader);
            document.Textures().ReadTable(reader);
            ProgressLine().SetStep(reader.Position());
            if (head.Minor > 24)
                document.Structures().ReadTable(reader);
            ProgressLine().SetStep(reader.Position());
            if (head.Minor > 20)
                document.Pictures().ReadFromReader(reader);
            ProgressLine().SetStep(reader.Position());
        }
        // The sheet comes before the fields because the fields look up their areas on it. If it is
        // refused, reading stops here and Notes stays empty.
        if (!sheet.ReadFromReader(reader)) {
            fields.Clear();
            sheet.SetCardType(0);
            result.Code = 3;
            return result;
        }
        ProgressLine().SetStep(reader.Position());
        fields.ReadFromReader(reader);
        // Notes belongs to the reader, so it is copied out before the reader's scope ends.
        result.Notes = reader.Notes;
    }
    // The raw field data begins right behind the last value.
    fields.ReadRawObjectData(stream, document.Version);
    return result;
}

// ---- writing

void WriteLayout(TDocument& document, QIODevice& stream)
{
    TLayoutKarte& sheet = document.Sheet();
    TFelder& fields = document.Fields();
    // Old marks are cleared before sheet and fields set theirs; otherwise a structure no longer in
    // use would keep its mark.
    document.Structures().ClearUsedMarks();
    sheet.MarkStructuresUsed();
    fields.MarkStructuresUsed();
    // The tables stand before the records that name their entries: the sheet and the fields are
    // written into memory first, and each texture they name marks itself used on the way, so
    // the texture table carries every texture the file names, whatever road its fill takes.
    document.Textures().ClearUsedMarks();
    QBuffer records;
    records.open(QIODevice::WriteOnly);
    {
        TWriter writer(&records);
        sheet.WriteToWriter(writer);
        fields.WriteToWriter(writer);
    }
    {
        TWriter writer(&stream);
        writer.WriteString(LayoutFileMarker);
        writer.WriteInteger(int32_t(LayoutMajorVersion));
        writer.WriteInteger(int32_t(LayoutMinorVersion));
        sheet.WritePreviewImageBlock(
            writer, [&document](TMyGraphics& graphics) { PaintStoredPreview(document, graphics); });
        ProgressLine().StepIt();
        document.Textures().WriteTable(writer);
        ProgressLine().StepIt();
        document.Structures().WriteTable(writer);
        ProgressLine().StepIt();
        document.Pictures().WriteToWriter(writer);
        // The finished records follow the tables, sheet first and then fields, which is where
        // ReadLayout expects them.
        writer.Write(records.data());
    }
    fields.WriteRawObjectData(stream);
}

// ---- the stored preview

void PaintStoredPreview(TDocument& document, TGPGraphics& graphics)
{
    // Set before any painting, so that it covers both pages.
    const TFlagGuard output(PrintingActive);
    TLayoutKarte& sheet = document.Sheet();
    TFelder& fields = document.Fields();
    TLayoutBereich* page1 = sheet.GetBereichByPosition(0);
    if (!page1)
        return;
    sheet.PaintSideBehindBereich(graphics, *page1, true);
    if (sheet.SeitenCount == 2) {
        // Page 4 borders on page 1 at the fold: what of it reaches over shows on page 1.
        TLayoutBereich* page4 = sheet.GetBereichByPosition(3);
        // The shift and turn below apply to page 4 alone; Restore takes them back before page 1 is
        // painted.
        const GraphicsState state = graphics.Save();
        if (page4->HeadOverOnSide) {
            // Page 4 stands on its head above page 1, turned by 180 degrees about the shared edge.
            // With a width of 100, its point (30, -5) lands at (70, 5) on page 1.
            graphics.TranslateTransform(page4->Width, 0);
            graphics.ScaleTransform(-1, -1);
        } else {
            // Page 4 lies to the left of page 1. With a width of 100, its point at x = 103 lands
            // at x = 3.
            graphics.TranslateTransform(-page4->Width, 0);
        }
        page4->PaintBackground(graphics);
        // The shifted work rectangle is meant for this one pass over the fields and is reset right
        // after it.
        page4->ResetWorkRectShifted();
        fields.PaintFieldsOfBereich(graphics, TPaintContext(), page4);
        page4->ResetWorkRect();
        graphics.Restore(state);
    }
    page1->ResetWorkRect();
    page1->PaintBackground(graphics);
    fields.PaintFieldsOfBereich(graphics, TPaintContext(), page1);
}

void StartDecodingPreviewPictures(TDocument& document)
{
    // Picks the same pages as PaintStoredPreview, position 0 and on two-sided sheets position 3;
    // the two must stay in step.
    TLayoutKarte& sheet = document.Sheet();
    document.Fields().StartDecodingPicturesOf(sheet.GetBereichByPosition(0));
    if (sheet.SeitenCount == 2)
        document.Fields().StartDecodingPicturesOf(sheet.GetBereichByPosition(3));
}

// ---- the open dialog's picture

void TPreviewImage::LoadFromStream(QIODevice& stream)
{
    // Emptied first and set only after complete success, so a failed load never leaves the
    // previous picture standing.
    Image = QImage();
    TReader reader(&stream);
    QByteArray encoded;
    try {
        if (reader.ReadString() != LayoutFileMarker)
            throw EInvalidGraphic(QStringLiteral("Unbekannter Inhalt"));
    } catch (const EReadError&) {
        // A first value that is no string means a foreign file, so it gets the same message as a
        // wrong marker.
        throw EInvalidGraphic(QStringLiteral("Unbekannter Inhalt"));
    }
    try {
        const int major = reader.ReadInteger();
        // The preview block exists from version 13 on, the second version number from 17 on.
        if (major < 13)
            throw EInvalidGraphic(QStringLiteral("Frühere Datei-Version"));
        if (major > 16)
            reader.ReadInteger();
        // The flag tells whether picture data follows at all.
        if (!reader.ReadBoolean())
            throw EInvalidGraphic(QStringLiteral("Kein Image vorhanden"));
        encoded = reader.ReadBinary();
    } catch (const EReadError&) {
        throw EInvalidGraphic(QStringLiteral("Fehler beim Lesen des Images"));
    }
    QImage image;
    if (!image.loadFromData(encoded, "PNG") || image.isNull())
        throw EInvalidGraphic(QStringLiteral("Fehler beim Lesen des Images"));
    Image = image;
    // A sequential stream cannot seek and stays behind the picture data.
    if (!stream.isSequential())
        stream.seek(stream.size());
}

void TPreviewImage::LoadFromFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        Image = QImage();
        throw EInvalidGraphic(QStringLiteral("Unbekannter Inhalt"));
    }
    LoadFromStream(file);
}
