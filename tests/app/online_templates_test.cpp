// Online card templates: the catalogue reader, the notice and connection check before the
// first download, and the user's way from the welcome window or the menu through the template
// dialog to a new unnamed layout, all against the local test server.
#include "app/online_templates.h"

#include "app/file_chooser.h"
#include "app/frm_main.h"
#include "services/layout_file.h"
#include "services/layout_format.h"
#include "app/main_window_dialogs.h"
#include "app/online_templates_dialog.h"
#include "app/optionen.h"
#include "app/server_client.h"
#include "app/start_windows.h"
#include "app/startup_sequence.h"
#include "base/help_viewer.h"
#include "base/program_state.h"
#include "base/settings_storage.h"
#include "controls/check_boxes.h"
#include "controls/image_buttons.h"
#include "controls/thumbnail_view.h"
#include "document/document.h"
#include "document/feld_flaeche.h"
#include "document/felder.h"
#include "document/layout_karte.h"
#include "document/undo.h"
#include "fills/fill_info.h"
#include "printing/seriendruck_info.h"
#include "tests/app/app_test_support.h"
#include "tests/app/test_http_server.h"
#include "tests/document/document_test_support.h"
#include "tests/test_support.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QScreen>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <optional>

using testsupport::SaveArtifact;

namespace {

// A layout as the server keeps it: a folded card with two coloured blocks on its front, and a
// data source of the maker's computer that a template must not bring along.
QByteArray MakeTemplateLayout(int kind, ARGB color)
{
    TDocument document;
    TLayoutKarte& sheet = document.Sheet();
    // The kind is what a test later reads as CardKind, which tells which template was opened.
    sheet.SetCardType(kind);
    TFelder& fields = document.Fields();
    for (int i = 0; i < 2; ++i) {
        auto field = std::make_unique<TFeldFlaeche>(
            sheet.GetBereich1(), nullptr, REAL(150 + 200 * i), REAL(200 + 500 * i));
        field->IsNew = false;
        field->Width = 600;
        field->Height = 400;
        // The first block has the same colour at both ends of its blend; the second runs from that
        // colour to another.
        field->Fill = TFillInfo::CreateWithBlend(0, color, i ? 0xFFFFD700 : color, true, fvsByOwner);
        field->Recalc();
        // The list takes over the field, and the local pointer is empty afterwards; size and fill
        // have to be set before.
        fields.Add(std::move(field));
    }
    // The source is set only to be written into the layout. The test of the welcome choice checks
    // that the opened card has neither its kind nor its file name.
    TSeriendruckInfo& merge = sheet.Merge();
    merge.SourceKind = skTextFile;
    merge.SourceFile = QStringLiteral("C:/Hersteller/Adressen.txt");
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    WriteLayout(document, buffer);
    // The bytes are complete by now; this only tidies the local document. The fields are cleared
    // while the sheet whose area they were created with still exists.
    merge.CloseDataSource();
    merge.SourceKind = skNone;
    merge.SourceFile.clear();
    fields.Clear();
    return bytes;
}

QByteArray MakePreview(const QColor& color, const QString& text)
{
    // 210 x 297 is the size the dialog test expects back as the preview's rectangle.
    QImage image(210, 297, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(image.rect().adjusted(12, 12, -12, -12), color);
    painter.setPen(Qt::white);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(28);
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter, text);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 85);
    return bytes;
}

