/*
 * These tests drive a layout file's whole life: bytes are built by hand or saved from a live
 * document, loaded back, and the document, the folder and the messages shown are compared with
 * what is expected. The writers at the top produce input of older versions; the fixture holds one
 * document with its file object, a temporary folder that stands in for the Layouts folder, and
 * recorders for messages and recent files. Picture pool, options, spill threshold and merge
 * folders are shared by the whole process, so fixture and tests set them before use and several
 * are put back afterwards. Later tests cover saving with its temporary and backup files,
 * templates, data sources and the preview picture.
 */
#include "services/layout_file.h"
#include "services/layout_format.h"
#include "app/layout_file_program.h"

#include "app/data_folder_setup.h"
#include "app/file_chooser.h"
#include "app/optionen.h"
#include "base/my_graphics.h"
#include "base/program_state.h"
#include "document/document.h"
#include "document/bild_info.h"
#include "document/feld_bild.h"
#include "document/feld_flaeche.h"
#include "document/feld_grafik.h"
#include "document/feld_gruppe.h"
#include "document/feld_objekt.h"
#include "document/feld_text.h"
#include "document/felder.h"
#include "document/layout_karte.h"
#include "document/undo.h"
#include "fills/fill_info.h"
#include "fills/pattern_vichy_tartan.h"
#include "fills/plain_fills.h"
#include "fills/textures.h"
#include "pictures/mem_bilder.h"
#include "platform/filer/filer.h"
#include "platform/system/compound_file.h"
#include "printing/merge_data_folders.h"
#include "printing/seriendruck_info.h"
#include "tests/app/app_test_support.h"
#include "tests/document/document_test_support.h"
#include "tests/platform/system/compound_file_builder.h"
#include "tests/test_support.h"
#include "tests/old_records.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

using doctest::WriteFont;
using doctest::WriteNoFill;
using doctest::WriteSideRecord;
using doctest::Written;

// ---- records of older versions, written value by value as the format describes them

// The card record of minors 13 to 23, and of 24 to 27 (printer, paper, crop marks).
void WriteCard(TWriter& w, int minor, int kind)
{
    // Values go out without names, so their order is the format. Each version branch has to stay
    // at its place in the sequence, because a value moved or left out makes the reader take every
    // later one for something else.
    w.WriteInteger(int32_t(kind));
    WriteFont(w, QStringLiteral("Verdana"));
    w.WriteFloat(2100);
    w.WriteFloat(2970);
    WriteFont(w, QStringLiteral("Verdana"));
    // Minor 20 adds a flag and four numbers, minor 21 one more flag. A file of 17/20 thus gets the
    // first group and not the second, and 17/24 gets both plus the block that begins with 24.
    if (minor >= 20) {
        w.WriteBoolean(false);
        for (int i = 0; i < 4; ++i)
            w.WriteFloat(30);
    }
    if (minor >= 21)
        w.WriteBoolean(false);
    if (minor >= 24) {
        // The flag of minor 27 comes before the string that minor 24 introduced, not at the end of
        // the block. New values of a version are not simply appended.
        if (minor >= 27)
            w.WriteBoolean(true);
        w.WriteString(QStringLiteral("Drucker"));
        w.WriteInteger(int32_t(0));
        w.WriteInteger(int32_t(0));
        w.WriteBoolean(true);
        // Needs the 64-bit overload: 0xFFC0C0C0 is 4290822336, above the largest int32_t of
        // 2147483647, and would turn negative in 32 bits.
        w.WriteInteger(int64_t(0xFFC0C0C0));
    }
    WriteSideRecord(w, 100);
    WriteSideRecord(w, 100);
    w.WriteInteger(int32_t(0)); // no mail merge
}

// A single-page card of version 12: side fills, the discarded whole-sheet record, its area.
void WriteCard12(TWriter& w)
{
    // The card kind is 1, which the version 12 test reads back. There is no font or sheet size
    // here as in WriteCard; the two sides follow at once.
    w.WriteInteger(int32_t(1));
    for (int side = 0; side < 2; ++side) {
        w.WriteBoolean(false);
        w.WriteInteger(int32_t(0));
        oldrecords::WriteBlendAndHatch(w);
        oldrecords::WritePicture(w);
    }
    // The two area records differ only in their number, so a test can tell which one was used: a
    // left margin of 900 would mean the discarded record was taken, 70 is the right one.
    oldrecords::WriteAreaRecord(w, 900);
    oldrecords::WriteAreaRecord(w, 70);
    w.WriteInteger(int32_t(0));
}

// A graphic field of version 12 on the first area; its metafile follows the value stream.
void WriteGraphic12(TWriter& w)
{
    // The order of the values is fixed by the format as in the card. The metafile itself is not
    // written here: it has to come after all values, so FileOf12 appends it once the stream is
    // finished.
    w.WriteInteger(FieldCodeOfKind(fkGraphic));
    w.WriteInteger(int32_t(-1));
    for (const int v : { 100, 200, 500, 300 })
        w.WriteInteger(int32_t(v));
    w.WriteBoolean(false);
    w.WriteBoolean(false);
    w.WriteInteger(int32_t(0));
    w.WriteInteger(int32_t(0));
    w.WriteFloat(0);
    w.WriteBoolean(true);
    w.WriteInteger(int32_t(0)); // no border line
    w.WriteInteger(int32_t(5));
    oldrecords::WriteBlendAndHatch(w);
    oldrecords::WriteV10Fill(w, 0);
    w.WriteBoolean(true); // embedded
    w.WriteBoolean(true); // stretched
    w.WriteString(QStringLiteral("karte.wmf"));
    w.WriteString(QString());
    w.WriteInteger(int32_t(10));
}

QByteArray MetafileBlock()
{
    // The block is one byte of value 10, the length as 32 bits, then the metafile bytes. The
    // length is taken from the data, so the block stays right if the sample metafile changes.
    const QByteArray wmf = cfbtest::TwoColourWmf();
    QByteArray block(1, char(10));
    cfbtest::Append32(block, uint32_t(wmf.size()));
    return block + wmf;
}

// A file of the version: head, the tables the version has (empty), a card, no fields.
QByteArray FileOfVersion(int major, int minor)
{
    // Each table is represented by a single false, meaning it is empty. For 17/20 the card follows
    // two flags (preview, textures), for 17/24 three, and from 17/25 on four, which is why the
    // version test picks minors on both sides of these steps.
    return Written([&](TWriter& w) {
        w.WriteString(LayoutFileMarker);
        w.WriteInteger(int32_t(major));
        // The minor number exists in the file only from major 17 on. Version 12 has none and is
        // built by FileOf12.
        if (major >= 17)
            w.WriteInteger(int32_t(minor));
        w.WriteBoolean(false); // no preview
        w.WriteBoolean(false); // textures
        if (minor > 24)
            w.WriteBoolean(false); // structures
        if (minor > 20)
            w.WriteBoolean(false); // picture pool
        // Kind 4 differs from the kind 1 that the version test sets before loading, so a card that
        // was really read can be told from one left alone.
        WriteCard(w, minor, 4);
        w.WriteInteger(int32_t(0));
    });
}

QByteArray FileOf12()
{
    // No minor, no preview and no tables: the card comes straight after the major number. The
    // metafile block is added outside Written because it is raw data and not a value of the
    // stream.
    return Written([](TWriter& w) {
        w.WriteString(LayoutFileMarker);
        w.WriteInteger(int32_t(12));
        WriteCard12(w);
        w.WriteInteger(int32_t(1));
        WriteGraphic12(w);
    }) + MetafileBlock();
}

