// The layout file without windows: what it tells and asks goes to the sink it is handed, the
// choosers are the ones it is handed, and the options it follows are handed in as values.
#include "services/layout_file.h"

#include "base/file_choice.h"
#include "base/message_sink.h"
#include "base/program_state.h"
#include "document/document.h"
#include "document/felder.h"
#include "document/layout_karte.h"
#include "document/undo.h"
#include "tests/document/document_test_support.h"
#include "tests/test_support.h"

#include <QBuffer>
#include <QFile>

#include <gtest/gtest.h>

namespace {

class TRecordingSink final : public TMessageSink {
public:
    void Tell(const QString& name, const QStringList&) override { Told.append(name); }
    bool Confirm(const QString& name, const QStringList&) override
    {
        Asked.append(name);
        return false;
    }
    QStringList Told;
    QStringList Asked;
};

class ServicesLayoutFile : public ::testing::Test {
protected:
    ServicesLayoutFile()
    {
        doctest::InstallFakePrinter();
        Doc.MakeCurrent();
        Sheet.SetCardType(1);
        File.Messages = &Sink;
        Settings.LayoutsFolder = Dir.path();
        File.Settings = [this] { return Settings; };
    }
    ~ServicesLayoutFile() override
    {
        MarkLayoutSaved();
    }

    testsupport::TempDir Dir;
    TDocument Doc;
    TLayoutKarte& Sheet = Doc.Sheet();
    TFelder& Fields = Doc.Fields();
    TUndoList& Undo = Doc.Undo();
    TLayoutFile File { Doc };
    TRecordingSink Sink;
    TLayoutFileSettings Settings;
};

TEST_F(ServicesLayoutFile, SavesAndOpensWithWhatItIsHanded)
{
    QList<TFileChoice> saveChoices;
    File.ChooseFileToSave = [&](const TFileChoice& choice) {
        saveChoices.append(choice);
        return Dir.file("Karte.gal");
    };
    ASSERT_TRUE(File.SaveLayout(false)); // a new document: the name is asked in the layouts folder
    ASSERT_EQ(saveChoices.size(), 1);
    EXPECT_EQ(saveChoices[0].Folder, Dir.path());
    EXPECT_FALSE(QFile::exists(Dir.file("Karte.gabak"))) << "nothing to keep yet";

    Settings.BackupFile = true;
    ASSERT_TRUE(File.SaveLayout(false));
    EXPECT_EQ(saveChoices.size(), 1) << "a named document is saved without asking";
    EXPECT_TRUE(QFile::exists(Dir.file("Karte.gabak"))) << "the settings of the moment are followed";

    QString folderUsed;
    File.Events.LayoutFolderUsed = [&](const QString& folder) { folderUsed = folder; };
    ASSERT_TRUE(File.OpenLayout(QStringLiteral("Karte"))); // a bare name: from the layouts folder
    EXPECT_EQ(folderUsed, Dir.path());

    QList<TFileChoice> openChoices;
    File.ChooseFileToOpen = [&](const TFileChoice& choice) {
        openChoices.append(choice);
        return QString();
    };
    Settings.LayoutPath = Dir.file("anderswo/");
    EXPECT_FALSE(File.OpenLayout()) << "cancelled";
    ASSERT_EQ(openChoices.size(), 1);
    EXPECT_EQ(openChoices[0].Folder, Settings.LayoutPath);
    EXPECT_TRUE(Sink.Told.isEmpty()) << Sink.Told.join(u' ').toStdString();
}

TEST_F(ServicesLayoutFile, TellsItsSinkWhatWentWrong)
{
    QByteArray notLayout = doctest::Written([](TWriter& w) { w.WriteString(QStringLiteral("Kein Layout")); });
    QBuffer stream(&notLayout);
    stream.open(QIODevice::ReadOnly);
    EXPECT_FALSE(File.LoadLayoutFromStream(stream, QStringLiteral("Fremd"), false));
    EXPECT_EQ(Sink.Told, QStringList { QStringLiteral("MsgLayoutError") });

    // Without windows nothing is chosen: a save of a new document is a cancel, told nothing.
    EXPECT_FALSE(File.SaveLayout(false));
    EXPECT_EQ(Sink.Told.size(), 1);
}

} // namespace
