// The main road as a new user walks it, offscreen: start in the service mode through the real
// data-folder dialog, welcome window and sheet dialog to a new folded A5 card, a text and a
// picture on its front, "Speichern unter", close, reopen from the recent
// files, print to the "PDF-Datei" printer (one file with both sides, looked at through pdfinfo
// and pdftoppm) and "JPEG erzeugen". The file choosers are scripted; the field commands and
// the field dialogs are not on this road yet, so the fields are placed as they would.
#include "app/frm_main.h"

#include "app/file_chooser.h"
#include "app/folder_dialogs.h"
#include "dialogs/layout/feld_dialog_registry.h"
#include "services/layout_file.h"
#include "app/main_commands.h"
#include "app/main_window_dialogs.h"
#include "app/optionen.h"
#include "app/start_windows.h"
#include "app/startup_sequence.h"
#include "base/program_state.h"
#include "controls/check_boxes.h"
#include "controls/data_combo_box.h"
#include "controls/image_buttons.h"
#include "controls/modal_results.h"
#include "dialogs/layout/dlg_layout_karte.h"
#include "document/feld_bild.h"
#include "document/feld_flaeche.h"
#include "document/feld_text.h"
#include "document/felder.h"
#include "document/layout_karte.h"
#include "fills/fill_info.h"
#include "dialogs/printing/pdf_output_file.h"
#include "printing/osk_printer.h"
#include "printing/qt_printer_backend.h"
#include "views/layout_window.h"
#include "tests/app/app_test_support.h"
#include "tests/document/document_test_support.h"
#include "tests/pdf_test_tools.h"
#include "tests/test_support.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <vector>
#include <gtest/gtest.h>

using testsupport::SaveArtifact;

namespace {

// Answers the start-up's real dialogs as a new user would, saving a picture of each: the data
// folder as proposed, a new (empty) layout, the folded A5 card.
class TStartDialogDriver {
public:
    // The timer ticks in whichever event loop is running, including the nested loop of a modal
    // dialog, so a dialog can be answered while Start() is still held up inside it.
    TStartDialogDriver()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Act(); });
        m_timer.start();
    }
    QStringList Seen;

private:
    // One tick handles at most one dialog. Modal widgets of other types are remembered and left
    // open.
    void Act()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || modal == m_last)
            return;
        // Stored before any click, because grabbing or clicking may process events and let another
        // tick reach the same dialog. The pointer is only compared, never dereferenced, so it may
        // outlive its dialog.
        m_last = modal;
        if (auto* folder = dynamic_cast<TDlgDatenVerzeichnis*>(modal)) {
            Seen.append(QStringLiteral("Datenverzeichnis"));
            SaveArtifact(folder->grab().toImage(), QStringLiteral("road_0a_data_folder"));
            QTest::mouseClick(folder->BtnOK, Qt::LeftButton);
        } else if (auto* welcome = dynamic_cast<TFrmWillkommen*>(modal)) {
            Seen.append(QStringLiteral("Willkommen"));
            QTest::mouseClick(welcome->RBNewLayout, Qt::LeftButton);
            SaveArtifact(welcome->grab().toImage(), QStringLiteral("road_0b_welcome"));
            QTest::mouseClick(welcome->BtnStarten, Qt::LeftButton);
        } else if (auto* sheet = dynamic_cast<TDlgLayoutKarte*>(modal)) {
            Seen.append(QStringLiteral("Blatt"));
            sheet->CBKartenArt->SetValue(4); // DIN A5 Klappkarte Hochformat
            // The handler is called directly, so the new card kind takes effect without relying on
            // SetValue to raise the change.
            sheet->CBKartenArtChange();
            SaveArtifact(sheet->grab().toImage(), QStringLiteral("road_0c_sheet_dialog"));
            QTest::mouseClick(sheet->BtnUebernehmen, Qt::LeftButton);
        }
    }

    QTimer m_timer;
    QWidget* m_last = nullptr;
};

// The dialogs, options, printer backend and saved mark are program-wide state, so the constructor
// sets them up for a first start and the destructor puts back what other tests rely on.
class MainRoadTest : public ::testing::Test {
protected:
    MainRoadTest()
        : m_saved(MainDialogs())
    {
        // Begin with an empty table so that no replacement from an earlier test remains. The
        // update check has to be cleared after the installation, which would otherwise fill it in
        // again.
        MainDialogs() = TMainDialogs();
        InstallProgramDialogs();
        // The walk stays off the network: no update question at the first start.
        MainDialogs().ProgramUpdateCheck = nullptr;
        if (!OptionsFile())
            OpenProgramOptions(nullptr);
        // Without a data folder and recent files the first Start() meets a new user's situation.
        // This happens once per test, so a second Start() keeps what the first one stored.
        Options().RootPath.clear();
        Options().History.clear();
        MarkLayoutSaved();
        SetOskPrinterBackend(CreateSystemPrinterBackend());
    }
    ~MainRoadTest() override
    {
        MainDialogs() = m_saved;
        ClearFeldDialogs(); // installed with the program's dialogs
        // The installed query captures locals of the test body by reference, and they are gone by
        // now, so it must not stay installed.
        SetPdfSaveFileQuery({});
        doctest::SetFakePrinter(doctest::FakePrinterMargins);
        MarkLayoutSaved();
    }