// The server's content of these tests: "Geburtstag" with two templates (the preview of
// "Kerzen" is missing), "Ostern" with one, and "Leer" without any.
void FillServer(TTestHttpServer& server)
{
    // The folders are listed out of order, so the dialog has to sort them. "Kerzen.jpg" stands in
    // the catalogue although no such file is put on the server: the catalogue promises a preview
    // whose download then fails.
    server.Catalogue = TTestHttpServer::MakeCatalogue({
        { QStringLiteral("Ostern"), { QStringLiteral("Hase.jpg"), QStringLiteral("Hase.gal") } },
        { QStringLiteral("Geburtstag"),
            { QStringLiteral("Torte.jpg"), QStringLiteral("Torte.gal"), QStringLiteral("Kerzen.jpg"),
                QStringLiteral("Kerzen.gal") } },
        { QStringLiteral("Leer"), { QStringLiteral("liesmich.txt") } },
    });
    server.Files.insert(QStringLiteral("GAT/Geburtstag/Torte.jpg"),
        MakePreview(QColor(200, 40, 60), QStringLiteral("Torte")));
    // The three templates have different card kinds, 4, 1 and 5, so a card opened from the wrong
    // one would be noticed.
    server.Files.insert(QStringLiteral("GAT/Geburtstag/Torte.gal"), MakeTemplateLayout(4, 0xFFC02040));
    server.Files.insert(QStringLiteral("GAT/Geburtstag/Kerzen.gal"), MakeTemplateLayout(1, 0xFF2060C0));
    server.Files.insert(
        QStringLiteral("GAT/Ostern/Hase.jpg"), MakePreview(QColor(60, 150, 60), QStringLiteral("Hase")));
    server.Files.insert(QStringLiteral("GAT/Ostern/Hase.gal"), MakeTemplateLayout(5, 0xFF40A040));
}

// Acts on the template dialog once it shows; fails the test when it does not within 2,000
// turns of the event loop (10 s on an idle machine; turns, not the clock, as in WhenShown).
void WhenTemplateDialogShown(std::function<void(TDlgVorlagen*)> act)
{
    // Lives on the heap because this function returns long before the dialog appears. The handler
    // removes the timer itself, on success and on giving up.
    auto* timer = new QTimer;
    timer->setInterval(5);
    // The handler holds copies of what it captures and cannot change them; the shared pointer lets
    // it count across its calls.
    auto turns = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [=] {
        // Null when no dialog is open or another one is in front; both just mean waiting for a
        // further turn.
        auto* dialog = dynamic_cast<TDlgVorlagen*>(QApplication::activeModalWidget());
        if (++*turns > 2000) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "the template dialog was not shown";
            return;
        }
        // Not from inside a preview transfer's own event loop: the test would act in its middle.
        if (!dialog || !dialog->isVisible() || dialog->FetchingPreviews())
            return;
        // Stopped before acting. The action clicks buttons and may run event loops of its own, in
        // which a running timer would fire again and act a second time.
        timer->stop();
        // Deleted later and not at once, since this code runs inside the timer's own signal.
        timer->deleteLater();
        act(dialog);
    });
    timer->start();
}

// The rows read "Ostern (1)", so the name is compared together with the blank behind it; a longer
// name with the same beginning does not match. Gives -1 when the folder is not listed.
int FolderRow(TDlgVorlagen* dialog, const QString& name)
{
    for (int row = 0; row < dialog->LBVerzeichnisse->count(); ++row)
        if (dialog->LBVerzeichnisse->item(row)->text().startsWith(name + QLatin1Char(' ')))
            return row;
    return -1;
}

void ClickThumbnail(TDlgVorlagen* dialog, int index)
{
    // A real click in the middle of the cell, so that the view's own mouse handling makes the
    // selection. The index counts in the order shown, not in that of the catalogue.
    QTest::mouseClick(dialog->PVVorlagen, Qt::LeftButton, {}, dialog->PVVorlagen->CellRect(index).center());
}

// Takes the place of the file dialogs for as long as it lives. It answers with an empty name, as a
// cancelled dialog does, so nothing is written; the captions show which dialog would have come. It
// must outlive the window that may ask it.
class TRecordingChooser : public TFileChooser {
public:
    TRecordingChooser() { SetFileChooser(this); }
    ~TRecordingChooser() override { SetFileChooser(nullptr); }
    QString OpenFileName(QWidget*, const TFileChoice&) override { return {}; }
    QString SaveFileName(QWidget*, const TFileChoice& choice) override
    {
        SaveCaptions.append(choice.Caption);
        return {};
    }
    QStringList SaveCaptions;
};