QImage TestPicture(int w, int h, QRgb colour)
{
    // A plain picture with one pixel per column recoloured, running down a diagonal that starts
    // again at the top after h columns. x % h keeps the row inside the picture, so h must not be
    // 0, and the same arguments give the same picture each time.
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    for (int x = 0; x < w; ++x)
        image.setPixel(x, x % h, qRgb(x * 7 % 256, 40, 200));
    return image;
}

// Noise, which PNG cannot shrink: the file is about three bytes a pixel.
QImage NoisePicture(int w, int h, quint32 seed)
{
    // The seed makes the noise repeatable, so a failing run can be repeated with the same bytes.
    // The top byte is set to 0xFF because a 32-bit RGB pixel has no alpha of its own.
    QImage image(w, h, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < h; ++y) {
        // Writing whole lines as quint32 works because this format stores one 32-bit value per
        // pixel. Another image format would need another way in.
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = 0xFF000000 | (random.generate() & 0xFFFFFF);
    }
    return image;
}

// Base of all tests here. Every test starts with an empty document of card kind 4, backups
// switched on, and a fresh temporary folder as the Layouts folder. Process-wide state changed here
// is partly undone in the destructor; what a test changes beyond that it has to restore itself.
class LayoutFileTest : public ::testing::Test {
protected:
    LayoutFileTest()
    {
        // The counts below are of this document's pictures: the pool keeps unused pictures for
        // undo until a document is replaced, so an earlier test may have left some.
        MemBilder().Clear();
        doctest::InstallFakePrinter();
        // Comes before SetCard and the connection of the file object, so that code which asks for
        // the current document finds this one.
        Doc.MakeCurrent();
        SetCard(4);
        Options().BackupFile = true;
        ConnectLayoutFileToProgram(File);
        // Assigned after the program's events have been connected, so that this recorder is the
        // handler left in place. It appends each call without dropping duplicates, which is why
        // tests can count entries in Recent.
        File.Events.AddRecentFile = [this](const QString& name) { Recent.append(name); };
        // The old folder is remembered before it is replaced; the destructor needs it to leave the
        // next test an unchanged setting.
        m_oldLayouts = DataFolders().Layouts;
        DataFolders().Layouts = Dir.path();
    }
    ~LayoutFileTest() override
    {
        // The fields go first because they hold pictures; after that the pool can be emptied. The
        // modified mark is reset too, as it would otherwise be carried into the next test.
        Fields.Clear();
        MemBilder().Clear();
        MarkLayoutSaved();
        Sheet.Merge().CloseDataSource();
        DataFolders().Layouts = m_oldLayouts;
    }

    // Loads from memory instead of from a path. The name is what messages and CurrentFileName
    // show; asTemplate selects the rules for templates. QBuffer wants a byte array it may change,
    // hence the copy of the const argument.
    bool Load(const QByteArray& bytes, const QString& name = QStringLiteral("Karte"), bool asTemplate = false)
    {
        QByteArray copy = bytes;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        return File.LoadLayoutFromStream(buffer, name, asTemplate);
    }
    // Writes the document straight to memory, past TLayoutFile: no name is asked for, no backup is
    // made, and no temporary file or recent entry appears. Tests use it both to make input and to
    // compare two states byte by byte.
    QByteArray Saved()
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        WriteLayout(Doc, buffer);
        return buffer.data();
    }
    // A missing or unreadable file gives an empty array, the same as an empty file. Comparing with
    // known, non-empty content therefore also proves that the file exists.
    static QByteArray ReadAll(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static void WriteAll(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        // A fatal assertion returns only from this helper. The calling test is marked as failed
        // but runs on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    // Adds a plain coloured rectangle: both blend colours are the same, so any pixel inside it can
    // be compared exactly. Without an area it lands on page 1. It does not mark the layout as
    // changed; tests that need this call MarkLayoutChanged themselves.
    void AddArea(REAL x, REAL y, REAL w, REAL h, ARGB colour, TLayoutBereich* area = nullptr)
    {
        auto field = CreateFieldFromCode(FieldCodeOfKind(fkArea), nullptr);
        auto& flaeche = static_cast<TFeldFlaeche&>(*field);
        flaeche.SetBereich(area ? area : Sheet.GetBereich1());
        flaeche.PosX = x;
        flaeche.PosY = y;
        flaeche.Width = w;
        flaeche.Height = h;
        flaeche.Fill = TFillInfo::CreateWithBlend(bfColor1, colour, colour, true, fvsByOwner);
        flaeche.Recalc();
        // Ownership moves to the field list here, so size, fill and Recalc have to be done before.
        Fields.Add(std::move(field));
    }
    // A card kind as the sheet dialog sets it: with its automatic paper.
    void SetCard(int kind)
    {
        // The kind is set first and the paper afterwards, since the automatic paper is asked from
        // the sheet as it then stands. Tests that call SetCardType alone leave the paper as it
        // was.
        Sheet.SetCardType(kind);
        Sheet.PaperFormat = uint8_t(Sheet.AutomaticPaperFormat());
    }
    // The document as it stands: card kind and field count.
    std::pair<int, int> State() const { return { Sheet.CardKind, Fields.GetCount() }; }

    testsupport::TempDir Dir;
    // Declared before the references and File, which are bound to it during construction; members
    // are initialised in this order and destroyed in reverse, so Doc outlives them.
    TDocument Doc;
    TLayoutKarte& Sheet = Doc.Sheet();
    TFelder& Fields = Doc.Fields();
    TUndoList& Undo = Doc.Undo();
    TLayoutFile File { Doc };
    TMessageRecorder Messages;
    QStringList Recent;

private:
    QString m_oldLayouts;
};

} // namespace

// Loads one file per version and checks both outcomes. The highest accepted version is 17/27: one
// minor more is refused, and so is a higher major with minor 0, so the two numbers have to be
// compared together.
TEST_F(LayoutFileTest, ReadsEveryVersionAndRefusesNewerOnes)
{
    struct TCase {
        int Major, Minor;
        bool Reads;
    };
    for (const TCase c : { TCase { 17, 20, true }, TCase { 17, 24, true }, TCase { 17, 25, true },
             TCase { 17, 27, true }, TCase { 17, 28, false }, TCase { 18, 0, false } }) {
        SCOPED_TRACE(testing::Message() << c.Major << "/" << c.Minor);
        Messages.Shown.clear();
        // Reset in every round, so that a kind of 4 left over from the round before cannot pass
        // for a successful load.
        Sheet.SetCardType(1);
        EXPECT_EQ(Load(FileOfVersion(c.Major, c.Minor)), c.Reads);
        if (c.Reads) {
            EXPECT_TRUE(Messages.Shown.isEmpty());
            EXPECT_EQ(Sheet.CardKind, 4);
            EXPECT_EQ(Sheet.CardFont.Name(), QStringLiteral("Verdana"));
            // The document remembers the version of the file it came from, not the version it
            // would be saved in.
            EXPECT_EQ(Doc.Version.Minor, c.Minor);
            EXPECT_EQ(File.CurrentFileName, QStringLiteral("Karte"));
        } else {
            ASSERT_EQ(Messages.Names(), QStringList { QStringLiteral("MsgLayoutError") });
            EXPECT_TRUE(Messages.Shown[0].Text.endsWith(
                QStringLiteral("Grund: Die Datei wurde von einer höheren Programmversion erzeugt!")));
            EXPECT_EQ(Sheet.CardKind, 1) << "a newer file leaves the document as it was";
        }
    }
}

