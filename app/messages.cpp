/*
 * Holds the table of the program's messages and runs them by name. The table is built once, on the
 * first lookup, from the entries here and those of AppendCommandMessages. RunMessage looks up the
 * entry, fills its placeholders with the caller's values and hands both to the current runner,
 * which is the installed one or else the program's dialog. The message sink on top reduces the
 * runner's answer to nothing, a yes/no or the number of an own button. Values are matched to
 * placeholders by order alone, so a changed text must keep the order its callers use.
 */
#include "app/messages.h"

#include "platform/filer/exceptions.h"

#include <QHash>
#include <QRegularExpression>

// The print, mail-merge, export and data-folder commands' messages (command_messages.cpp).
void AppendCommandMessages(QList<TMessageEntry>& list);

namespace {

// What the program says about a layout another run holds, a file changed behind its back, the
// recovery copy, a damaged options file and too little memory.
void AppendFileSafetyMessages(QList<TMessageEntry>& list)
{
    // Takes two values: first the number of files the system allows, then the number needed.
    list << MakeMessageEntry("MsgTooFewFileHandles", "Zu wenige Dateien erlaubt!",
        { QStringLiteral("Das System erlaubt diesem Programm nur %s gleichzeitig geöffnete Dateien;"),
            QStringLiteral("es braucht mindestens %s."), QString(),
            QStringLiteral("Das Programm wird beendet, ohne etwas zu verändern."),
            QStringLiteral("(Die Grenze setzt z. B. der Befehl \"ulimit -n\".)") },
        TMsgButtons::Ok, TMsgIcon::Error);
    // Takes the file and who holds it. The own buttons answer by their place: 1 shows the other
    // window, 2 opens read-only, 3 cancels. Moving a caption therefore changes what its number
    // means to the callers.
    list << MakeMessageEntry("DlgLayoutOpen", "Layout bereits geöffnet!",
        { QStringLiteral("Die Layout-Datei"), QStringLiteral("\"%s\""),
            QStringLiteral("ist bereits geöffnet von %s."), QString(),
            QStringLiteral("Soll das Fenster gezeigt werden, in dem sie geöffnet ist,"),
            QStringLiteral("oder soll sie hier schreibgeschützt geöffnet werden?"),
            QStringLiteral("(Änderungen lassen sich dann nur unter einem anderen Namen speichern.)") },
        TMsgButtons::Custom, TMsgIcon::Question,
        { QStringLiteral("&Anderes Fenster zeigen"), QStringLiteral("&Schreibgeschützt öffnen"),
            QStringLiteral("Abbrechen") },
        1);
    // The same question without the offer to show the other window. Being a Yes/No message it is
    // answered with mrYes or mrNo, not with a button number, and No is preselected.
    list << MakeMessageEntry("DlgLayoutOpenReadOnly", "Layout bereits geöffnet!",
        { QStringLiteral("Die Layout-Datei"), QStringLiteral("\"%s\""),
            QStringLiteral("ist bereits geöffnet von %s."), QString(),
            QStringLiteral("Soll sie schreibgeschützt geöffnet werden?"),
            QStringLiteral("(Änderungen lassen sich dann nur unter einem anderen Namen speichern.)") },
        TMsgButtons::YesNo, TMsgIcon::Question, {}, mrNo);
    // Takes three values: the file, who opened it, and a text that fills the line below. Button 1
    // opens in spite of the other program, which can then no longer save the file, so the default
    // is 2, read-only.
    list << MakeMessageEntry("DlgLayoutOpenAnyway", "Layout bereits geöffnet!",
        { QStringLiteral("Die Layout-Datei"), QStringLiteral("\"%s\""),
            QStringLiteral("wurde geöffnet von %s."), QStringLiteral("%s"), QString(),
            QStringLiteral("Hängt das andere Programm, kann sie hier trotzdem geöffnet werden;"),
            QStringLiteral("das andere Programm kann sie dann nicht mehr speichern."),
            QStringLiteral("Soll sie trotzdem, schreibgeschützt oder gar nicht geöffnet werden?") },
        TMsgButtons::Custom, TMsgIcon::Warning,
        { QStringLiteral("&Trotzdem öffnen"), QStringLiteral("&Schreibgeschützt öffnen"),
            QStringLiteral("Abbrechen") },
        2);
    // The file comes first, the reason second.
    list << MakeMessageEntry("MsgOtherWindowUnreachable", "Anderes Fenster nicht erreichbar!",
        { QStringLiteral("Das Fenster, in dem die Layout-Datei"), QStringLiteral("\"%s\""),
            QStringLiteral("geöffnet ist, kann nicht gezeigt werden:"), QStringLiteral("%s") },
        TMsgButtons::Ok, TMsgIcon::Warning);
    list << MakeMessageEntry("MsgLayoutLocked", "Layout bereits geöffnet!",
        { QStringLiteral("Die Layout-Datei"), QStringLiteral("\"%s\""),
            QStringLiteral("ist gerade geöffnet von %s"), QStringLiteral("und wird nicht überschrieben."),
            QString(), QStringLiteral("Bitte speichern Sie das Layout unter einem anderen Namen.") },
        TMsgButtons::Ok, TMsgIcon::Warning);
    // No is the default, so that pressing Enter without reading does not overwrite the changes
    // made elsewhere.
    list << MakeMessageEntry("DlgLayoutChanged", "Datei wurde verändert!",
        { QStringLiteral("Die Layout-Datei"), QStringLiteral("\"%s\""),
            QStringLiteral("wurde seit dem Öffnen außerhalb dieses Fensters verändert."), QString(),
            QStringLiteral("Sollen diese Änderungen überschrieben werden?") },
        TMsgButtons::YesNo, TMsgIcon::Warning, {}, mrNo);
    // The three answers differ in effect: Yes overwrites the file, No drops the user's changes,
    // Cancel does neither. Confirm would return false for both No and Cancel, so a caller has to
    // read the button from RunMessage. Cancel is the default because it loses nothing.
    list << MakeMessageEntry("DlgOwnSourceUnsaved", "Datenquelle nicht gespeichert!",
        { QStringLiteral("Die Änderungen an der Datenquelle"), QStringLiteral("\"%s\""),
            QStringLiteral("sind noch nicht in der Datei, weil sie außerhalb dieses Programms verändert wurde."),
            QString(), QStringLiteral("Soll die Datei jetzt mit Ihren Änderungen überschrieben werden?"),
            QStringLiteral("(Nein verwirft Ihre Änderungen an der Datenquelle.)") },
        TMsgButtons::YesNoCancel, TMsgIcon::Warning, {}, mrCancel);
    list << MakeMessageEntry("MsgOwnSourceNotSaved", "Fehler beim Speichern!",
        { QStringLiteral("Die Datenquelle \"%s\" konnte nicht gespeichert werden:"), QStringLiteral("%s"),
            QString(), QStringLiteral("Die Änderungen bleiben erhalten, sind aber noch nicht in der Datei.") },
        TMsgButtons::Ok, TMsgIcon::Error);
    // Button 1 restores, 2 discards. Neither caption is "Abbrechen" or "OK", so the runner in
    // message_dialog.cpp marks no button as the cancelling one.
    list << MakeMessageEntry("DlgRecovery", "Layout wiederherstellen?",
        { QStringLiteral("Das Programm wurde beendet, während das Layout \"%s\""),
            QStringLiteral("ungespeicherte Änderungen hatte. Diese wurden in einer Kopie gesichert."),
            QString(), QStringLiteral("Soll das Layout mit diesen Änderungen wiederhergestellt werden?") },
        TMsgButtons::Custom, TMsgIcon::Question,
        { QStringLiteral("Wiederherstellen"), QStringLiteral("Verwerfen") }, 1);
    // Buttons and their numbers match DlgRecovery, so both answers can be read the same way; only
    // the text differs, telling that the layout opens read-only again.
    list << MakeMessageEntry("DlgRecoveryReadOnly", "Layout wiederherstellen?",
        { QStringLiteral("Das Programm wurde beendet, während das schreibgeschützt geöffnete"),
            QStringLiteral("Layout \"%s\" ungespeicherte Änderungen hatte."),
            QStringLiteral("Diese wurden in einer Kopie gesichert."), QString(),
            QStringLiteral("Soll das Layout mit diesen Änderungen wiederhergestellt werden?"),
            QStringLiteral("Es wird wieder schreibgeschützt geöffnet: Speichern fragt nach einem"),
            QStringLiteral("neuen Namen.") },
        TMsgButtons::Custom, TMsgIcon::Question,
        { QStringLiteral("Wiederherstellen"), QStringLiteral("Verwerfen") }, 1);
    // One placeholder stands for the whole list of layouts. The value may hold line breaks,
    // because the dialog splits the text into lines only after the values are filled in. Button 2
    // discards the changes of every listed layout, not just the first.
    list << MakeMessageEntry("DlgRecoveryList", "Layouts wiederherstellen?",
        { QStringLiteral("Das Programm wurde beendet, während diese Layouts ungespeicherte"),
            QStringLiteral("Änderungen hatten. Sie wurden in Kopien gesichert:"), QString(),
            QStringLiteral("%s"), QString(),
            QStringLiteral("Das erste wird jetzt mit seinen Änderungen wiederhergestellt, jedes"),
            QStringLiteral("weitere bei einem weiteren Start des Programms. \"Alle verwerfen\""),
            QStringLiteral("verwirft die Änderungen aller Layouts der Liste.") },
        TMsgButtons::Custom, TMsgIcon::Question,
        { QStringLiteral("Wiederherstellen"), QStringLiteral("Alle verwerfen") }, 1);
    // Only tells of a loss that has already happened, hence the single OK. The layout comes first,
    // the reason second.
    list << MakeMessageEntry("MsgRecoveryNotWritten", "Änderungen nicht gesichert!",
        { QStringLiteral("Als das Programm zuletzt von außen beendet wurde, konnten die"),
            QStringLiteral("ungespeicherten Änderungen des Layouts \"%s\""),
            QStringLiteral("nicht in eine Kopie gesichert werden:"), QStringLiteral("%s"), QString(),
            QStringLiteral("Diese Änderungen sind verloren.") },
        TMsgButtons::Ok, TMsgIcon::Warning);
    // Takes the layout, the reason and the place of the copy, in this order. The numbers run the
    // other way round than in DlgRecovery: here 1 discards and 2 keeps the copy. Keeping is the
    // default.
    list << MakeMessageEntry("MsgRecoveryCopyUnreadable", "Wiederherstellung nicht möglich!",
        { QStringLiteral("Die Wiederherstellungskopie des Layouts \"%s\""),
            QStringLiteral("kann nicht gelesen werden:"), QStringLiteral("%s"), QString(),
            QStringLiteral("Die Kopie liegt in \"%s\"."),
            QStringLiteral("Soll sie verworfen werden? Behalten, wird sie beim nächsten Start"),
            QStringLiteral("wieder angeboten.") },
        TMsgButtons::Custom, TMsgIcon::Error,
        { QStringLiteral("Verwerfen"), QStringLiteral("Behalten") }, 2);
    // Announces that the unreadable file is overwritten only with the user's consent;
    // DlgOptionsFileOverwrite asks for that consent, so the two texts have to stay in step.
    list << MakeMessageEntry("MsgOptionsFileError", "Programm-Einstellungen nicht lesbar!",
        { QStringLiteral("Die Datei der Programm-Einstellungen"), QStringLiteral("\"%s\""),
            QStringLiteral("kann nicht gelesen werden:"), QStringLiteral("%s"), QString(),
            QStringLiteral("Das Programm startet mit den Standard-Einstellungen und überschreibt"),
            QStringLiteral("diese Datei nur, wenn Sie es beim Beenden erlauben.") },
        TMsgButtons::Ok, TMsgIcon::Warning);
    // No is preselected, which leaves the unreadable file as it is.
    list << MakeMessageEntry("DlgOptionsFileOverwrite", "Programm-Einstellungen speichern?",
        { QStringLiteral("Die Datei der Programm-Einstellungen"), QStringLiteral("\"%s\""),
            QStringLiteral("konnte beim Start nicht gelesen werden."), QString(),
            QStringLiteral("Soll sie mit den jetzigen Einstellungen überschrieben werden?") },
        TMsgButtons::YesNo, TMsgIcon::Question, {}, mrNo);
    // Has no placeholder, so values passed with it would be ignored.
    list << MakeMessageEntry("MsgOutOfMemoryAtStart", "Nicht genug Arbeitsspeicher!",
        { QStringLiteral("Nicht genug Arbeitsspeicher, um das Programm zu starten."), QString(),
            QStringLiteral("Das Programm wird beendet, ohne etwas zu verändern. Schließen Sie"),
            QStringLiteral("andere Programme und versuchen Sie es erneut."),
            QStringLiteral("(Die Grenze setzt z. B. der Befehl \"ulimit -v\".)") },
        TMsgButtons::Ok, TMsgIcon::Error);
    // The only value is what was to be opened. The text states that the file itself is in order,
    // so it must not be used for a damaged one; MsgReadError is the message for that.
    list << MakeMessageEntry("MsgOutOfMemory", "Nicht genug Arbeitsspeicher!",
        { QStringLiteral("Nicht genug Arbeitsspeicher, um"), QStringLiteral("\"%s\""),
            QStringLiteral("zu öffnen."), QString(),
            QStringLiteral("Die Datei selbst ist in Ordnung. Schließen Sie andere Programme"),
            QStringLiteral("und versuchen Sie es erneut.") },
        TMsgButtons::Ok, TMsgIcon::Error);
}

// Collects the entries in a list and then turns it into a hash by name. MakeMessageEntry has no
// parameter for the check box, so entries with one are built as a local variable, completed and
// then appended. Changes made to the variable after the append would not reach the list.
QHash<QString, TMessageEntry> BuildProgramMessages()
{
    QList<TMessageEntry> list;

    TMessageEntry keinDrucker = MakeMessageEntry("MsgKeinDrucker", "Kein Drucker gefunden!",
        {
            QStringLiteral("Das Programm konnte keinen installierten Drucker"),
            QStringLiteral("bzw. Drucker-Treiber finden!"),
            QString(),
            QStringLiteral("Alle Funktionen des Programms, für die ein Drucker(-Treiber)"),
            QStringLiteral("vorhanden sein muss, wurden deaktiviert."),
            QString(),
            QStringLiteral("Wird das Programm erneut mit mind. einem verfügbaren"),
            QStringLiteral("Drucker bzw. Drucker-Treiber gestartet, so stehen diese"),
            QStringLiteral("Funktionen wieder zur Verfügung."),
        },
        TMsgButtons::Ok, TMsgIcon::Warning);
    // The caption is what gives the message a check box: the dialog runner reports a tick only
    // where the caption is not empty.
    keinDrucker.CheckBoxCaption = QStringLiteral("Diese Warnung nicht mehr anzeigen.");
    // Preset, so closing the message with OK alone already answers that it is not to be shown
    // again.
    keinDrucker.CheckBoxChecked = true;
    list << keinDrucker;

    TMessageEntry newFunc = MakeMessageEntry("DlgNewFunc2", "Wichtiger Hinweis!",
        {
            QStringLiteral("Durch die Überarbeitung einiger Effekte und Funktionen könnten sich "),
            QStringLiteral("Änderungen bei den ausgedruckten Karten ergeben."),
            QString(),
            QStringLiteral("Falls Sie Layouts der Versionen 1 oder 2 verwenden und "),
            QStringLiteral("ausdrucken wollen, so überprüfen Sie zunächst am Bildschirm und"),
            QStringLiteral("ggf. mit Probedrucken, ob das Ergebnis immer noch Ihren Erwartungen"),
            QStringLiteral("entspricht."),
        },
        TMsgButtons::Custom, TMsgIcon::Information);
    // Button 1 is "OK", button 2 asks for the help topic. With no "Abbrechen" in the row, the
    // dialog runner lets Escape press "OK". The caption has to stay exactly that, apart from an
    // accelerator, for this to work.
    newFunc.CustomButtons = { QStringLiteral("OK"), QStringLiteral("Hilfe-Thema anzeigen") };
    newFunc.CheckBoxCaption = QStringLiteral("Diese Meldung nicht mehr anzeigen.");
    list << newFunc;

    // The first value is the error, the second a further text set apart by a blank line.
    list << MakeMessageEntry("MsgException", "Schwerer Programm-Fehler",
        { QStringLiteral("Im Programm trat folgender Fehler auf:"), QStringLiteral("%s"), QString(),
            QStringLiteral("%s") },
        TMsgButtons::Ok, TMsgIcon::Error);
    // Takes three values: the printer, then two that are joined without a space. A separator or
    // line break between them has to be part of one of the values.
    list << MakeMessageEntry("MsgPrinterException", "Fehler bei Zugriff auf Drucker!",
        { QStringLiteral("Beim Zugriff auf den Drucker \"%s\""), QStringLiteral("trat folgender Fehler auf:"),
            QStringLiteral("%s%s") },
        TMsgButtons::Ok, TMsgIcon::Error);
    // The second value is a free text below the notice; an empty one leaves just an empty line
    // there.
    list << MakeMessageEntry("MsgPrinterError", "Hinweis!",
        { QStringLiteral("Der ausgewählte Drucker \"%s\""), QStringLiteral("ist derzeit nicht verfügbar."),
            QString(), QStringLiteral("%s") },
        TMsgButtons::Ok, TMsgIcon::Warning);

    TMessageEntry progDir = MakeMessageEntry("DlgProgDir", "Warnung!",
        {
            QStringLiteral("Das Datei-Verzeichnis soll in einem nur für Programme vorgesehenen"),
            QStringLiteral("Dateiverzeichnis-Abschnitt erzeugt werden."),
            QString(),
            QStringLiteral("Es wäre sinnvoller das Datei-Verzeichnis nicht in einem Unterverzeichnis"),
            QStringLiteral("von \"..\\Programme\\..\" zu erzeugen."),
            QString(),
            QStringLiteral("Soll das Datei-Verzeichnis dennoch in "),
            QStringLiteral("\"%s\""),
            QStringLiteral("erzeugt werden?"),
        },
        TMsgButtons::YesNo, TMsgIcon::Warning);
    // The text advises against the chosen place, so going on takes a deliberate Yes.
    progDir.DefaultButton = mrNo;
    list << progDir;

    list << MakeMessageEntry("MsgDirNotEmpty", "Verzeichnis nicht leer!",
        { QStringLiteral("Das von Ihnen ausgewählte Datei-Verzeichnis"), QStringLiteral("\"%s\""),
            QStringLiteral("ist nicht leer!"), QString(),
            QStringLiteral("Bitte wählen Sie ein anderes Datei-Verzeichnis aus.") },
        TMsgButtons::Ok, TMsgIcon::Warning);
    list << MakeMessageEntry("MsgReadError", "Fehler in Layout-Datei!",
        { QStringLiteral("Beim Lesen der Layout-Datei trat ein Fehler auf."), QString(),
            QStringLiteral("Vermutlich ist die Datei beschädigt.") },
        TMsgButtons::Ok, TMsgIcon::Error);
    // The one value is the reason, set after "Grund:".
    list << MakeMessageEntry("MsgLayoutError", "Falsche Layout-Version",
        { QStringLiteral("Die angegebene Datei kann nicht verarbeitet werden!"), QString(),
            QStringLiteral("Grund: %s") },
        TMsgButtons::Ok, TMsgIcon::Error);
    // For a layout that did open, but with losses; the second value says what could not be taken
    // over. MsgOpenError is for a layout that did not open.
    list << MakeMessageEntry("MsgLayoutNote", "Hinweis zur Layout-Datei",
        { QStringLiteral("Die Layout-Datei \"%s\" ist geöffnet, aber nicht alles"),
            QStringLiteral("ließ sich übernehmen:"), QString(), QStringLiteral("%s") },
        TMsgButtons::Ok, TMsgIcon::Warning);
    list << MakeMessageEntry("MsgOpenError", "Fehler beim Öffnen!",
        { QStringLiteral("Die Layout-Datei"), QStringLiteral("\"%s\""),
            QStringLiteral("kann nicht geöffnet werden:"), QStringLiteral("%s") },
        TMsgButtons::Ok, TMsgIcon::Error);
    // Promises that the existing file is unchanged, so it fits only a failure that left that file
    // alone. MsgSaveErrorNoFile makes no statement about a file, and MsgSaveErrorInPlace tells of
    // one written in part. All three start with the file and the reason.
    list << MakeMessageEntry("MsgSaveError", "Fehler beim Speichern!",
        { QStringLiteral("Die Layout-Datei"), QStringLiteral("\"%s\""),
            QStringLiteral("konnte nicht gespeichert werden:"), QStringLiteral("%s"), QString(),
            QStringLiteral("Die bisherige Datei bleibt unverändert.") },
        TMsgButtons::Ok, TMsgIcon::Error);
    list << MakeMessageEntry("MsgSaveErrorNoFile", "Fehler beim Speichern!",
        { QStringLiteral("Die Layout-Datei"), QStringLiteral("\"%s\""),
            QStringLiteral("konnte nicht gespeichert werden:"), QStringLiteral("%s"), QString(),
            QStringLiteral("Ihre Änderungen sind noch nicht gespeichert.") },
        TMsgButtons::Ok, TMsgIcon::Error);
    // Needs a third value, the file that holds the complete new version. Without it the user would
    // see a bare %s where the place of the rescued layout belongs.
    list << MakeMessageEntry("MsgSaveErrorInPlace", "Fehler beim Speichern!",
        { QStringLiteral("Die Layout-Datei"), QStringLiteral("\"%s\""),
            QStringLiteral("konnte nicht vollständig geschrieben werden:"), QStringLiteral("%s"), QString(),
            QStringLiteral("Die neue Fassung liegt vollständig in"), QStringLiteral("\"%s\";"),
            QStringLiteral("sie wird beim nächsten Öffnen des Layouts übernommen.") },
        TMsgButtons::Ok, TMsgIcon::Error);
    // A warning, not an error: the layout itself is saved and only its backup copy, the first
    // value, is lacking.
    list << MakeMessageEntry("MsgBackupFileError", "Fehler beim Speichern!",
        { QStringLiteral("Das Layout wurde gespeichert, aber die Sicherungskopie"), QStringLiteral("\"%s\""),
            QStringLiteral("konnte nicht angelegt werden:"), QStringLiteral("%s") },
        TMsgButtons::Ok, TMsgIcon::Warning);
    // The first value is the file that is missing, the second the one of the same name found in
    // the standard folder.
    list << MakeMessageEntry("DlgSameSDFile", "Seriendruck-Datei nicht gefunden!",
        { QStringLiteral("Die Seriendruck-Datei \"%s\""), QStringLiteral("konnte nicht gefunden werden!"),
            QString(), QStringLiteral("Es wurde aber im Standard-Verzeichnis eine"),
            QStringLiteral("Seriendruck-Datei mit gleichem Namen (%s) gefunden."), QString(),
            QStringLiteral("Soll diese nun mit dem aktuellen Layout verwendet werden?") },
        TMsgButtons::YesNo, TMsgIcon::Question);
    list << MakeMessageEntry("DlgDQNotFound", "Datenquelle nicht gefunden!",
        { QStringLiteral("Die Seriendruck-Datenquelle"), QStringLiteral("\"%s\""),
            QStringLiteral("konnte nicht gefunden werden, ist beschädigt"),
            QStringLiteral("oder hat nicht das erwartete Format."), QString() },
        TMsgButtons::Ok, TMsgIcon::Warning);
    // The text consists of the value alone, so the caller supplies complete sentences and any line
    // breaks.
    list << MakeMessageEntry("MsgDataSourceNote", "Hinweis zur Datenquelle", { QStringLiteral("%s") },
        TMsgButtons::Ok, TMsgIcon::Information);
    list << MakeMessageEntry("MsgNoWordDataSource", "Keine Word-Datenquelle!",
        { QStringLiteral("Das angegebene Word-Dokument"), QStringLiteral("\"%s\""),
            QStringLiteral("ist vermutlich keine Seriendruck-Datenquelle."), QString(),
            QStringLiteral("Das Word-Dokument besitzt keine"),
            QStringLiteral("oder mehr als eine Tabelle und kann"),
            QStringLiteral("daher nicht verwendet werden.") },
        TMsgButtons::Ok, TMsgIcon::Warning);
    // The first value is the chosen folder, the second the standard one; swapped, the message
    // would say the opposite.
    TMessageEntry notLayoutPath = MakeMessageEntry("DlgNotLayoutPath", "Bestätigung?",
        {
            QStringLiteral("Zum Speichern des Layouts wurde das Zielverzeichnis"),
            QStringLiteral("\"%s\""),
            QStringLiteral("ausgewählt und nicht das Layout-Standard-Verzeichnis"),
            QStringLiteral("\"%s\"."),
            QString(),
            QStringLiteral("Die Layout-Datei kann in diesem Falle nicht bei der"),
            QStringLiteral("Datensicherung-Funktion des Programms berücksichtigt werden."),
            QString(),
            QStringLiteral("Trotzdem im angegebenen Verzeichnis speichern? "),
            QString(),
        },
        TMsgButtons::YesNo, TMsgIcon::Question);
    // Saving outside the standard folder leaves the layout out of the program's data backup, so No
    // is preselected.
    notLayoutPath.DefaultButton = mrNo;
    list << notLayoutPath;
    // The place in the list matters only for equal names, as lookups go by name.
    AppendFileSafetyMessages(list);
    // No and Cancel are separate answers here, and Confirm would return false for both. A caller
    // that has to tell them apart reads the button from RunMessage.
    list << MakeMessageEntry("DlgAenderungen", "Änderungen speichern?",
        { QStringLiteral("Möchten Sie die Änderungen in \"%s\" speichern?") }, TMsgButtons::YesNoCancel,
        TMsgIcon::Question);
    list << MakeMessageEntry("MsgOptionenSpeichern", "Fehler beim Speichern!",
        { QStringLiteral("Die Programm-Einstellungen konnten nicht gespeichert werden:"),
            QStringLiteral("%s") },
        TMsgButtons::Ok, TMsgIcon::Error);
    list << MakeMessageEntry("MsgHilfeNichtGeoeffnet", "Hilfe nicht verfügbar!",
        { QStringLiteral("Die Hilfe-Seite konnte nicht angezeigt werden:"), QStringLiteral("%s"), QString(),
            QStringLiteral("Die Hilfe wird in einem Web-Browser angezeigt. Bitte richten Sie einen"),
            QStringLiteral("Web-Browser ein, oder öffnen Sie die Seite von Hand in einem Browser.") },
        TMsgButtons::Ok, TMsgIcon::Warning);

    // Comes last, so an entry there with a name already used above would take its place in the
    // table.
    AppendCommandMessages(list);

    QHash<QString, TMessageEntry> table;
    // insert replaces an entry of the same name without notice, so names have to be unique across
    // all the lists.
    for (const TMessageEntry& entry : list)
        table.insert(entry.Name, entry);
    return table;
}

// The first call builds the table; after that it stays unchanged until the program ends, which
// lets MessageEntry hand out references into it. The functions that build it must not look up a
// message themselves, since that would enter the initialisation of the same static a second time.
const QHash<QString, TMessageEntry>& ProgramMessages()
{
    static const QHash<QString, TMessageEntry> table = BuildProgramMessages();
    return table;
}

// Null means the program's own dialog runner. The pointer is not owned.
TMessageRunner* InstalledRunner = nullptr;

} // namespace