// Sets the program up with the local server, a temporary data folder and an unmodified layout, and
// restores settings and dialogs at the end. Make and Start then bring up the main window as a
// program start does. Tests that need no window call SelectOnlineTemplate directly.
class OnlineTemplatesTest : public ::testing::Test {
protected:
    OnlineTemplatesTest()
        : m_savedSettings(ServerSettings())
        , m_savedDialogs(MainDialogs())
    {
        doctest::InstallFakePrinter();
        FillServer(Server);
        Server.UseAsServer();
        // Set after UseAsServer, and short, because some tests here wait for a stalled server
        // until the time runs out.
        ServerSettings().TimeoutSeconds = 1;
        // A catalogue kept from an earlier test would be shown without asking this server.
        FreeOnlineTemplates();
        if (!OptionsFile())
            OpenProgramOptions(nullptr);
        // The options outlive a test, and a ticked box switches the notice off, so it is switched
        // on again for each one.
        Options().InternetConfirm = true;
        Options().RootPath = m_dir.path();
        // The folder is set in the options in memory and in their file, so that both name the
        // temporary one.
        OptionsFile()->WriteString(QStringLiteral("Main"), QStringLiteral("RootPath"), m_dir.path());
        // The modified mark belongs to the whole process; each test starts and ends with a layout
        // that counts as saved.
        MarkLayoutSaved();
    }
    ~OnlineTemplatesTest() override
    {
        FreeOnlineTemplates();
        ServerSettings() = m_savedSettings;
        MainDialogs() = m_savedDialogs;
        MarkLayoutSaved();
    }

    // The main window with the program's template service, a welcome window that answers
    // `welcomeChoice` and no sheet dialog.
    std::unique_ptr<TFrmMain> Make()
    {
        TMainDialogs& d = MainDialogs();
        // Starts from an empty set, so a dialog not set below is missing and none is left over
        // from another test.
        d = TMainDialogs();
        d.DataFolder = [this](QString& folder) {
            folder = m_dir.path();
            return true;
        };
        // The choice is read when the window asks, so a test can still set WelcomeChoice before
        // Start. The function refers to the fixture, which lives longer than a window held in the
        // test's body.
        d.Welcome = [this](QWidget*, const QString&, int& choice) {
            choice = WelcomeChoice;
            return true;
        };
        d.OnlineTemplate
            = [](QWidget* owner, const QString& caption, const QString& label, QByteArray& layout,
                  QString& name) { return SelectOnlineTemplate(owner, caption, label, layout, name); };
        auto frm = std::make_unique<TFrmMain>();
        TFrmMain* raw = frm.get();
        // Ending the program only sets a flag, so the test process goes on. The raw pointer stays
        // valid when the owner is handed to the caller, since the window itself does not move.
        frm->Terminate = [raw] { raw->Terminated = true; };
        frm->resize(1024, 720);
        return frm;
    }

    static void Start(TFrmMain& frm)
    {
        frm.StartIdleSteps();
        // The start runs in idle steps, so the event loop is turned here until the window is up or
        // the program has ended. After 200 turns it gives up without an error; the caller has to
        // check MainShown where it matters. A dialog shown on the way is handled inside one of
        // these turns.
        for (int i = 0; i < 200 && !frm.MainShown && !frm.Terminated; ++i)
            QCoreApplication::processEvents();
    }

    TTestHttpServer Server;
    TMessageRecorder Messages;
    // 3 leads to the online templates, 2 to a new layout.
    int WelcomeChoice = 3;

private:
    TServerSettings m_savedSettings;
    TMainDialogs m_savedDialogs;
    testsupport::TempDir m_dir;
};

} // namespace

