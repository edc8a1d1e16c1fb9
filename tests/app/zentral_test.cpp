// Central services: picture-file split, shared folders, folder moves, the font and float-array
// records, the error reporter and the scrambled service code.
#include "app/zentral.h"

#include "app/app_settings.h"
#include "app/gat_application.h"
#include "base/font_services.h"
#include "base/stream_records.h"
#include "platform/filer/filer.h"
#include "printing/fake_printer_backend.h"
#include "printing/osk_printer.h"
#include "tests/app/app_test_support.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <new>
#include <stdexcept>

namespace {

TEST(SplitPictureFileList, TakesExactExtensionsInReverseOrder)
{
    // Extensions match whole and in any case, while the names keep their spelling. Beginnings such
    // as "x.pn", longer ones such as "x.jpgx" and dots in a folder's name do not count, with '/'
    // and with '\\' as separator. The result is true where at least one name went into either
    // list.
    const struct {
        QStringList Names;
        QStringList Pictures;
        QStringList Metafiles;
        bool Result;
    } cases[] = {
        { { "a.JPG", "b.emf", "c.txt" }, { "a.JPG" }, { "b.emf" }, true },
        { { "c.txt" }, {}, {}, false },
        { { "a.jpeg", "b.tiff", "c.png", "d.tif", "e.bmp" },
            { "e.bmp", "d.tif", "c.png", "b.tiff", "a.jpeg" }, {}, true },
        { { "x.p", "x.", "ohne", "x.jpgx", "x.pn", "x.mf" }, {}, {}, false },
        { { "/a.jpg/bild", "C:\\b.png\\datei" }, {}, {}, false },
        { { "/k/eins.WMF", "/k/zwei.wmf" }, {}, { "/k/zwei.wmf", "/k/eins.WMF" }, true },
    };
    for (const auto& c : cases) {
        // Both lists start with an old entry, so the comparison also proves that they are replaced
        // and not appended to, even when nothing matches.
        QStringList pictures { "alt" };
        QStringList metafiles { "alt" };
        EXPECT_EQ(SplitPictureFileList(c.Names, pictures, metafiles), c.Result)
            << c.Names.join(',').toStdString();
        EXPECT_EQ(pictures, c.Pictures) << c.Names.join(',').toStdString();
        EXPECT_EQ(metafiles, c.Metafiles) << c.Names.join(',').toStdString();
    }
}

// Points the program's shared folder variables at two temporary folders for one test and puts them
// back afterwards. The target folders are named but not created, since their absence is what the
// copying reacts to.
class SharedFoldersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // TearDown reads these by index, so the order here and there must stay the same.
        saved = { SharedFilesSourceFolder, FillPatternFolder, StructureFolder, SymbolPictureFolder };
        SharedFilesSourceFolder = source.path();
        FillPatternFolder = target.path() + "Füllmuster/";
        StructureFolder = target.path() + "Strukturen/";
        SymbolPictureFolder = target.path() + "R-Symbole/";
    }
    void TearDown() override
    {
        SharedFilesSourceFolder = saved[0];
        FillPatternFolder = saved[1];
        StructureFolder = saved[2];
        SymbolPictureFolder = saved[3];
    }
    testsupport::TempDir source;
    testsupport::TempDir target;
    QStringList saved;
};

TEST_F(SharedFoldersTest, CopiesOnlyWhileTheFillPatternFolderIsMissing)
{
    // Only the source side is filled; one name starts with a dot because such files count as
    // hidden and a plain folder listing would pass over them.
    Touch(source.file("Füllmuster/holz.png"));
    Touch(source.file("Füllmuster/.versteckt.png"));
    Touch(source.file("Strukturen/papier.png"));
    Touch(source.file("R-Symbole/herz.bmp"));
    CopySharedFolders();
    EXPECT_TRUE(QFile::exists(FillPatternFolder + "holz.png"));
    EXPECT_TRUE(QFile::exists(FillPatternFolder + ".versteckt.png"));
    EXPECT_TRUE(QFile::exists(StructureFolder + "papier.png"));
    EXPECT_TRUE(QFile::exists(SymbolPictureFolder + "herz.bmp"));

    // A second start copies nothing, even new files, and does not fill a missing structures
    // folder again.
    Touch(source.file("Füllmuster/neu.png"));
    // The fill pattern folder still exists, and it alone decides for all three: with the
    // structures folder gone, the second call must not bring it back.
    QDir(StructureFolder).removeRecursively();
    CopySharedFolders();
    EXPECT_FALSE(QFile::exists(FillPatternFolder + "neu.png"));
    EXPECT_FALSE(QDir(StructureFolder).exists());
}

