// The server client: the scrambled query and reply forms, and every kind of transfer against
// the local test server, including the ones that must fail without hanging or throwing.
#include "app/server_client.h"

#include "base/compression.h"
#include "base/status_window.h"
#include "platform/system/mem_ini_file.h"
#include "tests/app/test_http_server.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <gtest/gtest.h>

namespace {

// table[i] = i & 0xFF: every XOR in the expected texts below can be done by hand.
QByteArray CountingTable()
{
    QByteArray table(512, Qt::Uninitialized);
    for (int i = 0; i < 512; ++i)
        table[i] = char(i & 0xFF);
    return table;
}

// Keeps the program's server settings of the test and gives them back afterwards.
class ServerClientTest : public ::testing::Test {
protected:
    ServerClientTest()
        : m_saved(ServerSettings())
    {
        Server.UseAsServer();
        ServerSettings().TimeoutSeconds = 1;
    }
    ~ServerClientTest() override { ServerSettings() = m_saved; }

    TTestHttpServer Server;
    THTTPClient Client;

private:
    TServerSettings m_saved;
};

class TProgressRecorder : public TStatusWindow {
public:
    // The program's own status window comes back afterwards: later tests in the process use it.
    TProgressRecorder()
        : m_previous(&StatusWindow())
    {
        SetStatusWindow(this);
    }
    ~TProgressRecorder() override { SetStatusWindow(m_previous); }
    void ShowText(const QString&, bool) override { }
    void ShowProgress(const QString&, int) override { }
    void ResetProgress(int) override { }
    void StepProgress() override { }
    void SetProgress(int step) override { Steps.append(step); }
    void HideStatus(bool) override { }
    QList<int> Steps;

private:
    TStatusWindow* m_previous;
};

} // namespace

TEST(ScrambledForms, QueryTextAndStream)
{
    const QByteArray table = CountingTable();
    // "ABCDE" from index 31: 0x41^0x1F, 0x42^0x20, 0x43^0x21, 0x44^0x22, 0x45^0x23.
    EXPECT_EQ(ScrambleQuery(QStringLiteral("ABCDE"), 31, table), QStringLiteral("%1F%5E%62%62%66%66"));

    // From index 255 over 258 bytes: byte 256 with table[510], 257 with table[511], 258 with table[0].
    const QString long258(258, QLatin1Char('a'));
    const QString scrambled = ScrambleQuery(long258, 255, table);
    ASSERT_EQ(scrambled.size(), 3 * 259);
    EXPECT_TRUE(scrambled.startsWith(QStringLiteral("%FF%9E")));
    EXPECT_TRUE(scrambled.endsWith(QStringLiteral("%9F%9E%61")));

    QByteArray plain;
    ASSERT_TRUE(DescrambleReplyText(scrambled.toLatin1(), table, plain));
    EXPECT_EQ(plain, long258.toLatin1());
    const QByteArray defaults = DefaultQueryScrambleTable();
    const QString query = QStringLiteral("CMD=VLIST&ORDNER=GAT&REK=1");
    ASSERT_TRUE(
        DescrambleReplyText(ScrambleQuery(query, 140, defaults).toLatin1() + "\r\n", defaults, plain));
    EXPECT_EQ(plain, query.toLatin1());
    for (const char* bad : { "", "%1", "%1F%5", "%1F 5E", "%ZZ%5E", "%1F%5G" })
        EXPECT_FALSE(DescrambleReplyText(QByteArray(bad), table, plain)) << bad;

    // A byte stream: the start index, then the XORed bytes, wrapping from 511 to 0.
    EXPECT_TRUE(DescrambleReplyStream(QByteArray(1, char(31)), table).isEmpty());
    EXPECT_TRUE(DescrambleReplyStream(QByteArray(), table).isEmpty());
    QByteArray stream(1, char(255));
    for (int k = 0; k < 258; ++k)
        stream += char(uchar('b') ^ uchar(table[(255 + k) % 512]));
    EXPECT_EQ(DescrambleReplyStream(stream, table), QByteArray(258, 'b'));

    EXPECT_EQ(BuildCommandQuery(QString(), QStringLiteral("VERBG")), QStringLiteral("CMD=VERBG"));
    EXPECT_EQ(AddQueryParam(AddQueryParam(QString(), QStringLiteral("ORDNER"), QStringLiteral("a&b=c %")),
                  QStringLiteral("REK"), QStringLiteral("1")),
        QStringLiteral("ORDNER=a%26b%3Dc%20%25&REK=1"));
    EXPECT_EQ(
        EncodeUrlSpaces(QStringLiteral("http://h/a b/c  d")), QStringLiteral("http://h/a%20b/c%20%20d"));
}