TEST(TemplateCatalogue, ReadsFoldersAndJpegTemplatesOnly)
{
    using Folders = QList<QPair<QString, QStringList>>;
    struct Case {
        const char* what;
        QByteArray stream;
        bool read;
        QStringList items;
    };
    // The entries show what counts as a template. "a.gal" does not, nor does "b.JPG", as the
    // ending is compared with its case, nor ".jpg", which has no name before the ending. That
    // leaves 1 for "Geburtstag" and 0 for "Leer", which is listed all the same.
    const QByteArray good = TTestHttpServer::MakeCatalogue(Folders {
        { QStringLiteral("ostern"), { QStringLiteral("b.jpg"), QStringLiteral("A.jpg") } },
        { QStringLiteral("Geburtstag"),
            { QStringLiteral("a.jpg"), QStringLiteral("a.gal"), QStringLiteral("b.JPG") } },
        { QStringLiteral("Leer"), { QStringLiteral("a.gal"), QStringLiteral(".jpg") } },
    });
    // An empty catalogue counts as read, while an empty stream does not. A catalogue short of its
    // last 3 bytes is refused as a whole; the folders read up to there are not offered.
    const Case cases[] = {
        { "folders by name, case ignored", good, true,
            { QStringLiteral("Geburtstag (1)"), QStringLiteral("Leer (0)"), QStringLiteral("ostern (2)") } },
        { "no folders", TTestHttpServer::MakeCatalogue({}), true, {} },
        { "wrong marker",
            TTestHttpServer::MakeCatalogue(
                Folders { { QStringLiteral("X"), { QStringLiteral("a.jpg") } } }, QStringLiteral("GATVX")),
            false, {} },
        { "cut short", good.left(good.size() - 3), false, {} },
        { "no strings", QByteArray("\x02\x05\x02\x07", 4), false, {} },
        { "empty", QByteArray(), false, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new object for each case, so an empty list after a failure does not depend on an
        // earlier read.
        TVorlagenInfos catalogue(QStringLiteral("GAT"), QStringLiteral(".gal"), false);
        EXPECT_EQ(catalogue.ReadCatalogue(c.stream), c.read);
        EXPECT_EQ(catalogue.FolderListItems(), c.items);
    }
    TVorlagenInfos catalogue(QStringLiteral("GAT"), QStringLiteral(".gal"), false);
    ASSERT_TRUE(catalogue.ReadCatalogue(good));
    // Folder 0 is "Geburtstag" and folder 2 "ostern", by the sorted order and not that of the
    // stream.
    ASSERT_EQ(catalogue.Folder(0)->Templates.size(), 1u);
    EXPECT_EQ(catalogue.Folder(0)->Templates[0]->TemplateName(), QStringLiteral("a"));
    // The stream has "b.jpg" before "A.jpg", so the templates within a folder are sorted as well,
    // and their names come without the ending.
    EXPECT_EQ(catalogue.Folder(2)->Templates[0]->TemplateName(), QStringLiteral("A"));
    EXPECT_EQ(catalogue.Folder(2)->Templates[1]->TemplateName(), QStringLiteral("b"));
}

TEST_F(OnlineTemplatesTest, NoticeAndConnectionComeBeforeAnyDownload)
{
    QByteArray stream;
    QString name;
    // Cancelling the notice: the server hears nothing.
    Messages.Script = { { 2, true } };
    EXPECT_FALSE(SelectOnlineTemplate(nullptr, QStringLiteral("K"), QStringLiteral("A"), stream, name));
    EXPECT_EQ(Messages.Names(), QStringList { QStringLiteral("DlgVorlagenInternet") });
    EXPECT_NE(Messages.Shown[0].Text.indexOf(QStringLiteral("\"127.0.0.1\".")), -1);
    EXPECT_EQ(Server.RequestCount(), 0);
    // The box was ticked, but together with the cancel button, and then it does not count.
    EXPECT_TRUE(Options().InternetConfirm);
    EXPECT_EQ(TemplateCatalogue(), nullptr);

    // "Weiter" with the box ticked, but nobody listens: the notice is off for good, the user
    // hears that there is no connection, and no catalogue is made.
    QTcpServer closed;
    // Listening for a moment yields a port that is free; once closed, nobody answers there. A
    // fixed number might belong to some other program.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    const QString live = ServerSettings().ServerScriptUrl;
    ServerSettings().ServerScriptUrl = QStringLiteral("http://127.0.0.1:%1/befehl.php").arg(port);
    Messages.Shown.clear();
    Messages.Script = { { 1, true } };
    EXPECT_FALSE(SelectOnlineTemplate(nullptr, QStringLiteral("K"), QStringLiteral("A"), stream, name));
    EXPECT_EQ(Messages.Names(),
        (QStringList { QStringLiteral("DlgVorlagenInternet"), QStringLiteral("MsgNoConnect") }));
    // The box counts as soon as the user goes on, even though the connection then fails. The steps
    // below therefore see no notice any more.
    EXPECT_FALSE(Options().InternetConfirm);
    EXPECT_EQ(TemplateCatalogue(), nullptr);

    // A stalled server ends in the same message after the time-out.
    ServerSettings().ServerScriptUrl = live;
    Server.ScriptMode = TTestHttpServer::Stall;
    Messages.Shown.clear();
    // Runs one selection against the stalled server and returns its milliseconds. It empties the
    // recorded messages first, so only those of the last run are left for the check behind.
    auto stallTakes = [&](int seconds) {
        ServerSettings().TimeoutSeconds = seconds;
        Messages.Shown.clear();
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(SelectOnlineTemplate(nullptr, QStringLiteral("K"), QStringLiteral("A"), stream, name));
        return clock.elapsed();
    };
    const int timeout = ServerSettings().TimeoutSeconds;
    // The set time-out, not a longer one: under three times that time-out the same stall takes longer.
    EXPECT_LT(stallTakes(timeout), stallTakes(3 * timeout)) << "the set time-out, not a longer one";
    ServerSettings().TimeoutSeconds = timeout;
    EXPECT_EQ(Messages.Names(), QStringList { QStringLiteral("MsgNoConnect") });
    EXPECT_NE(Messages.Shown[0].Text.indexOf(QStringLiteral("Zeitüberschreitung")), -1);
}

TEST_F(OnlineTemplatesTest, UnreadableCatalogueIsToldAndAskedForAgainNextTime)
{
    QByteArray stream;
    QString name;
    QByteArray noise(3000, Qt::Uninitialized);
    // Noise from a formula, 13 and then 252 as its first bytes, so every run of the test reads the
    // same data. The loop fills the whole array, which was created without content.
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 7919 + 13) & 0xFF);
    const QByteArray good = Server.Catalogue;
    Server.Catalogue = noise;
    Messages.Script = { { 1, false } }; // "Weiter"
    EXPECT_FALSE(SelectOnlineTemplate(nullptr, QStringLiteral("K"), QStringLiteral("A"), stream, name));
    ASSERT_EQ(Messages.Names(),
        (QStringList { QStringLiteral("DlgVorlagenInternet"), QStringLiteral("MsgVorlagenListe") }));
    EXPECT_NE(Messages.Shown[1].Text.indexOf(QStringLiteral("vom Server \"127.0.0.1\" gelesen")), -1)
        << qPrintable(Messages.Shown[1].Text);
    EXPECT_EQ(TemplateCatalogue(), nullptr);

    // The server recovers: the next call asks it again and shows its folders.
    Server.Catalogue = good;
    Messages.Shown.clear();
    // -1 tells a dialog that was not shown apart from one without folders.
    int folders = -1;
    WhenTemplateDialogShown([&](TDlgVorlagen* dialog) {
        folders = dialog->LBVerzeichnisse->count();
        QTest::mouseClick(dialog->BtnAbbrechen, Qt::LeftButton);
    });
    EXPECT_FALSE(SelectOnlineTemplate(nullptr, QStringLiteral("K"), QStringLiteral("A"), stream, name));
    // No second notice, although the box was not ticked and no catalogue had been kept: going on
    // once was enough.
    EXPECT_TRUE(Messages.Names().isEmpty()) << qPrintable(Messages.Names().join(u','));
    EXPECT_EQ(Server.CommandRequests(ServerSettings().CatalogueCommand), 2);
    // Includes "Leer", which has no templates.
    EXPECT_EQ(folders, 3);
    ASSERT_NE(TemplateCatalogue(), nullptr);
}

