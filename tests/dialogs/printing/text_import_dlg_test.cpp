/*
 * Takes the text import wizard from reading a file to the source it leaves in m_info. The way
 * through leads from the kind of file to either the separator page or the fixed-width page, then
 * to the field names, and one more step forward finishes. Until that last step succeeds m_info
 * must keep the source it had, and the tests of failing and cancelled imports check exactly this.
 * Other tests cover how the encoding is recognised, the limits of the preview, reading in the
 * background and the help pages.
 */
#include "base/help_viewer.h"
#include "controls/check_boxes.h"
#include "controls/image_buttons.h"
#include "dialogs/printing/fixed_width_view.h"
#include "dialogs/printing/text_import_dlg.h"
#include "printing/seriendruck_info.h"
#include "tests/controls/controls_test_fixture.h"
#include "tests/test_support.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableWidget>

using namespace controlstest;

namespace {

class TextImportDlg : public TControlsTest {
protected:
    void SetUp() override
    {
        TControlsTest::SetUp();
        // The source the user had before.
        m_info.SetFieldNames({ "Alt" });
        m_info.SourceKind = skTextFile;
        m_info.SourceFile = "/alt.txt";
        // The record has to be there before a value can be set in it.
        m_info.AddRecord();
        m_info.SetFieldValue(0, 0, "bleibt");
    }

    QString WriteFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.file(name);
        // The file is closed when this object goes out of scope, so the bytes are written before a
        // test opens the path.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    std::unique_ptr<TFrmTextImport> Open(const QString& path)
    {
        auto form = std::make_unique<TFrmTextImport>(Host(), m_info);
        // LoadFile is done when it returns, so tests can look at the pages at once. The tests of
        // background reading call StartReading instead.
        EXPECT_TRUE(form->LoadFile(path));
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        Settle();
        return form;
    }

    // Clicks a check box or radio button on its mark (a wide one is not hit in its middle).
    static void ClickBox(QWidget* box)
    {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        Settle();
    }

    static QStringList Header(const QTableWidget* grid)
    {
        QStringList names;
        // QTableWidget returns null for a header that was never set, so every column needs a
        // header item here.
        for (int i = 0; i < grid->columnCount(); ++i)
            names.append(grid->horizontalHeaderItem(i)->text());
        return names;
    }

    void ExpectPreviousSource()
    {
        EXPECT_EQ(m_info.SourceFile, "/alt.txt");
        EXPECT_EQ(m_info.SourceKind, skTextFile);
        EXPECT_EQ(m_info.GetFieldNames(), QStringList { "Alt" });
        // Stops before the value is read if the record is missing. A failed ASSERT leaves this
        // helper but not the test that called it.
        ASSERT_EQ(m_info.GetRecordCount(), 1);
        EXPECT_EQ(m_info.GetFieldValue(0, 0), "bleibt");
    }

    testsupport::TempDir m_dir;
    // The forms work on this object. They are locals of the test bodies and so are destroyed
    // before it.
    TSeriendruckInfo m_info;
};

} // namespace