TEST(ServerSettingsTest, OnlineSectionReplacesUsableKeys)
{
    const TServerSettings saved = ServerSettings();
    TMemIniFile ini;
    ini.WriteString(
        QStringLiteral("Online"), QStringLiteral("ServerScriptUrl"), QStringLiteral("https://a.example/s"));
    ini.WriteString(QStringLiteral("Online"), QStringLiteral("ReplyKey"), QStringLiteral("  "));
    ini.WriteString(QStringLiteral("Online"), QStringLiteral("QueryScrambleTable"), QStringLiteral("00ff"));
    ini.WriteString(QStringLiteral("Online"), QStringLiteral("TimeoutSekunden"), QStringLiteral("5"));
    LoadServerSettings(ini);
    EXPECT_EQ(ServerSettings().ServerScriptUrl, QStringLiteral("https://a.example/s"));
    EXPECT_EQ(ServerSettings().ReplyKey, saved.ReplyKey); // blank: kept
    EXPECT_EQ(ServerSettings().QueryScrambleTable, saved.QueryScrambleTable); // not 512 bytes: kept
    EXPECT_EQ(ServerSettings().TimeoutSeconds, 5);
    const QByteArray table = CountingTable();
    ini.WriteString(
        QStringLiteral("Online"), QStringLiteral("QueryScrambleTable"), QString::fromLatin1(table.toHex()));
    LoadServerSettings(ini);
    EXPECT_EQ(ServerSettings().QueryScrambleTable, table);
    ServerSettings() = saved;
    // The defaults name https addresses.
    EXPECT_TRUE(saved.ServerScriptUrl.startsWith(QLatin1String("https://")));
    EXPECT_TRUE(saved.ServerFilesUrl.startsWith(QLatin1String("https://")));
}

TEST_F(ServerClientTest, CommandsArriveDecodedAndAreConfirmed)
{
    // Many start indices, so that scrambled bytes of every kind travel in the address.
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(Client.CheckConnection()) << i;
    Server.Commands.clear();
    Server.RequestLines.clear();
    EXPECT_TRUE(Client.CheckConnection());
    EXPECT_TRUE(Client.LastError().isEmpty());
    EXPECT_TRUE(Client.ReplyLines.contains(QStringLiteral("INFO=Testserver")));
    ASSERT_EQ(Server.Commands.size(), 1);
    EXPECT_EQ(Server.Commands[0].Command, ServerSettings().CheckCommand);
    // The query went out scrambled: no word of it is readable on the way.
    EXPECT_EQ(Server.RequestLines[0].indexOf(QStringLiteral("CMD")), -1);

    // A command the server does not confirm.
    EXPECT_FALSE(Client.SendCommand(QStringLiteral("UNBEK"), QString()));
    EXPECT_FALSE(Client.LastError().isEmpty());

    // "&" and "=" in a value stay in that value.
    Server.Catalogue = "x";
    QByteArray stream;
    EXPECT_TRUE(Client.ListTemplateFolder(QStringLiteral("a&b=c"), stream));
    const TTestHttpServer::TCommand& list = Server.Commands.last();
    EXPECT_EQ(list.Command, ServerSettings().CatalogueCommand);
    ASSERT_EQ(list.Params.size(), 2);
    EXPECT_EQ(list.Params[0], qMakePair(ServerSettings().FolderParam, QStringLiteral("a&b=c")));
    EXPECT_EQ(list.Params[1], qMakePair(ServerSettings().FlagParam, QStringLiteral("1")));
    EXPECT_EQ(stream, QByteArray("x"));
}

TEST_F(ServerClientTest, FailedCommandsAnswerFalseWithAReason)
{
    struct Case {
        const char* what;
        TTestHttpServer::TMode mode;
    };
    const Case cases[] = {
        { "404", TTestHttpServer::NotFound },
        { "garbage", TTestHttpServer::Garbage },
        { "one byte", TTestHttpServer::Short },
        { "stall", TTestHttpServer::Stall },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Server.ScriptMode = c.mode;
        EXPECT_FALSE(Client.SendCommand(ServerSettings().CheckCommand, QString()));
        EXPECT_FALSE(Client.LastError().isEmpty());
    }
    EXPECT_NE(Client.LastError().indexOf(QStringLiteral("Zeitüberschreitung")), -1);
    // The stall ended by the set time-out, not a longer one: under three times that time-out
    // the same stall takes longer.
    auto stallTakes = [&](int seconds) {
        ServerSettings().TimeoutSeconds = seconds;
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(Client.SendCommand(ServerSettings().CheckCommand, QString()));
        return clock.elapsed();
    };
    const int timeout = ServerSettings().TimeoutSeconds;
    EXPECT_LT(stallTakes(timeout), stallTakes(3 * timeout)) << "the set time-out, not a longer one";
    ServerSettings().TimeoutSeconds = timeout;

    // A one-byte stream reply is an empty stream.
    Server.ScriptMode = TTestHttpServer::Short;
    QByteArray stream = "alt";
    EXPECT_TRUE(Client.SendCommandToStream(ServerSettings().CatalogueCommand, QString(), stream));
    EXPECT_TRUE(stream.isEmpty());

    // Nobody listening.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    ServerSettings().ServerScriptUrl = QStringLiteral("http://127.0.0.1:%1/befehl.php").arg(port);
    EXPECT_FALSE(Client.CheckConnection());
    EXPECT_EQ(Client.LastStatus(), 0);
    EXPECT_FALSE(Client.LastError().isEmpty());

    // An address that is no web address is not fetched at all.
    ServerSettings().ServerScriptUrl = QStringLiteral("file:///etc/passwd");
    EXPECT_FALSE(Client.CheckConnection());
}