TEST_F(OnlineTemplatesTest, WelcomeChoiceOpensTheChosenTemplateAsANewUnnamedLayout)
{
    // Declared before the main window and so destroyed after it; the window cannot meet a chooser
    // that is gone.
    TRecordingChooser chooser;
    Messages.Script = { { 1, false } }; // "Weiter"
    bool shown = false;
    // Armed before the start, because the dialog opens and closes inside Start below.
    WhenTemplateDialogShown([&](TDlgVorlagen* dialog) {
        shown = true;
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Karten-Vorlage auswählen:"));
        EXPECT_EQ(dialog->LbVerzeichnisse->text(), QStringLiteral("Anlässe:"));
        // Its own size, narrower only on a screen too small for it (the test screen is 800 wide).
        const QSize screen = dialog->screen()->availableGeometry().size();
        // On a screen 800 wide the expected size is 800 x 487.
        EXPECT_EQ(dialog->size(), QSize(898, 487).boundedTo(screen));
        EXPECT_EQ(dialog->LBVerzeichnisse->count(), 3);
        EXPECT_FALSE(dialog->BtnOeffnen->isEnabled());
        dialog->LBVerzeichnisse->setCurrentRow(FolderRow(dialog, QStringLiteral("Geburtstag")));
        ASSERT_EQ(dialog->PVVorlagen->Count(), 2);
        // "Kerzen" first: its preview is missing and shows empty, yet it can be chosen.
        ClickThumbnail(dialog, 0);
        EXPECT_EQ(dialog->TxtAktuell->text(), QStringLiteral("Kerzen"));
        EXPECT_TRUE(dialog->BtnOeffnen->isEnabled());
        // The view holds its items under their general type; the cast is right because this dialog
        // fills it with templates. "Kerzen" comes before "Torte" by name.
        auto* kerzen = static_cast<TVorlagenInfo*>(dialog->PVVorlagen->Items()[0]);
        auto* torte = static_cast<TVorlagenInfo*>(dialog->PVVorlagen->Items()[1]);
        // Fetched means tried: the flag is set although no image came, and so the missing preview
        // is not asked for again.
        EXPECT_TRUE(kerzen->PreviewFetched());
        EXPECT_TRUE(kerzen->Preview().isNull());
        EXPECT_EQ(torte->GetPreviewRect(), QRect(0, 0, 210, 297));
        ClickThumbnail(dialog, 1);
        EXPECT_EQ(dialog->TxtAktuell->text(), QStringLiteral("Torte"));
        // The same folder again keeps the selection.
        dialog->LBVerzeichnisse->setCurrentRow(FolderRow(dialog, QStringLiteral("Ostern")));
        // Changing the folder drops the selection, and with it the right to open.
        EXPECT_FALSE(dialog->BtnOeffnen->isEnabled());
        dialog->LBVerzeichnisse->setCurrentRow(FolderRow(dialog, QStringLiteral("Geburtstag")));
        ClickThumbnail(dialog, 1);
        // Called directly, because setting the list to the row it already has sends no signal.
        dialog->ChooseFolder(FolderRow(dialog, QStringLiteral("Geburtstag")));
        EXPECT_TRUE(dialog->BtnOeffnen->isEnabled());
        EXPECT_EQ(dialog->TxtAktuell->text(), QStringLiteral("Torte"));
        QApplication::processEvents();
        SaveArtifact(dialog->grab().toImage(), QStringLiteral("online_templates_dialog"));
        QTest::mouseClick(dialog->BtnOeffnen, Qt::LeftButton);
    });
    auto frm = Make();
    Start(*frm);
    // The messages are printed on failure, as they tell what kept the dialog from opening.
    ASSERT_TRUE(shown) << Messages.Names().join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(frm->MainShown);
    EXPECT_EQ(frm->Karte().CardKind, 4);
    EXPECT_EQ(frm->Felder().GetCount(), 2);
    EXPECT_TRUE(frm->windowTitle().endsWith(QStringLiteral(": [Vorlage = Torte]")))
        << frm->windowTitle().toStdString();
    EXPECT_TRUE(frm->LayoutFile().CurrentFileName.isEmpty());
    EXPECT_TRUE(frm->LayoutFile().CurrentBasePath.isEmpty());
    // The data source written into the template by MakeTemplateLayout has not come along.
    EXPECT_EQ(GetLayoutKarte().Merge().SourceKind, skNone);
    EXPECT_TRUE(GetLayoutKarte().Merge().SourceFile.isEmpty());
    EXPECT_FALSE(IsLayoutModified());
    EXPECT_EQ(Server.CommandRequests(ServerSettings().CatalogueCommand), 1);
    EXPECT_EQ(Server.FileRequests(QStringLiteral("Torte.gal")), 1);
    // Each preview was asked for once, the missing one too.
    for (const char* preview : { "Torte.jpg", "Kerzen.jpg", "Hase.jpg" })
        EXPECT_EQ(Server.FileRequests(QString::fromLatin1(preview)), 1) << preview;
    SaveArtifact(frm->grab().toImage(), QStringLiteral("online_template_opened"));

    // The next "Speichern" asks for a name.
    frm->Action(QStringLiteral("AcDateiSpeichern"))->trigger();
    EXPECT_EQ(chooser.SaveCaptions, QStringList { QStringLiteral("Speichern unter ...") });

    // From the menu a second time: no notice, no catalogue and no previews again; cancelled.
    const int previews = Server.FileRequests(QStringLiteral(".jpg"));
    Messages.Shown.clear();
    WhenTemplateDialogShown([&](TDlgVorlagen* dialog) {
        // The dialog comes back with the folder of the last choice.
        EXPECT_EQ(dialog->CurrentFolder()->Name, QStringLiteral("Geburtstag"));
        EXPECT_EQ(dialog->PVVorlagen->Count(), 2);
        QTest::mouseClick(dialog->BtnAbbrechen, Qt::LeftButton);
    });
    QAction* action = frm->Action(QStringLiteral("AcDateiVorlagen"));
    ASSERT_TRUE(action->isEnabled());
    action->trigger();
    EXPECT_TRUE(Messages.Names().isEmpty());
    EXPECT_EQ(Server.CommandRequests(ServerSettings().CatalogueCommand), 1);
    EXPECT_EQ(Server.FileRequests(QStringLiteral(".jpg")), previews);
    // Cancelling leaves the opened card and its title as they were.
    EXPECT_EQ(frm->Karte().CardKind, 4);
    EXPECT_TRUE(frm->windowTitle().endsWith(QStringLiteral(": [Vorlage = Torte]")));
}

