// The seams of the messages and the file choosers, with the program's own implementations.
#include "app/file_chooser.h"
#include "app/messages.h"
#include "platform/filer/exceptions.h"
#include "dialogs/printing/pdf_output_file.h"
#include "dialogs/printing/printer_failure.h"
#include "printing/fake_printer_backend.h"
#include "printing/osk_printer.h"
#include "tests/app/app_test_support.h"

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Compares the whole caption, so a mnemonic's "&" has to be written out, as in "&Ja". The first
// match wins, and nullptr means that no button has that caption.
QPushButton* ButtonOf(QDialog* dialog, const QString& caption)
{
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->text() == caption)
            return b;
    return nullptr;
}

TEST(Messages, PlaceholdersAreFilledInOrder)
{
    // The values are used up across the lines, not per line: "A" fills the first, "B" and "C" the
    // second. The empty third line still adds its line break, hence the "\n" at the end.
    EXPECT_EQ(FormatMessageLines({ "Drucker \"%s\"", "%s%s", "" }, { "A", "B", "C" }), "Drucker \"A\"\nBC\n");
    // "%d" takes its value as text, and a placeholder left without a value stays in the message as
    // it is.
    EXPECT_EQ(FormatMessageLines({ "%d von %s" }, { "3" }), "3 von %s");
    // A "%" with no letter after it is no placeholder and uses up no value.
    EXPECT_EQ(FormatMessageLines({ "100 %" }, { "x" }), "100 %");
    EXPECT_TRUE(HasMessageEntry("MsgReadError"));
    EXPECT_THROW(MessageEntry("MsgGibtEsNicht"), Exception);
}

TEST(Messages, TheProgramDialogAnswersButtonsAndTheCheckBox)
{
    // Tick clicks the box, which toggles it, and Checked is the state expected afterwards. The box
    // of MsgKeinDrucker starts ticked: untouched it answers true, clicked it answers false. That
    // of DlgNewFunc2 starts clear.
    const struct {
        const char* Name;
        const char* Press; // empty: Escape, "\n": Return
        int Button;
        bool Tick;
        bool Checked;
    } cases[] = {
        { "DlgNewFunc2", "Hilfe-Thema anzeigen", 2, true, true },
        { "DlgNewFunc2", "OK", 1, false, false },
        { "DlgNewFunc2", "", 1, true, true }, // a notice: Escape acknowledges it
        { "MsgKeinDrucker", "OK", mrOk, false, true },
        { "MsgKeinDrucker", "\n", mrOk, true, false },
        { "DlgAenderungen", "&Nein", mrNo, false, false },
        { "DlgAenderungen", "", mrCancel, false, false },
        { "DlgProgDir", "&Ja", mrYes, false, false },
    };
    for (const auto& c : cases) {
        // The handler has to be set before RunMessage, which gives its answer only once the dialog
        // has been closed from in here.
        WhenShown<QDialog>([&](QDialog* d) {
            EXPECT_EQ(d->windowTitle(), MessageEntry(c.Name).Title);
            if (QCheckBox* box = d->findChild<QCheckBox*>()) {
                if (c.Tick)
                    box->click();
            }
            // MsgKeinDrucker has two rows; only the one that presses OK saves the picture.
            if (QString(c.Name) == "MsgKeinDrucker" && c.Press[0] != '\n')
                testsupport::SaveArtifact(d->grab().toImage(), "message_kein_drucker");
            if (QString(c.Name) == "DlgProgDir") {
                EXPECT_TRUE(ButtonOf(d, "&Nein")->isDefault());
            }
            if (QString(c.Name) == "DlgNewFunc2") { // its own two buttons and nothing else
                EXPECT_EQ(d->findChildren<QPushButton*>().size(), 2);
            }
            // An empty Press has '\0' as its first character, so it falls through both tests to
            // Escape.
            if (c.Press[0] == '\n') {
                QTest::keyClick(d, Qt::Key_Return);
            } else if (c.Press[0]) {
                QPushButton* button = ButtonOf(d, c.Press);
                ASSERT_TRUE(button) << c.Press;
                QTest::mouseClick(button, Qt::LeftButton);
            } else {
                QTest::keyClick(d, Qt::Key_Escape);
            }
        });
        const TMessageAnswer answer = RunMessage(c.Name, { "Wert" });
        EXPECT_EQ(answer.Button, c.Button) << c.Name << " " << c.Press;
        EXPECT_EQ(answer.CheckBoxChecked, c.Checked) << c.Name << " " << c.Press;
    }
}

TEST(FileChooser, TheProgramChooserIsQtsOwnDialog)
{
    testsupport::TempDir dir;
    QFile file(dir.file("karte.gal"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    WhenShown<QDialog>([&](QDialog* d) {
        auto* chooser = qobject_cast<QFileDialog*>(d);
        ASSERT_TRUE(chooser);
        // Qt's own dialog is made of widgets, which the handler can find and operate; a native one
        // would be out of its reach.
        EXPECT_TRUE(chooser->testOption(QFileDialog::DontUseNativeDialog));
        EXPECT_EQ(chooser->windowTitle(), "Layout öffnen");
        // absolutePath() gives no closing slash, while the test folder's path has one.
        EXPECT_EQ(QDir(chooser->directory()).absolutePath() + "/", dir.path());
        chooser->selectFile(dir.file("karte.gal"));
        // QFileDialog declares accept() protected, QDialog public. The call is virtual, so the
        // file dialog's own version still runs.
        static_cast<QDialog*>(chooser)->accept();
    });
    TFileChoice choice;
    choice.Caption = "Layout öffnen";
    choice.Folder = dir.path();
    choice.Filter = "Layout-Dateien (*.gal)|*.gal";
    EXPECT_EQ(FileChooser().OpenFileName(nullptr, choice), dir.file("karte.gal"));

    // The same choice, now cancelled: an empty name tells the caller that no file was chosen.
    WhenShown<QDialog>([](QDialog* d) { d->reject(); });
    EXPECT_TRUE(FileChooser().SaveFileName(nullptr, choice).isEmpty());
}

// The program installs its PDF file question for every printer object, also one made later,
// and shows a printer failure inside a dialog as its printer error report.
TEST(PrinterSeams, PdfPrinterAsksTheSaveDialogAndFailuresAreReported)
{
    TFakePrinter pdf;
    pdf.Name = QStringLiteral("PDF-Datei");
    pdf.WritesPdf = true;
    UseFakePrinters({ pdf });

    QTemporaryDir dir;
    QString suggested;
    // The query holds references to the locals dir and suggested, so it must be taken out again
    // before the test ends.
    SetPdfSaveFileQuery([&](QWidget*, const QString&, const QString& suggestion, const QString&) {
        suggested = suggestion;
        // The name is given without an ending; the check for karte.pdf below shows that ".pdf"
        // gets added.
        return dir.filePath(QStringLiteral("karte"));
    });
    TPrinter& printer = OskPrinter();
    printer.Title = QStringLiteral("Geburtstag");
    printer.BeginDoc();
    printer.EndDoc();
    SetPdfSaveFileQuery({});
    // The suggestion is built from the printer's Title. Only its end is compared, so a folder may
    // stand before it.
    EXPECT_TRUE(suggested.endsWith(QStringLiteral("Geburtstag.pdf"))) << suggested.toStdString();
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("karte.pdf"))));

    // The recorder has to exist before the failure is reported, so that it catches the message.
    // The list must hold exactly this one name.
    TMessageRecorder messages;
    ReportPrinterFailure(EPrinter(SPrinterInvalid));
    EXPECT_EQ(messages.Names(), QStringList { "MsgPrinterException" });
}

} // namespace
