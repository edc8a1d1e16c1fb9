// Start of the program.
#include "app/command_line.h"
#include "app/frm_main.h"

#include <QGuiApplication>
#include <QStringList>

#include <csignal>
#include <cstdio>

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
    // A connection that breaks (a network scanner, a server) must be an error code, never the
    // end of the program.
    std::signal(SIGPIPE, SIG_IGN);
    QGuiApplication::setDesktopFileName(QStringLiteral("example.oskavel.GrussAtelier")); // the menu entry's name
    return RunMainBlock(argc, argv);
}
