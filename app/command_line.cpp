/*
 * Turns the command line into plain values: texts to print, cleaned argument lists and yes/no
 * answers. Nothing here prints or ends the program, so output and exit stay with the caller.
 * WithoutQtOptions has to run before UnknownOption, which knows nothing of Qt's options and would
 * report "-platform" as foreign. The refusal message and the help text share UsageLine, so both
 * show the same syntax.
 */
#include "app/command_line.h"

#include "app/product.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <iterator>

namespace {

const QString DebugSwitch = QStringLiteral("-Debug");

// Only a leading dash counts, so "/SAVE=Ordner" and absolute paths pass as ordinary arguments.
bool LooksLikeOption(const QString& argument)
{
    return argument.startsWith(u'-');
}

// Qt's own options, with and without a value, for the application, the windowing system and
// the X11 platform plugin.
const char* const QtOptionsWithValue[] = { "platform", "platformpluginpath", "platformtheme", "plugin",
    "qwindowgeometry", "qwindowicon", "qwindowtitle", "display", "geometry", "title", "name", "style",
    "stylesheet", "session", "fn", "font", "bg", "background", "fg", "foreground", "btn", "button",
    "visual", "ncols", "cmap", "im", "inputstyle", "qmljsdebugger" };
const char* const QtOptionsAlone[] = { "reverse", "widgetcount", "nograb", "dograb", "sync", "testability" };

// The option's name without its leading dashes and its "=value".
QString QtOptionName(const QString& argument)
{
    // One or two dashes lead to the same name, and a value is cut at the first "=":
    // "--style=fusion" gives "style".
    QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
    return name.left(name.indexOf(u'=') < 0 ? name.size() : name.indexOf(u'='));
}

} // namespace

// Names are compared exactly, case included; what matches neither table stays in the result in its
// old order, for UnknownOption to judge.
QStringList WithoutQtOptions(const QStringList& arguments)
{
    QStringList rest;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // A lone "-" has no name to look up and is kept.
        if (!LooksLikeOption(argument) || argument.size() < 2) {
            rest << argument;
            continue;
        }
        const QString name = QtOptionName(argument);
        const auto is = [&](const char* option) { return name == QLatin1String(option); };
        if (std::any_of(std::begin(QtOptionsAlone), std::end(QtOptionsAlone), is))
            continue;
        if (std::any_of(std::begin(QtOptionsWithValue), std::end(QtOptionsWithValue), is)) {
            // "-style=fusion" is one argument, "-platform offscreen" two, so the second form skips
            // one more. When the value is missing at the end, the index merely runs past the list
            // and the loop stops.
            if (!argument.contains(u'='))
                ++i; // its value follows
            continue;
        }
        rest << argument;
    }
    return rest;
}

QString UsageLine()
{
    return QStringLiteral("Aufruf: gruss-atelier [--help] [--version] [-Debug] [/SAVE=Ordner] [LAYOUT.gal …]");
}

QString HelpText()
{
    return UsageLine() + QStringLiteral(
               "\n\n"
               "Gestaltet und druckt Grußkarten, Einladungen, Klappkarten und Umschläge.\n"
               "Eine genannte Layout-Datei (*.gal) wird beim Start geöffnet; ein Name ohne Ordner\n"
               "wird erst im aktuellen Ordner, dann im Layout-Ordner gesucht.\n\n"
               "Optionen:\n"
               "  --help          diese Hilfe zeigen und beenden\n"
               "  --version       die Version zeigen und beenden\n"
               "  -Debug          ein Protokoll im Zustandsordner des Benutzers führen\n"
               "  /SAVE=Ordner    die automatische Datensicherung in diesen Ordner schreiben\n");
}

QString VersionAnswer()
{
    return QString::fromUtf8(ProductTitle) + u'\n' + QString::fromUtf8(ProductRightsLine) + u'\n';
}

// The first match decides: "--version --help" answers with the version. Only the whole argument
// counts, so "--help=x" gives no answer here.
std::optional<QString> InformationAnswer(const QStringList& arguments)
{
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
            return HelpText();
        if (argument == QLatin1String("--version"))
            return VersionAnswer();
    }
    return std::nullopt;
}

// Known switches are compared as prefixes without regard to case, so a switch may carry a value
// behind it. An empty result is unambiguous, since an empty argument does not look like an option.
QString UnknownOption(const QStringList& arguments, const QStringList& knownSwitches)
{
    for (const QString& argument : arguments) {
        if (!LooksLikeOption(argument) || argument.startsWith(DebugSwitch, Qt::CaseInsensitive))
            continue;
        const bool known = std::any_of(knownSwitches.begin(), knownSwitches.end(), [&](const QString& s) {
            // Every text starts with the empty string; without this test an empty switch would
            // make every option known.
            return !s.isEmpty() && argument.startsWith(s, Qt::CaseInsensitive);
        });
        if (!known)
            return argument;
    }
    return QString();
}

QString RefusedOptionMessage(const QString& option)
{
    // Both values go in by one arg call, so a "%2" typed inside the refused option is printed as
    // it is and not replaced by the usage line.
    return QStringLiteral("gruss-atelier: unbekannte Option „%1“\n%2\n"
                          "Mehr dazu mit „gruss-atelier --help“.\n")
        .arg(option, UsageLine());
}

// The replacement character alone proves nothing, as a valid name may contain it; only the raw
// bytes tell the two cases apart. When they cannot be read, the answer is false.
bool NameWasNotUtf8(const QString& argument)
{
    if (!argument.contains(QChar::ReplacementCharacter))
        return false;
    QFile file(QStringLiteral("/proc/self/cmdline"));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray all = file.readAll();
    // The kernel separates the arguments with zero bytes, so each piece is one argument in its
    // original bytes.
    for (const QByteArray& raw : all.split('\0')) {
        // A new decoder for each piece keeps an error in one argument from counting against the
        // next.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = decoder.decode(raw);
        // Both conditions are needed: the error shows bad bytes somewhere, the equal text shows
        // that they belong to this argument.
        if (decoder.hasError() && decoded == argument)
            return true;
    }
    return false;
}

QString NotUtf8NameReason()
{
    return QStringLiteral(
        "Der Name enthält Zeichen, die nicht in UTF-8 geschrieben sind (hier als \u201E\uFFFD\u201C "
        "gezeigt); eine solche Datei kann das Programm nicht öffnen. Bitte benennen Sie sie um.");
}

QString NotOpenedLine(const QString& path)
{
    return QStringLiteral("gruss-atelier: Layout nicht geöffnet: %1\n").arg(path);
}
