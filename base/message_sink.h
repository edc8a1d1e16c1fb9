#pragma once
// How the layers below the windows tell the user something or ask a yes/no question: by the
// name of a message of the program's table and the values for its placeholders. The windows
// hand in the program's message dialogs; without them (fuzz targets, benchmarks) the silent
// sink sees nothing and answers no.

#include <QString>
#include <QStringList>

class TMessageSink {
public:
    virtual ~TMessageSink() = default;
    // Shows the message `name` with its placeholders filled by `values`.
    virtual void Tell(const QString& name, const QStringList& values = {}) = 0;
    // Asks the message's question; true when the user answered yes.
    virtual bool Confirm(const QString& name, const QStringList& values = {}) = 0;
    // Asks a question with buttons of its own; the position 1, 2, ... of the button pressed,
    // 0 when nothing was chosen.
    virtual int Choose(const QString& name, const QStringList& values = {})
    {
        (void)name;
        (void)values;
        return 0;
    }
};

// Shows nothing and answers no.
TMessageSink& SilentMessageSink();