TEST_F(OnlineTemplatesTest, FailedDownloadIsReportedAndKeepsTheDocument)
{
    // Only the layout stalls; the preview is served, so the template can be seen and chosen.
    Server.FileModes.insert(QStringLiteral("GAT/Ostern/Hase.gal"), TTestHttpServer::Stall);
    WhenTemplateDialogShown([&](TDlgVorlagen* dialog) {
        dialog->LBVerzeichnisse->setCurrentRow(FolderRow(dialog, QStringLiteral("Ostern")));
        ClickThumbnail(dialog, 0);
        // A double click opens the template without the button.
        QTest::mouseDClick(dialog->PVVorlagen, Qt::LeftButton, {}, dialog->PVVorlagen->CellRect(0).center());
    });
    WelcomeChoice = 2; // a new layout, but there is no sheet dialog: the card stays empty
    auto frm = Make();
    Start(*frm);
    // The notice is switched off so that the failed download is the only message.
    Options().InternetConfirm = false;
    Messages.Shown.clear();
    QAction* action = frm->Action(QStringLiteral("AcDateiVorlagen"));
    ASSERT_TRUE(action->isEnabled());
    action->trigger();
    EXPECT_EQ(Messages.Names(), QStringList { QStringLiteral("MsgVorlageDownload") });
    EXPECT_NE(Messages.Shown.last().Text.indexOf(QStringLiteral("\"Hase\"")), -1);
    // The card is still the empty one of the start: the document is replaced only once a template
    // has arrived.
    EXPECT_EQ(frm->Karte().CardKind, 0);
    EXPECT_FALSE(frm->windowTitle().contains(QStringLiteral("Vorlage")));
}