TEST_F(TextImportDlg, DelimitedUtf8FileWithUmlauts)
{
    // In C++ a hex escape runs on for as long as hex digits follow. The character after each
    // escape must therefore not be a digit or a letter from a to f, or the literal has to be split
    // there.
    const QString path = WriteFile("adressen.csv",
        "Vorname;Name;Ort\r\nJ\xC3\xBCrgen;Wei\xC3\x9F;K\xC3\xB6ln\r\n"
        "\xC3\x84nne;\xC3\x96z;D\xC3\xBCren\r\n");
    auto form = Open(path);
    EXPECT_EQ(form->windowTitle(), "Import von Textdateien ...");
    // The CR LF pairs show as plain line breaks, and the one at the end of the file adds no empty
    // line.
    EXPECT_EQ(form->MMInhalt->toPlainText(), "Vorname;Name;Ort\nJürgen;Weiß;Köln\nÄnne;Öz;Düren");
    // The wizard has recognised the format by itself: delimited, with semicolons and a line of
    // names. Nothing has been clicked yet.
    EXPECT_TRUE(form->RBTrennzeichen->isChecked());
    EXPECT_TRUE(form->RBSemikolon->isChecked());
    EXPECT_TRUE(form->CBFeldNamen->isChecked());
    EXPECT_TRUE(form->BtnWeiter->isEnabled());
    EXPECT_FALSE(form->BtnZurueck->isEnabled());
    EXPECT_EQ(form->HelpContext(), 306);
    SaveGrab(form.get(), "text_import_0_dateiart");

    Click(form->BtnWeiter);
    ASSERT_EQ(form->CurrentPage(), TFrmTextImport::pgTrennzeichen);
    EXPECT_EQ(form->HelpContext(), 305);
    EXPECT_TRUE(form->BtnZurueck->isEnabled());
    QTableWidget* grid = form->SGTrenner;
    // The first line went into the header, which leaves two rows of the three lines.
    EXPECT_EQ(Header(grid), (QStringList { "Vorname", "Name", "Ort" }));
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->item(0, 1)->text(), "Weiß");
    // Another separator splits anew; typing one chooses "Anderes:".
    ClickBox(form->RBKomma);
    // The file contains no comma, so each line stays whole in a single column.
    EXPECT_EQ(grid->columnCount(), 1);
    form->EdtTrennzeichen->setFocus();
    Type("n");
    EXPECT_TRUE(form->RBAnderesTZ->isChecked());
    // Each lower-case "n" now separates. "Vorname;Name;Ort" breaks after "Vor", and the capital N
    // of "Name" does not count.
    EXPECT_EQ(Header(grid), (QStringList { "Vor", "ame;Name;Ort" }));
    // An empty "Anderes:" edit is no separator.
    Key(Qt::Key_Backspace);
    EXPECT_EQ(grid->columnCount(), 1);
    ClickBox(form->RBSemikolon);
    EXPECT_EQ(grid->columnCount(), 3);
    SaveGrab(form.get(), "text_import_2_trennzeichen");

    // Back to the start and forth again keeps the choice.
    Click(form->BtnZurueck);
    EXPECT_EQ(form->CurrentPage(), TFrmTextImport::pgDateiArt);
    EXPECT_FALSE(form->BtnZurueck->isEnabled());
    Click(form->BtnWeiter);
    Click(form->BtnWeiter);
    ASSERT_EQ(form->CurrentPage(), TFrmTextImport::pgFeldNamen);
    EXPECT_EQ(form->HelpContext(), 303);
    // Both pages use the same grid, which has to have moved to the page now in front.
    EXPECT_TRUE(form->NBSchritte->currentWidget()->isAncestorOf(grid));
    EXPECT_EQ(form->EdtFeldname->text(), "Vorname");
    // The first column is selected on arrival, which makes one cell for each of the two rows.
    EXPECT_EQ(grid->selectionModel()->selectedIndexes().size(), 2);

    // Renaming the third column.
    QTest::mouseClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, {},
        QPoint(grid->horizontalHeader()->sectionViewportPosition(2) + 5, 5));
    Settle();
    EXPECT_EQ(form->EdtFeldname->text(), "Ort");
    form->EdtFeldname->setFocus();
    form->EdtFeldname->selectAll();
    Type("Stadt");
    Click(grid->viewport());
    // The new name stands in the header of the selected column and later in the field names,
    // although the file itself still says "Ort".
    EXPECT_EQ(grid->horizontalHeaderItem(2)->text(), "Stadt");
    SaveGrab(form.get(), "text_import_3_feldnamen");

    // On the last page this button finishes the wizard and fills m_info.
    Click(form->BtnWeiter);
    EXPECT_EQ(form->ModalResult(), mrOk);
    EXPECT_EQ(m_info.GetFieldNames(), (QStringList { "Vorname", "Name", "Stadt" }));
    ASSERT_EQ(m_info.GetRecordCount(), 2);
    EXPECT_EQ(m_info.Records().Row(1), (QStringList { "Änne", "Öz", "Düren" }));
    EXPECT_EQ(m_info.SourceFile, path);
    EXPECT_EQ(m_info.SourceKind, skTextFile);
    EXPECT_EQ(m_info.Separator, u';');
    EXPECT_EQ(m_info.SourceEncoding(), TTextEncoding::Utf8);
}

