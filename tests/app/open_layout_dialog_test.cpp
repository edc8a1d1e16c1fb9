/*
 * Checks that the open dialog shows the picture stored in a layout file. A helper builds a
 * document with one red field and writes it to a temporary folder; the test opens the dialog on
 * that folder and asks for the file's preview. One pixel of the picture is compared with the
 * field's colour. Afterwards a file without layout data and a path without a file must each leave
 * the dialog with no preview.
 */
#include "app/open_layout_dialog.h"

#include "app/file_chooser.h"
#include "services/layout_file.h"
#include "services/layout_format.h"
#include "document/document.h"
#include "document/feld_flaeche.h"
#include "document/felder.h"
#include "document/layout_karte.h"
#include "document/undo.h"
#include "fills/fill_info.h"
#include "tests/document/document_test_support.h"
#include "tests/test_support.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A card with one red area field written as a layout file.
void WriteLayoutFile(const QString& path)
{
    doctest::InstallFakePrinter();
    TDocument document;
    TLayoutKarte& sheet = document.Sheet();
    sheet.SetCardType(4);
    TFelder& fields = document.Fields();
    auto field = std::make_unique<TFeldFlaeche>(sheet.GetBereich1(), nullptr, REAL(300), REAL(400));
    field->Width = 800;
    field->Height = 1200;
    field->Fill = TFillInfo::CreateWithBlend(bfColor1, 0xFFD02020, 0xFFD02020, true, fvsByOwner);
    field->Recalc();
    fields.Add(std::move(field));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // The QFile closes and flushes when the function returns, so the file is complete before the
    // caller opens the dialog on it.
    WriteLayout(document, out);
    fields.Clear();
}

} // namespace

TEST(OpenLayoutDialog, ShowsTheStoredPreviewOfTheSelectedLayout)
{
    testsupport::TempDir dir;
    WriteLayoutFile(dir.file("Einladung.gal"));
    QFile text(dir.file("Notiz.gal"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("kein Layout");
    text.close();

    TFileChoice choice;
    choice.Caption = QStringLiteral("Datei / Layout öffnen ...");
    choice.Folder = dir.path();
    choice.Filter = LayoutOpenFilter;
    choice.DefaultSuffix = QStringLiteral("gal");
    TOpenLayoutDialog dialog(nullptr, choice);
    EXPECT_EQ(dialog.windowTitle(), choice.Caption);
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(dialog.nameFilters(),
        (QStringList { QStringLiteral("Layout-Dateien (*.gal) (*.gal)"),
            QStringLiteral("Backup-Dateien (*.gabak) (*.gabak)") }));
    dialog.resize(900, 460);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

    dialog.selectFile(dir.file("Einladung.gal"));
    QTest::qWait(50);
    // Asked for directly, so the check does not depend on the selection having been handled within
    // the 50 ms.
    dialog.ShowPreviewOf(dir.file("Einladung.gal"));
    ASSERT_TRUE(dialog.HasPreview());
    const QImage shown = dialog.PreviewLabel()->pixmap().toImage();
    EXPECT_LE(shown.width(), dialog.PreviewLabel()->width());
    // The red field of the card shows in its place (page 1 at 3/4 of its width, 1/3 down).
    const QColor middle = shown.pixelColor(shown.width() * 700 / 1485, shown.height() * 1000 / 2100);
    // The sampled point uses the field's centre figures, 300 + 800 / 2 = 700 and 400 + 1200 / 2 =
    // 1000. The colour 0xFFD02020 has red 208 and green 32, so the bounds leave room for scaling,
    // while a white background fails on green.
    EXPECT_GT(middle.red(), 180);
    EXPECT_LT(middle.green(), 80);
    testsupport::SaveArtifact(dialog.grab().toImage(), QStringLiteral("open_layout_dialog"));

    // A picture is showing at this point, so the call must also remove the old one.
    dialog.ShowPreviewOf(dir.file("Notiz.gal"));
    EXPECT_FALSE(dialog.HasPreview());
    dialog.ShowPreviewOf(dir.file("fehlt.gal"));
    EXPECT_FALSE(dialog.HasPreview());
}
