#pragma once
// The command line as a Linux program answers it: "--help" and "--version" print on standard
// output and end the program; an option the program does not know ends it with a German usage
// line. Everything else (the layout files, "-Debug", "/SAVE=", the design and service
// switches) is read where it is used (app_settings, optionen, data_folders).

#include <QString>
#include <QStringList>

#include <optional>

// The text of "--help": the usage line and what each option does.
QString HelpText();
// The product title with its version, and the rights line.
QString VersionAnswer();
// The usage line printed with a refused option.
QString UsageLine();

// The answer to "--help" or "--version" when one of them is among the arguments (those after
// the program name): the text to print; nothing otherwise.
std::optional<QString> InformationAnswer(const QStringList& arguments);

// The first argument that looks like an option ("-" or "--" at its start) but is none of the
// program's: "-Debug" (and what begins with it) and the design and service switches given.
// Empty when every argument is known.
QString UnknownOption(const QStringList& arguments, const QStringList& knownSwitches);

// The German message for a refused option: what was refused and the usage line.
QString RefusedOptionMessage(const QString& option);

// The arguments without the options Qt takes for itself ("-platform offscreen", "-display :1",
// "-style=fusion", "-reverse", ...), as the application object would leave them.
QStringList WithoutQtOptions(const QStringList& arguments);

// Whether the argument, as Qt decoded it, stands for a name whose bytes are no valid UTF-8 (the
// raw command line is looked at): such a file cannot be reached through the decoded name.
bool NameWasNotUtf8(const QString& argument);
// Why such a name is not opened, in German.
QString NotUtf8NameReason();
// The line on standard error for a layout named on the command line that was not opened.
QString NotOpenedLine(const QString& path);
