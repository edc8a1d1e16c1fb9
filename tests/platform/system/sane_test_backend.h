#pragma once
// A private SANE configuration with only the "test" backend, for the scanner tests; and a
// saned of the test's own that serves that backend over the network.

#include "platform/system/sane_device_search.h"
#include "tests/child_reports.h"
#include "tests/test_support.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QString>
#include <QThread>

#include <arpa/inet.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace testsupport {

class TSaneTestBackend {
public:
    // `extraOptions`: further lines of the test backend's configuration.
    explicit TSaneTestBackend(const QByteArray& extraOptions = {})
    {
        WriteFile("dll.conf", "test\n");
        QFile::remove(Folder().file(QStringLiteral("net.conf")));
        Reconfigure(extraOptions);
        qputenv("SANE_CONFIG_DIR", Folder().path().toLocal8Bit());
        qunsetenv("SANE_DEFAULT_DEVICE");
        KeepBackendLoaded();
        // The helpers' sanitizer reports, standard error included, fail the test that started
        // them (tests/child_reports.h).
#ifdef GAT_SANE_SEARCH_PROGRAM
        SetSaneSearchProgram(ReportingProgram(QStringLiteral(GAT_SANE_SEARCH_PROGRAM)));
#endif
    }
    TSaneTestBackend(const TSaneTestBackend&) = delete;
    TSaneTestBackend& operator=(const TSaneTestBackend&) = delete;
    // New configuration lines, read at the next start of SANE (a scanner switched on or off
    // meanwhile). Every option a test may set is named: the backend stays loaded for the whole
    // process and keeps a value of the last configuration that the next one leaves out.
    void Reconfigure(const QByteArray& extraOptions)
    {
        WriteFile("test.conf",
            "number_of_devices 3\nmode Color\ndepth 8\nresolution 72\n"
            "test-picture \"Color pattern\"\nbr_x 40.0\nbr_y 30.0\n"
            "hand-scanner false\nthree-pass false\nread-delay false\nread-delay-duration 1000\n"
                + extraOptions);
    }
    // The "net" backend beside "test", asking the saned at `host`. The time-out also bounds
    // the server's greeting, which waits for its look-up of the caller's name.
    void AddNetworkHost(const QByteArray& host)
    {
        WriteFile("dll.conf", "test\nnet\n");
        WriteFile("net.conf", "connect_timeout = 20\n" + host + "\n");
    }
#ifdef GAT_FAULTY_SANE_DIR
    // The tests' faulty backend (tests/pictures/faulty_sane_backend) in place of "test", well
    // behaved until SetFault; SANE in the helper finds it on LD_LIBRARY_PATH.
    void UseFaultyBackend()
    {
        WriteFile("dll.conf", "faulty\n");
        SetFault({}, {});
        const QByteArray path = qgetenv("LD_LIBRARY_PATH");
        if (!path.contains(GAT_FAULTY_SANE_DIR))
            qputenv("LD_LIBRARY_PATH", QByteArray(GAT_FAULTY_SANE_DIR) + (path.isEmpty() ? QByteArray() : ":" + path));
    }
#endif
    // What the faulty backend does at its next call: `kind` (crash, hang, garbage, endless, short)
    // at `entry`; nothing for an empty entry. `lines`: the picture's length.
    void SetFault(const QByteArray& entry, const QByteArray& kind, int lines = kFaultyLines)
    {
        QByteArray text = "lines " + QByteArray::number(lines) + "\n";
        if (!entry.isEmpty())
            text += "fault " + entry + ' ' + kind + '\n';
        WriteFile("faulty.conf", text);
    }
    static constexpr int kFaultyWidth = 64;
    static constexpr int kFaultyLines = 80;
    // Pixels of a scan with the settings above: 40 mm x 30 mm at 72 dpi.
    static constexpr int kWidth = 113;
    static constexpr int kHeight = 85;

private:
    // The test backend loses its read buffer when a scan is cancelled. SANE unloads it on exit,
    // before the leak check runs, which would leave that frame nameless and unsuppressible;
    // held open here it stays named (fuzz/lsan.supp) for the whole test process.
    static void KeepBackendLoaded()
    {
        static const bool held = [] {
            void* sane = dlopen("libsane.so.1", RTLD_NOW);
            char folder[4096] = {};
            if (!sane || dlinfo(sane, RTLD_DI_ORIGIN, folder) != 0)
                return false;
            const QByteArray backend = QByteArray(folder) + "/sane/libsane-test.so.1";
            return dlopen(backend.constData(), RTLD_NOW | RTLD_NODELETE) != nullptr;
        }();
        (void)held;
    }
    void WriteFile(const char* name, const QByteArray& content)
    {
        QFile file(Folder().file(QString::fromLatin1(name)));
        file.open(QIODevice::WriteOnly);
        file.write(content);
    }
    // One folder for the whole test process: SANE reads SANE_CONFIG_DIR once, at its first
    // start, so every test of the process configures that same folder afresh.
    static TempDir& Folder()
    {
        static TempDir folder;
        return folder;
    }
};