TEST_F(TextImportDlg, FixedWidthWindows1252File)
{
    // The single bytes FC, F6 and DF for the umlauts and the sharp s are not valid UTF-8 here, so
    // the file is taken as Windows-1252. Names are padded to 10 characters and the longest line
    // has 14.
    const QString path = WriteFile(
        "feste.txt", "Name      Ort\r\nM\xFCller    K\xF6ln\r\nWei\xDF      Bonn\r\nAb        Ulm \r\n");
    auto form = Open(path);
    EXPECT_TRUE(form->RBFesteBreite->isChecked());
    Click(form->BtnWeiter);
    ASSERT_EQ(form->CurrentPage(), TFrmTextImport::pgFesteLaenge);
    EXPECT_EQ(form->HelpContext(), 304);
    // The break was found by the wizard: in all four lines the second column starts at offset 10.
    // The scroll bar ends at the length of the longest line.
    EXPECT_EQ(form->Model().Breaks, QList<int> { 10 });
    EXPECT_EQ(form->SBHFesteBreite->maximum(), 14);

    TFixedWidthView* view = form->PBFesteBreite;
    const int y = TFixedWidthView::RulerHeight + 10;
    // Offsets are turned into pixels by the view itself, so the test does not depend on the width
    // of a character. The height lies below the ruler.
    auto at = [&](int offset) { return QPoint(view->XOf(offset), y); };
    // A click adds a break, a double click on it deletes it again.
    QTest::mouseClick(view, Qt::LeftButton, {}, at(4));
    EXPECT_EQ(form->Model().Breaks, (QList<int> { 4, 10 }));
    QTest::mouseDClick(view, Qt::LeftButton, {}, at(4));
    EXPECT_EQ(form->Model().Breaks, QList<int> { 10 });
    // Dragging stops at the neighbours.
    QTest::mouseClick(view, Qt::LeftButton, {}, at(3));
    QTest::mousePress(view, Qt::LeftButton, {}, at(10));
    QTest::mouseMove(view, at(1));
    QTest::mouseRelease(view, Qt::LeftButton, {}, at(1));
    EXPECT_EQ(form->Model().Breaks, (QList<int> { 3, 4 }));
    // Takes the dragged break back to 10, so that only the extra one at 3 is left to delete.
    QTest::mousePress(view, Qt::LeftButton, {}, at(4));
    QTest::mouseMove(view, at(10));
    QTest::mouseRelease(view, Qt::LeftButton, {}, at(10));
    // A double click comes after the press of its first click.
    QTest::mouseClick(view, Qt::LeftButton, {}, at(3));
    QTest::mouseDClick(view, Qt::LeftButton, {}, at(3));
    EXPECT_EQ(form->Model().Breaks, QList<int> { 10 });
    // This break is there for the picture and is deleted again right after it.
    QTest::mouseClick(view, Qt::LeftButton, {}, at(12));
    Settle();
    SaveGrab(form.get(), "text_import_1_festelaenge");
    QTest::mouseDClick(view, Qt::LeftButton, {}, at(12));

    Click(form->BtnWeiter);
    ASSERT_EQ(form->CurrentPage(), TFrmTextImport::pgFeldNamen);
    // The preview shows the columns at their full width with the padding. The imported values
    // further down are trimmed: "Müller    " becomes "Müller".
    EXPECT_EQ(Header(form->SGTrenner), (QStringList { "Name      ", "Ort" }));
    EXPECT_EQ(form->SGTrenner->item(0, 0)->text(), "Müller    ");
    // The way back has to lead to the fixed-width page this import came through, with its break
    // kept.
    Click(form->BtnZurueck);
    EXPECT_EQ(form->CurrentPage(), TFrmTextImport::pgFesteLaenge);
    EXPECT_EQ(form->Model().Breaks, QList<int> { 10 });
    Click(form->BtnWeiter);
    Click(form->BtnWeiter);
    EXPECT_EQ(form->ModalResult(), mrOk);
    EXPECT_EQ(m_info.Delimited, 0);
    // One break at 10 gives two columns, starting at 0 and 10. The first is 10 wide, and the last,
    // with no break after it, gets 255.
    EXPECT_EQ(m_info.ColumnStarts, (QList<int32_t> { 0, 10 }));
    EXPECT_EQ(m_info.ColumnWidths, (QList<int32_t> { 10, 255 }));
    ASSERT_EQ(m_info.GetRecordCount(), 3);
    EXPECT_EQ(m_info.Records().Row(0), (QStringList { "Müller", "Köln" }));
    EXPECT_EQ(m_info.Records().Row(1), (QStringList { "Weiß", "Bonn" }));
    EXPECT_EQ(m_info.SourceEncoding(), TTextEncoding::Windows1252);
}