TEST_F(LayoutFileTest, VersionTwelveHasTheCardAfterTheMajorAndItsMetafilesBehindTheStream)
{
    ASSERT_TRUE(Load(FileOf12()));
    EXPECT_TRUE(Messages.Shown.isEmpty());
    EXPECT_EQ(Doc.Version.Major, 12);
    // The file holds no minor number; the reader reports the major in its place, so code asking
    // for the minor gets 12 and not 0.
    EXPECT_EQ(Doc.Version.Minor, 12);
    EXPECT_EQ(Sheet.CardKind, 1);
    // 70 comes from the second area record of WriteCard12; 900 would show that the whole-sheet
    // record had been used.
    EXPECT_FLOAT_EQ(Sheet.GetBereich1()->MarginLeft, 70);
    ASSERT_EQ(Fields.GetCount(), 1);
    auto& graphic = static_cast<TFeldGrafik&>(*Fields.Items(0));
    // Shows that the reader went on behind the value stream and gave the block found there to the
    // field.
    EXPECT_EQ(graphic.GetData(), cfbtest::TwoColourWmf());
    EXPECT_EQ(graphic.FileName, QStringLiteral("karte.wmf"));
}

// Separates two kinds of failure. A wrong marker, a first value that is no string or an empty file
// is noticed before the document is touched; a failure after the versions have been accepted, even
// in the preview, finds the old document already gone and leaves an empty one without a name.
TEST_F(LayoutFileTest, DamagedFilesAreReportedAndOnlyBodyFailuresEmptyTheDocument)
{
    const QByteArray good = FileOfVersion(17, 27);
    QByteArray lyingLength = Written([](TWriter& w) {
        w.WriteString(LayoutFileMarker);
        w.WriteInteger(int32_t(17));
        w.WriteInteger(int32_t(27));
        w.WriteBoolean(true);
    });
    // The length bytes FF FF FF 7F are 0x7FFFFFFF in little-endian order, so 2147483647 bytes are
    // announced and 20 follow. The reader has to report this as a read error instead of relying on
    // the number.
    lyingLength += QByteArray("\x0A\xFF\xFF\xFF\x7F", 5) + QByteArray(20, 'x');
    SetCard(4);
    // Assigned directly, past SetCardType, so that the writer produces a complete file with a bad
    // kind. The loop below sets a proper kind again before each load.
    Sheet.CardKind = 200; // no such kind: never written by the program
    const QByteArray unknownKind = Saved();
    struct TCase {
        const char* Name;
        QByteArray Bytes;
        QString Message;
        QString Reason;
        bool KeepsDocument;
    };
    const QString reason3
        = QStringLiteral("Grund: Allgemeiner Lesefehler! (Vermutlich ist die Datei beschädigt.)");
    // In the first case the marker is exchanged: it takes 13 bytes in the file, two for type and
    // length and eleven characters, so mid(13) keeps everything behind it. The empty reason of the
    // MsgReadError cases means that only the message's name is checked.
    const TCase cases[] = {
        { "wrong marker", Written([](TWriter& w) { w.WriteString("@@GAT-GDW@@"); }) + good.mid(13),
            "MsgLayoutError", "Grund: Die angegebene Datei ist keine Gruss-Atelier-Layoutdatei!", true },
        { "first value no string", QByteArray("\x02\x11") + good, "MsgReadError", QString(), true },
        { "empty", QByteArray(), "MsgReadError", QString(), true },
        { "body cut short", good.left(good.size() - 40), "MsgLayoutError", reason3, false },
        { "lying length", lyingLength, "MsgReadError", QString(), false },
        { "card kind outside the kinds", unknownKind, "MsgLayoutError", reason3, false },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Messages.Shown.clear();
        Fields.Clear();
        // Kind 5 and one field occur in none of the files, so the pair (5, 1) afterwards can only
        // be the old document.
        Sheet.SetCardType(5);
        AddArea(10, 10, 100, 100, 0xFF00FF00);
        // Name and path are filled before each load so that both outcomes show: kept when the file
        // was refused early, cleared when the body failed.
        File.CurrentFileName = QStringLiteral("Vorher");
        File.CurrentBasePath = Dir.file("Vorher");
        EXPECT_FALSE(Load(c.Bytes, QStringLiteral("Kaputt")));
        ASSERT_EQ(Messages.Names(), QStringList { c.Message });
        if (!c.Reason.isEmpty()) {
            EXPECT_TRUE(Messages.Shown[0].Text.endsWith(c.Reason)) << Messages.Shown[0].Text.toStdString();
        }
        if (c.KeepsDocument) {
            EXPECT_EQ(State(), std::make_pair(5, 1));
            EXPECT_EQ(File.CurrentFileName, QStringLiteral("Vorher"));
        } else {
            EXPECT_EQ(Fields.GetCount(), 0);
            EXPECT_TRUE(File.CurrentFileName.isEmpty());
            EXPECT_TRUE(File.CurrentBasePath.isEmpty());
        }
        EXPECT_FALSE(IsLayoutModified());
    }

    // After a damaged body "Speichern" asks for a name instead of overwriting the old file.
    TScriptedChooser chooser;
    // The last case was a body failure, so no path is left to save to. The chooser has no answer
    // prepared, which counts as cancelling: it is asked once, and SaveLayout returns false.
    EXPECT_FALSE(File.SaveLayout(false));
    EXPECT_EQ(chooser.Choices.size(), 1);
    EXPECT_FALSE(QFile::exists(Dir.file("Vorher.gal")));
}

TEST_F(LayoutFileTest, ListLongerThanAFileCarriesIsCutAndTheCardOpensWithANote)
{
    // Two areas whose tartans are cut alike: the note tells both, not one.
    TPatternTartan tartan;
    // Stops one band above the limit. The note expected below speaks of 1001 entries, so the limit
    // is 1000 and exactly one band is lost on reading.
    while (tartan.GetBandCount() <= kMaxWeaveBandCount)
        tartan.AddBand(std::make_unique<TPatternTartanBand>(0xFF2040C0));
    for (const int x : { 10, 400 }) {
        AddArea(x, 10, 300, 200, 0xFF00FF00);
        auto& area = static_cast<TFeldFlaeche&>(*Fields.Items(Fields.GetCount() - 1));
        area.Fill->Visible = true;
        area.Fill->SetPattern(&tartan);
    }
    const QByteArray bytes = Saved();
    Fields.Clear();

    ASSERT_TRUE(Load(bytes, QStringLiteral("Schotten")));
    ASSERT_EQ(Messages.Names(), QStringList { QStringLiteral("MsgLayoutNote") });
    const QString& text = Messages.Shown[0].Text;
    EXPECT_TRUE(text.contains(QStringLiteral("\"Schotten\""))) << qPrintable(text);
    // Equal notes are joined into one line with a count, here two for the two areas, so a layout
    // with many such fills does not produce a message for each.
    EXPECT_TRUE(text.contains(QStringLiteral("2-mal: Die Bahnenliste eines Tartan-Musters hatte 1001 Einträge")))
        << qPrintable(text);
    ASSERT_EQ(Fields.GetCount(), 2);
    for (int i = 0; i < 2; ++i) {
        const auto* read
            = dynamic_cast<const TPatternTartan*>(static_cast<TFeldFlaeche&>(*Fields.Items(i)).Fill->Pattern());
        ASSERT_NE(read, nullptr);
        // The first bands up to the limit are kept; the list is shortened and not rejected, and
        // the load as a whole succeeds.
        EXPECT_EQ(read->GetBandCount(), kMaxWeaveBandCount);
    }
    // Shortening does not count as a change by the user, so closing the layout would not ask to
    // save it.
    EXPECT_FALSE(IsLayoutModified());
}

