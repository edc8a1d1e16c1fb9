/*
 * Runs a private cupsd below a temporary folder and gives tests a queue whose output lands in a
 * file. The constructor writes the configuration, points both child processes and this process's
 * libcups at the server's socket, waits for the server and then makes the queue with lpadmin;
 * Ready() tells whether all of that worked. The job queries go over libcups' default connection,
 * so they reach whatever server was named last, and two instances must not be alive at once. Tests
 * check Ready() before printing and pass Why() to the skip. The destructor stops the server and
 * takes the redirection back.
 */
#pragma once
// A CUPS server of the test's own for tests that print through real queues; the tests skip
// where cupsd is not installed.

#include "tests/test_support.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <cups/cups.h>

#include <algorithm>

#include <unistd.h>

namespace testsupport {

// cupsd in the foreground with everything under a temporary folder, reached through
// CUPS_SERVER; one raw queue "Laser" writing to a file, and on request a queue "Duplex" that
// prints both sides (its PPD offers both edges) and hands the PDF on unchanged.
class TTestCupsd {
public:
    TTestCupsd()
    {
        // Given a folder list, findExecutable looks there and not in PATH, so a cupsd installed
        // elsewhere counts as not installed.
        m_cupsd = QStandardPaths::findExecutable(QStringLiteral("cupsd"), { QStringLiteral("/usr/sbin") });
        m_lpadmin
            = QStandardPaths::findExecutable(QStringLiteral("lpadmin"), { QStringLiteral("/usr/sbin") });
        if (m_cupsd.isEmpty() || m_lpadmin.isEmpty())
            return;
        // The sub-folder names are appended without a separator, so the path has to end in a
        // slash.
        const QString root = m_dir.path();
        for (const char* sub : { "conf", "spool", "cache", "state", "log", "run" })
            QDir().mkpath(root + QString::fromLatin1(sub));
        // A Unix socket address holds only about a hundred bytes of path, so the temporary folder
        // must not lie too deep.
        m_socket = root + QStringLiteral("run/cups.sock");
        // The server drops to an unprivileged user for its jobs, which must reach the folders.
        QFile::setPermissions(root, QFileDevice::Permissions(0x7777));
        // Listening on the socket alone takes no network port, so a cupsd already running on the
        // machine is not in the way. The policy names no authentication, which lets lpadmin work
        // without a password prompt.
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
                .arg(root,
                    root0 ? QStringLiteral("User nobody\nGroup nogroup\nSystemGroup root\n") : QString())
                .toUtf8());
        // The umask may have trimmed the modes mkpath gave. Qt's flags use one hex digit each for
        // owner, user, group and others, so 0x7777 is the Unix mode 0777.
        for (const char* sub : { "conf", "spool", "cache", "state", "log", "run" })
            QFile::setPermissions(root + QString::fromLatin1(sub), QFileDevice::Permissions(0x7777));
        // The variable reaches the tools started by Admin(), which inherit the environment;
        // cupsSetServer covers the libcups calls made in this process.
        qputenv("CUPS_SERVER", m_socket.toLocal8Bit());
        cupsSetServer(m_socket.toLocal8Bit().constData());
        Start();
        if (!m_running)
            return;
        // Without a PPD or model the queue is raw. The -E has to follow -p: there it enables the
        // queue and accepts jobs, while ahead of -p lpadmin reads it as a request for encryption.
        m_ready = Admin(m_lpadmin,
            { QStringLiteral("-p"), QStringLiteral("Laser"), QStringLiteral("-v"),
                QStringLiteral("file://") + root + QStringLiteral("laser-out"), QStringLiteral("-E") });
    }
    // The server stops first, while its folder still exists. The null server name returns libcups
    // to its default.
    ~TTestCupsd()
    {
        Stop();
        qunsetenv("CUPS_SERVER");
        cupsSetServer(nullptr);
    }

    // True once lpadmin has made "Laser"; a running server alone is not enough.
    bool Ready() const { return m_ready; }
    // Why the server is not ready, for the skip message.
    QString Why() const
    {
        if (m_cupsd.isEmpty() || m_lpadmin.isEmpty())
            return QStringLiteral("cupsd or lpadmin not installed");
        // The three texts go into one arg() call, so a percent sign in the server's output is not
        // taken for a place marker.
        return QStringLiteral("%1 %2 %3")
            .arg(m_running ? QStringLiteral("queue not made") : QStringLiteral("server not started"),
                QString::fromUtf8(m_serverOutput), Log().right(400));
    }
    QString Log() const { return QString::fromUtf8(testsupport::ReadFile(m_dir.path() + "log/error_log")); }

