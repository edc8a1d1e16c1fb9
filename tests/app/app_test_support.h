#pragma once
// Shared pieces of the application's tests: the program's start-up in a temporary home,
// scripted stand-ins for the message dialogs and the file choosers, and small file and window
// helpers.

#include "app/file_chooser.h"
#include "app/frm_main.h"
#include "app/messages.h"
#include "app/module_registration.h"
#include "base/program_state.h"
#include "document/feld_flaeche.h"
#include "document/felder.h"
#include "document/layout_karte.h"
#include "fills/fill_info.h"
#include "fills/shipped_fill_pictures.h"
#include "fills/textures.h"
#include "printing/seriendruck_info.h"
#include "tests/base/base_test_environment.h"
#include "tests/test_support.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QList>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Writes a small file, making its folder first.
inline void Touch(const QString& name, const QByteArray& content = "x")
{
    QDir().mkpath(QFileInfo(name).path());
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(name);
    file.write(content);
}

// Runs the main window's start (its idle steps, with the dialogs the test's stand-ins answer)
// until the window is shown or the start ended. Ending only marks the window terminated: the
// program's own Terminate would quit the test's application.
inline void RunMainWindowStart(TFrmMain& frm)
{
    frm.Terminate = [&frm] { frm.Terminated = true; };
    frm.StartIdleSteps();
    for (int i = 0; i < 100 && !frm.MainShown && !frm.Terminated; ++i)
        QCoreApplication::processEvents();
}

// A plain blue area field of 100 x 100 at `x` on the sheet's first area; the layout is changed.
inline void AddPlainArea(TLayoutKarte& sheet, TFelder& fields, int x)
{
    auto field = CreateFieldFromCode(FieldCodeOfKind(fkArea), nullptr);
    auto& area = static_cast<TFeldFlaeche&>(*field);
    area.SetBereich(sheet.GetBereich1());
    area.PosX = REAL(x);
    area.PosY = 10;
    area.Width = 100;
    area.Height = 100;
    area.Fill = TFillInfo::CreateWithBlend(bfColor1, 0xFF336699, 0xFF336699, true, fvsByOwner);
    area.Recalc();
    fields.Add(std::move(field));
    MarkLayoutChanged();
}

// Another program puts a file of its own in the file's place.
// A picture of random bytes (no codec makes it smaller than it is) saved as a BMP: 4000 x 4000
// is 48 MB, a large layout once in a picture field.
inline bool SaveNoisePicture(const QString& path, int width, int height, quint32 seed)
{
    QImage noise(width, height, QImage::Format_RGB888);
    for (int y = 0; y < noise.height(); ++y) {
        uchar* line = noise.scanLine(y);
        for (int x = 0; x < noise.width() * 3; ++x) {
            seed = seed * 1664525u + 1013904223u;
            line[x] = uchar(seed >> 24);
        }
    }
    return noise.save(path, "BMP");
}

inline void ReplaceOnDisk(const QString& path, const QByteArray& bytes)
{
    testsupport::WriteFile(path + QStringLiteral(".anders"), bytes);
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(path + QStringLiteral(".anders"), path));
}

// The program's own data file `source` (in the data folder) with the record Anna, Bonn attached to
// `merge`, and one record typed in that is not in the file yet.
inline void AttachOwnSourceWithTypedRecord(TSeriendruckInfo& merge, const QString& source)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(source).path()));
    testsupport::WriteFile(source, "Name\tOrt\r\nAnna\tBonn\r\n");
    merge.SourceKind = skTextFile;
    merge.SourceFile = source;
    merge.SetFieldNames({ QStringLiteral("Name"), QStringLiteral("Ort") });
    ASSERT_TRUE(merge.ReloadDataSource());
    ASSERT_EQ(merge.SourceKind, skOwnFile);
    merge.AddRecord();
    merge.DataChanged = true;
}

// The end from outside ends every event loop through QCoreApplication::exit, which leaves Qt's
// "quit now" mark set for the thread: every later dialog of this test process would return at
// once. A turn of the application's own loop clears it when it ends.
inline void ClearQuitMark()
{
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

// Acts on the next modal window of type T once it is shown; the test fails when none shows
// within 6,000 turns of the event loop (30 s on an idle machine). Turns, not the clock: on a
// busy machine the loop turns as slowly as the window comes. A window that comes after the
// test gave up on it is closed, so a late window fails the test instead of hanging it.
// With `ready`, the window is acted on only once it says it is ready (a person waits for a
// download it runs on showing, whose loop turns this one meanwhile).
template <typename T> void WhenShown(std::function<void(T*)> act, std::function<bool(T*)> ready = {})
{
    auto* timer = new QTimer;
    timer->setInterval(5);
    auto turns = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [=] {
        auto* modal = dynamic_cast<T*>(QApplication::activeModalWidget());
        const bool late = ++*turns > 6000;
        if (late && *turns == 6001)
            ADD_FAILURE() << "no such window was shown";
        if (!modal || !modal->isVisible() || (ready && !late && !ready(modal))) {
            if (*turns > 60000) { // nothing came at all: stop looking
                timer->stop();
                timer->deleteLater();
            }
            return;
        }
        timer->stop();
        timer->deleteLater();
        if (late)
            modal->close();
        else
            act(modal);
    });
    timer->start();
}

// The textures and structures the program ships, in the program's lists as after a start (in
// folders of their own), taken out again when it goes.
class TShippedFillPictures {
public:
    TShippedFillPictures()
    {
        StartFillPictureFolders(m_folder.path() + QStringLiteral("Füllmuster/"),
            m_folder.path() + QStringLiteral("Strukturen/"));
    }
    ~TShippedFillPictures()
    {
        TextureCatalogue().Clear();
        StructureCatalogue().Clear();
    }

private:
    testsupport::TempDir m_folder;
};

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

// Answers file choices from a script (empty, as cancelled, when it is used up) and records what
// was asked; opening and saving alike. Installed for its lifetime.
class TScriptedChooser : public TFileChooser {
public:
    TScriptedChooser() { SetFileChooser(this); }
    ~TScriptedChooser() override { SetFileChooser(nullptr); }
    QString OpenFileName(QWidget*, const TFileChoice& choice) override
    {
        Choices.append(choice);
        return Answers.isEmpty() ? QString() : Answers.takeFirst();
    }
    QString SaveFileName(QWidget* parent, const TFileChoice& choice) override
    {
        return OpenFileName(parent, choice);
    }
    QStringList Answers;
    QList<TFileChoice> Choices;
};