// Four paths that fail in different ways: a missing file, a folder with a layout's name, a text
// file, and a file over the size limit. Each gives exactly one message and leaves document, name
// and recent list as they were.
TEST_F(LayoutFileTest, FilesThatCannotBeOpenedChangeNothing)
{
    AddArea(10, 10, 100, 100, 0xFF00FF00);
    File.CurrentFileName = QStringLiteral("Vorher");
    QDir().mkpath(Dir.file("ordner.gal"));
    WriteAll(Dir.file("fremd.gal"), "Kein Layout, nur Text.");
    {
        // Sparse: refused by its size before a byte is read.
        QFile huge(Dir.file("riesig.gal"));
        // One byte more than allowed. Resizing sets the length without writing data, and the inner
        // block closes the file before it is loaded.
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.resize(MaxLayoutFileBytes + 1));
    }
    for (const QString& path :
        { Dir.file("fehlt.gal"), Dir.file("ordner.gal"), Dir.file("fremd.gal"), Dir.file("riesig.gal") }) {
        SCOPED_TRACE(path.toStdString());
        Messages.Shown.clear();
        EXPECT_FALSE(File.LoadLayoutFile(path));
        ASSERT_EQ(Messages.Shown.size(), 1);
        // The cause in the program's own German, not the system's or Qt's words.
        if (path.endsWith(QLatin1String("fehlt.gal"))) {
            EXPECT_TRUE(Messages.Shown[0].Text.endsWith(QStringLiteral("Der Ordner oder die Datei existiert nicht.")))
                << qPrintable(Messages.Shown[0].Text);
        }
        EXPECT_EQ(State(), std::make_pair(4, 1));
        EXPECT_EQ(File.CurrentFileName, QStringLiteral("Vorher"));
    }
    EXPECT_TRUE(Recent.isEmpty());
}

// Saves a document with as many features as possible, loads it and saves again. Equal bytes show
// that reading and writing agree on each value, including those no single check looks at.
TEST_F(LayoutFileTest, EveryFieldKindWithPicturesStructuresAndAnObjectSavesByteIdentically)
{
    TLayoutBereich* page1 = Sheet.GetBereich1();
    const QString structureFile = Dir.file("leinen.png");
    TestPicture(16, 16, qRgb(200, 180, 150)).save(structureFile);
    TStruktur* structure = Strukturen().AddFile(structureFile);
    ASSERT_NE(structure, nullptr);
    const QString pictureFile = Dir.file("foto.png");
    TestPicture(64, 48, qRgb(10, 120, 30)).save(pictureFile);

    // The order matters below: items are looked up by position, the area as item 2 and the object
    // as item 6. The eleven fields here and the group added later make the twelve that are
    // expected.
    for (const int kind : { fkText, fkPicture, fkArea, fkForm, fkLine, fkGraphic, fkObject, fkFrame,
             fkQuantityText, fkShape, fkGraphicText }) {
        auto field = CreateFieldFromCode(FieldCodeOfKind(kind), nullptr);
        ASSERT_NE(field, nullptr) << kind;
        field->SetBereich(page1);
        // The position is derived from the kind, so different kinds sit at different places and
        // fields that change places would alter the bytes.
        field->PosX = REAL(20 * kind);
        field->PosY = REAL(30 * kind);
        field->Width = 400;
        field->Height = 250;
        if (kind == fkPicture)
            static_cast<TFeldBild&>(*field).LoadPictureFile(pictureFile);
        if (kind == fkArea) {
            auto& area = static_cast<TFeldFlaeche&>(*field);
            area.Fill->Visible = true;
            area.Fill->StructureOn = true;
            area.Fill->Structure = structure;
            area.Fill->SetBaseTexture(*TFillTexture::CreateByName(QStringLiteral("Papier"), GPTextures()));
        }
        if (kind == fkGraphic) {
            ASSERT_TRUE(static_cast<TFeldGrafik&>(*field).SetMetafileData(cfbtest::TwoColourWmf()));
        }
        if (kind == fkObject) {
            // The object data is a four-letter mark, the aspect and the storage length as 32 bits
            // each, then the compound file. The length has to match the storage that follows.
            QByteArray object("BDOC");
            const QByteArray storage
                = cfbtest::BuildCompoundFile({ { QStringLiteral("CONTENTS"), QByteArray(3000, 'o') } }).Bytes;
            cfbtest::Append32(object, dvaspectContent);
            cfbtest::Append32(object, uint32_t(storage.size()));
            static_cast<TFeldObjekt&>(*field).SetObjectData(object + storage);
        }
        field->Recalc();
        Fields.Add(std::move(field));
    }
    // The group owns its members, and each of them needs its page set as well as the group itself.
    auto group = std::make_unique<TFeldGruppe>(nullptr);
    for (const int kind : { fkText, fkLine }) {
        group->Members.push_back(CreateFieldFromCode(FieldCodeOfKind(kind), nullptr));
        group->Members.back()->SetBereich(page1);
    }
    group->SetBereich(page1);
    Fields.Add(std::move(group));
    // Only the picture field puts something into the pool; the structure image is kept in its own
    // table.
    ASSERT_EQ(MemBilder().GetCount(), 1);

    const QByteArray first = Saved();
    ASSERT_TRUE(Load(first));
    EXPECT_TRUE(Messages.Shown.isEmpty());
    ASSERT_EQ(Fields.GetCount(), 12);
    EXPECT_EQ(MemBilder().GetCount(), 1);
    EXPECT_TRUE(static_cast<TFeldObjekt&>(*Fields.Items(6)).HoldsObject());
    // The same pointer, not just equal content: loading has to find the structure already in the
    // table instead of adding it a second time.
    EXPECT_EQ(static_cast<TFeldFlaeche&>(*Fields.Items(2)).Fill->Structure, structure);
    const QByteArray second = Saved();
    qsizetype differ = 0;
    // Finds the first differing byte only for the message. If one result is the beginning of the
    // other, it stops at the shorter length.
    while (differ < std::min(first.size(), second.size()) && first[differ] == second[differ])
        ++differ;
    EXPECT_EQ(second, first) << "first difference at " << differ << " of " << first.size() << "\n"
                             << first.mid(differ - 60, 100).toHex(' ').toStdString() << "\n"
                             << second.mid(differ - 60, 100).toHex(' ').toStdString();

    // Head: the marker as a short string, both versions in one byte each, then the preview.
    EXPECT_TRUE(first.startsWith(QByteArray("\x06\x0B@@GAT-GAL@@\x02\x11\x02\x1B\x09\x0A", 19)));
}