// The name is read as Latin-1 and so should stay plain ASCII, while the title is read as UTF-8
// because titles contain umlauts. The default button is an mr... value for standard buttons and a
// place counted from 1 for own ones.
TMessageEntry MakeMessageEntry(const char* name, const char* title, QStringList info, TMsgButtons buttons,
    TMsgIcon icon, QStringList customButtons, int defaultButton)
{
    TMessageEntry entry;
    entry.Name = QString::fromLatin1(name);
    entry.Title = QString::fromUtf8(title);
    entry.Info = std::move(info);
    entry.Buttons = buttons;
    entry.Icon = icon;
    entry.CustomButtons = std::move(customButtons);
    entry.DefaultButton = defaultButton;
    return entry;
}

// The program's own runner, made on first use (message_dialog.cpp).
TMessageRunner& ProgramMessageRunner();

// Throws for an unknown name, so a mistyped one shows up at the first use instead of as an empty
// message. HasMessageEntry asks without throwing.
const TMessageEntry& MessageEntry(const QString& name)
{
    const auto it = ProgramMessages().constFind(name);
    if (it == ProgramMessages().constEnd())
        throw Exception(QStringLiteral("Unbekannte Meldung \"%1\"").arg(name));
    return *it;
}

bool HasMessageEntry(const QString& name)
{
    return ProgramMessages().contains(name);
}