TEST_F(TextImportDlg, OneLineFileWaitsForAFormat)
{
    // The wizard does not settle on a format from this single line, so the user has to choose one
    // before going on.
    auto form = Open(WriteFile("eine.txt", "Anna,Berg\r\n"));
    EXPECT_FALSE(form->RBTrennzeichen->isChecked());
    EXPECT_FALSE(form->RBFesteBreite->isChecked());
    EXPECT_FALSE(form->BtnWeiter->isEnabled());
    ClickBox(form->RBTrennzeichen);
    EXPECT_TRUE(form->BtnWeiter->isEnabled());
    // Without the names line the columns are numbered and the line is a record.
    ClickBox(form->CBFeldNamen);
    Click(form->BtnWeiter);
    ClickBox(form->RBKomma);
    // The comma gives two columns, numbered from 1, and the only line counts as data.
    EXPECT_EQ(Header(form->SGTrenner), (QStringList { "Feld-1", "Feld-2" }));
    EXPECT_EQ(form->SGTrenner->rowCount(), 1);
}

TEST_F(TextImportDlg, BadLineOnFinishKeepsThePreviousSource)
{
    // The last line has four values for two names. The wizard can still be walked to its last
    // page, and the error comes up when it finishes.
    auto form = Open(WriteFile("kaputt.txt", "A;B\r\n1;2\r\n1;2;3;4\r\n"));
    Click(form->BtnWeiter);
    Click(form->BtnWeiter);
    QString shown;
    WhenModalShown([&](QWidget* message) {
        shown = message->windowTitle();
        Key(Qt::Key_Return);
    });
    Click(form->BtnWeiter);
    EXPECT_EQ(shown, "Datenquelle nicht gefunden!");
    // With no result set the wizard stays open on its last page, so the user can still go back or
    // cancel.
    EXPECT_EQ(form->ModalResult(), mrNone);
    EXPECT_EQ(form->CurrentPage(), TFrmTextImport::pgFeldNamen);
    // The reason is noted in m_info although its source, fields and records are left as they were.
    EXPECT_EQ(m_info.LoadError, leNotReadable);
    ExpectPreviousSource();
}

TEST_F(TextImportDlg, ExecuteReportsUnreadableFilesAndCancels)
{
    bool messaged = false;
    WhenModalShown([&](QWidget* message) {
        messaged = message->windowTitle() == "Datenquelle nicht gefunden!";
        Key(Qt::Key_Return);
    });
    // This file was never written. The message is all that appears, and the call returns false.
    EXPECT_FALSE(ExecuteTextImport(Host(), m_dir.file("fehlt.txt"), m_info));
    EXPECT_TRUE(messaged);
    EXPECT_EQ(m_info.LoadError, leNotReadable);
    ExpectPreviousSource();

    // Clears the error left by the first half, so that the second starts clean.
    m_info.LoadError = leNone;
    const QString path = WriteFile("gut.txt", "A;B\r\n1;2\r\n");
    WhenModalShown([&](QWidget* wizard) {
        // The button is found by its object name, so that name must stay "BtnWeiter". Escape then
        // cancels from the second page.
        Click(wizard->findChild<TImgButton*>("BtnWeiter"));
        Key(Qt::Key_Escape);
    });
    EXPECT_FALSE(ExecuteTextImport(Host(), path, m_info));
    ExpectPreviousSource();
}

TEST_F(TextImportDlg, ReturnAfterReadingGoesForwardToTheEnd)
{
    const QString path = WriteFile("kurz.txt", "A;B\r\n1;2\r\n");
    WhenModalShown([&](QWidget* shown) {
        auto* wizard = qobject_cast<TFrmTextImport*>(shown);
        ASSERT_TRUE(wizard);
        // ExecuteTextImport reads in the background, and Return has no page to move on before that
        // is over. The wait gives up after 20 seconds.
        ASSERT_TRUE(testsupport::WaitUntil([&] { return !wizard->Reading(); }, 20000));
        Settle();
        EXPECT_NE(QApplication::focusWidget(), wizard->BtnCancel);
        // The focus has to end up on the recognised format. On the cancel button, Return would
        // close the wizard instead of moving it forward.
        EXPECT_EQ(QApplication::focusWidget(), wizard->RBTrennzeichen);
        // One Return each for the kind of file, the separator and the field names, where the third
        // one finishes.
        for (int page = 0; page < 3; ++page)
            Key(Qt::Key_Return);
    });
    EXPECT_TRUE(ExecuteTextImport(Host(), path, m_info));
    EXPECT_EQ(m_info.GetFieldNames(), (QStringList { "A", "B" }));
}