// Opening reads the pictures straight from the file: a file of several pictures (one of them
// spilled) opens to what was saved, byte for byte, and a file cut inside a picture is refused
// whole, its half-read pictures gone.
TEST_F(LayoutFileTest, PicturesAreReadFromTheFileAsTheyWereSaved)
{
    // Low enough that larger pictures go to a temporary file. The setting holds for the whole
    // process and is raised again at the end of the test.
    SetSpillThreshold(20000);
    for (int i = 0; i < 3; ++i) {
        const QString name = Dir.file(QStringLiteral("foto%1.png").arg(i));
        // The sizes grow from 60 by 50 over 150 by 90 to 240 by 130. At about three bytes a pixel
        // this gives some 9, 40 and 94 thousand bytes, on both sides of the threshold of 20000.
        NoisePicture(60 + 90 * i, 50 + 40 * i, quint32(i)).save(name);
        auto field = std::make_unique<TFeldBild>(Sheet.GetBereich1(), nullptr, REAL(100 * i), REAL(80), name);
        field->Recalc();
        Fields.Add(std::move(field));
    }
    const QByteArray saved = Saved();
    const QString path = Dir.file("Fotos.gal");
    WriteAll(path, saved);
    ASSERT_TRUE(File.LoadLayoutFile(path));
    EXPECT_TRUE(Messages.Shown.isEmpty());
    ASSERT_EQ(MemBilder().GetCount(), 3);
    int spilled = 0;
    for (int i = 0; i < 3; ++i)
        spilled += MemBilder().Get(i)->IsSpilled();
    EXPECT_GE(spilled, 1) << "the threshold lets at least one picture spill";
    // Saving again has to fetch the spilled pictures back from their temporary files, so this
    // checks that way too.
    EXPECT_EQ(Saved(), saved);

    const QByteArray lastPicture = ReadAll(Dir.file("foto2.png"));
    // Picture files are stored unchanged inside the layout, so the last one can be found by its
    // bytes. The cut is made in its middle, after the other data of the pictures before it.
    const qsizetype inPicture = saved.indexOf(lastPicture) + lastPicture.size() / 2;
    // If the picture were not found, indexOf would give -1 and the sum would be just below half
    // its size. The comparison catches this before the file is cut at a meaningless place.
    ASSERT_GT(inPicture, lastPicture.size() / 2);
    WriteAll(path, saved.left(inPicture));
    EXPECT_FALSE(File.LoadLayoutFile(path));
    EXPECT_EQ(Messages.Names(), QStringList { QStringLiteral("MsgReadError") });
    // The old document was given up when loading began and the new one is incomplete, so neither
    // fields nor pictures may stay behind.
    EXPECT_EQ(Fields.GetCount(), 0);
    EXPECT_EQ(MemBilder().GetCount(), 0);
    SetSpillThreshold(int64_t(1) << 40);
}

// Replacing the document ("Neu", opening another) leaves none of its pictures in the pool or in
// the next file, while a picture something still holds keeps its place and its bytes; within a
// document a picture an undo step can bring back stays, and saving writes only what is used.
TEST_F(LayoutFileTest, ReplacingTheDocumentLeavesNoPictureOfTheOldOneBehind)
{
    const QString photo = Dir.file("foto.png");
    const QString paper = Dir.file("papier.png");
    const QString other = Dir.file("andere.png");
    TestPicture(64, 48, qRgb(10, 120, 30)).save(photo);
    TestPicture(48, 48, qRgb(200, 40, 40)).save(paper);
    TestPicture(32, 40, qRgb(40, 40, 200)).save(other);
    const QByteArray photoBytes = ReadAll(photo);
    const QByteArray paperBytes = ReadAll(paper);
    const QByteArray otherBytes = ReadAll(other);
    // Stands for "Neu": the callback builds the new content and returns true for success, while
    // ReplaceDocument takes care of the old document.
    const auto newLayout = [this] {
        return File.ReplaceDocument([this] {
            Sheet.ResetSides();
            return true;
        });
    };
    // Looks the field up at each call. Loading and undo can put other objects into the list, so a
    // reference kept across them could point to a deleted field.
    const auto photoField = [this]() -> TFeldBild& { return static_cast<TFeldBild&>(*Fields.Items(0)); };

    // Layout A: a picture field, and an outside page whose pattern fill keeps a second picture.
    auto field = std::make_unique<TFeldBild>(Sheet.GetBereich1(), nullptr, REAL(100), REAL(100), photo);
    field->Recalc();
    Fields.Add(std::move(field));
    // The fill takes over the raw pointer, hence release(). This picture belongs to a page fill
    // and no field refers to it, so it tests that the pool also counts uses outside the field
    // list.
    Sheet.GetSeiteAt(0)->Fill->SetSecondFill(TFillImage::CreateFromFile(paper).release());
    const QString layoutA = Dir.file("A.gal");
    WriteAll(layoutA, Saved());
    ASSERT_TRUE(File.LoadLayoutFile(layoutA));
    // Checked after loading, so both pictures are known to come from the file: one of the field,
    // one of the page.
    ASSERT_EQ(MemBilder().GetCount(), 2);

    newLayout();
    EXPECT_EQ(MemBilder().GetCount(), 0);
    const QByteArray empty = Saved();
    EXPECT_FALSE(empty.contains(photoBytes));
    EXPECT_FALSE(empty.contains(paperBytes));

    // Held outside the document across "Neu": kept, and written once a field uses it again.
    ASSERT_TRUE(File.LoadLayoutFile(layoutA));
    TBildInfo kept;
    // From here on something outside the document uses the photo. Of the two pictures only this
    // one may survive the next "Neu"; the paper picture has no user left.
    kept.Assign(*static_cast<TFeldBild&>(*Fields.Items(0)).BildInfo);
    newLayout();
    ASSERT_EQ(MemBilder().GetCount(), 1);
    ASSERT_TRUE(kept.Bild);
    EXPECT_EQ(kept.Bild->Bytes(), photoBytes);
    auto again = std::make_unique<TFeldBild>(Sheet.GetBereich1(), nullptr, REAL(100), REAL(100));
    again->BildInfo->Assign(kept);
    Fields.Add(std::move(again));
    // Exactly once: the picture is used again through the kept information, and must be neither
    // missing nor stored twice.
    EXPECT_EQ(Saved().count(photoBytes), 1);

    // Opening another layout keeps only that layout's pictures.
    static_cast<TFeldBild&>(*Fields.Items(0)).LoadPictureFile(other);
    const QString layoutB = Dir.file("B.gal");
    WriteAll(layoutB, Saved());
    ASSERT_TRUE(File.LoadLayoutFile(layoutA));
    ASSERT_TRUE(File.LoadLayoutFile(layoutB));
    ASSERT_EQ(MemBilder().GetCount(), 1);
    EXPECT_EQ(MemBilder().Get(0)->Bytes(), otherBytes);

    // An undo step keeps a replaced picture; the file holds only the one in use.
    Undo.PushUndo(QStringLiteral("Bild"));
    // The undo step was taken with the other picture in the field, so that one has to stay in
    // memory although the document no longer shows it. What the file gets follows from the fields
    // in use, not from the pool.
    photoField().LoadPictureFile(photo);
    const QByteArray replaced = Saved();
    EXPECT_TRUE(replaced.contains(photoBytes));
    EXPECT_FALSE(replaced.contains(otherBytes));
    Undo.Undo();
    const QByteArray undone = Saved();
    EXPECT_TRUE(undone.contains(otherBytes));
    EXPECT_FALSE(undone.contains(photoBytes));
    EXPECT_TRUE(Messages.Shown.isEmpty());
}

