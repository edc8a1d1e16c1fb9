// Every file chooser lists, under each of its filters, exactly the files that filter names.
#include "app/file_chooser.h"
#include "services/layout_file.h"
#include "app/main_commands.h"
#include "app/product.h"
#include "controls/file_filters.h"
#include "dialogs/pictures/dlg_bilder.h"
#include "dialogs/pictures/graphic_font_editor.h"
#include "dialogs/printing/field_names_dlg.h"
#include "dialogs/printing/pdf_output_file.h"
#include "document/layout_karte.h"
#include "printing/seriendruck_info.h"
#include "tests/app/app_test_support.h"
#include "tests/test_support.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QListView>
#include <QSet>
#include <QTest>

namespace {

// Holds the program's stored filters against what Qt's own file dialog really lists in a temporary
// folder. A stored filter is one text of alternating names and pattern lists parted by "|"; the
// helpers take it apart, make a probe file for each extension and work out the listing each entry
// should give. The first test walks through the entries of every filter in the table, the second
// drives the program's chooser from the outside. Both read the dialog through its inner widgets
// and wait, because the folder is read in the background.
struct TChooserFilter {
    const char* Chooser;
    QString Stored;
};

// A filter is covered once it has a row here; the first text serves as window title and as label
// in failures.
QList<TChooserFilter> ChooserFilters()
{
    return {
        { "data source", TSeriendruckInfo().GetDataSourceFileFilter() },
        { "open layout", LayoutOpenFilter },
        { "save layout", LayoutSaveFilter },
        { "picture", PictureFileFilter },
        { "graphic font picture", GraphicFontPictureFilter },
        { "metafile", MetafileFileFilter },
        { "backup", QString::fromLatin1(BackupFilter) },
        { "JPEG export", JpegExportFilter },
        { "PDF target", PdfOutputFilter },
        { "import wizard's own data file", DataSourceSaveFilter },
    };
}

// The pattern lists of a stored filter, one per entry.
QList<QStringList> StoredPatterns(const QString& stored)
{
    const QStringList parts = stored.split(u'|');
    QList<QStringList> patterns;
    // The patterns are the odd parts. "Text|*.txt;*.csv|Alle|*.*" splits into four, and parts 1
    // and 3 give {*.txt, *.csv} and {*.*}.
    for (qsizetype i = 1; i < parts.size(); i += 2)
        patterns.append(parts[i].split(u';', Qt::SkipEmptyParts));
    return patterns;
}

// "probe.<ext>" for every extension the filters name, and one that none names.
QSet<QString> MakeProbeFiles(const testsupport::TempDir& dir)
{
    // The foreign file shows up a filter that lets too much through. The set folds extensions that
    // several filters share: "*.csv" gives "probe.csv" once.
    QSet<QString> names { QStringLiteral("probe.xyz") };
    for (const TChooserFilter& filter : ChooserFilters())
        for (const QStringList& patterns : StoredPatterns(filter.Stored))
            for (const QString& pattern : patterns)
                if (pattern.startsWith(QLatin1String("*.")) && pattern != QLatin1String("*.*"))
                    names.insert(QStringLiteral("probe") + pattern.mid(1).trimmed());
    for (const QString& name : names)
        Touch(dir.file(name));
    return names;
}

// "*.txt;*.csv" yields probe.txt and probe.csv. A single "*.*" anywhere in the list makes the
// other patterns irrelevant, so the whole set is returned at once.
QSet<QString> Expected(const QStringList& patterns, const QSet<QString>& all)
{
    QSet<QString> expected;
    for (const QString& pattern : patterns) {
        if (pattern.trimmed() == QLatin1String("*.*"))
            return all;
        expected.insert(QStringLiteral("probe") + pattern.trimmed().mid(1));
    }
    return expected;
}

// The files the dialog's list shows once it has read its folder.
QSet<QString> Listed(QFileDialog& dialog)
{
    // The object name Qt gives the list inside its own dialog. Without such a view the result is
    // empty, and the caller's comparison fails instead of crashing.
    auto* view = dialog.findChild<QListView*>(QStringLiteral("listView"));
    QSet<QString> names;
    if (!view)
        return names;
    const QAbstractItemModel* model = view->model();
    // Counts below the view's root index, which is the folder shown; the model itself reaches
    // beyond it. Entries that are greyed out do not count as listed.
    for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
        const QModelIndex index = model->index(row, 0, view->rootIndex());
        if (model->flags(index) & Qt::ItemIsEnabled)
            names.insert(index.data().toString());
    }
    return names;
}

