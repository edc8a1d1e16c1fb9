/*
 * Runs event delivery under one set of handlers, so that a standard exception from an event
 * handler is reported instead of ending the program. It also loads Qt's own German texts.
 */
#include "app/gat_application.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "app/zentral.h"

#include <new>

TGatApplication::TGatApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool InstallGermanQtTexts(QCoreApplication& app)
{
    auto* translator = new QTranslator(&app);
    if (!translator->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"),
            QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // The translator is a child of the application and would otherwise stay until its end.
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

bool TGatApplication::notify(QObject* receiver, QEvent* event)
{
    return Deliver([&] { return QApplication::notify(receiver, event); });
}

bool TGatApplication::Deliver(const std::function<bool()>& deliver)
{
    // bad_alloc derives from std::exception, so its handler has to stand first to be reached.
    try {
        return deliver();
    } catch (const std::bad_alloc& e) {
        ReportAppError(e);
    } catch (const std::exception& e) {
        // EPrinter and the program's Exception derive from std::exception; the reporter tells
        // them apart.
        ReportAppError(e);
    }
    return false;
}