// Follows one document through a first save, a second one with backup, one without, and then
// through opening the backup copy and the dialog. The steps build on each other, so their order
// and the counts of Recent belong together.
TEST_F(LayoutFileTest, SavingReplacesTheFileAndKeepsThePreviousOneAsBackup)
{
    TScriptedChooser chooser;
    // The part after the dot is not taken for a file extension: ".gal" is appended to the whole
    // name, and later ".gabak" in the same way.
    chooser.Answers = { Dir.file("Geburtstag.Oma") };
    AddArea(10, 10, 100, 100, 0xFF0000FF);
    MarkLayoutChanged();
    ASSERT_TRUE(File.SaveLayout(false));
    const QString gal = Dir.file("Geburtstag.Oma.gal");
    const QString gabak = Dir.file("Geburtstag.Oma.gabak");
    EXPECT_EQ(File.CurrentFileName, QStringLiteral("Geburtstag.Oma"));
    EXPECT_EQ(File.CurrentBasePath, Dir.file("Geburtstag.Oma"));
    EXPECT_EQ(Recent, QStringList { gal });
    EXPECT_FALSE(IsLayoutModified());
    EXPECT_FALSE(QFile::exists(gabak)) << "nothing to keep yet";
    const QByteArray firstVersion = ReadAll(gal);
    ASSERT_FALSE(firstVersion.isEmpty());

    AddArea(300, 300, 100, 100, 0xFFFF0000);
    ASSERT_TRUE(File.SaveLayout(false));
    EXPECT_EQ(chooser.Choices.size(), 1) << "a named document is saved without asking";
    // The second save moves the previous state into the backup: the copy holds one area, the new
    // file two.
    EXPECT_EQ(ReadAll(gabak), firstVersion);
    EXPECT_NE(ReadAll(gal), firstVersion);
    // Saving goes through temporary names with a "~"; after success none of them may be left.
    EXPECT_FALSE(QFile::exists(Dir.file("Geburtstag.Oma.~gal")));
    EXPECT_FALSE(QFile::exists(Dir.file("Geburtstag.Oma.~gabak")));

    // Without "BackupFile" no copy is written and the old one stays.
    Options().BackupFile = false;
    const QByteArray secondVersion = ReadAll(gal);
    AddArea(500, 300, 100, 100, 0xFFFF00FF);
    ASSERT_TRUE(File.SaveLayout(false));
    EXPECT_EQ(ReadAll(gabak), firstVersion);

    // The saved file opens again, and a backup copy opened is saved under the ".gal" name.
    ASSERT_TRUE(File.LoadLayoutFile(gabak));
    // The backup still holds the first state with one area, although the document had three by
    // now.
    EXPECT_EQ(Fields.GetCount(), 1);
    // The ending is removed from a backup's name as from a normal one, so the next save goes to
    // the ".gal" file and not over the backup.
    EXPECT_EQ(File.CurrentBasePath, Dir.file("Geburtstag.Oma"));
    // The three entries come from the three saves so far; opening the backup added none.
    EXPECT_EQ(Recent.size(), 3) << "a backup copy does not go into the recent files";
    ASSERT_TRUE(File.SaveLayout(false));
    // The document now is the one from the backup, so saving it gives the first file again byte
    // for byte.
    EXPECT_EQ(ReadAll(gal), firstVersion);
    ASSERT_TRUE(File.OpenLayout(QStringLiteral("Geburtstag.Oma.gal")));
    EXPECT_EQ(Recent.last(), gal);
    EXPECT_EQ(Options().LayoutPath, Dir.path());

    // Without a name the open dialog asks, in the folder of the last one.
    QList<TFileChoice> asked;
    QString answer = gabak;
    // The answer is captured by reference, so changing the variable later changes what the dialog
    // returns. An empty answer stands for cancelling.
    File.ChooseFileToOpen = [&](const TFileChoice& choice) {
        asked.append(choice);
        return answer;
    };
    Options().LayoutPath = Dir.file("anderswo/");
    ASSERT_TRUE(File.OpenLayout());
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].Caption, QStringLiteral("Datei / Layout öffnen ..."));
    EXPECT_EQ(asked[0].Filter, LayoutOpenFilter);
    EXPECT_EQ(asked[0].Folder, Dir.file("anderswo/"));
    // After a successful opening the folder of the chosen file is remembered, in place of the one
    // the dialog started in.
    EXPECT_EQ(Options().LayoutPath, Dir.path());
    answer.clear();
    EXPECT_FALSE(File.OpenLayout()) << "cancelled";
    EXPECT_TRUE(Messages.Shown.isEmpty());
}

// Makes saving fail at different steps and checks after each that the old layout and its backup
// are unharmed, no temporary file is left, and the document still counts as changed, so that the
// user's work is not taken for saved.
TEST_F(LayoutFileTest, FailedSavesLeaveTheFilesAndTheChangedDocument)
{
    const QString base = Dir.file("Karte");
    const QByteArray oldGal("alte Datei");
    const QByteArray oldBackup("alte Sicherung");
    struct TCase {
        const char* Name;
        bool Backup;
        std::function<void()> Prepare;
        QString BasePath;
        // Where no old file is there, none is promised to stay as it was.
        const char* Message = "MsgSaveError";
    };
    // Failures are forced with folders that bear the name of a file: a folder with content can be
    // neither opened for writing nor replaced by a rename. The last case uses /proc, where nobody
    // can create files, so it works even with full rights.
    const TCase cases[] = {
        { "temporary file cannot be made", true, [&] { QDir().mkpath(base + ".~gal/x"); }, base },
        { "old file cannot be copied", true,
            [&] {
                // The old file has to go first, since no folder can be made under a name that a
                // file has.
                QFile::remove(base + ".gal");
                QDir().mkpath(base + ".gal/x");
            },
            base },
        { "rename fails", false,
            [&] {
                // The same obstacle as in the case before, but with backups off: nothing is
                // copied, so the failure comes only when the finished temporary file is to take
                // the final name.
                QFile::remove(base + ".gal");
                QDir().mkpath(base + ".gal/x");
            },
            base },
        { "folder cannot be written", true, [] {}, QStringLiteral("/proc/gat-layout-test/Karte"),
            "MsgSaveErrorNoFile" },
    };
    AddArea(10, 10, 100, 100, 0xFF0000FF);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Clears away the folders an earlier case left under these names; otherwise WriteAll could
        // not create the old file again. Prepare runs after that and spoils one step.
        QDir(base + ".~gal").removeRecursively();
        QDir(base + ".gal").removeRecursively();
        WriteAll(base + ".gal", oldGal);
        WriteAll(base + ".gabak", oldBackup);
        c.Prepare();
        Options().BackupFile = c.Backup;
        Messages.Shown.clear();
        Recent.clear();
        File.CurrentFileName = QStringLiteral("Karte");
        File.CurrentBasePath = c.BasePath;
        MarkLayoutChanged();
        EXPECT_FALSE(File.SaveLayout(false));
        ASSERT_EQ(Messages.Names(), QStringList { QString::fromLatin1(c.Message) });
        EXPECT_TRUE(IsLayoutModified());
        EXPECT_TRUE(Recent.isEmpty());
        EXPECT_EQ(ReadAll(base + ".gabak"), oldBackup);
        // In two cases the name belongs to the folder made by Prepare, so there is no old content
        // to compare.
        if (QFileInfo(base + ".gal").isFile()) {
            EXPECT_EQ(ReadAll(base + ".gal"), oldGal);
        }
        // Asks for a file and not for mere existence, because the first case has put a folder
        // under this very name.
        EXPECT_FALSE(QFileInfo(base + ".~gal").isFile());
        EXPECT_FALSE(QFile::exists(base + ".~gabak"));
    }
    // The write itself fails: a picture whose bytes are gone cannot be saved as a good one.
    QDir(base + ".~gal").removeRecursively();
    QDir(base + ".gal").removeRecursively();
    WriteAll(base + ".gal", oldGal);
    File.CurrentBasePath = base;
    // At 16 bytes even this small picture goes to a temporary file when it is created. The
    // threshold is raised again at once so that nothing else spills.
    SetSpillThreshold(16);
    auto picture = std::make_unique<TFeldBild>(
        Sheet.GetBereich1(), nullptr, REAL(0), REAL(0), TestPicture(40, 40, qRgb(1, 2, 3)));
    SetSpillThreshold(int64_t(1) << 40);
    ASSERT_EQ(MemBilder().GetCount(), 1);
    const QString spill = MemBilder().Get(0)->TempPath();
    ASSERT_FALSE(spill.isEmpty());
    // Cuts the spilled picture to three bytes behind the program's back. The write then fails in
    // the middle, after the temporary layout has been begun, which the cases above do not reach.
    QFile(spill).resize(3);
    Fields.Add(std::move(picture));
    Messages.Shown.clear();
    EXPECT_FALSE(File.SaveLayout(false));
    EXPECT_EQ(Messages.Names(), QStringList { QStringLiteral("MsgSaveError") });
    EXPECT_EQ(ReadAll(base + ".gal"), oldGal);
    EXPECT_FALSE(QFile::exists(base + ".~gal"));
}

