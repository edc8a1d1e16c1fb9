// Online transfers end within their deadline or at the user's "Abbrechen", and the program
// keeps processing events while one waits; against the local test server's slow and stalled
// modes.
#include "app/online_transfer.h"

#include "app/server_client.h"
#include "app/status_windows.h"
#include "controls/image_buttons.h"
#include "tests/app/test_http_server.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

class OnlineTransferTest : public ::testing::Test {
protected:
    OnlineTransferTest()
        : m_saved(ServerSettings())
    {
        Server.UseAsServer();
        Server.Files.insert(QStringLiteral("GAT/karte.gal"), QByteArray(400, 'k'));
        ServerSettings().TimeoutSeconds = 20;
        ServerSettings().DeadlineSeconds = 1;
    }
    ~OnlineTransferTest() override { ServerSettings() = m_saved; }

    QUrl FileUrl() const { return QUrl(Server.BaseUrl() + QStringLiteral("/dateien/GAT/karte.gal")); }
    void SetFileMode(TTestHttpServer::TMode mode)
    {
        Server.FileModes.insert(QStringLiteral("GAT/karte.gal"), mode);
    }

    TTestHttpServer Server;

private:
    TServerSettings m_saved;
};

TEST(OnlineTransferDeadline, FixedForSmallScaledBySizeForLarge)
{
    TServerSettings saved = ServerSettings();
    ServerSettings().DeadlineSeconds = 60;
    ServerSettings().MinimumKBPerSecond = 32;
    struct Case {
        TTransferSize size;
        qint64 bytes;
        qint64 ms;
    };
    const Case cases[] = {
        { TTransferSize::Small, 0, 60000 },
        { TTransferSize::Small, qint64(4) << 20, 60000 }, // a big preview gets no more
        { TTransferSize::Large, 0, 60000 },
        { TTransferSize::Large, qint64(1) << 20, 60000 + 32000 }, // 1 MB at 32 KB/s
        { TTransferSize::Large, qint64(1) << 40, 60000 + 2048000 }, // capped at the 64 MB limit
    };
    for (const Case& c : cases) {
        const THttpGetOptions options = OnlineTransferOptions(c.size, qint64(64) << 20);
        EXPECT_EQ(HttpDeadlineMs(options, c.bytes), c.ms) << c.bytes;
    }
    ServerSettings() = saved;
}

TEST_F(OnlineTransferTest, DeadlineEndsASlowTransferThatNeverFallsSilent)
{
    SetFileMode(TTestHttpServer::Slow);
    Server.SlowByteMs = 50; // far inside the silence time-out; the whole file would take 20 s
    QElapsedTimer clock;
    clock.start();
    const THttpGetResult result
        = OnlineGet(FileUrl(), OnlineTransferOptions(TTransferSize::Small, 4096), QStringLiteral("Test"));
    EXPECT_FALSE(result.Ok);
    EXPECT_FALSE(result.Cancelled);
    EXPECT_EQ(result.Error,
        QStringLiteral("Zeitüberschreitung: Die Übertragung hat länger als 1 Sekunden gedauert."));
    EXPECT_GE(clock.elapsed(), 900);
    EXPECT_EQ(Server.SlowAnswersSent, 0) << "ended by the deadline, before the file was sent";

    // A large transfer that announces its size gets the time its size takes at the minimum rate.
    ServerSettings().MinimumKBPerSecond = 1;
    SetFileMode(TTestHttpServer::Normal);
    const THttpGetResult whole
        = OnlineGet(FileUrl(), OnlineTransferOptions(TTransferSize::Large, 4096), QStringLiteral("Test"));
    EXPECT_TRUE(whole.Ok) << qPrintable(whole.Error);
    EXPECT_EQ(whole.Body.size(), 400);
}

TEST_F(OnlineTransferTest, CancelEndsAStalledTransferAtOnceAndEveryLaterOneOfTheScope)
{
    SetFileMode(TTestHttpServer::Stall);
    ServerSettings().DeadlineSeconds = 60;
    TTransferScope scope(QStringLiteral("Test"));
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(20);
    QElapsedTimer clock;
    qint64 cancelledAt = -1;
    QTimer::singleShot(2000, [&] {
        cancelledAt = clock.elapsed();
        scope.Cancel().Cancel();
    });
    clock.start();
    THTTPClient client;
    QByteArray stream;
    EXPECT_FALSE(client.GetServerFile(QStringLiteral("GAT/karte.gal"), stream, 4096));
    ASSERT_GE(cancelledAt, 0);
    // Ended by the cancel: a transfer that missed it would have run into the silence time-out
    // (the stalled server never answers) and said so, not "abgebrochen".
    EXPECT_TRUE(client.LastCancelled());
    EXPECT_EQ(client.LastError(), QStringLiteral("Die Übertragung wurde abgebrochen."));
    // The window stayed alive: timers ran while the transfer waited.
    EXPECT_GE(ticks, 5);

    const int requests = Server.RequestCount();
    EXPECT_FALSE(client.CheckConnection());
    EXPECT_EQ(Server.RequestCount(), requests);
}

// The status window as the user meets it: "Abbrechen" beside the bar, the only thing that takes
// input while the transfer waits, and gone again afterwards.
TEST_F(OnlineTransferTest, AbbrechenOfTheStatusWindowEndsTheTransfer)
{
    DoneFrmStatus(); // a fresh window, installed as the status window
    ASSERT_TRUE(InitFrmStatus());
    TFrmStatus* window = FrmStatus();
    SetFileMode(TTestHttpServer::Slow);
    Server.SlowByteMs = 200;
    ServerSettings().DeadlineSeconds = 60;
    bool buttonShown = false;
    bool modal = false;
    int repaints = 0;
    QTimer painter;
    QObject::connect(&painter, &QTimer::timeout, [&] {
        window->repaint();
        ++repaints;
    });
    painter.start(50);
    qint64 clickedAt = -1;
    QElapsedTimer clock;
    QTimer::singleShot(2000, [&] {
        clickedAt = clock.elapsed();
        buttonShown = window->isVisible() && window->BtnAbbrechen()->isVisible();
        modal = window->isModal() || window->windowModality() == Qt::ApplicationModal;
        QTest::mouseClick(window->BtnAbbrechen(), Qt::LeftButton);
    });
    clock.start();
    const THttpGetResult result = OnlineGet(FileUrl(), OnlineTransferOptions(TTransferSize::Large, 4096),
        QStringLiteral("Download der Vorlage ..."));
    ASSERT_GE(clickedAt, 0);
    // Ended by the click: the trickling server keeps the silence time-out away, so a transfer
    // that missed it would have gone on to the whole file or the deadline, told as such.
    EXPECT_EQ(Server.SlowAnswersSent, 0);
    EXPECT_TRUE(result.Cancelled);
    EXPECT_TRUE(buttonShown);
    EXPECT_TRUE(modal);
    EXPECT_GE(repaints, 4);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->BtnAbbrechen()->isVisible());
    EXPECT_EQ(window->windowModality(), Qt::NonModal);
    // The fresh window stays the program's status window, as the start left one.
}

} // namespace
