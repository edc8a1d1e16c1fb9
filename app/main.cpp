// Start of the program.
#include "app/app_settings.h"
#include "app/command_line.h"
#include "app/frm_main.h"
#include "app/end_signal.h"

#include <QGuiApplication>
#include <QStringList>

#include <csignal>
#include <cstdio>

namespace {

// An option the program does not know is refused before the application object is made, so
// that the usage line and status 2 come with or without a display.
bool RefuseUnknownOption(const QStringList& arguments)
{
    const QString unknown = UnknownOption(
        WithoutQtOptions(arguments), { AppSettings().DesignSwitch, AppSettings().ServiceSwitch });
    if (unknown.isEmpty())
        return false;
    std::fputs(RefusedOptionMessage(unknown).toLocal8Bit().constData(), stderr);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // "--help" and "--version" need no display: they answer before the application starts.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (const std::optional<QString> answer = InformationAnswer(arguments)) {
        std::fputs(answer->toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (RefuseUnknownOption(arguments))
        return 2;
    // A connection that breaks (a network scanner, a server) must be an error code, never the
    // end of the program.
    std::signal(SIGPIPE, SIG_IGN);
    // From here on a SIGTERM or SIGHUP (a logout, `kill`) ends the run through its event loops,
    // whatever moment of the start it comes at, so nothing of the run is left behind.
    CatchEndSignals();
    QGuiApplication::setDesktopFileName(QStringLiteral("example.oskavel.GrussAtelier")); // the menu entry's name
    return RunMainBlock(argc, argv);
}
