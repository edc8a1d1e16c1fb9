// The online picture collection against the local test server: packets made by hand the way
// the server packs them, the index with its errors and retries, and the user's way through the
// notice, the chooser and the enlarged view to a picture for the picture dialog.
#include "app/online_pictures.h"

#include "app/online_pictures_dialog.h"
#include "app/optionen.h"
#include "app/server_client.h"
#include "app/startup_sequence.h"
#include "base/compression.h"
#include "base/crypt.h"
#include "controls/image_buttons.h"
#include "controls/thumbnail_view.h"
#include "platform/filer/filer.h"
#include "tests/app/app_test_support.h"
#include "tests/app/test_http_server.h"
#include "tests/test_support.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using testsupport::SaveArtifact;

namespace {

// Paints one coloured ellipse with a text in its middle and returns the encoded file. The fixture
// uses it twice for a picture: as JPG for the small preview and as PNG for the file inside the
// packet.
QByteArray PictureFile(const QColor& color, const QString& text, const char* format = "PNG")
{
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setBrush(color);
    painter.setPen(Qt::NoPen);
    // The inset of 20 leaves white corners. The point in the middle column a third of the way
    // down, (160, 80), lies inside the ellipse but above the centred text; the enlarged view is
    // tested at that point.
    painter.drawEllipse(image.rect().adjusted(20, 20, -20, -20));
    painter.setPen(Qt::black);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(30);
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter, text);
    // The painter is still in scope here, so painting is ended by hand before the image is
    // encoded.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A packet as the server makes it: marker, version, size and bytes, deflated, then enciphered
// with the pass phrase.
QByteArray MakePacket(const QByteArray& picture, const QString& marker = QStringLiteral("QMFP"),
    int version = 1, qint64 size = -1, const QString& passPhrase = QStringLiteral("Motiv-Fundus-Schutz"))
{
    // The defaults give a packet that unpacks. Each parameter spoils one layer for a failing case:
    // pass phrase, marker, version or the stated size.
    QByteArray plain;
    QBuffer buffer(&plain);
    buffer.open(QIODevice::WriteOnly);
    {
        TWriter writer(&buffer);
        writer.WriteString(marker);
        writer.WriteInteger(int32_t(version));
        // A negative size stands for the true length. Another value goes into the header as it is,
        // so a packet can claim one byte more than it holds, or 2^62 bytes.
        writer.WriteInteger(int64_t(size < 0 ? picture.size() : size));
        writer.Write(picture);
    }
    QByteArray packet = PackBuffer(plain);
    TCryptClass(passPhrase).DecryptStream(packet); // RC4: the same operation both ways
    return packet;
}

// One picture of a made index. The number becomes the key with six digits, 42 giving QMF000042,
// and the size in KB appears in the display text.
struct TIndexPicture {
    int Number;
    int SizeKb;
    QString Title;
};
// One theme of a made index. The folder is given without a slash at its end; the reader's Folder()
// returns it with one, "tiere" becoming "tiere/".
struct TIndexTheme {
    QString Name;
    QString Folder;
    QList<TIndexPicture> Pictures;
};

// Writes the index without any counts: true stands before each theme and each picture, and false
// ends a list. A theme with two pictures gives true, name, folder, true, picture, true, picture,
// false, and then the false that ends the themes.
QByteArray MakeIndex(
    const QList<TIndexTheme>& themes, const QString& marker = QStringLiteral("GATQMFIX"), int version = 1)
{
    QByteArray plain;
    QBuffer buffer(&plain);
    buffer.open(QIODevice::WriteOnly);
    {
        TWriter writer(&buffer);
        writer.WriteString(marker);
        writer.WriteInteger(int32_t(version));
        for (const TIndexTheme& theme : themes) {
            writer.WriteBoolean(true);
            writer.WriteString(theme.Name);
            writer.WriteString(theme.Folder);
            for (const TIndexPicture& picture : theme.Pictures) {
                writer.WriteBoolean(true);
                writer.WriteInteger(int32_t(picture.Number));
                // A text field between number and size that no test here looks at. It must stay,
                // because the entry is a plain sequence of values and leaving one out would shift
                // those after it.
                writer.WriteString(QStringLiteral("frei"));
                writer.WriteInteger(int32_t(picture.SizeKb));
                writer.WriteString(picture.Title);
            }
            // Ends this theme's pictures. Without it the next theme's true would read as one more
            // picture.
            writer.WriteBoolean(false);
        }
        writer.WriteBoolean(false);
    }
    // The index is only deflated. Unlike a picture packet it is not enciphered, so there is no
    // pass phrase to vary.
    return PackBuffer(plain);
}

// Acts on the chooser once it waits for the user. Its theme list takes the first theme on
// taking the focus and loads that theme's previews, in a transfer with an event loop of its own;
// a choice made from inside that loop would find the transfer still running.
void WhenChooserWaits(std::function<void(TDlgMotivFundus*)> act, int looks = 6000)
{
    // Looks at the chooser once it is shown and, if a preview of the current theme is still
    // outstanding, arms itself again with one look fewer. Without a current theme there is nothing
    // to wait for and the action runs at once.
    WhenShown<TDlgMotivFundus>([act, looks](TDlgMotivFundus* dialog) {
        const TBilderThema* theme = dialog->CurrentTheme();
        bool loading = false;
        for (int i = 0; theme && i < theme->PictureCount(); ++i)
            loading = loading || !theme->Picture(i)->PreviewFetched();
        // When the looks are used up the action runs all the same, so a preview that does not
        // arrive ends in failed expectations and not in endless waiting.
        if (loading && looks > 0)
            WhenChooserWaits(act, looks - 1);
        else
            act(dialog);
    });
}

// Out of order on purpose: 42 stands before 7, and "Tiere" before "blumen", which is also how a
// comparison by character code would leave them. Only sorting without regard to case puts "blumen"
// first. The sizes 896 and 897 lie on the two sides of the change from KB to MB in the display
// text.
const QList<TIndexTheme> Themes = {
    { QStringLiteral("Tiere"), QStringLiteral("tiere"),
        { { 42, 120, QStringLiteral("Katze") }, { 7, 897, QStringLiteral("Hund") } } },
    { QStringLiteral("blumen"), QStringLiteral("blumen"), { { 3, 896, QStringLiteral("Rose") } } },
};

// Points the program's global settings at a local server that holds the index, three previews and
// three packets, and puts the settings back afterwards. Settings, options and the loaded index are
// shared by the whole process, so a test must not count on what an earlier one left.
class OnlinePicturesTest : public ::testing::Test {
protected:
    OnlinePicturesTest()
        : m_savedServer(ServerSettings())
        , m_savedCollection(CollectionSettings())
    {
        // The settings were copied in the initialiser list, before this call changes them; the
        // destructor needs those copies.
        Server.UseAsServer();
        // No test here waits for a silent server: the silence allowed is a busy machine's.
        ServerSettings().TimeoutSeconds = 30;
        // The keys of Server.Files are the paths behind "/dateien/", so the index is asked for as
        // "QMF/fundus.idx". The slash at the end belongs to the address, since file names are
        // appended to it.
        CollectionSettings().CollectionFolderUrl = Server.BaseUrl() + QStringLiteral("/dateien/QMF/");
        // Drops an index kept from an earlier test, so that the first selection here really asks
        // this server.
        FreeOnlinePictures();
        // The options are opened once and stay open for later tests, which is why the notice has
        // to be switched on again below: a test that ticks its box leaves it off.
        if (!OptionsFile())
            OpenProgramOptions(nullptr);
        Options().GalerieConfirm = true;
        Server.Files.insert(QStringLiteral("QMF/fundus.idx"), MakeIndex(Themes));
        const QList<std::tuple<QString, int, QColor>> pictures = {
            { QStringLiteral("tiere/"), 42, QColor(230, 140, 40) },
            { QStringLiteral("tiere/"), 7, QColor(120, 80, 40) },
            { QStringLiteral("blumen/"), 3, QColor(220, 30, 60) },
        };
        for (const auto& [folder, number, color] : pictures) {
            // Pads the number with zeros to six digits: 7 becomes QMF000007.
            const QString key = QStringLiteral("QMF%1").arg(number, 6, 10, QLatin1Char('0'));
            // Previews lie in the folder of their theme, packets directly under QMF. The tests
            // count requests by these paths.
            Server.Files.insert(QStringLiteral("QMF/") + folder + key + QStringLiteral(".qv"),
                PictureFile(color, key, "JPG"));
            // The picture in the packet is darker than its preview, so a result taken from the
            // preview by mistake would not equal this file.
            Files.insert(key, PictureFile(color.darker(), key));
            Server.Files.insert(QStringLiteral("QMF/") + key + QStringLiteral(".qp"), MakePacket(Files[key]));
        }
    }
    ~OnlinePicturesTest() override
    {
        // The index came from this test's server, which is about to go, so it is dropped along
        // with the settings that point there.
        FreeOnlinePictures();
        ServerSettings() = m_savedServer;
        CollectionSettings() = m_savedCollection;
    }