// Four different pictures make a layout well above 2048 bytes, and a limit on the file size plays
// the full disk. The message has to name the cause, and the old file has to stay.
TEST_F(LayoutFileTest, AFullDiskIsNamedAndTheOldFileKept)
{
    const QString base = Dir.file("Voll");
    const QByteArray oldGal("alte Datei");
    WriteAll(base + ".gal", oldGal);
    Options().BackupFile = false;
    // Enough pictures that the layout cannot fit the space left.
    for (int i = 0; i < 4; ++i)
        Fields.Add(std::make_unique<TFeldBild>(Sheet.GetBereich1(), nullptr, REAL(10 * i), REAL(0),
            TestPicture(200, 200, qRgb(i * 60, 255 - i * 60, 7 * i))));
    File.CurrentFileName = QStringLiteral("Voll");
    File.CurrentBasePath = base;
    MarkLayoutChanged();
    Messages.Shown.clear();
    {
        // The limit ends with this block, so it applies to the save alone and not to the checks
        // and output that follow.
        const testsupport::FileSizeLimit full(2048);
        EXPECT_FALSE(File.SaveLayout(false));
    }
    ASSERT_EQ(Messages.Names(), QStringList { QStringLiteral("MsgSaveError") });
    EXPECT_TRUE(Messages.Shown.first().Text.contains(QStringLiteral("Der Datenträger ist voll")))
        << Messages.Shown.first().Text.toStdString();
    EXPECT_FALSE(Messages.Shown.first().Text.contains(QStringLiteral("Unbekannt")));
    EXPECT_EQ(ReadAll(base + ".gal"), oldGal);
    EXPECT_FALSE(QFile::exists(base + ".~gal"));
    EXPECT_TRUE(IsLayoutModified());
}

// Saving outside the Layouts folder leads to a question. With No the dialog opens again with the
// same file name in the Layouts folder; with Yes the chosen place is used.
TEST_F(LayoutFileTest, SavingOutsideTheLayoutsFolderAsksFirst)
{
    TScriptedChooser chooser;
    // A subfolder of the Layouts folder, which still counts as outside: only the folder itself is
    // accepted without a question.
    const QString elsewhere = Dir.file("anderswo/");
    QDir().mkpath(elsewhere);
    // Two answers, because No opens the dialog a second time. The second one lies in the Layouts
    // folder and so raises no further question.
    chooser.Answers = { elsewhere + "Gruss.gal", Dir.file("Gruss.gal") };
    Messages.Script = { { mrNo, false } };
    AddArea(10, 10, 100, 100, 0xFF0000FF);
    ASSERT_TRUE(File.SaveLayout(true));
    ASSERT_EQ(Messages.Names(), QStringList { QStringLiteral("DlgNotLayoutPath") });
    EXPECT_TRUE(Messages.Shown[0].Text.contains(QLatin1Char('"') + elsewhere + QLatin1Char('"')));
    ASSERT_EQ(chooser.Choices.size(), 2);
    EXPECT_EQ(chooser.Choices[0].Caption, QStringLiteral("Speichern unter ..."));
    EXPECT_EQ(chooser.Choices[1].FileName, Dir.file("Gruss.gal"))
        << "No puts the name into the Layouts folder";
    EXPECT_TRUE(QFile::exists(Dir.file("Gruss.gal")));
    EXPECT_FALSE(QFile::exists(elsewhere + "Gruss.gal"));

    chooser.Answers = { elsewhere + "Gruss.gal" };
    Messages.Script = { { mrYes, false } };
    ASSERT_TRUE(File.SaveLayout(true));
    EXPECT_TRUE(QFile::exists(elsewhere + "Gruss.gal"));
    EXPECT_EQ(File.CurrentBasePath, elsewhere + "Gruss");
}

// Loads the same bytes twice, as a template and as a layout, so that any difference comes from the
// flag alone: the template loses data source and folders, the layout gets its source back.
TEST_F(LayoutFileTest, TemplatesKeepNoDataSourceAndNameNoLocalFiles)
{
    TSeriendruckInfo& info = Sheet.Merge();
    info.SourceKind = skTextFile;
    info.SourceFile = Dir.file("adressen.txt");
    info.SetFieldNames({ QStringLiteral("Name"), QStringLiteral("Ort") });
    WriteAll(info.SourceFile, "Name\tOrt\r\nAnna\tBonn\r\n");
    auto graphic = CreateFieldFromCode(FieldCodeOfKind(fkGraphic), nullptr);
    graphic->SetBereich(Sheet.GetBereich1());
    static_cast<TFeldGrafik&>(*graphic).SetFileName(Dir.file("bild.wmf"));
    Fields.Add(std::move(graphic));
    const QByteArray bytes = Saved();
    // Closed after saving, so that whatever source is found after loading comes from the bytes.
    info.CloseDataSource();

    // Set so that the test can show the template clears them; otherwise the next save would write
    // over the layout that was open before.
    File.CurrentFileName = QStringLiteral("Vorher");
    File.CurrentBasePath = Dir.file("Vorher");
    ASSERT_TRUE(Load(bytes, QStringLiteral("Vorlage 7"), true));
    EXPECT_EQ(info.SourceKind, skNone);
    EXPECT_TRUE(info.SourceFile.isEmpty());
    EXPECT_TRUE(File.CurrentFileName.isEmpty());
    EXPECT_TRUE(File.CurrentBasePath.isEmpty());
    EXPECT_EQ(File.TemplateName, QStringLiteral("Vorlage 7"));
    ASSERT_EQ(Fields.GetCount(), 1);
    EXPECT_TRUE(static_cast<TFeldGrafik&>(*Fields.Items(0)).Folder.isEmpty());
    EXPECT_TRUE(Messages.Shown.isEmpty());
    TScriptedChooser chooser;
    EXPECT_FALSE(File.SaveLayout(false));
    EXPECT_EQ(chooser.Choices.size(), 1) << "a template is saved under a name the user gives";
    EXPECT_FALSE(QFile::exists(Dir.file("Vorher.gal")));

    // The same file as a layout of the user's attaches its source again.
    ASSERT_TRUE(Load(bytes));
    EXPECT_EQ(info.SourceFile, Dir.file("adressen.txt"));
    // One record, as the first line of the text file holds the field names.
    EXPECT_EQ(info.GetRecordCount(), 1);
}

// The saved path leads nowhere, but a file of the same name lies in the data folder. Yes attaches
// that file and marks the layout as changed; No gives a second message and removes the source.
TEST_F(LayoutFileTest, AMissingDataSourceIsLookedForInTheDataFolder)
{
    const QString daten = Dir.file("Daten/");
    QDir().mkpath(daten);
    // The merge folders are shared by the whole process, so they are noted here and set again on
    // the last line of the test.
    const QString oldUser = UserMergeDataFolder();
    QString oldOther;
    for (const QString& folder : MergeDataFolders())
        if (folder != oldUser)
            oldOther = folder;
    SetMergeDataFolders(daten, QString());
    TSeriendruckInfo& info = Sheet.Merge();
    info.SetFieldNames({ "Name" });
    info.SourceKind = skTextFile;
    info.SourceFile = Dir.file("weg/gaeste.txt");
    const QByteArray bytes = Saved();
    info.CloseDataSource();
    WriteAll(daten + "gaeste.txt", "Name\r\nAnna\r\nBernd\r\n");

    Messages.Script = { { mrYes, false } };
    ASSERT_TRUE(Load(bytes));
    ASSERT_EQ(Messages.Names(), QStringList { QStringLiteral("DlgSameSDFile") });
    EXPECT_TRUE(Messages.Shown[0].Text.contains(QStringLiteral("\"") + Dir.file("weg/gaeste.txt") + "\""));
    EXPECT_TRUE(Messages.Shown[0].Text.contains(QStringLiteral("(gaeste.txt)")));
    EXPECT_EQ(info.SourceFile, daten + "gaeste.txt");
    EXPECT_EQ(info.GetRecordCount(), 2);
    EXPECT_TRUE(IsLayoutModified()) << "the new path is a change";

    Messages.Shown.clear();
    Messages.Script = { { mrNo, false } };
    ASSERT_TRUE(Load(bytes));
    EXPECT_EQ(
        Messages.Names(), (QStringList { QStringLiteral("DlgSameSDFile"), QStringLiteral("DlgDQNotFound") }));
    EXPECT_EQ(info.SourceKind, skNone);
    // Dropping the source is not treated as a change, unlike the new path above, so the file on
    // disk keeps its old reference until the user saves.
    EXPECT_FALSE(IsLayoutModified());
    SetMergeDataFolders(oldUser, oldOther);
}

