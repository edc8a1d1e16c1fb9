// The messages of the print, mail-merge, export and data-folder commands.
#include "app/messages.h"

#include <QList>

// Appends to the caller's list and leaves the entries already in it alone. Each entry has a key, a
// title, the text line by line, its buttons and its icon; an empty QString() stands for a blank
// line. Where a text holds "%s", the values must be supplied in the order in which the
// placeholders appear, so rewording a text must not swap them.
void AppendCommandMessages(QList<TMessageEntry>& list)
{
    // Speaks of a single sheet that goes back into the printer for its reverse side. The buttons
    // are Yes and Cancel, so declining means stopping the print, not skipping a question.
    list << MakeMessageEntry("DlgRueckseite", "Drucker-Information:",
        { QStringLiteral("Zum Bedrucken der Rückseite muss nun das Blatt erneut so in den"),
            QStringLiteral("Drucker gelegt werden, dass die Rückseite bedruckt wird."), QString(),
            QStringLiteral("Je nach Druckermodell muss dafür das Blatt unter Beibehaltung"),
            QStringLiteral("der Einzugsrichtung gewendet werden."), QString(),
            QStringLiteral("Druck nun fortsetzen?") },
        TMsgButtons::YesCancel, TMsgIcon::Question);
    // The counterpart for a whole stack: the user must first wait until the running print has
    // ended, because all fronts are printed before the stack is turned over.
    list << MakeMessageEntry("DlgSDRueckseite", "Bestätigung!",
        { QStringLiteral("Warten Sie bis der aktuelle Druckvorgang"),
            QStringLiteral("vollständig beendet ist und legen Sie"),
            QStringLiteral("dann den kompletten, bedruckten Blätter-Stapel"),
            QStringLiteral("umgekehrt in den Drucker."), QString(),
            QStringLiteral("(Beachten Sie dabei die Einzugsrichtung, damit"),
            QStringLiteral("später die Rückseite nicht \"auf dem Kopf\" steht.)"), QString(),
            QStringLiteral("Soll der Druck nun fortgesetzt werden?") },
        TMsgButtons::YesCancel, TMsgIcon::Question);
    // One text covers two cases, no records at all and all records filtered out, so it does not
    // tell the user which one applies.
    list << MakeMessageEntry("MsgLeererDruck", "Hinweis!",
        { QStringLiteral("Es gibt entweder keine Datensätze oder"),
            QStringLiteral("es wurden alle Datensätze ausgefiltert.") },
        TMsgButtons::Ok, TMsgIcon::Information);
    // The text gives the table count as the reason: none, or more than one. The placeholder takes
    // the document.
    list << MakeMessageEntry("MsgNoWordDataSource", "Keine Word-Datenquelle!",
        { QStringLiteral("Das angegebene Word-Dokument"), QStringLiteral("\"%s\""),
            QStringLiteral("ist vermutlich keine Seriendruck-Datenquelle."), QString(),
            QStringLiteral("Das Word-Dokument besitzt keine"),
            QStringLiteral("oder mehr als eine Tabelle und kann"),
            QStringLiteral("daher nicht verwendet werden.") },
        TMsgButtons::Ok, TMsgIcon::Warning);
    // The last line promises that the source file itself is not deleted, so the code acting on Yes
    // may only remove the link to it.
    list << MakeMessageEntry("DlgDQTrennen", "Bestätigung ...",
        { QStringLiteral("Soll die Seriendruck-Quelldatei"), QStringLiteral("\"%s\""),
            QStringLiteral("von der aktuellen Karten-Datei getrennt werden?"), QString(),
            QStringLiteral("(Die Seriendruck-Quelldatei wird dabei nicht gelöscht!)") },
        TMsgButtons::YesNo, TMsgIcon::Question);
    // The placeholder takes the chosen target folder. This is information and not a warning, since
    // choosing the current folder leaves everything in place.
    list << MakeMessageEntry("MsgSamePath", "Hinweis!",
        { QStringLiteral("Das Ziel-Verzeichnis \"%s\""),
            QStringLiteral("entspricht dem aktuellen Standard-Verzeichnis!"), QString(),
            QStringLiteral("Es werden keinen Dateien verschoben!") },
        TMsgButtons::Ok, TMsgIcon::Information);
    // The outcome without leftovers, with one placeholder for the new folder. The two entries that
    // follow cover a move that was refused and one that was incomplete; both carry the warning
    // icon, and the incomplete one needs three values: new folder, old folder, file list.
    list << MakeMessageEntry("MsgStdVerzMove", "Standard-Verzeichnis verschieben ...",
        { QStringLiteral("Das Verschieben der Dateien in das neue"),
            QStringLiteral("Standard-Verzeichnis \"%s\" ist beendet.") },
        TMsgButtons::Ok, TMsgIcon::Information);
    // Names already taken in the new folder: nothing is moved.
    list << MakeMessageEntry("MsgStdVerzKonflikt", "Standard-Verzeichnis verschieben ...",
        { QStringLiteral("Im neuen Standard-Verzeichnis \"%s\""),
            QStringLiteral("gibt es bereits Dateien mit denselben Namen:"), QString(), QStringLiteral("%s"),
            QString(), QStringLiteral("Es wurden keine Dateien verschoben.") },
        TMsgButtons::Ok, TMsgIcon::Warning);
    // Some files could not be moved: they and the old folder stay.
    list << MakeMessageEntry("MsgStdVerzRest", "Standard-Verzeichnis verschieben ...",
        { QStringLiteral("Das Verschieben der Dateien in das neue"),
            QStringLiteral("Standard-Verzeichnis \"%s\" ist beendet."), QString(),
            QStringLiteral("Folgende Dateien konnten nicht verschoben werden und"),
            QStringLiteral("verbleiben im bisherigen Verzeichnis \"%s\":"), QString(), QStringLiteral("%s") },
        TMsgButtons::Ok, TMsgIcon::Warning);
    // Takes two values, first the file and then the reason. The closing line holds only if the
    // export leaves an existing file untouched until the new one is complete.
    list << MakeMessageEntry("MsgJpegError", "Fehler!",
        { QStringLiteral("Die JPEG-Datei"), QStringLiteral("\"%s\""),
            QStringLiteral("konnte nicht geschrieben werden:"), QStringLiteral("%s"), QString(),
            QStringLiteral("Eine bisherige Datei bleibt unverändert.") },
        TMsgButtons::Ok, TMsgIcon::Error);
}
