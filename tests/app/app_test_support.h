#pragma once
// Shared pieces of the application's tests: the program's start-up in a temporary home, and a
// scripted stand-in for the message dialogs.

#include "app/messages.h"
#include "app/module_registration.h"
#include "tests/base/base_test_environment.h"

#include <QList>

#include <functional>

class TAppTestEnvironment : public TBaseTestEnvironment {
public:
    void SetUp() override
    {
        RegisterProgramModules();
        TBaseTestEnvironment::SetUp();
    }
};

// Records every message and answers from a script (mrOk, check box as shown, when the script
// is used up). Installed for its lifetime.
class TMessageRecorder : public TMessageRunner {
public:
    struct TShown {
        QString Name;
        QString Text;
        bool CheckBoxChecked;
    };

    TMessageRecorder() { SetMessageRunner(this); }
    ~TMessageRecorder() override { SetMessageRunner(nullptr); }

    TMessageAnswer Run(const TMessageEntry& entry, const QString& text) override
    {
        Shown.append({ entry.Name, text, entry.CheckBoxChecked });
        if (OnRun)
            OnRun(entry);
        if (!Script.isEmpty())
            return Script.takeFirst();
        return { mrOk, entry.CheckBoxChecked };
    }

    QStringList Names() const
    {
        QStringList names;
        for (const TShown& s : Shown)
            names.append(s.Name);
        return names;
    }

    QList<TMessageAnswer> Script;
    QList<TShown> Shown;
    std::function<void(const TMessageEntry&)> OnRun;
};