TEST_F(TextImportDlg, AWideFileShowsItsFirstColumnsAndSaysHowManyAreLeftOut)
{
    // 20,000 columns in 500 lines.
    QByteArray bytes;
    for (int row = 0; row < 500; ++row) {
        for (int column = 0; column < 20000; ++column) {
            if (column > 0)
                bytes += ';';
            bytes += row == 0 ? "F" + QByteArray::number(column) : QByteArray::number(row * 7 + column % 13);
        }
        bytes += "\r\n";
    }
    const QString path = WriteFile("breit.csv", bytes);
    auto form = Open(path);
    const QStringList memo = form->MMInhalt->toPlainText().split(u'\n');
    ASSERT_EQ(memo.size(), 500);
    EXPECT_EQ(memo.first().size(), PreviewLineLength + 1); // and an ellipsis
    EXPECT_TRUE(form->LbHinweis->isVisible());
    EXPECT_TRUE(form->LbHinweis->text().contains("nach 1.000 Zeichen gekürzt"));
    ASSERT_TRUE(form->RBSemikolon->isChecked());

    Click(form->BtnWeiter);
    ASSERT_EQ(form->CurrentPage(), TFrmTextImport::pgTrennzeichen);
    QTableWidget* grid = form->SGTrenner;
    EXPECT_EQ(grid->columnCount(), PreviewColumnCount);
    // Of the 500 lines one holds the names. F255 is the last of the 256 columns shown.
    EXPECT_EQ(grid->rowCount(), 499);
    EXPECT_EQ(grid->horizontalHeaderItem(255)->text(), "F255");
    EXPECT_TRUE(form->LbSpalten->isVisible());
    // The two numbers have to add up: 20,000 columns less the 256 shown leave 19,744.
    EXPECT_EQ(form->LbSpalten->text(),
        "Die Datei hat 20.000 Spalten. Nur die ersten 256 werden angezeigt und übernommen, 19.744 Spalten "
        "bleiben weg.");
    SaveGrab(form.get(), "text_import_breit");

    Click(form->BtnWeiter);
    ASSERT_EQ(form->CurrentPage(), TFrmTextImport::pgFeldNamen);
    EXPECT_TRUE(form->LbSpalten->isVisible());
    QString note;
    // The import succeeds here, and the message is just a note on the columns left out. It has to
    // be closed before the click can return.
    WhenModalShown([&](QWidget* message) {
        note = message->windowTitle();
        Key(Qt::Key_Return);
    });
    Click(form->BtnWeiter);
    EXPECT_EQ(note, "Hinweis zur Datenquelle");
    EXPECT_EQ(form->ModalResult(), mrOk);
    EXPECT_EQ(m_info.GetFieldCount(), MaxFieldCount);
    ASSERT_EQ(m_info.GetRecordCount(), 499);
    EXPECT_EQ(m_info.GetFieldValue(0, 255), QString::number(7 + 255 % 13));
    EXPECT_TRUE(m_info.LoadNote.contains("mehr als 256 Spalten"));
}