TEST_F(OnlineTemplatesTest, WelcomeOffersTemplatesOnlyWithTheService)
{
    MainDialogs() = TMainDialogs();
    {
        // The window is gone before the service is set. The second one is made afterwards and
        // offers the choice, so what counts is whether the function is there, not what it returns.
        TFrmWillkommen welcome(nullptr, QString(), 2);
        EXPECT_FALSE(welcome.RBNeuVorlage->isEnabled());
    }
    MainDialogs().OnlineTemplate
        = [](QWidget*, const QString&, const QString&, QByteArray&, QString&) { return false; };
    TFrmWillkommen welcome(nullptr, QString(), 2);
    EXPECT_TRUE(welcome.RBNeuVorlage->isEnabled());
}

// Not a test: serves the templates above for a manual run of the program.
//   GAT_TEST_SERVER_PORT=8765 GAT_TEST_SERVER_SECONDS=600 test_app
//     --gtest_also_run_disabled_tests --gtest_filter='*ServeTemplatesForManualRun'
// and in the options file: [Online] ServerScriptUrl=http://127.0.0.1:8765/befehl.php,
// ServerFilesUrl=http://127.0.0.1:8765/dateien/
TEST(OnlineTemplatesManual, DISABLED_ServeTemplatesForManualRun)
{
    // Without the variable the value is 0; the port printed below tells where the server really
    // listens.
    TTestHttpServer server(quint16(qEnvironmentVariableIntValue("GAT_TEST_SERVER_PORT")));
    FillServer(server);
    // Replaces the catalogue set by FillServer, with "Hochzeit" as the folder without entries. The
    // files stay the same.
    server.Catalogue = TTestHttpServer::MakeCatalogue({
        { QStringLiteral("Ostern"), { QStringLiteral("Hase.jpg"), QStringLiteral("Hase.gal") } },
        { QStringLiteral("Geburtstag"),
            { QStringLiteral("Torte.jpg"), QStringLiteral("Torte.gal"), QStringLiteral("Kerzen.jpg"),
                QStringLiteral("Kerzen.gal") } },
        { QStringLiteral("Hochzeit"), {} },
    });
    printf("listening on %d\n", server.Port());
    // The loop below blocks for a long time, and without this the line could stay in the buffer
    // when the output is redirected.
    fflush(stdout);
    QEventLoop loop;
    // Without the variable the value is 0 and the server runs for one second.
    QTimer::singleShot(
        1000 * qMax(1, qEnvironmentVariableIntValue("GAT_TEST_SERVER_SECONDS")), &loop, &QEventLoop::quit);
    loop.exec();
    // Printed after the loop has ended, as a record of what the program asked for.
    for (const QString& line : server.RequestLines)
        printf("%s\n", qPrintable(line));
}

TEST(OnlineTemplatesHelp, ContextsOpenTheTemplatePage)
{
    THTMLHelpViewer viewer;
    QUrl opened;
    // Catches the address in place of opening a browser; true reports that it was opened.
    viewer.SetOpener([&](const QUrl& url) {
        opened = url;
        return true;
    });
    for (const int context : { 5000, 5001 }) {
        // Emptied so that the second context cannot pass on the address of the first.
        opened.clear();
        EXPECT_TRUE(viewer.DisplayHelpByContext(context));
        EXPECT_TRUE(opened.toString().contains(QStringLiteral("vorlagen.htm"))) << context;
    }
}
