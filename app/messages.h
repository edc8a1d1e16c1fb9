#pragma once
// The program's message dialogs, kept in one table by name ("MsgReadError", "DlgAenderungen",
// ...), and the one seam through which they are shown. The program installs a runner that
// shows them as message dialogs of the control library; tests install a scripted recorder.
// Info lines may hold "%s" and "%d" placeholders, filled in order by RunMessage.

#include "base/message_sink.h"
#include "controls/modal_results.h"

#include <QString>
#include <QStringList>

// Standard buttons answer their modal result; custom buttons their position 1, 2, ...

enum class TMsgButtons { Ok, OkCancel, YesNo, YesNoCancel, YesCancel, Custom };
enum class TMsgIcon { None, Information, Warning, Error, Question };

struct TMessageEntry {
    QString Name;
    QString Title;
    QStringList Info; // lines; joined with line breaks
    TMsgButtons Buttons = TMsgButtons::Ok;
    QStringList CustomButtons; // captions, with Buttons == Custom
    int DefaultButton = mrNone; // mrNone: the first button
    TMsgIcon Icon = TMsgIcon::None;
    QString CheckBoxCaption; // empty: no check box
    bool CheckBoxChecked = false; // its state when shown
    int HelpContext = 0;
};

// An entry of a message table; the title is UTF-8.
TMessageEntry MakeMessageEntry(const char* name, const char* title, QStringList info,
    TMsgButtons buttons = TMsgButtons::Ok, TMsgIcon icon = TMsgIcon::None, QStringList customButtons = {},
    int defaultButton = mrNone);

// The table entry of a name; raises Exception for a name that is not in the table.
const TMessageEntry& MessageEntry(const QString& name);
bool HasMessageEntry(const QString& name);
// Every name of the table, sorted (the layout check shows each message).
QStringList MessageEntryNames();

// Fills "%s" and "%d" in order with the values; surplus placeholders stay as they are.
QString FormatMessageLines(const QStringList& lines, const QStringList& values);

struct TMessageAnswer {
    int Button = mrNone;
    bool CheckBoxChecked = false;
};

class TMessageRunner {
public:
    virtual ~TMessageRunner() = default;
    // Shows the message with its formatted text modally and answers the pressed button and
    // the check box's state after closing.
    virtual TMessageAnswer Run(const TMessageEntry& entry, const QString& text) = 0;
};

// Installs a runner (not owned); nullptr reinstates the program's own.
void SetMessageRunner(TMessageRunner* runner);
TMessageRunner& MessageRunner();

// Shows the named message with its lines formatted with the values.
TMessageAnswer RunMessage(const QString& name, const QStringList& values = {});

// The named messages as the layers below the windows see them: shown through the installed
// runner, "yes" counted by the modal result.
TMessageSink& ProgramMessageSink();