// What loading the source noted (here: a file marked UTF-8 holding a stray byte, opened
// read-only) is told when the layout opens.
TEST_F(LayoutFileTest, TheSourcesLoadNoteIsShown)
{
    const QString daten = Dir.file("Daten/");
    QDir().mkpath(daten);
    const QString oldUser = UserMergeDataFolder();
    QString oldOther;
    for (const QString& folder : MergeDataFolders())
        if (folder != oldUser)
            oldOther = folder;
    SetMergeDataFolders(daten, QString());
    // The first three bytes mark the text as UTF-8, but a lone F6 followed by "l" is no valid
    // UTF-8 sequence, so the text cannot be decoded without loss.
    const QByteArray file = "\xEF\xBB\xBFName\tOrt\r\nBerg\tK\xF6ln\r\n";
    WriteAll(daten + "gaeste.txt", file);
    TSeriendruckInfo& info = Sheet.Merge();
    info.SetOwnFieldNames({ "Name", "Ort" });
    info.SourceFile = daten + "gaeste.txt";
    const QByteArray bytes = Saved();
    info.CloseDataSource();

    Messages.Shown.clear();
    ASSERT_TRUE(Load(bytes));
    ASSERT_EQ(Messages.Names(), QStringList { QStringLiteral("MsgDataSourceNote") });
    EXPECT_TRUE(Messages.Shown[0].Text.contains(QStringLiteral("nur zum Lesen")));
    EXPECT_EQ(info.SourceKind, skTextFile);
    // Opening the source must not rewrite it; the stray byte is still there.
    EXPECT_EQ(ReadAll(daten + "gaeste.txt"), file);
    SetMergeDataFolders(oldUser, oldOther);
}

// A field of page 4 reaches over the fold onto page 1, once from the left and once from above.
// Colours are counted over the whole picture, so parts that show in the wrong place are found as
// well.
TEST_F(LayoutFileTest, PreviewIsPageOneAtHalfSizeWithWhatOfPageFourReachesOverTheFold)
{
    struct TCase {
        int Kind; // 4: page 4 left of page 1; 5: page 4 above page 1, turned
        QSize Size;
        QRect Crossing; // a field of page 4 that reaches over the fold
        QPoint Shown; // where it shows on page 1, in preview pixels
        int ShownPixels; // what of it shows
    };
    // Units are halved to pixels. Kind 4: the field ends at 1685, the page at 1485, so 200 by 200
    // units reach over, 100 by 100 pixels around (50, 300). Kind 5: page 4 is turned, its head at
    // the fold, so the 300 units above zero show as 150 pixels; 100 to 300 counted from the right
    // edge of 2100 become 900 to 1000, with the middle at 950.
    const TCase cases[] = {
        { 4, QSize(742, 1050), QRect(1385, 500, 300, 200), QPoint(50, 300), 100 * 100 },
        { 5, QSize(1050, 742), QRect(100, -300, 200, 600), QPoint(950, 75), 100 * 150 },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Kind);
        Fields.Clear();
        SetCard(c.Kind);
        TLayoutBereich* page4 = Sheet.GetBereich4();
        // Makes sure the two kinds really differ in the turn, on which the expected places depend.
        ASSERT_EQ(page4->HeadOverOnSide, c.Kind == 5);
        AddArea(REAL(c.Crossing.x()), REAL(c.Crossing.y()), REAL(c.Crossing.width()),
            REAL(c.Crossing.height()), 0xFF0000FF, page4);
        AddArea(700, 700, 200, 200, 0xFF00FF00, page4); // inside page 4 only
        AddArea(600, 500, 300, 300, 0xFFFF0000); // page 1

        const QByteArray bytes = Saved();
        TPreviewImage preview;
        QBuffer buffer(const_cast<QByteArray*>(&bytes));
        buffer.open(QIODevice::ReadOnly);
        preview.LoadFromStream(buffer);
        // The loader leaves the stream at its end, not just behind the preview, so a caller cannot
        // go on reading from there.
        EXPECT_TRUE(buffer.atEnd());
        const QImage& image = preview.Image;
        testsupport::SaveArtifact(image, QStringLiteral("layout_file_preview_kind%1").arg(c.Kind));
        ASSERT_EQ(image.size(), c.Size);
        EXPECT_EQ(image.pixel(c.Shown), qRgb(0, 0, 255));
        EXPECT_EQ(image.pixel(750 / 2, 650 / 2), qRgb(255, 0, 0));
        int green = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                green += image.pixel(x, y) == qRgb(0, 255, 0);
        EXPECT_EQ(green, 0) << "what stays on page 4 does not show";
        int blue = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                blue += image.pixel(x, y) == qRgb(0, 0, 255);
        // Only pure blue is counted, and pixels on the border may be mixed with what lies beneath.
        // A border one pixel wide around 100 by 100 pixels has about 400 of them, which sets the
        // tolerance.
        EXPECT_NEAR(blue, c.ShownPixels, 400) << "only the part over the fold";
    }
}

TEST_F(LayoutFileTest, PreviewImageReportsWhatIsMissing)
{
    const QByteArray good = Saved();
    struct TCase {
        const char* Name;
        QByteArray Bytes;
        QString Error;
    };
    // The broken picture keeps the first 18 bytes of a good file: 13 for the marker, two for each
    // version number and one for the preview flag. Then comes a block of four bytes that are no
    // image. The cut at 60 bytes keeps the head as well but ends inside the picture.
    const TCase cases[] = {
        { "no layout",
            QByteArray("\x06\x03"
                       "abc",
                5),
            "Unbekannter Inhalt" },
        { "not a value", QByteArray("\xFF\xFF", 2), "Unbekannter Inhalt" },
        { "version 12", FileOf12(), "Frühere Datei-Version" },
        { "no picture", FileOfVersion(17, 27), "Kein Image vorhanden" },
        { "cut", good.left(60), "Fehler beim Lesen des Images" },
        { "broken picture",
            good.left(18)
                + QByteArray("\x0A\x04\x00\x00\x00"
                             "abcd",
                    9),
            "Fehler beim Lesen des Images" },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TPreviewImage preview;
        // Starts with a picture in place, so the check at the end shows that a failed load clears
        // the old one and no stale preview stays visible.
        preview.Image = QImage(3, 3, QImage::Format_RGB32);
        QBuffer buffer(const_cast<QByteArray*>(&c.Bytes));
        buffer.open(QIODevice::ReadOnly);
        try {
            preview.LoadFromStream(buffer);
            ADD_FAILURE() << "no error";
        } catch (const EInvalidGraphic& e) {
            EXPECT_EQ(e.Message(), c.Error);
        }
        EXPECT_TRUE(preview.Image.isNull());
    }
}
