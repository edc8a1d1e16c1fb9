// Printing through a real CUPS server that the test starts on a socket of its own: a job
// reaches the queue, and a queue that refuses, is paused or gone, or a server that is down,
// each reach the caller as a message naming the printer and the reason.
#include "printing/cups_queue.h"
#include "printing/osk_printer.h"
#include "printing/qt_printer_backend.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <cups/cups.h>

#include <unistd.h>

namespace {

// cupsd in the foreground with everything under a temporary folder, reached through
// CUPS_SERVER; one raw queue "Laser" writing to a file.
class TTestCupsd {
public:
    TTestCupsd()
    {
        m_cupsd = QStandardPaths::findExecutable(QStringLiteral("cupsd"), { QStringLiteral("/usr/sbin") });
        m_lpadmin = QStandardPaths::findExecutable(QStringLiteral("lpadmin"), { QStringLiteral("/usr/sbin") });
        if (m_cupsd.isEmpty() || m_lpadmin.isEmpty())
            return;
        const QString root = m_dir.path();
        for (const char* sub : { "conf", "spool", "cache", "state", "log", "run" })
            QDir().mkpath(root + QString::fromLatin1(sub));
        m_socket = root + QStringLiteral("run/cups.sock");
        // The server drops to an unprivileged user for its jobs, which must reach the folders.
        QFile::setPermissions(root, QFileDevice::Permissions(0x7777));
        testsupport::WriteFile(root + QStringLiteral("conf/cupsd.conf"),
            QStringLiteral("Listen %1\nLogLevel warn\nBrowsing No\nWebInterface No\n"
                           "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                           "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
                .arg(m_socket)
                .toUtf8());
        const bool root0 = geteuid() == 0;
        testsupport::WriteFile(root + QStringLiteral("conf/cups-files.conf"),
            QStringLiteral("ServerRoot %1conf\nRequestRoot %1spool\nCacheDir %1cache\nStateDir %1state\n"
                           "TempDir %1spool\nErrorLog %1log/error_log\nAccessLog %1log/access_log\n"
                           "PageLog %1log/page_log\nPrintcap %1run/printcap\nFileDevice Yes\n%2")
                .arg(root, root0 ? QStringLiteral("User nobody\nGroup nogroup\nSystemGroup root\n") : QString())
                .toUtf8());
        for (const char* sub : { "conf", "spool", "cache", "state", "log", "run" })
            QFile::setPermissions(root + QString::fromLatin1(sub), QFileDevice::Permissions(0x7777));
        qputenv("CUPS_SERVER", m_socket.toLocal8Bit());
        cupsSetServer(m_socket.toLocal8Bit().constData());
        Start();
        if (!m_running)
            return;
        m_ready = Admin(m_lpadmin,
            { QStringLiteral("-p"), QStringLiteral("Laser"), QStringLiteral("-v"),
                QStringLiteral("file://") + root + QStringLiteral("laser-out"), QStringLiteral("-E") });
    }
    ~TTestCupsd()
    {
        Stop();
        qunsetenv("CUPS_SERVER");
        cupsSetServer(nullptr);
    }

    bool Ready() const { return m_ready; }
    // Why the server is not ready, for the skip message.
    QString Why() const
    {
        if (m_cupsd.isEmpty() || m_lpadmin.isEmpty())
            return QStringLiteral("cupsd or lpadmin not installed");
        return QStringLiteral("%1 %2 %3").arg(m_running ? QStringLiteral("queue not made") : QStringLiteral("server not started"),
            QString::fromUtf8(m_serverOutput), Log().right(400));
    }
    QString Log() const { return QString::fromUtf8(testsupport::ReadFile(m_dir.path() + "log/error_log")); }

    void Start()
    {
        m_server.setProcessChannelMode(QProcess::MergedChannels);
        m_server.start(m_cupsd,
            { QStringLiteral("-f"), QStringLiteral("-c"), m_dir.path() + QStringLiteral("conf/cupsd.conf"),
                QStringLiteral("-s"), m_dir.path() + QStringLiteral("conf/cups-files.conf") });
        m_server.waitForStarted(5000);
        for (int i = 0; i < 400 && !m_running && m_server.state() != QProcess::NotRunning; ++i) {
            QThread::msleep(50);
            m_running = m_server.state() == QProcess::Running && QFile::exists(m_socket);
        }
        if (!m_running)
            m_serverOutput = QByteArray::number(int(m_server.state())) + " exit "
                + QByteArray::number(m_server.exitCode()) + ": " + m_server.readAll();
    }
    void Stop()
    {
        if (m_server.state() == QProcess::NotRunning)
            return;
        m_server.terminate();
        m_server.waitForFinished(5000);
        m_running = false;
    }
    // A command line tool of CUPS (cupsreject, cupsdisable, lpadmin ...) on this server.
    bool Admin(const QString& tool, const QStringList& arguments)
    {
        QString program = tool.contains(u'/') ? tool : QStandardPaths::findExecutable(tool, { QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin") });
        if (program.isEmpty())
            return false;
        QProcess process;
        process.start(program, arguments);
        return process.waitForFinished(10000) && process.exitCode() == 0;
    }
    // The jobs the queue holds or finished.
    int JobCount() const
    {
        cups_job_t* jobs = nullptr;
        const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, "Laser", 0, CUPS_WHICHJOBS_ALL);
        cupsFreeJobs(count, jobs);
        return count;
    }

private:
    testsupport::TempDir m_dir;
    QString m_cupsd;
    QString m_lpadmin;
    QString m_socket;
    QProcess m_server;
    QByteArray m_serverOutput;
    bool m_running = false;
    bool m_ready = false;
};

void PrintOnePage(TPrinter& printer)
{
    printer.Title = QStringLiteral("Karte");
    printer.BeginDoc();
    printer.JobPainter().fillRect(QRect(100, 100, 400, 400), Qt::black);
    printer.EndDoc();
}

QString RefusalOf(TPrinter& printer)
{
    try {
        PrintOnePage(printer);
    } catch (const EPrinter& error) {
        return error.Message();
    }
    return QString();
}

} // namespace

TEST(CupsQueue, JobsReachTheQueueAndEveryRefusalIsTold)
{
    TTestCupsd cupsd;
    if (!cupsd.Ready())
        GTEST_SKIP() << "no CUPS server could be started here (packages cups-daemon, cups-client): "
                     << cupsd.Why().toStdString();
    TPrinter printer(CreateSystemPrinterBackend());
    ASSERT_TRUE(printer.GetPrinters().contains(QStringLiteral("Laser"))) << printer.GetPrinters().join(u',').toStdString();
    printer.SetPrinterByName(QStringLiteral("Laser"));
    printer.SetMeasureUnit(muTenthsMM);

    PrintOnePage(printer);
    EXPECT_EQ(cupsd.JobCount(), 1) << "the job is in the queue";
    EXPECT_TRUE(CupsQueueRefusal(QStringLiteral("Laser")).isEmpty());

    // Refusing jobs, with the reason the administrator gave.
    ASSERT_TRUE(cupsd.Admin(QStringLiteral("cupsreject"), { QStringLiteral("-r"), QStringLiteral("Toner leer"), QStringLiteral("Laser") }));
    QString refusal = RefusalOf(printer);
    EXPECT_TRUE(refusal.contains(QStringLiteral("\"Laser\" nimmt zur Zeit keine Aufträge an"))) << refusal.toStdString();
    EXPECT_TRUE(refusal.contains(QStringLiteral("Toner leer"))) << refusal.toStdString();
    EXPECT_FALSE(printer.GetPrinting());

    // Paused.
    ASSERT_TRUE(cupsd.Admin(QStringLiteral("cupsaccept"), { QStringLiteral("Laser") }));
    ASSERT_TRUE(cupsd.Admin(QStringLiteral("cupsdisable"), { QStringLiteral("-r"), QStringLiteral("Papierstau"), QStringLiteral("Laser") }));
    refusal = RefusalOf(printer);
    EXPECT_TRUE(refusal.contains(QStringLiteral("\"Laser\" ist angehalten"))) << refusal.toStdString();
    EXPECT_TRUE(refusal.contains(QStringLiteral("Papierstau"))) << refusal.toStdString();
    ASSERT_TRUE(cupsd.Admin(QStringLiteral("cupsenable"), { QStringLiteral("Laser") }));

    // Refused while the job was being drawn: told when it is handed over.
    printer.BeginDoc();
    ASSERT_TRUE(cupsd.Admin(QStringLiteral("cupsreject"), { QStringLiteral("Laser") }));
    try {
        printer.EndDoc();
        ADD_FAILURE() << "the hand-over must fail";
    } catch (const EPrinter& error) {
        EXPECT_TRUE(error.Message().contains(QStringLiteral("\"Laser\" hat den Druckauftrag nicht angenommen")))
            << error.Message().toStdString();
    }
    EXPECT_EQ(cupsd.JobCount(), 1);
    ASSERT_TRUE(cupsd.Admin(QStringLiteral("cupsaccept"), { QStringLiteral("Laser") }));

    // The server down, then the printer removed while the program runs.
    cupsd.Stop();
    refusal = RefusalOf(printer);
    EXPECT_TRUE(refusal.contains(QStringLiteral("\"Laser\" ist nicht erreichbar"))) << refusal.toStdString();
    cupsd.Start();
    ASSERT_TRUE(cupsd.Admin(QStringLiteral("lpadmin"), { QStringLiteral("-x"), QStringLiteral("Laser") }));
    refusal = RefusalOf(printer);
    EXPECT_TRUE(refusal.contains(QStringLiteral("\"Laser\" gibt es nicht mehr"))) << refusal.toStdString();
    printer.RefreshPrinterList();
    EXPECT_FALSE(printer.GetPrinters().contains(QStringLiteral("Laser")));
}