    // The -f keeps cupsd in the foreground; as a daemon it would leave QProcess watching a parent
    // that has already exited. A test may call this again after Stop().
    void Start()
    {
        m_server.setProcessChannelMode(QProcess::MergedChannels);
        m_server.start(m_cupsd,
            { QStringLiteral("-f"), QStringLiteral("-c"), m_dir.path() + QStringLiteral("conf/cupsd.conf"),
                QStringLiteral("-s"), m_dir.path() + QStringLiteral("conf/cups-files.conf") });
        m_server.waitForStarted(5000);
        // The socket file is the sign that the server listens. 400 turns of 50 ms allow 20
        // seconds, and a server that exits ends the wait early.
        for (int i = 0; i < 400 && !m_running && m_server.state() != QProcess::NotRunning; ++i) {
            QThread::msleep(50);
            m_running = m_server.state() == QProcess::Running && QFile::exists(m_socket);
        }
        if (!m_running)
            m_serverOutput = QByteArray::number(int(m_server.state())) + " exit "
                + QByteArray::number(m_server.exitCode()) + ": " + m_server.readAll();
    }
    // Leaves m_ready as it was; m_running has to become false here, or the wait loop of a later
    // Start() would not run.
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
        // A name with a slash is taken as a path, a bare one is looked up.
        QString program = tool.contains(u'/')
            ? tool
            : QStandardPaths::findExecutable(
                tool, { QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin") });
        if (program.isEmpty())
            return false;
        QProcess process;
        process.start(program, arguments);
        // A tool that does not start, runs beyond 10 seconds or returns a nonzero code counts as
        // failed.
        return process.waitForFinished(10000) && process.exitCode() == 0;
    }
    // The jobs the queue holds or finished.
    int JobCount(const char* queue = "Laser") const { return int(JobIds(queue).size()); }
    // The 0 asks for the jobs of all users. On an error the count is -1, the loop does nothing and
    // the list is empty, just as for a queue without jobs.
    QList<int> JobIds(const char* queue) const
    {
        cups_job_t* jobs = nullptr;
        const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue, 0, CUPS_WHICHJOBS_ALL);
        QList<int> ids;
        for (int i = 0; i < count; ++i)
            ids.append(jobs[i].id);
        cupsFreeJobs(count, jobs);
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // The document of a job as the server keeps it in its spool, after printing too (the
    // server's default PreserveJobFiles).
    QString JobDocument(int job) const
    {
        // Job 7 gives "spool/d00007-001": five digits filled with zeros, then the number of the
        // job's first document.
        return m_dir.path() + QStringLiteral("spool/d%1-001").arg(job, 5, 10, QLatin1Char('0'));
    }
    // A text attribute of a job as the server keeps it ("sides", "job-name" ...).
    QString JobAttribute(int job, const char* name) const
    {
        // cupsDoRequest frees the request, so only the response is deleted here. An attribute the
        // answer lacks gives an empty string.
        ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
        // The address merely names the job; the connection is still the socket set in the
        // constructor.
        const QByteArray uri = "ipp://localhost/jobs/" + QByteArray::number(job);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.constData());
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, name);
        ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
        QString value;
        if (ipp_attribute_t* attribute = ippFindAttribute(response, name, IPP_TAG_ZERO))
            value = QString::fromUtf8(ippGetString(attribute, 0, nullptr));
        ippDelete(response);
        return value;
    }
    // The queue "Duplex": A4, both edges, nothing converted on the way to its file.
    bool AddDuplexQueue()
    {
        // lpadmin reads the PPD from disk, so it has to be written before the call.
        const QString ppd = m_dir.path() + QStringLiteral("duplex.ppd");
        testsupport::WriteFile(ppd, DuplexPpd);
        return Admin(m_lpadmin,
            { QStringLiteral("-p"), QStringLiteral("Duplex"), QStringLiteral("-v"),
                QStringLiteral("file://") + m_dir.path() + QStringLiteral("duplex-out"), QStringLiteral("-P"),
                ppd, QStringLiteral("-E") });
    }

private:
    // In the cupsFilter2 line the cost is 0 and "-" stands for no filter program, which is why the
    // PDF arrives unchanged. The default is None, so a job prints on one side unless it asks for
    // an edge.
    static constexpr const char* DuplexPpd = R"PPD(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "DUPLEX.PPD"
*Manufacturer: "Test"
*Product: "(Duplex)"
*ModelName: "Duplex Laser"
*ShortNickName: "Duplex Laser"
*NickName: "Duplex Laser"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*cupsVersion: 2.4
*cupsFilter2: "application/pdf application/vnd.cups-pdf 0 -"
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]>>setpagedevice"
*PageSize A5/A5: "<</PageSize[420 595]>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: A4
*PageRegion A4/A4: "<</PageSize[595 842]>>setpagedevice"
*PageRegion A5/A5: "<</PageSize[420 595]>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: A4
*ImageableArea A4/A4: "12 12 583 830"
*ImageableArea A5/A5: "12 12 408 583"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
*PaperDimension A5/A5: "420 595"
*OpenUI *Duplex/2-Sided Printing: PickOne
*OrderDependency: 10 AnySetup *Duplex
*DefaultDuplex: None
*Duplex None/Off: "<</Duplex false>>setpagedevice"
*Duplex DuplexNoTumble/Long Edge: "<</Duplex true/Tumble false>>setpagedevice"
*Duplex DuplexTumble/Short Edge: "<</Duplex true/Tumble true>>setpagedevice"
*CloseUI: *Duplex
*DefaultResolution: 300dpi
)PPD";

    // Declared first and therefore destroyed last, after the process that works in it.
    testsupport::TempDir m_dir;
    QString m_cupsd;
    QString m_lpadmin;
    QString m_socket;
    QProcess m_server;
    // Filled only when Start() fails, for Why().
    QByteArray m_serverOutput;
    bool m_running = false;
    bool m_ready = false;
};

} // namespace testsupport