    TTestHttpServer Server;
    // Stands in for the message boxes. Script holds the answers in order, each a button and
    // whether the box is ticked; Shown collects what appeared, including messages for which no
    // answer was scripted.
    TMessageRecorder Messages;
    QHash<QString, QByteArray> Files; // the picture files inside the packets

private:
    TServerSettings m_savedServer;
    TCollectionSettings m_savedCollection;
};

TEST_F(OnlinePicturesTest, PacketsAreDecipheredInflatedAndChecked)
{
    // The expected result is the exact file that went into the packet, compared byte by byte and
    // not as a decoded image.
    const QByteArray picture = Files[QStringLiteral("QMF000042")];
    struct TCase {
        const char* What;
        QByteArray Packet;
        int Code;
    };
    // The codes tell the layers apart. A packet cut to 200 bytes still deciphers, because RC4
    // works byte by byte, but its deflated data ends too early, hence unreadable and not a failed
    // deciphering. The two false sizes must be refused by comparing them with the data that is
    // there.
    const QList<TCase> cases = {
        { "version 1", MakePacket(picture), pdOk },
        { "version 0", MakePacket(picture, QStringLiteral("QMFP"), 0), pdOk },
        { "wrong pass phrase", MakePacket(picture, QStringLiteral("QMFP"), 1, -1, QStringLiteral("falsch")),
            pdDecipherFailed },
        { "empty packet", QByteArray(), pdDecipherFailed },
        { "wrong marker", MakePacket(picture, QStringLiteral("XXXX")), pdWrongMarker },
        { "version 2", MakePacket(picture, QStringLiteral("QMFP"), 2), pdWrongVersion },
        { "size beyond the data", MakePacket(picture, QStringLiteral("QMFP"), 1, picture.size() + 1),
            pdUnreadable },
        { "size of 2^62", MakePacket(picture, QStringLiteral("QMFP"), 1, qint64(1) << 62), pdUnreadable },
        { "cut short", MakePacket(picture).left(200), pdUnreadable },
    };
    for (const TCase& c : cases) {
        // The target starts with old content, so the check below shows that a failure empties it
        // and does not just leave it alone.
        QByteArray target("alt");
        EXPECT_EQ(UnpackCollectionPacket(c.Packet, target), c.Code) << c.What;
        EXPECT_EQ(target, c.Code == pdOk ? picture : QByteArray()) << c.What;
    }

    // A bomb: a small packet that inflates beyond the cap is refused, not unpacked.
    QByteArray huge(MaxUnpackedPictureBytes + 1024, 'x');
    QByteArray bomb = PackBuffer(huge);
    huge.clear();
    // Enciphered with the phrase from the settings, so that the refusal comes from the size: a
    // wrong phrase would give pdDecipherFailed.
    TCryptClass(CollectionSettings().PacketPassPhrase).DecryptStream(bomb);
    QByteArray target;
    EXPECT_EQ(UnpackCollectionPacket(bomb, target), pdUnreadable);

    // A packet the server does not have.
    TBilderThema theme(QStringLiteral("T"), QStringLiteral("t"));
    // A theme made by hand, without an index. The fixture put no packet for number 99 on the
    // server, and that has its own code, apart from a packet that arrived damaged.
    TFundusBildInfo* missing = theme.AddPicture(99, QString(), 10, QStringLiteral("Fehlt"));
    EXPECT_EQ(missing->DownloadPicture(target), pdNotFetched);
}

TEST_F(OnlinePicturesTest, IndexIsReadSortedAndLooksUpPictures)
{
    // The constructor already loads the index; the result is asked for without a call of
    // LoadIndex.
    TBilderInfos index;
    ASSERT_EQ(index.LoadResult(), ilOk);
    EXPECT_EQ(
        index.FillThemeList(), (QStringList { QStringLiteral("blumen (1)"), QStringLiteral("Tiere (2)") }));
    // A theme is found in any case of letters, but only by its whole name: "Tier" below finds
    // nothing.
    TBilderThema* tiere = index.FindTheme(QStringLiteral("TIERE"));
    ASSERT_NE(tiere, nullptr);
    EXPECT_EQ(tiere->Folder(), QStringLiteral("tiere/"));
    EXPECT_EQ(tiere->Picture(0)->Number(), 7) << "pictures in number order";
    EXPECT_EQ(index.FindTheme(QStringLiteral("Tier")), nullptr);

    TFundusBildInfo* cat = tiere->FindPicture(QStringLiteral("QMF000042"));
    ASSERT_NE(cat, nullptr);
    EXPECT_EQ(cat->PictureKey(), QStringLiteral("QMF000042"));
    // Three keys that must give null and not some picture: letters in place of the number, no
    // number at all, and a number the theme does not have.
    EXPECT_EQ(tiere->FindPicture(QStringLiteral("QMFabc")), nullptr);
    EXPECT_EQ(tiere->FindPicture(QStringLiteral("QMF")), nullptr);
    EXPECT_EQ(tiere->FindPicture(QStringLiteral("QMF000043")), nullptr);

    // 896 KB is still shown in KB. One more, 897 / 1024 = 0.876, is shown as 0,88 MB with a
    // decimal comma.
    EXPECT_EQ(index.FindTheme(QStringLiteral("blumen"))->Picture(0)->DisplayText(),
        QStringLiteral("Rose  (ca. 896 KB)"));
    EXPECT_EQ(tiere->Picture(0)->DisplayText(), QStringLiteral("Hund  (ca. 0,88 MB)"));

    // Results of loading: each failure leaves no themes.
    struct TCase {
        const char* What;
        std::optional<QByteArray> File;
        int Result;
    };
    // For the short index the plain data is cut to 40 bytes and packed again. Inflating it
    // therefore works, and it is the reading of the entries that runs out of data.
    const QList<TCase> cases = {
        { "wrong marker", MakeIndex(Themes, QStringLiteral("GATQMFXX")), ilWrongMarker },
        { "version 2", MakeIndex(Themes, QStringLiteral("GATQMFIX"), 2), ilWrongVersion },
        { "cut short", PackBuffer(UnpackBuffer(MakeIndex(Themes)).left(40)), ilReadError },
        { "not fetched", std::nullopt, ilReadError },
    };
    // The same index object goes through the cases in turn. It holds two themes before the first
    // one, so that case also shows that a failed load clears what was there.
    for (const TCase& c : cases) {
        if (c.File)
            Server.Files.insert(QStringLiteral("QMF/fundus.idx"), *c.File);
        else
            Server.Files.remove(QStringLiteral("QMF/fundus.idx"));
        EXPECT_EQ(index.LoadIndex(), c.Result) << c.What;
        EXPECT_EQ(index.ThemeCount(), 0) << c.What;
    }
}

TEST_F(OnlinePicturesTest, FailedIndexIsDroppedAndTriedAgain)
{
    QByteArray stream;
    // Both are input and output: on entry they name the picture to preselect, and empty means
    // none.
    QString theme, key;
    // Cancelling the notice: the server hears nothing.
    Messages.Script = { { 2, false } };
    EXPECT_FALSE(SelectCollectionPicture(nullptr, stream, theme, key));
    EXPECT_EQ(Messages.Names(), QStringList { QStringLiteral("DlgGalerieInternet") });
    // The closing quote directly after the address shows that the notice names the host without
    // its port.
    EXPECT_NE(Messages.Shown[0].Text.indexOf(QStringLiteral("Server \"127.0.0.1\".")), -1);
    EXPECT_EQ(Server.RequestCount(), 0);

    // An index of a newer version: the message, and no index is kept.
    Server.Files.insert(QStringLiteral("QMF/fundus.idx"), MakeIndex(Themes, QStringLiteral("GATQMFIX"), 2));
    // Shown grows from call to call, so it is emptied before each step that checks the names.
    Messages.Shown.clear();
    Messages.Script = { { 1, true } };
    EXPECT_FALSE(SelectCollectionPicture(nullptr, stream, theme, key));
    EXPECT_EQ(Messages.Names(),
        (QStringList { QStringLiteral("DlgGalerieInternet"), QStringLiteral("MsgQMFWrongVers") }));
    // The ticked box has switched the notice off, although the index then failed. That is why the
    // steps below expect no DlgGalerieInternet.
    EXPECT_FALSE(Options().GalerieConfirm);
    EXPECT_EQ(CollectionIndex(), nullptr);

    // A missing index is a read error, also not kept.
    Server.Files.remove(QStringLiteral("QMF/fundus.idx"));
    Messages.Shown.clear();
    EXPECT_FALSE(SelectCollectionPicture(nullptr, stream, theme, key));
    EXPECT_EQ(Messages.Names(), QStringList { QStringLiteral("MsgQMFReadError") });
    EXPECT_EQ(CollectionIndex(), nullptr);
    // One request for the newer version and one for the missing file; the cancelled notice made
    // none.
    EXPECT_EQ(Server.FileRequests(QStringLiteral("fundus.idx")), 2);

    // Now the server has it: the chooser opens on the retried index.
    Server.Files.insert(QStringLiteral("QMF/fundus.idx"), MakeIndex(Themes));
    Messages.Shown.clear();
    bool shown = false;
    // Has to be armed before the selection is called, because that call returns only after the
    // chooser has closed.
    WhenChooserWaits([&](TDlgMotivFundus* dialog) {
        shown = true;
        EXPECT_EQ(dialog->LBThemen->count(), 2);
        QTest::mouseClick(dialog->BtnAbbrechen, Qt::LeftButton);
    });
    EXPECT_FALSE(SelectCollectionPicture(nullptr, stream, theme, key));
    EXPECT_TRUE(shown);
    EXPECT_TRUE(Messages.Names().isEmpty());
    // Cancelling the chooser does not drop the index; only a failed load does.
    ASSERT_NE(CollectionIndex(), nullptr);
    EXPECT_EQ(Server.FileRequests(QStringLiteral("fundus.idx")), 3);
}

TEST_F(OnlinePicturesTest, UserPreviewsAPictureAndLoadsItWithoutASecondDownload)
{
    Messages.Script = { { 1, false } };
    QByteArray stream;
    QString theme, key;
    bool previewed = false;
    bool chosen = false;
    WhenChooserWaits([&](TDlgMotivFundus* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Oskavel's Motiv-Fundus:"));
        EXPECT_FALSE(dialog->BtnLaden->isEnabled());
        EXPECT_FALSE(dialog->BtnVorschau->isEnabled());
        // Row 1 is "Tiere", since the list is sorted and "blumen (1)" stands in row 0.
        dialog->LBThemen->setCurrentRow(1); // "Tiere (2)"
        ASSERT_NE(dialog->CurrentTheme(), nullptr);
        EXPECT_EQ(dialog->CurrentTheme()->Name(), QStringLiteral("Tiere"));
        // Each of the theme's previews once (the list may have chosen the first theme on
        // taking the focus, and fetched its preview, before this).
        EXPECT_EQ(Server.FileRequests(QStringLiteral("tiere/QMF000042.qv")), 1);
        EXPECT_EQ(Server.FileRequests(QStringLiteral("tiere/QMF000007.qv")), 1);
        EXPECT_FALSE(dialog->CurrentTheme()->Picture(1)->Preview().isNull());
        // Picture(1) is number 42: within the theme 7 comes first.
        dialog->PVBilder->SetSelectedItem(dialog->CurrentTheme()->Picture(1));
        EXPECT_EQ(dialog->TxtAktuell->text(), QStringLiteral("Katze  (ca. 120 KB)"));
        EXPECT_TRUE(dialog->BtnLaden->isEnabled());
        EXPECT_TRUE(dialog->BtnVorschau->isEnabled());
        SaveArtifact(dialog->grab().toImage(), QStringLiteral("motiv_fundus_chooser"));

        // Armed before the click, which does not return until the enlarged view is closed again.
        WhenShown<TDlgMotivFundusVorschau>([&](TDlgMotivFundusVorschau* preview) {
            previewed = true;
            EXPECT_EQ(preview->windowTitle(), QStringLiteral("Oskavel's Motiv-Fundus - Bildvorschau:"));
            EXPECT_EQ(preview->Image().size(), QSize(320, 240));
            const QImage shot = preview->grab().toImage();
            SaveArtifact(shot, QStringLiteral("motiv_fundus_preview"));
            // The picture fills the window: its centre is the circle's colour.
            const QColor centre = shot.pixelColor(shot.width() / 2, shot.height() / 3);
            // White would have a blue of 255. The circle in the packet has 20, half of the 40 in
            // the fixture's colour, so 60 leaves room for the scaling.
            EXPECT_LT(centre.blue(), 60);
            preview->Close();
        });
        QTest::mouseClick(dialog->BtnVorschau, Qt::LeftButton);
        EXPECT_TRUE(previewed);
        EXPECT_EQ(Server.FileRequests(QStringLiteral("QMF000042.qp")), 1);
        chosen = true;
        QTest::mouseClick(dialog->BtnLaden, Qt::LeftButton);
    });
    ASSERT_TRUE(SelectCollectionPicture(nullptr, stream, theme, key));
    EXPECT_TRUE(chosen);
    EXPECT_EQ(stream, Files[QStringLiteral("QMF000042")]);
    EXPECT_EQ(theme, QStringLiteral("Tiere"));
    EXPECT_EQ(key, QStringLiteral("QMF000042"));
    EXPECT_EQ(Server.FileRequests(QStringLiteral("QMF000042.qp")), 1) << "loaded from the preview's data";

    // The picture dialog frees the pictures on closing; the next load downloads again, and the
    // chooser comes up with the current picture preselected, without a second notice.
    FreeCollectionPictureData();
    // Only the picture data is gone; index, theme and picture entry are still there to be found.
    EXPECT_FALSE(CollectionIndex()->FindTheme(QStringLiteral("Tiere"))->FindPicture(key)->HasPictureData());
    Messages.Shown.clear();
    WhenChooserWaits([&](TDlgMotivFundus* dialog) {
        EXPECT_EQ(dialog->TxtAktuell->text(), QStringLiteral("Katze  (ca. 120 KB)"));
        QTest::mouseClick(dialog->BtnLaden, Qt::LeftButton);
    });
    // Emptied so that the comparison below cannot pass on the bytes of the first load.
    stream.clear();
    ASSERT_TRUE(SelectCollectionPicture(nullptr, stream, theme, key));
    EXPECT_EQ(stream, Files[QStringLiteral("QMF000042")]);
    EXPECT_EQ(Server.FileRequests(QStringLiteral("QMF000042.qp")), 2);
    EXPECT_TRUE(Messages.Names().isEmpty());
}

TEST_F(OnlinePicturesTest, FailedPictureDownloadsAreReportedAndTheChooserStaysOpen)
{
    // Two different failures: this packet arrives but has a version the program refuses, while the
    // next one is not found on the server.
    Server.Files.insert(QStringLiteral("QMF/QMF000007.qp"),
        MakePacket(Files[QStringLiteral("QMF000007")], QStringLiteral("QMFP"), 2));
    Server.FileModes.insert(QStringLiteral("QMF/QMF000003.qp"), TTestHttpServer::NotFound);
    Messages.Script = { { 1, false } };
    QByteArray stream;
    QString theme = QStringLiteral("Tiere"), key = QStringLiteral("QMF000007");
    WhenChooserWaits([&](TDlgMotivFundus* dialog) {
        // Preselected from the picture dialog's theme and key.
        ASSERT_NE(dialog->SelectedPicture(), nullptr);
        EXPECT_EQ(dialog->SelectedPicture()->PictureKey(), QStringLiteral("QMF000007"));
        QTest::mouseClick(dialog->BtnLaden, Qt::LeftButton);
        EXPECT_TRUE(dialog->isVisible());
        dialog->LBThemen->setCurrentRow(0);
        // Row 0 is "blumen" with its single picture, number 3, the one the server does not find.
        // This time the download is started by the preview button and not by loading.
        dialog->PVBilder->SetSelectedItem(dialog->CurrentTheme()->Picture(0));
        QTest::mouseClick(dialog->BtnVorschau, Qt::LeftButton);
        EXPECT_TRUE(dialog->isVisible());
        QTest::mouseClick(dialog->BtnAbbrechen, Qt::LeftButton);
    });
    EXPECT_FALSE(SelectCollectionPicture(nullptr, stream, theme, key));
    EXPECT_EQ(Messages.Names(),
        (QStringList { QStringLiteral("DlgGalerieInternet"), QStringLiteral("MsgWrongVers"),
            QStringLiteral("MsgLoadError") }));
    // The third message belongs to the picture that was not found; the notice and the version
    // message come before it.
    EXPECT_NE(Messages.Shown[2].Text.indexOf(QStringLiteral("Error-Code: 1")), -1);
    EXPECT_TRUE(stream.isEmpty());
    // The user had moved on to "blumen", but the caller's values change only when a picture is
    // really loaded.
    EXPECT_EQ(theme, QStringLiteral("Tiere")) << "unchanged on cancel";
}

TEST(OnlinePicturesFit, PreviewWindowFitsThePictureInto80PercentOfTheScreen)
{
    // 80 percent of 1000 x 800 is 800 x 640, and the smaller of the two ratios counts. 4000 x 1000
    // gives 0.2 and 0.64, so 800 x 200. 100 x 200 gives 8 and 3.2, so 320 x 640: small pictures
    // are enlarged too.
    EXPECT_EQ(TDlgMotivFundusVorschau::FittedClientSize({ 4000, 1000 }, { 1000, 800 }), QSize(800, 200));
    EXPECT_EQ(TDlgMotivFundusVorschau::FittedClientSize({ 100, 200 }, { 1000, 800 }), QSize(320, 640));
    const QImage glyph = PreviewGlyph();
    SaveArtifact(glyph.scaled(72, 72), QStringLiteral("motiv_fundus_preview_glyph"));
    // One point inside the drawing has to be visible and one at the edge clear, so the glyph is
    // neither empty nor a filled square.
    EXPECT_GT(qAlpha(glyph.pixel(10, 9)), 0);
    EXPECT_EQ(qAlpha(glyph.pixel(17, 0)), 0);
}

} // namespace