    // Runs the start-up until the main window is shown, the program terminates or the wait runs
    // out. Callers must check MainShown, since the window is returned in all three cases. The
    // driver lives only in here, so dialogs opened later are not answered by it.
    std::unique_ptr<TFrmMain> Start()
    {
        TStartDialogDriver driver;
        auto frm = std::make_unique<TFrmMain>();
        TFrmMain* raw = frm.get();
        // Ending the program only sets a flag, which also stops the wait below. The raw pointer
        // stays valid when the unique_ptr is moved to the caller, and the callback belongs to the
        // window it points to.
        frm->Terminate = [raw] { raw->Terminated = true; };
        TStartSwitches switches;
        switches.ServiceCode = QStringLiteral("service");
        frm->Switches = switches;
        frm->resize(1024, 720);
        frm->StartIdleSteps();
        // At most 500 waits of 5 ms, about 2.5 seconds plus whatever time the events themselves
        // take.
        for (int i = 0; i < 500 && !frm->MainShown && !frm->Terminated; ++i)
            QTest::qWait(5);
        Dialogs = driver.Seen;
        // Read only after the start-up, because the data folder dialog decides the path. Callers
        // append "Layouts/..." directly, so it has to end with a separator.
        m_root = Options().RootPath;
        return frm;
    }

    QString m_root;
    QStringList Dialogs;
    TMessageRecorder Messages;
    testsupport::TempDir m_dir;

private:
    TMainDialogs m_saved;
};