QStringList MessageEntryNames()
{
    QStringList names = ProgramMessages().keys();
    // A QHash gives its keys in no fixed order; sorting makes the result the same on each run.
    names.sort();
    return names;
}

// Joins the lines first, so values are used up in order across the whole text. %s and %d are
// treated alike, each replaced by the next string. The lines "a %s" and "b %d" with the single
// value "x" give "a x" and "b %d": placeholders without a value stay as they are, and surplus
// values are ignored.
QString FormatMessageLines(const QStringList& lines, const QStringList& values)
{
    static const QRegularExpression placeholder(QStringLiteral("%[sd]"));
    const QString text = lines.join(u'\n');
    QString result;
    qsizetype from = 0;
    qsizetype next = 0;
    // Matches are sought in the original text and not in the result, so a %s inside a value, such
    // as a file name, is not filled again.
    auto it = placeholder.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // Leaves from behind the last placeholder filled, so the rest of the text is appended
        // below with its open placeholders.
        if (next >= values.size())
            break;
        // Copies the text since the previous placeholder. For two that touch, as in "%s%s", the
        // length is 0 and nothing comes between the values.
        result += text.mid(from, m.capturedStart() - from);
        result += values.at(next++);
        from = m.capturedEnd();
    }
    result += text.mid(from);
    return result;
}