TEST_F(SharedFoldersTest, AMissingSourceLeavesEmptyFolders)
{
    // The source has no sub-folders at all here. The targets are created all the same, so by the
    // rule of the test above a later start would find the fill pattern folder and copy nothing.
    CopySharedFolders();
    EXPECT_TRUE(QDir(FillPatternFolder).exists());
    // isEmpty() is also true for a folder that does not exist, so this says something only
    // together with the check before it.
    EXPECT_TRUE(QDir(FillPatternFolder).isEmpty());
    EXPECT_TRUE(QDir(SymbolPictureFolder).exists());
}

TEST(CommonFilesFolder, FallsBackToTheUserFolderWhenTheCommonOneIsNotWritable)
{
    testsupport::TempDir dir;
    // Neither "common/" nor "user/" exists yet: a missing folder in a writable place counts as
    // usable.
    EXPECT_EQ(ChooseCommonFilesFolder(dir.path() + "common/", dir.path() + "user/"),
        dir.path() + "common/Gemeinsame Dateien/");
    EXPECT_EQ(
        ChooseCommonFilesFolder(QString(), dir.path() + "user/"), dir.path() + "user/Gemeinsame Dateien/");
    // Permission bits do not hold root back, so the locked folder below would be writable and the
    // expected fallback would not happen.
    if (geteuid() == 0)
        GTEST_SKIP() << "root may write everywhere";
    QDir().mkpath(dir.path() + "locked");
    // Reading and entering stay allowed; only writing is taken away, so the folder exists and
    // still has to be refused.
    QFile::setPermissions(dir.path() + "locked", QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(ChooseCommonFilesFolder(dir.path() + "locked/", dir.path() + "user/"),
        dir.path() + "user/Gemeinsame Dateien/");
    // Given back before the temporary folder is cleaned up.
    QFile::setPermissions(
        dir.path() + "locked", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(MoveFolderContents, MovesFilesAndRemovesOnlyAnEmptySource)
{
    testsupport::TempDir dir;
    const QString source = dir.path() + "alt/";
    // Two levels that do not exist yet, so the move has to create the whole path.
    const QString target = dir.path() + "neu/ziel/";
    Touch(source + "a.gal");
    Touch(source + ".b.txt");
    // The returned list holds the files that could not be moved; empty means that none was left
    // behind.
    QStringList left = MoveFolderContents(source, target);
    EXPECT_TRUE(left.isEmpty());
    EXPECT_TRUE(QFile::exists(target + "a.gal"));
    EXPECT_TRUE(QFile::exists(target + ".b.txt"));
    EXPECT_FALSE(QDir(source).exists());

    // A name taken in the target stays behind, and so does the source with it.
    Touch(source + "a.gal", "neu");
    Touch(source + "c.gal");
    // The target still has its "a.gal" from the first move, so only "c.gal" can go. The one left
    // behind is reported with its absolute path.
    left = MoveFolderContents(source, target);
    EXPECT_EQ(left, QStringList({ QDir(source).absoluteFilePath("a.gal") }));
    EXPECT_TRUE(QFile::exists(target + "c.gal"));
    EXPECT_TRUE(QDir(source).exists());

    // Sub-folders are neither moved nor removed.
    QFile::remove(source + "a.gal");
    Touch(source + "unter/d.gal");
    left = MoveFolderContents(source, target);
    // An empty list does not mean that the source is gone: files in sub-folders are not reported,
    // yet they keep the folder alive.
    EXPECT_TRUE(left.isEmpty());
    EXPECT_TRUE(QFile::exists(source + "unter/d.gal"));
}

TEST(FontRecord, KeepsNameSizeColourBoldAndItalicOnly)
{
    TCanvasFont font;
    font.Name = "Liberation Serif";
    font.SetSize(14);
    font.Color = TColor(0x00123456);
    // All four styles are set on purpose: underline and strike-out must be missing after reading,
    // while bold and italic survive.
    font.Style = fsBold | fsItalic | fsUnderline | fsStrikeOut;
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    {
        TWriter writer(&buffer);
        WriteFont(writer, font);
        // A second record directly behind the first shows that reading one font consumes exactly
        // its own bytes.
        TCanvasFont plain;
        plain.Name = "Plain";
        plain.SetSize(8);
        plain.Style = fsUnderline;
        WriteFont(writer, plain);
    }
    buffer.seek(0);
    TReader reader(&buffer);
    TCanvasFont read;
    ReadFont(reader, read);
    EXPECT_EQ(read.Name, "Liberation Serif");
    EXPECT_EQ(read.Size(), 14);
    EXPECT_EQ(read.Color, TColor(0x00123456));
    EXPECT_EQ(read.Style, fsBold | fsItalic);
    // Reads into the same object, which still has bold and italic from the first record. The style
    // 0 below proves that the old style is overwritten and not merged.
    ReadFont(reader, read);
    EXPECT_EQ(read.Name, "Plain");
    EXPECT_EQ(read.Size(), 8);
    EXPECT_EQ(read.Style, 0);
}

TEST(FloatArrayRecord, RoundTripsAndAnEmptyArrayIsItsCountAlone)
{
    // The values are compared exactly: 1e-3f has no exact binary form, but a record that keeps all
    // bits of a float gives back the same number.
    for (const TSingleDynArray& array : { TSingleDynArray {}, TSingleDynArray { 1.5f, -2.25f, 1e-3f } }) {
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        {
            TWriter writer(&buffer);
            WriteSingleArray(writer, array);
        }
        if (array.isEmpty()) {
            EXPECT_EQ(buffer.size(), 2); // one small-integer value: tag and byte
        }
        buffer.seek(0);
        TReader reader(&buffer);
        // The old element must vanish, also when the stored array is empty.
        TSingleDynArray read { 9.0f };
        ReadSingleArray(reader, read);
        EXPECT_EQ(read, array);
    }
}

TEST(FontServices, StylesOfAMissingFamilyAreStandardAlone)
{
    const QList<TStyleItem> missing = ListFontFamilyStyles("Keine Solche Schrift 123");
    // An ASSERT, because the list is indexed right after it.
    ASSERT_EQ(missing.size(), 1);
    EXPECT_EQ(missing[0].Name, "Standard");
    EXPECT_EQ(missing[0].Style, -1);
    // Needs the Liberation Serif family on the machine; without it the list would be the one of a
    // missing family, as above.
    const QList<TStyleItem> serif = ListFontFamilyStyles("Liberation Serif");
    ASSERT_EQ(serif.size(), 4);
    EXPECT_EQ(serif[0].Name, "Standard");
    EXPECT_EQ(serif[3].Name, "Fett Kursiv");
    EXPECT_EQ(serif[3].Style, 3);
}

TEST(FontServices, UsedFacesAreTheFacesThatDrawSortedWithoutRepeats)
{
    // The list is shared by the whole program, so it is emptied before and after; otherwise faces
    // from other tests would get into the comparison, or these into theirs.
    UsedFontFaceList.clear();
    AddUsedFontFace(QFont("Liberation Sans"));
    // A different spelling of the same family must not give a second entry, and the list must hold
    // the family's own spelling.
    AddUsedFontFace(QFont("liberation sans"));
    // Added last but expected first, which shows the sorting. Both families must be installed,
    // since the list names the face that really draws.
    AddUsedFontFace(QFont("DejaVu Sans"));
    EXPECT_EQ(UsedFontFaceList, QStringList({ "DejaVu Sans", "Liberation Sans" }));
    UsedFontFaceList.clear();
}

TEST(PipetteCursor, TheTipLiesAtTheHotSpot)
{
    const QImage pipette = MakePipetteCursorImage();
    // The enlarged picture is for looking at; the checks below use the original pixels.
    testsupport::SaveArtifact(pipette.scaled(128, 128), "cursor_pipette");
    // The position is written out here, so moving the tip in the image means changing it too. The
    // second pixel shows that the background stays transparent.
    EXPECT_GT(qAlpha(pipette.pixel(2, 29)), 0); // the tip lies at the hot spot
    EXPECT_EQ(qAlpha(pipette.pixel(30, 30)), 0);
}

TEST(ReportAppError, ValuesFollowTheExceptionClass)
{
    const struct {
        // A function that throws, not a stored exception: a copy kept as std::exception would lose
        // its class, and the class is what decides about the report.
        std::function<void()> Raise;
        const char* Dialog;
        // In the order the dialog takes them. Printer errors give printer name, message and
        // advice, with the advice an empty string, not left out, when the printer is merely busy;
        // the others give message and recommendation.
        QStringList Values;
    } cases[] = {
        { [] { throw std::bad_alloc(); }, "MsgException",
            { "Nicht genügend Arbeitsspeicher.\nGrund: Kein Arbeitsspeicher mehr verfügbar.",
                "Es wird empfohlen, das Programm zu beenden!" } },
        { [] { throw EPrinter(SPrinterInvalid); }, "MsgPrinterException",
            { "Drucker 1", SPrinterInvalid,
                "\n\nVermutlich ist der ausgewählte Drucker ein Netzwerk-Drucker\n"
                "und derzeit wegen Netzproblemen nicht verfügbar!\n\n"
                "Eventuell kann das Problem dadurch gelöst werden,\n"
                "dass über \"Systemsteuerung/Drucker\" ein anderer\n"
                "(verfügbarer) Drucker als Standard-Drucker ausgewählt\n"
                "und dieses Programm neu gestartet wird." } },
        { [] { throw EPrinter(SPrinterPrinting); }, "MsgPrinterException",
            { "Drucker 1", SPrinterPrinting, "" } },
        { [] { throw Exception("Datei kaputt"); }, "MsgException",
            { "Datei kaputt", "Es wird empfohlen, das Programm zu beenden!" } },
        { [] { throw std::runtime_error("plain"); }, "MsgException",
            { "plain", "Es wird empfohlen, das Programm zu beenden!" } },
    };
    for (const auto& c : cases) {
        try {
            // Each case has to throw something derived from std::exception, since the checks run
            // only inside the handler.
            c.Raise();
        } catch (const std::exception& e) {
            const TAppErrorReport report = AppErrorValues(e, "Drucker 1");
            EXPECT_EQ(report.Dialog, c.Dialog);
            EXPECT_EQ(report.Values, c.Values);
        }
    }
}

TEST(ReportAppError, ShowsOneReportAtATime)
{
    TMessageRecorder recorder;
    // Raises the second error while the first report is still open; it must be dropped, neither
    // shown nor kept for later.
    recorder.OnRun = [](const TMessageEntry&) { ReportAppError(Exception("zweiter Fehler")); };
    ReportAppError(Exception("erster Fehler"));
    ASSERT_EQ(recorder.Shown.size(), 1);
    EXPECT_EQ(recorder.Shown[0].Name, "MsgException");
    EXPECT_EQ(recorder.Shown[0].Text,
        "Im Programm trat folgender Fehler auf:\nerster Fehler\n\nEs wird empfohlen, das Programm zu "
        "beenden!");
    // Taken off first, or the third report would raise a nested error again. That the third one is
    // shown proves that the block ends with the first report.
    recorder.OnRun = nullptr;
    ReportAppError(Exception("dritter Fehler"));
    EXPECT_EQ(recorder.Shown.size(), 2);
}

// An object whose event handler fails, as a command of the program might.
class TFailingObject : public QObject {
public:
    // Must be set before a User event is sent: calling an empty std::function throws an exception
    // of its own.
    std::function<void()> Raise;
    bool event(QEvent* e) override
    {
        // Only User events fail; all others take the normal way through QObject.
        if (e->type() == QEvent::User)
            Raise();
        return QObject::event(e);
    }
};

TEST(ApplicationNotify, CatchesAndReportsWhatAHandlerThrows)
{
    TMessageRecorder recorder;
    TFailingObject object;
    const std::function<void()> raises[] = {
        [] { throw EPrinter(SPrinterNoDefault); },
        [] { throw Exception("Eigener Fehler"); },
        [] { throw std::bad_alloc(); },
        [] { throw std::logic_error("logik"); },
    };
    for (const auto& raise : raises) {
        object.Raise = raise;
        QEvent event(QEvent::User);
        // False stands for an event whose handler threw: the exception ends inside Deliver and
        // does not reach the test.
        EXPECT_FALSE(TGatApplication::Deliver([&] { return QCoreApplication::sendEvent(&object, &event); }));
    }
    // One report per round, in the order of raises, so each report was finished before the next
    // error came.
    EXPECT_EQ(recorder.Names(),
        QStringList({ "MsgPrinterException", "MsgException", "MsgException", "MsgException" }));
    EXPECT_TRUE(recorder.Shown[1].Text.contains("Eigener Fehler"));
}

TEST(GermanQtTexts, QtsOwnButtonsSpeakGerman)
{
    ASSERT_TRUE(InstallGermanQtTexts(*QCoreApplication::instance()));
    // Looked up under Qt's own contexts and source texts, just as Qt's dialogs do it; the '&'
    // belongs to the text and marks the shortcut letter.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Abbrechen");
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "File &name:"), "Datei&name:");
}

TEST(ServiceCode, TheScrambledAccessCodeUnlocksTheServiceMode)
{
    const QString code = AppSettings().ServiceAccessCode;
    const QString scrambled = ScrambleText(code);
    EXPECT_NE(scrambled, code);
    EXPECT_EQ(scrambled.size(), code.size());
    EXPECT_EQ(UnscrambleText(scrambled), code);
    // The check expects the scrambled form: the plain code and an empty text are both refused.
    EXPECT_TRUE(ServiceModeUnlocked(scrambled));
    EXPECT_FALSE(ServiceModeUnlocked(code));
    EXPECT_FALSE(ServiceModeUnlocked(QString()));
    // Umlauts, a tab, the empty text and a single character must all come back unchanged.
    for (const QString& text : { QString("Grüße ~ \t 123"), QString(), QString("x") })
        EXPECT_EQ(UnscrambleText(ScrambleText(text)), text);
}

// A current printer without settings: with automatic choice the first usable printer whose
// name has no "fax" becomes current and the message names both; without, nothing changes.
TEST(WarnInvalidPrinter, ChoosesTheFirstUsableNonFaxPrinterAndNamesIt)
{
    struct TCase {
        QStringList Usable; // besides the broken default printer
        bool AutoSelect;
        // Empty means that the current printer is not checked for this case.
        QString Current;
        QString Advice;
    };
    // "Fax Büro" is usable and comes first but is passed over for its name, so "Tinte" wins before
    // "Laser". "FAX-Gerät" shows that case does not matter; with no other printer left, the
    // message gives different advice. Without automatic choice the broken printer stays current.
    const TCase cases[] = {
        { { "Fax Büro", "Tinte", "Laser" }, true, "Tinte", "automatisch der Drucker \"Tinte\" ausgewählt" },
        { { "FAX-Gerät" }, true, "", "\"Drucker einrichten\" nicht angezeigt" },
        { { "Tinte" }, false, "Kaputt", "einen anderen, verfügbaren Drucker" },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Usable.join(',').toStdString());
        TFakePrinter broken;
        broken.Name = QStringLiteral("Kaputt");
        broken.Usable = false;
        // The broken printer goes first and is the current one at the start, which the ASSERT
        // after the set-up confirms.
        QList<TFakePrinter> printers { broken };
        for (const QString& name : c.Usable) {
            TFakePrinter printer;
            printer.Name = name;
            printers.append(printer);
        }
        UseFakePrinters(printers);
        ASSERT_FALSE(IsPrinterAvailable());

        // A new recorder for each case, so the list holds this case's message alone.
        TMessageRecorder messages;
        WarnInvalidPrinter(QStringLiteral("MsgPrinterError"), c.AutoSelect);
        ASSERT_EQ(messages.Names(), QStringList { "MsgPrinterError" });
        EXPECT_TRUE(messages.Shown[0].Text.contains(QStringLiteral("\"Kaputt\"")));
        EXPECT_TRUE(messages.Shown[0].Text.contains(c.Advice)) << messages.Shown[0].Text.toStdString();
        if (!c.Current.isEmpty()) {
            EXPECT_EQ(OskPrinter().GetPrinterName(), c.Current);
        }
    }
}

// An available printer gives no message.
TEST(WarnInvalidPrinter, SaysNothingWhileThePrinterIsAvailable)
{
    TFakePrinter laser;
    laser.Name = QStringLiteral("Laser");
    UseFakePrinters({ laser });
    TMessageRecorder messages;
    // Automatic choice is on, and still nothing is shown, because the printer's state is what
    // counts.
    WarnInvalidPrinter(QStringLiteral("MsgPrinterError"), true);
    EXPECT_TRUE(messages.Shown.isEmpty());
}

} // namespace
