#pragma once
// The dialogs the main window opens, reached through one table of functions. The program
// fills it at start with the dialogs that exist; tests replace entries with scripted ones. An
// empty entry means the dialog is not there, and the action that opens it stays disabled.

#include <QString>

#include <functional>

class QByteArray;
class QWidget;
class TFelder;
class TLayoutBereich;
class TLayoutKarte;
class TLayoutSeite;

// What the area dialog shows beside the area: its caption and the inherit texts of the font
// frame ("wie Seite", "wie Innens.", "wie Außens." or "wie Karte").
struct TAreaDialogTexts {
    QString Caption;
    QString InheritChoice;
    QString InheritButton;
};

struct TMainDialogs {
    // The sheet layout dialog; isNew: a new layout is made (the card kind is asked). The
    // fields follow a change of card kind.
    std::function<bool(QWidget* owner, TLayoutKarte& sheet, TFelder& fields, bool isNew)> LayoutKarte;
    // The page layout dialog of one side.
    std::function<bool(QWidget* owner, TLayoutKarte& sheet, TLayoutSeite& page)> LayoutSeite;
    // The area layout dialog; allSides answers the box "Alle Angaben auch auf die anderen
    // Seiten übertragen.".
    std::function<bool(QWidget* owner, TLayoutBereich& area, const TAreaDialogTexts& texts, bool& allSides)>
        LayoutBereich;
    // The welcome window: false when the program is to end, else the choice 0..3 is set.
    std::function<bool(QWidget* owner, const QString& lastFile, int& choice)> Welcome;
    // Asks for a data folder (in/out); false on cancel.
    std::function<bool(QString& folder)> DataFolder;
    std::function<void(QWidget* owner)> About;
    // True on OK.
    std::function<bool(QWidget* owner)> PrinterSetup;
    std::function<void(QWidget* owner)> PrinterInfo;
    // Lets the user choose an online card template: its layout file and its name. False when
    // cancelled or failed (the user was told).
    std::function<bool(QWidget* owner, const QString& caption, const QString& label, QByteArray& layout,
        QString& name)>
        OnlineTemplate;
    // The program update: the start-up check (started once the window shows; it never holds
    // the start), the menu's search (true when the program is to end), and the settings dialog.
    std::function<void(QWidget* owner)> ProgramUpdateCheck;
    std::function<bool(QWidget* owner)> ProgramUpdateSearch;
    std::function<void(QWidget* owner)> ProgramUpdateSettings;
    // Opens a help topic by its context number.
    std::function<bool(int context)> Help;
};

TMainDialogs& MainDialogs();
// Fills the table with the program's dialogs.
void InstallProgramDialogs();
