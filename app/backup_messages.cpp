/*
 * Holds the wording, buttons and icons of the dialogs for backing up and restoring, and shows one
 * of them when asked by name. On first use the entries are built into a list and turned into a
 * table keyed by entry name, which then serves later calls unchanged. RunBackupMessage looks the
 * entry up, fills the placeholders in its lines with the caller's values and hands the result to
 * the message runner. Callers and entries are tied together by the name and by the number and
 * order of the placeholders, so both sides must change together.
 */
#include "app/backup_messages.h"

#include "platform/filer/exceptions.h"

#include <QHash>

namespace {

// Collects the entries in a list first, so that the table's keys can be taken from the entries
// themselves at the end and a key cannot differ from its entry's name.
QHash<QString, TMessageEntry> BuildBackupMessages()
{
    QList<TMessageEntry> list;
    // The value follows the article "Die", so it has to be a feminine noun: "Wiederherstellung"
    // gives "Die Wiederherstellung der Datenbank wurde erfolgreich beendet!".
    list << MakeMessageEntry("MsgErfolg", "Information",
        { QStringLiteral("Die %s der Datenbank "), QStringLiteral("wurde erfolgreich beendet!") },
        TMsgButtons::Ok, TMsgIcon::Information);

    TMessageEntry autoSave = MakeMessageEntry("DlgAutoSave", "Automatische Datensicherung",
        { QStringLiteral("%s") }, TMsgButtons::Custom, TMsgIcon::Question);
    // The captions must be set before the entry is copied into the list; a change to the local
    // variable after that would not reach the table.
    autoSave.CustomButtons = { QStringLiteral("&Datensicherung"), QStringLiteral("&Verschieben") };
    list << autoSave;

    // Empty strings are blank lines between the paragraphs. mrNo is handed over here and in
    // DlgRestore, the two questions whose text warns of lost data; the other yes/no entries leave
    // that argument out.
    list << MakeMessageEntry("DlgErsetzen", "Warnung!",
        { QStringLiteral("Sie haben für die aktuelle Datensicherung"),
            QStringLiteral("eine bereits bestehende Datensicherung-Datei"), QStringLiteral("\"%s\""),
            QStringLiteral("ausgewählt."), QString(),
            QStringLiteral("Der alte Inhalt dieser Datei wird dabei durch"),
            QStringLiteral("die aktuellen Daten ersetzt. Die alten Daten"),
            QStringLiteral("sind damit endgültig verloren."), QString(),
            QStringLiteral("Soll die alte Datei trotzdem überschrieben werden?") },
        TMsgButtons::YesNo, TMsgIcon::Warning, {}, mrNo);

    list << MakeMessageEntry("DlgRestore", "Wiederherstellen",
        { QStringLiteral("Sind Sie sicher, dass Sie die"), QStringLiteral("%s"),
            QStringLiteral("mit dem Stand vom %s"), QStringLiteral("wiederherstellen möchten."),
            QStringLiteral("Alle Änderungen, die nach der Erzeugung"),
            QStringLiteral("der Sicherung erfolgten, werden damit verworfen!"), QString(),
            QStringLiteral("Mit dem Wiederherstellen fortfahren?") },
        TMsgButtons::YesNo, TMsgIcon::Question, {}, mrNo);

    // Takes the file first and the reason second. The reason may itself span lines, as
    // RestoreBackup appends a sentence after a line feed when nothing was replaced.
    list << MakeMessageEntry("MsgRestoreError", "Fehler",
        { QStringLiteral("Bei der Wiederherstellung der Datenbank gab es einen Fehler!"),
            QStringLiteral("Datei: %s "), QStringLiteral("Grund: %s"), QString(),
            QStringLiteral("Die Wiederherstellung ist vermutlich nicht vollständig. ") },
        TMsgButtons::Ok, TMsgIcon::Error);

    list << MakeMessageEntry("MsgProgIdentError", "Problem beim Wiederherstellen!",
        { QStringLiteral("Die ausgewählte Sicherungs-Datei wurde von einem anderen"),
            QStringLiteral("Programm erstellt und kann nicht verwendet werden."), QString(),
            QStringLiteral("Bitte wählen Sie eine andere Sicherungs-Datei aus.") },
        TMsgButtons::Ok, TMsgIcon::Warning);
    // The minor number goes into a %s because it arrives as text already padded to two digits:
    // major 3 and minor 5 read "3.05".
    list << MakeMessageEntry("MsgMajorError", "Problem beim Wiederherstellen!",
        { QStringLiteral("Die ausgewählte Sicherungs-Datei wurde von einer"),
            QStringLiteral("höheren Programm-Version (%d.%s) erstellt."), QString(),
            QStringLiteral("Diese Sicherungs-Datei kann nicht verarbeitet werden."), QString(),
            QStringLiteral("Bitte wählen Sie eine andere Sicherungs-Datei aus.") },
        TMsgButtons::Ok, TMsgIcon::Warning);
    // Unlike after MsgMajorError the archive can still be used: CheckArchiveManifest goes on when
    // the answer is mrYes and ends the restore on any other.
    list << MakeMessageEntry("DlgMinorError", "Problem beim Wiederherstellen!",
        { QStringLiteral("Die ausgewählte Sicherungs-Datei wurde von einer"),
            QStringLiteral("höheren Programm-Version (%d.%s) erstellt."), QString(),
            QStringLiteral("Diese Sicherungs-Datei kann von diesem Programm zwar"),
            QStringLiteral("gelesen und verarbeitet werden, allerdings ist die Verwendung"),
            QStringLiteral("dieser Sicherungs-Datei nicht zu empfehlen."), QString(),
            QStringLiteral("Die ausgewählte Sicherungs-Datei trotzdem verwenden?") },
        TMsgButtons::YesNo, TMsgIcon::Question);

    list << MakeMessageEntry("DlgNoBackup", "Bestätigung",
        { QStringLiteral("Sie haben eine Zieldatei für die Datensicherung ausgewählt"),
            QStringLiteral("es wurde aber keine Datensicherung durchgeführt."), QString(),
            QStringLiteral("Soll die Datensicherung nun durchgeführt werden?") },
        TMsgButtons::YesNo, TMsgIcon::Question);
    list << MakeMessageEntry("DlgNoRestore", "Bestätigung",
        { QStringLiteral("Sie haben eine Sicherung-Datei ausgewählt,"),
            QStringLiteral("es wurde aber keine Wiederherstellung durchgeführt."), QString(),
            QStringLiteral("Soll die Wiederherstellung nun durchgeführt werden?") },
        TMsgButtons::YesNo, TMsgIcon::Question);

    TMessageEntry saveOptions = MakeMessageEntry("DlgSaveOptions", "Automatische Sicherung",
        { QStringLiteral("Sie haben Einstellungen bei der"),
            QStringLiteral("\"Automatischen Sicherung\" geändert!"),
            QStringLiteral("Sollen die Änderungen übernommen werden?") },
        TMsgButtons::Custom, TMsgIcon::Question);
    saveOptions.CustomButtons = { QStringLiteral("&Übernehmen"), QStringLiteral("&Verwerfen") };
    list << saveOptions;

    // Failures this program reports on its own.
    list << MakeMessageEntry("MsgBackupWriteError", "Fehler bei der Datensicherung",
        { QStringLiteral("Die Sicherungs-Datei"), QStringLiteral("\"%s\""),
            QStringLiteral("konnte nicht geschrieben werden: %s"), QString(),
            QStringLiteral("Eine bisherige Datei dieses Namens bleibt unverändert.") },
        TMsgButtons::Ok, TMsgIcon::Error);
    // The value is the list of omitted files joined with line feeds, so the one %s stands for as
    // many lines as there are files.
    list << MakeMessageEntry("MsgBackupSkipped", "Hinweis",
        { QStringLiteral("Folgende Dateien konnten nicht gesichert werden:"), QString(), QStringLiteral("%s"),
            QString(), QStringLiteral("Alle anderen Dateien wurden gesichert.") },
        TMsgButtons::Ok, TMsgIcon::Warning);
    list << MakeMessageEntry("MsgAutoBackupFailed", "Automatische Datensicherung",
        { QStringLiteral("Die automatische Datensicherung beim letzten Programmende"),
            QStringLiteral("ist fehlgeschlagen:"), QString(), QStringLiteral("%s"), QString(),
            QStringLiteral("Bitte führen Sie die Datensicherung erneut durch.") },
        TMsgButtons::Ok, TMsgIcon::Warning);
    // The four folder names are spelt out here and must match BackupDataFolders, which decides
    // where an entry may go.
    list << MakeMessageEntry("MsgRestoreSkipped", "Hinweis",
        { QStringLiteral("Folgende Einträge der Sicherungs-Datei gehören in keines der"),
            QStringLiteral("Verzeichnisse \"Daten\", \"Bilder\", \"Grafik\" oder \"Layouts\""),
            QStringLiteral("und wurden nicht wiederhergestellt:"), QString(), QStringLiteral("%s") },
        TMsgButtons::Ok, TMsgIcon::Warning);

    // QHash::insert replaces the value of a key already present, so of two entries with the same
    // name the later one in the list would win.
    QHash<QString, TMessageEntry> table;
    for (const TMessageEntry& entry : list)
        table.insert(entry.Name, entry);
    return table;
}

// The local static is built on the first call, and C++ guarantees that this happens once even with
// several threads. The table is const afterwards, so references into it stay valid until the
// program ends.
const QHash<QString, TMessageEntry>& BackupMessages()
{
    static const QHash<QString, TMessageEntry> table = BuildBackupMessages();
    return table;
}

} // namespace

const TMessageEntry& BackupMessageEntry(const QString& name)
{
    // The explicit test for the end turns a misspelt name into an exception; a lookup through
    // value() would hand back a default-made entry instead.
    const auto it = BackupMessages().constFind(name);
    if (it == BackupMessages().constEnd())
        throw Exception(QStringLiteral("Unbekannte Meldung \"%1\"").arg(name));
    return *it;
}

// An unknown name raises before anything is shown. The runner's answer is passed on, so a caller
// that asked a question can compare its Button with mrYes.
TMessageAnswer RunBackupMessage(const QString& name, const QStringList& values)
{
    const TMessageEntry& entry = BackupMessageEntry(name);
    return MessageRunner().Run(entry, FormatMessageLines(entry.Info, values));
}