// Selects each filter in turn and compares the listing with what the filter names.
void ExpectEachFilterListsItsFiles(QFileDialog& dialog, const QString& stored, const QSet<QString>& all,
    const char* chooser)
{
    const QList<QStringList> patterns = StoredPatterns(stored);
    auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_TRUE(types);
    // Fatal, because one index then runs through the patterns, the dialog's filters and the combo
    // box together.
    ASSERT_EQ(types->count(), patterns.size()) << chooser;
    // Entry i has its name in part 2 * i and its patterns in part 2 * i + 1 of the stored text.
    for (int i = 0; i < patterns.size(); ++i) {
        dialog.selectNameFilter(dialog.nameFilters().at(i));
        const QSet<QString> expected = Expected(patterns[i], all);
        // The outcome of the wait is not checked here; after a timeout the comparison below fails
        // and prints both sets.
        testsupport::WaitUntil([&] { return Listed(dialog) == expected; }, 30000);
        EXPECT_EQ(Listed(dialog), expected) << chooser << " filter " << qPrintable(types->itemText(i));
        // The name shows as stored.
        EXPECT_EQ(types->itemText(i), stored.split(u'|').at(2 * i).trimmed()) << chooser;
    }
}

TEST(FileChoosers, EveryFilterListsTheFilesItNames)
{
    testsupport::TempDir dir;
    const QSet<QString> all = MakeProbeFiles(dir);
    // Guards the test itself: had the filters yielded no patterns, nearly nothing would be
    // compared.
    ASSERT_TRUE(all.contains(QStringLiteral("probe.csv")));
    for (const TChooserFilter& filter : ChooserFilters()) {
        QFileDialog dialog(nullptr, QString::fromLatin1(filter.Chooser), dir.path());
        // The inner widgets that the checks look for exist in Qt's own dialog, not in the
        // platform's.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        SetStoredFileFilter(dialog, filter.Stored);
        // Shown as the program shows it: a hidden dialog's list never asks for the folder.
        dialog.show();
        ExpectEachFilterListsItsFiles(dialog, filter.Stored, all, filter.Chooser);
    }
}

TEST(FileChoosers, TheProgramChooserListsCsvFilesUnderTheDataSourceDefault)
{
    testsupport::TempDir dir;
    for (const char* name : { "Gäste.csv", "guests.csv", "adressen.txt", "Tabelle.docx", "notiz.xyz" })
        Touch(dir.file(QString::fromUtf8(name)));
    TFileChoice choice;
    choice.Caption = QStringLiteral("Vorhandene Datenquelle auswählen ...");
    choice.Folder = dir.path();
    choice.Filter = TSeriendruckInfo().GetDataSourceFileFilter();
    // Of the five files only notiz.xyz is missing here.
    const QSet<QString> dataSources { QStringLiteral("Gäste.csv"), QStringLiteral("guests.csv"),
        QStringLiteral("adressen.txt"), QStringLiteral("Tabelle.docx") };
    QSet<QString> listed;
    QString shownName;
    // Must be set up before OpenFileName, which does not return until the chooser is closed; the
    // checks run while it waits.
    WhenShown<QDialog>([&](QDialog* d) {
        // The chooser closes however the checks end, so a failed one never leaves it waiting.
        struct TClose {
            QDialog* Dialog;
            ~TClose() { Dialog->reject(); }
        } close { d };
        auto* chooser = qobject_cast<QFileDialog*>(d);
        ASSERT_TRUE(chooser);
        testsupport::WaitUntil([&] { return Listed(*chooser) == dataSources; }, 10000);
        listed = Listed(*chooser);
        shownName = chooser->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))->currentText();
    });
    // The chooser was rejected, so no name comes back.
    EXPECT_TRUE(FileChooser().OpenFileName(nullptr, choice).isEmpty());
    EXPECT_EQ(listed, dataSources);
    EXPECT_TRUE(shownName.startsWith(QStringLiteral("Datenquellen (*.txt; *.csv; *.tab; *.docx; *.odt")))
        << qPrintable(shownName);
}

} // namespace