TEST_F(TextImportDlg, ReadingRunsBesideTheWindowAndAbbrechenStopsIt)
{
    QByteArray bytes = "Name;Ort\r\n";
    // The file is this long so that reading is still under way when the state is checked.
    for (int i = 0; i < 400000; ++i)
        bytes += "Berg;Nordstadt " + QByteArray::number(i) + "\r\n";
    const QString path = WriteFile("lang.csv", bytes);

    // Built by hand because Open would have read the whole file before returning.
    auto form = std::make_unique<TFrmTextImport>(Host(), m_info);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->StartReading(path);
    // While reading only "Abbrechen" acts, beside the progress bar.
    EXPECT_TRUE(form->Reading());
    EXPECT_TRUE(form->PBLesen->isVisible());
    EXPECT_FALSE(form->NBSchritte->isEnabled());
    EXPECT_FALSE(form->BtnWeiter->isEnabled());
    EXPECT_TRUE(form->BtnCancel->isEnabled());
    SaveGrab(form.get(), "text_import_lesen");
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !form->Reading(); }, 20000));
    EXPECT_FALSE(form->PBLesen->isVisible());
    EXPECT_TRUE(form->NBSchritte->isEnabled());
    EXPECT_TRUE(form->BtnWeiter->isEnabled());
    EXPECT_TRUE(form->MMInhalt->toPlainText().startsWith("Name;Ort\nBerg;Nordstadt 0\n"));
    // 400,000 records and the line of names. The line break at the end adds no further line.
    EXPECT_EQ(form->Model().Lines.size(), 400001);

    // "Abbrechen" while the file is read ends the wizard at once; the source stays.
    auto cancelled = std::make_unique<TFrmTextImport>(Host(), m_info);
    cancelled->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(cancelled.get()));
    cancelled->StartReading(path);
    Click(cancelled->BtnCancel);
    EXPECT_EQ(cancelled->ModalResult(), mrCancel);
    // The form is destroyed before the check, so the source must also survive the end of a wizard
    // that was stopped while reading.
    cancelled.reset();
    ExpectPreviousSource();
}

TEST_F(TextImportDlg, HowTheFileWasReadIsNoted)
{
    // UTF-8 with one stray byte of another code page is read as Windows-1252.
    const QString stray = WriteFile("streu.csv", "Name;Ort\r\nM\xC3\xBCller;K\xF6ln\r\n");
    auto form = Open(stray);
    EXPECT_EQ(form->MMInhalt->toPlainText(), QStringLiteral("Name;Ort\nMÃ¼ller;Köln"));
    EXPECT_TRUE(form->LbHinweis->isVisible());
    EXPECT_TRUE(form->LbHinweis->text().startsWith("Die Datei ist kein gültiges UTF-8"));
    form.reset();

    // With the byte-order mark it opens read-only, and finishing says so.
    const QString damaged = WriteFile("bom.csv", "\xEF\xBB\xBFName;Ort\r\nM\xC3\xBCller;K\xF6ln\r\n");
    form = Open(damaged);
    EXPECT_EQ(form->MMInhalt->toPlainText(), QStringLiteral("Name;Ort\nMüller;K\uFFFDln"));
    EXPECT_TRUE(form->LbHinweis->text().contains("nur zum Lesen"));
    Click(form->BtnWeiter);
    Click(form->BtnWeiter);
    QString note;
    WhenModalShown([&](QWidget* message) {
        note = message->windowTitle();
        Key(Qt::Key_Return);
    });
    Click(form->BtnWeiter);
    EXPECT_EQ(note, "Hinweis zur Datenquelle");
    // The encoding has a value of its own for this case, so the damage is still known after the
    // import.
    EXPECT_EQ(m_info.SourceEncoding(), TTextEncoding::Utf8BomDamaged);
    EXPECT_EQ(m_info.SourceKind, skTextFile);

    // A plain Windows-1252 file without umlauts is told nothing.
    form = Open(WriteFile("ascii.csv", "Name;Ort\r\nBerg;Nord\r\n"));
    EXPECT_FALSE(form->LbHinweis->isVisible());
}

TEST_F(TextImportDlg, HelpPagesOfTheWizardExist)
{
    // Points the viewer at the real help folder of the source tree, reached from the test data
    // folder, so the pages themselves have to exist.
    HelpViewer().SetHelpFolder(
        QDir::cleanPath(QStringLiteral(GAT_TEST_DATA_DIR "/../../../../resources/help")));
    // The contexts of the four wizard pages, as the tests above find them. All of them lead to the
    // same help page.
    for (const int context : { 303, 304, 305, 306 }) {
        // Emptied on each pass so that the count below covers one call.
        OpenedHelp.clear();
        ASSERT_TRUE(HelpViewer().DisplayHelpByContext(context));
        ASSERT_EQ(OpenedHelp.size(), 1);
        EXPECT_EQ(OpenedHelp.first(), "textimport.htm") << context;
    }
}