TEST_F(ServerClientTest, FilesWithBlanksCapsAndShortBodies)
{
    const QByteArray picture(5000, 'p');
    Server.Files.insert(QStringLiteral("GAT/Zum Geburtstag/Torte 1.jpg"), picture);
    Server.Files.insert(QStringLiteral("zehn.txt"), "0123456789");
    Server.Files.insert(QStringLiteral("GAT/a/b/c.jpg"), picture);

    TProgressRecorder progress;
    QByteArray stream;
    EXPECT_TRUE(Client.GetUrl(Server.BaseUrl() + QStringLiteral("/dateien/GAT/Zum Geburtstag/Torte 1.jpg"),
        stream, MaxPreviewBytes));
    EXPECT_EQ(stream, picture);
    EXPECT_EQ(Server.RequestLines.last(),
        QStringLiteral("GET /dateien/GAT/Zum%20Geburtstag/Torte%201.jpg HTTP/1.1"));
    ASSERT_FALSE(progress.Steps.isEmpty());
    EXPECT_EQ(progress.Steps.last(), 100);

    // A body of ten bytes is no file.
    EXPECT_FALSE(Client.GetServerFile(QStringLiteral("zehn.txt"), stream, MaxPreviewBytes));
    EXPECT_EQ(Client.LastStatus(), 200);

    // Segments are encoded whole: a "/" in a name stays in that segment.
    EXPECT_TRUE(Client.GetServerFile(
        QStringList { QStringLiteral("GAT"), QStringLiteral("a/b"), QStringLiteral("c.jpg") }, stream,
        MaxPreviewBytes));
    EXPECT_EQ(Server.RequestLines.last(), QStringLiteral("GET /dateien/GAT/a%2Fb/c.jpg HTTP/1.1"));
    const int before = Server.RequestCount();
    for (const QString& bad : { QStringLiteral(".."), QStringLiteral("."), QString() }) {
        EXPECT_FALSE(Client.GetServerFile(
            QStringList { QStringLiteral("GAT"), bad, QStringLiteral("x.jpg") }, stream, MaxPreviewBytes));
    }
    EXPECT_EQ(Server.RequestCount(), before);

    // Over the cap, missing, stalled.
    EXPECT_FALSE(Client.GetServerFile(QStringLiteral("GAT/Zum Geburtstag/Torte 1.jpg"), stream, 4000));
    EXPECT_NE(Client.LastError().indexOf(QStringLiteral("zu groß")), -1);
    EXPECT_FALSE(Client.GetServerFile(QStringLiteral("GAT/fehlt.jpg"), stream, MaxPreviewBytes));
    EXPECT_EQ(Client.LastStatus(), 404);
    Server.FileModes.insert(QStringLiteral("GAT/haengt.jpg"), TTestHttpServer::Stall);
    EXPECT_FALSE(Client.GetServerFile(QStringLiteral("GAT/haengt.jpg"), stream, MaxPreviewBytes));
    EXPECT_EQ(Client.LastStatus(), 0);
}

TEST_F(ServerClientTest, PackedFilesAreInflatedWithinTheirCap)
{
    const QByteArray plain(100000, 'z');
    Server.Files.insert(QStringLiteral("index.pak"), PackBuffer(plain));
    Server.Files.insert(QStringLiteral("kaputt.pak"), QByteArray("dies ist kein zlib-Strom"));
    const QString base = Server.BaseUrl() + QStringLiteral("/dateien/");
    QByteArray stream;
    EXPECT_TRUE(
        Client.GetPackedUrl(base + QStringLiteral("index.pak"), stream, MaxPreviewBytes, plain.size()));
    EXPECT_EQ(stream, plain);
    EXPECT_FALSE(
        Client.GetPackedUrl(base + QStringLiteral("index.pak"), stream, MaxPreviewBytes, plain.size() - 1));
    EXPECT_FALSE(
        Client.GetPackedUrl(base + QStringLiteral("kaputt.pak"), stream, MaxPreviewBytes, plain.size()));
    EXPECT_FALSE(Client.LastError().isEmpty());
}