// The caller keeps ownership and must keep the runner alive until another one is set. Null brings
// the program's own dialog back.
void SetMessageRunner(TMessageRunner* runner)
{
    InstalledRunner = runner;
}

// Decides anew on each call, so a runner set between two messages already serves the second.
TMessageRunner& MessageRunner()
{
    return InstalledRunner ? *InstalledRunner : ProgramMessageRunner();
}

// The entry is looked up first, so an unknown name throws before a runner is asked. The runner
// gets the entry for title, symbol and buttons, and the filled text separately, because the entry
// in the shared table keeps its placeholders.
TMessageAnswer RunMessage(const QString& name, const QStringList& values)
{
    const TMessageEntry& entry = MessageEntry(name);
    return MessageRunner().Run(entry, FormatMessageLines(entry.Info, values));
}

namespace {

// Adapts RunMessage to the sink's three kinds of question. The tick of the check box is dropped in
// each of them, so a message whose tick matters has to go through RunMessage.
class TProgramMessages final : public TMessageSink {
public:
    void Tell(const QString& name, const QStringList& values) override { RunMessage(name, values); }
    bool Confirm(const QString& name, const QStringList& values) override
    {
        // Only mrYes counts as consent. A message with OK and Cancel would give false even for OK,
        // so it is not suited to this call.
        return RunMessage(name, values).Button == mrYes;
    }
    int Choose(const QString& name, const QStringList& values) override
    {
        const int button = RunMessage(name, values).Button;
        // Gives the place of the own button, or 0 for an answer outside the row. With
        // DlgLayoutOpen 1 to 3 pass, and 3 is its "Abbrechen", so a caller has to treat both 0 and
        // that number as a refusal. A message without own buttons gives 0 whatever was pressed.
        return button > 0 && button <= MessageEntry(name).CustomButtons.size() ? button : 0;
    }
};

} // namespace

// One object serves all callers, which works because it holds no state: the runner is looked up
// with each message.
TMessageSink& ProgramMessageSink()
{
    static TProgramMessages messages;
    return messages;
}
