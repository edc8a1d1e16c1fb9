/*
 * Enters the printing and mail-merge dialogs into the window catalogue, each as a name with a
 * function that opens it. The functions build their example data as local variables when called,
 * so every opening starts afresh and whatever the dialog changes in them is dropped. Dialogs that
 * work on records get a TExampleSource, the others an empty source or a few plain values.
 */
#include "dialogs/printing/printing_windows.h"

#include "controls/window_catalogue.h"
#include "dialogs/printing/envelope_dialog.h"
#include "dialogs/printing/envelope_font_dialog.h"
#include "dialogs/printing/field_names_dlg.h"
#include "dialogs/printing/merge_print_mode.h"
#include "dialogs/printing/printer_info.h"
#include "dialogs/printing/quantity_print_dlg.h"
#include "dialogs/printing/query_options_dlg.h"
#include "dialogs/printing/record_editor_dlg.h"
#include "dialogs/printing/text_import_dlg.h"
#include "platform/filer/file_replacement.h"
#include "printing/seriendruck_info.h"

#include <QTemporaryDir>

namespace {

// An own source of three fields and two records, named after a file in a folder of its own.
struct TExampleSource {
    TExampleSource()
    {
        // The field names come first, because the records below are filled by field index.
        Info.SetOwnFieldNames({ QStringLiteral("Anrede"), QStringLiteral("Vorname"), QStringLiteral("Name") });
        // Only the path is set here; no file is written.
        Info.SourceFile = Folder.filePath(QStringLiteral("adressen.txt"));
        const QStringList records[] = { { QStringLiteral("Frau"), QStringLiteral("Anna"), QStringLiteral("Meier") },
            { QStringLiteral("Herr"), QStringLiteral("Bernd"), QStringLiteral("Schulz") } };
        for (const QStringList& record : records) {
            Info.AddRecord();
            // The values go to the record that GetRecordIndex names, so AddRecord has to come
            // first. "Bernd", for example, is field 1 of the second record.
            for (int field = 0; field < record.size(); ++field)
                Info.SetFieldValue(Info.GetRecordIndex(), field, record.at(field));
        }
        // Filling has moved through the records and set values; the example is put back on its
        // first record and marked unchanged last.
        Info.SetRecordIndex(0);
        Info.DataChanged = false;
    }
    // Declared before Info and so destroyed after it: the folder outlasts the source that names a
    // file in it.
    QTemporaryDir Folder;
    TSeriendruckInfo Info;
};

} // namespace

void RegisterPrintingWindows()
{
    RegisterWindow({ QStringLiteral("data_source_fields"), [] {
                        // Created inside the function, not at registration, so the temporary
                        // folder exists only while this window is in use.
                        TExampleSource source;
                        ExecuteDQStrukturDlg(source.Info, false);
                    } });
    RegisterWindow({ QStringLiteral("new_data_source"), [] {
                        TSeriendruckInfo info;
                        ExecuteDQStrukturDlg(info, true);
                    } });
    RegisterWindow({ QStringLiteral("record_editor"), [] {
                        TExampleSource source;
                        ExecuteDQBearbeitenDlg(source.Info);
                    } });
    RegisterWindow({ QStringLiteral("query_options"), [] {
                        TExampleSource source;
                        ExecuteDQOptionenDlg(source.Info);
                    } });
    RegisterWindow({ QStringLiteral("envelope_dialog"), [] {
                        TExampleSource source;
                        // The names between the angle quotes are the three field names of
                        // TExampleSource.
                        source.Info.RecipientText = QStringLiteral("\u00BBAnrede\u00AB \u00BBVorname\u00AB \u00BBName\u00AB");
                        source.Info.SenderText = QStringLiteral("Eva Sender, Postfach 7");
                        ExecuteUmschlaegeDlg(source.Info);
                    } });
    RegisterWindow({ QStringLiteral("envelope_font"), [] {
                        TMergeFont font;
                        ExecuteEnvelopeFontDialog(font, {});
                    } });
    RegisterWindow({ QStringLiteral("text_import"), [] {
                        // This import gets a real file to read: a heading line and two records,
                        // separated by semicolons. The folder must live until the call returns, as
                        // it deletes its contents on destruction.
                        QTemporaryDir folder;
                        const QString file = folder.filePath(QStringLiteral("adressen.csv"));
                        WriteFileWhole(file, QByteArrayLiteral("Name;Ort\nAnna;Bonn\nBernd;Celle\n"));
                        TSeriendruckInfo info;
                        ExecuteTextImport(nullptr, file, info);
                    } });
    RegisterWindow({ QStringLiteral("quantity_print"), [] {
                        // The dialog writes its results into these variables. The first argument,
                        // two-sided, enables the sort group.
                        int copies = 1;
                        bool sorted = false;
                        ExecuteMengenDruckDlg(true, false, copies, sorted);
                    } });
    RegisterWindow({ QStringLiteral("merge_print_mode"), [] {
                        int mode = 0;
                        ExecuteSeriendruckDlg(true, 4, mode);
                    } });
    RegisterWindow({ QStringLiteral("printer_info"), [] { ExecutePrinterInfoDlg(); } });
}