// saned in its foreground on a loopback address of its own (the net backend takes the port only
// from the services database, so each test server has its own address on that port), serving
// the "test" backend of a private configuration. Stopping it ends its workers too, as a server
// that goes away would.
class TTestSaned {
public:
    explicit TTestSaned(const QByteArray& testOptions)
    {
        WriteFile("dll.conf", "test\n");
        WriteFile("saned.conf", "127.0.0.0/8\n");
        WriteFile("test.conf",
            "number_of_devices 1\nmode Color\ndepth 8\nresolution 72\ntest-picture \"Color pattern\"\n"
            "br_x 40.0\nbr_y 30.0\n"
                + testOptions);
        for (int attempt = 0; attempt < 20 && m_address.isEmpty(); ++attempt) {
            const quint32 random = QRandomGenerator::global()->bounded(1u << 22);
            const QByteArray address = QByteArray("127.") + QByteArray::number(64 + (random >> 16))
                + '.' + QByteArray::number((random >> 8) & 0xFF) + '.' + QByteArray::number(1 + (random & 0xFE));
            if (CanBind(address))
                m_address = address;
        }
    }
    ~TTestSaned() { Stop(); }

    // The host line for the client's net.conf.
    const QByteArray& Address() const { return m_address; }
    bool Start()
    {
        if (m_address.isEmpty() || m_pid > 0)
            return m_pid > 0;
        const QByteArray program = "/usr/sbin/saned";
        if (access(program.constData(), X_OK) != 0)
            return false;
        QList<QByteArray> arguments = { program, "-l", "-e", "-d", "0", "-b", m_address, "-p", "6566" };
        std::vector<char*> argv;
        for (QByteArray& a : arguments)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<char*> envp;
        QByteArray configEntry = "SANE_CONFIG_DIR=" + m_dir.path().toLocal8Bit();
        envp.push_back(configEntry.data());
        envp.push_back(nullptr);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
        pid_t pid = 0;
        const int failed = posix_spawn(&pid, program.constData(), nullptr, &attributes, argv.data(), envp.data());
        posix_spawnattr_destroy(&attributes);
        if (failed)
            return false;
        m_pid = pid;
        QElapsedTimer timer;
        timer.start();
        // Far beyond the aim: a busy machine only starts it slowly.
        while (!Answers() && timer.elapsed() < 30000)
            QThread::msleep(20);
        return Answers();
    }
    // The server and every worker it started, at once.
    void Stop()
    {
        if (m_pid <= 0)
            return;
        kill(-m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        m_pid = 0;
    }
    // The server hangs with its connections open, as behind a network that stopped carrying.
    void Freeze()
    {
        if (m_pid > 0)
            kill(-m_pid, SIGSTOP);
    }

private:
    sockaddr_in SocketAddress() const
    {
        sockaddr_in a {};
        a.sin_family = AF_INET;
        a.sin_port = htons(6566);
        inet_pton(AF_INET, m_address.isEmpty() ? "127.0.0.1" : m_address.constData(), &a.sin_addr);
        return a;
    }
    bool CanBind(const QByteArray& address)
    {
        sockaddr_in a {};
        a.sin_family = AF_INET;
        a.sin_port = htons(6566);
        if (inet_pton(AF_INET, address.constData(), &a.sin_addr) != 1)
            return false;
        const int s = socket(AF_INET, SOCK_STREAM, 0);
        const bool free = s >= 0 && bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        if (s >= 0)
            close(s);
        return free;
    }
    bool Answers() const
    {
        const sockaddr_in a = SocketAddress();
        const int s = socket(AF_INET, SOCK_STREAM, 0);
        const bool open = s >= 0 && ::connect(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
        if (s >= 0)
            close(s);
        return open;
    }
    void WriteFile(const char* name, const QByteArray& content)
    {
        QFile file(m_dir.file(QString::fromLatin1(name)));
        file.open(QIODevice::WriteOnly);
        file.write(content);
    }
    TempDir m_dir;
    QByteArray m_address;
    pid_t m_pid = 0;
};

// A server at the SANE port of a loopback address of its own that takes connections and never
// says a word, as a scanner whose network stopped carrying.
class TSilentServer {
public:
    TSilentServer()
    {
        for (int attempt = 0; attempt < 20 && m_socket < 0; ++attempt) {
            const quint32 random = QRandomGenerator::global()->bounded(1u << 22);
            m_address = QByteArray("127.") + QByteArray::number(64 + (random >> 16)) + '.'
                + QByteArray::number((random >> 8) & 0xFF) + '.' + QByteArray::number(1 + (random & 0xFE));
            sockaddr_in a {};
            a.sin_family = AF_INET;
            a.sin_port = htons(6566);
            inet_pton(AF_INET, m_address.constData(), &a.sin_addr);
            const int s = socket(AF_INET, SOCK_STREAM, 0);
            if (s >= 0 && bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && listen(s, 16) == 0)
                m_socket = s;
            else if (s >= 0)
                close(s);
        }
    }
    ~TSilentServer() { Close(); }
    const QByteArray& Address() const { return m_address; }
    bool Listening() const { return m_socket >= 0; }
    // A client has connected (the kernel took the connection; nobody ever answers it).
    bool Called(int waitMs) const
    {
        pollfd p { m_socket.load(), POLLIN, 0 };
        return m_socket >= 0 && poll(&p, 1, waitMs) == 1;
    }
    // Ends the waiting connections as a server that goes away.
    void Close()
    {
        const int s = m_socket.exchange(-1);
        if (s >= 0)
            close(s);
    }

private:
    QByteArray m_address;
    std::atomic<int> m_socket { -1 };
};

inline const char* kNoSaneTestBackend
    = "SANE or its \"test\" backend is not installed (packages libsane1 and sane-utils)";

} // namespace testsupport
