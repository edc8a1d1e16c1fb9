#pragma once
// The program's application object. Every exception that escapes an event handler ends in
// notify: printer failures, the program's own failures, lack of memory and any other standard
// exception are reported through ReportAppError, and the program keeps running.

#include <QApplication>

#include <functional>

class TGatApplication : public QApplication {
public:
    TGatApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // Runs the delivery of an event and reports what it throws; false then.
    static bool Deliver(const std::function<bool()>& deliver);
};

// Installs the German texts of Qt's own dialogs and buttons (file dialogs, standard buttons,
// context menus), so that they speak the program's language. False when the translation is
// not installed; Qt's English texts stay then.
bool InstallGermanQtTexts(QCoreApplication& app);