TEST_F(MainRoadTest, NewCardSavedReopenedPrintedToPdfAndExported)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "poppler-utils missing";
    TScriptedChooser chooser;
    QString layout;
    {
        // The inner block destroys the first window before the second start, so the reopened card
        // must come from the file.
        auto frm = Start();
        ASSERT_TRUE(frm->MainShown);
        EXPECT_EQ(Dialogs,
            (QStringList {
                QStringLiteral("Datenverzeichnis"), QStringLiteral("Willkommen"), QStringLiteral("Blatt") }));
        ASSERT_EQ(frm->Karte().CardKind, 4);
        ASSERT_FALSE(m_root.isEmpty());
        layout = m_root + QStringLiteral("Layouts/Weihnachten.gal");
        EXPECT_TRUE(QDir(m_root + QStringLiteral("Layouts")).exists()) << "the data folder was made";
        SaveArtifact(frm->grab().toImage(), QStringLiteral("road_1_new_card"));

        // A text and a picture on the front (Seite 1).
        TLayoutBereich* front = frm->Karte().GetBereichByPosition(0);
        // Positions and sizes are in tenths of a millimetre: this text covers 10 to 130 mm across
        // and 10 to 40 mm down the front.
        auto text = std::make_unique<TFeldText>(front, frm->LWPreview->Preview(), 100, 100);
        text->IsNew = false;
        text->Width = 1200;
        text->Height = 300;
        text->SetText(QStringLiteral("Frohe Weihnachten"));
        frm->Felder().Add(std::move(text));
        QImage png(200, 200, QImage::Format_RGB32);
        png.fill(QColor(0, 160, 0));
        const QString pngFile = m_dir.path() + QStringLiteral("tanne.png");
        ASSERT_TRUE(png.save(pngFile));
        auto picture = std::make_unique<TFeldBild>(front, frm->LWPreview->Preview(), 0, 0);
        picture->IsNew = false;
        picture->PosX = 300;
        picture->PosY = 600;
        picture->Width = 800;
        picture->Height = 800;
        picture->LoadPictureFile(pngFile);
        picture->Recalc();
        frm->Felder().Add(std::move(picture));
        // The fields were added directly, not by a command, so the change is marked by hand. This
        // gives the check after saving, that the layout is no longer modified, something to prove.
        MarkLayoutChanged();
        frm->RepaintLayout();
        SaveArtifact(frm->grab().toImage(), QStringLiteral("road_2_fields"));

        chooser.Answers = { layout };
        frm->Action(QStringLiteral("AcDateiSpeichernUnter"))->trigger();
        ASSERT_TRUE(QFile::exists(layout));
        EXPECT_FALSE(IsLayoutModified());
        if (const QString artifacts = qEnvironmentVariable("TEST_ARTIFACTS_DIR"); !artifacts.isEmpty()) {
            // QFile::copy does not overwrite, so a copy from an earlier run has to go first.
            QFile::remove(artifacts + QStringLiteral("/road_card.gal"));
            QFile::copy(layout, artifacts + QStringLiteral("/road_card.gal"));
        }
        frm->close();
    }

    auto frm = Start();
    ASSERT_TRUE(frm->MainShown);
    frm->OpenRecentFile(1);
    ASSERT_EQ(frm->Felder().GetCount(), 2) << "the fields are back";
    EXPECT_EQ(frm->LayoutFile().CurrentFileName, QStringLiteral("Weihnachten"));
    SaveArtifact(frm->grab().toImage(), QStringLiteral("road_3_reopened"));

    // Print on "PDF-Datei": one file with both sides, asked once.
    const int pdfIndex = OskPrinter().GetPrinters().indexOf(PdfFilePrinterName);
    ASSERT_GE(pdfIndex, 0);
    OskPrinter().SetPrinterIndex(pdfIndex);
    const QString pdf = m_dir.path() + QStringLiteral("Karte.pdf");
    int asked = 0;
    QString suggested;
    // Returns a path in the temporary folder instead of the suggestion, and counts the calls to
    // show that two sides lead to one question.
    SetPdfSaveFileQuery([&](QWidget*, const QString&, const QString& suggestion, const QString&) {
        ++asked;
        suggested = suggestion;
        return pdf;
    });
    ASSERT_TRUE(frm->Action(QStringLiteral("AcDateiDrucken"))->isEnabled());
    // Messages from the start-up and reopening must not count against the printing.
    Messages.Shown.clear();
    frm->Action(QStringLiteral("AcDateiDrucken"))->trigger();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(Messages.Names().isEmpty()) << "a file asks no paper question: "
                                            << Messages.Names().join(u',').toStdString();
    EXPECT_TRUE(suggested.endsWith(QStringLiteral("/Weihnachten.pdf"))) << suggested.toStdString();
    ASSERT_TRUE(QFile::exists(pdf));
    const QString info = testsupport::RunPdfTool(QStringLiteral("pdfinfo"), { pdf });
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n")))) << info.toStdString();
    // A4 landscape is 297 x 210 mm, or 841.89 x 595.28 points, so both 841 and 842 are accepted
    // for the width.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+84[12](\\.\\d+)? x 595"))))
        << info.toStdString();
    const QString prefix = m_dir.path() + QStringLiteral("seite");
    testsupport::RunPdfTool(QStringLiteral("pdftoppm"),
        { QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-png"), pdf, prefix });
    // pdftoppm pads page numbers to the width of the last one, so a two-page file gives "-1" and
    // not "-01".
    QImage outside(prefix + QStringLiteral("-1.png"));
    ASSERT_FALSE(outside.isNull());
    SaveArtifact(outside, QStringLiteral("road_4_pdf_outside"));
    // 50 dpi: the picture at 148.5 + 30 .. 110 mm, 60 .. 140 mm of the landscape sheet.
    const QColor green = outside.pixelColor(int((1485 + 700) / 254.0 * 50), int(1000 / 254.0 * 50));
    EXPECT_LT(green.red(), 40);
    EXPECT_GT(green.green(), 120);
    // Pixel (98, 196) is on the left half, the back of the card, where no field was placed.
    EXPECT_EQ(outside.pixelColor(int(500 / 254.0 * 50), int(1000 / 254.0 * 50)), QColor(Qt::white));
    // The card's text is text of an embedded font: found, and drawn where it was.
    const QString text = testsupport::RunPdfTool(QStringLiteral("pdftotext"), { pdf, QStringLiteral("-") });
    EXPECT_TRUE(text.contains(QStringLiteral("Frohe Weihnachten"))) << text.toStdString();
    const QString fonts = testsupport::RunPdfTool(QStringLiteral("pdffonts"), { pdf });
    EXPECT_TRUE(fonts.contains(QStringLiteral("yes"))) << "embedded: " << fonts.toStdString();
    if (const QString artifacts = qEnvironmentVariable("TEST_ARTIFACTS_DIR"); !artifacts.isEmpty()) {
        QFile::remove(artifacts + QStringLiteral("/road_card.pdf"));
        QFile::copy(pdf, artifacts + QStringLiteral("/road_card.pdf"));
    }
    int dark = 0;
    // Counts dark pixels within the text's frame on the front: columns 312 to 547 and rows 19 to
    // 77. A low threshold is enough to show that letters were drawn, whatever the font.
    for (int x = int((1485 + 100) / 254.0 * 50); x < int((1485 + 1300) / 254.0 * 50); ++x)
        for (int y = int(100 / 254.0 * 50); y < int(400 / 254.0 * 50); ++y)
            dark += outside.pixelColor(x, y).lightness() < 100;
    EXPECT_GT(dark, 10);

    // "JPEG erzeugen" beside the layout.
    ASSERT_NE(frm->MIDateiJPEG, nullptr);
    frm->MIDateiJPEG->trigger();
    const QString jpeg = m_root + QStringLiteral("Layouts/Weihnachten.jpg");
    QImage exported(jpeg);
    ASSERT_FALSE(exported.isNull());
    // One side of the card, not the whole sheet: 148.5 x 210 mm at 2.5 pixels per millimetre is
    // 371.25 x 525.
    EXPECT_EQ(exported.size(), QSize(371, 525));
    SaveArtifact(exported, QStringLiteral("road_5_jpeg"));
    // The window is a local and is destroyed before the fixture's destructor runs, so the mark is
    // set here as well.
    MarkLayoutSaved();
}

} // namespace
