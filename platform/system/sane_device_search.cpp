/*
 * Runs a helper program with its output on a pipe and turns what it writes into device lists. In
 * TSaneSearchProcess each Poll drains the pipe into m_text, reads the local part as soon as its
 * closing line is there, and reaps the program once the pipe has closed. The exit status then
 * decides whether the rest of the text is read as the whole list. TSaneDeviceProcess uses the same
 * functions to start, read and reap its helper.
 */
#include "platform/system/sane_device_search.h"

#include "platform/system/sane_device_helper.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

extern char** environ;

namespace {

const QByteArray kDeviceTag = "D";
const QByteArray kStatusTag = "S";
const QByteArray kLocalTag = "L";

QByteArray Field(const QString& text)
{
    return QUrl::toPercentEncoding(text); // no tab, no line end
}

QString g_program;
bool g_programSet = false;

} // namespace

QByteArray SaneDeviceListText(int status, const QList<TSaneDeviceInfo>& devices, bool local)
{
    QByteArray text;
    for (const TSaneDeviceInfo& d : devices)
        text += kDeviceTag + '\t' + Field(d.Name) + '\t' + Field(d.Vendor) + '\t' + Field(d.Model) + '\t'
            + Field(d.Type) + '\n';
    return text + (local ? kLocalTag : kStatusTag) + '\t' + QByteArray::number(status) + '\n';
}

bool ReadSaneDeviceListText(const QByteArray& text, int& status, QList<TSaneDeviceInfo>& devices, bool local)
{
    const QByteArray& endTag = local ? kLocalTag : kStatusTag;
    devices.clear();
    if (!text.endsWith('\n'))
        return false;
    const QList<QByteArray> lines = text.left(text.size() - 1).split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].split('\t');
        const bool last = i == lines.size() - 1;
        // The status counts only on the last line, so a text that stops after a device line is
        // incomplete, and the devices read so far are dropped below.
        if (last && fields.size() == 2 && fields[0] == endTag) {
            bool number = false;
            status = fields[1].toInt(&number);
            return number;
        }
        if (last || fields.size() != 5 || fields[0] != kDeviceTag)
            break;
        auto field = [&](int f) { return QString::fromUtf8(QByteArray::fromPercentEncoding(fields[f])); };
        devices.append({ field(1), field(2), field(3), field(4) });
    }
    devices.clear();
    return false;
}

QString SaneSearchProgram()
{
    // The flag is separate from the path, so a path set to empty still wins over the search. Both
    // are plain globals without a lock, so setting them must not overlap with a call here.
    if (g_programSet)
        return g_program;
    if (!QCoreApplication::instance())
        return {};
    const QString folder = QCoreApplication::applicationDirPath();
    const QString candidates[] = { folder + QStringLiteral("/gruss-atelier-scanners"),
        folder + QStringLiteral("/../libexec/gruss-atelier/gruss-atelier-scanners") };
    for (const QString& candidate : candidates) {
        const QFileInfo file(candidate);
        if (file.isFile() && file.isExecutable())
            return file.absoluteFilePath();
    }
    return {};
}

void SetSaneSearchProgram(const QString& program)
{
    g_program = program;
    g_programSet = true;
}

pid_t StartSaneProgram(QList<QByteArray> arguments, int input, int output)
{
    if (arguments.isEmpty() || arguments.first().isEmpty())
        return -1;
    std::vector<char*> argv;
    // argv points into the byte arrays of the by-value list, which must stay unchanged until
    // posix_spawn has returned.
    for (QByteArray& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (input >= 0)
        posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
    // File actions run in the order they were added, so closing comes last: earlier it would close
    // the pipe ends before they are copied to 0 and 1.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    // The program starts with no signal blocked, whatever the starting thread had blocked.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    pid_t pid = -1;
    // posix_spawn reports failure by its result, not by errno. argv[0] is taken as a path, without
    // a search through PATH.
    const int failed = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : pid;
}

qsizetype ReadSaneProgramOutput(int& pipe, QByteArray& into, qsizetype most)
{
    qsizetype taken = 0;
    while (pipe >= 0 && taken < most) {
        const qsizetype room = std::min<qsizetype>(most - taken, 256 * 1024);
        const qsizetype before = into.size();
        // The buffer grows by the room first, so that read writes straight into its tail, and is
        // then cut to what came; a failed read (-1) restores the old size.
        into.resize(before + room);
        const ssize_t got = read(pipe, into.data() + before, size_t(room));
        into.resize(before + std::max<ssize_t>(got, 0));
        if (got > 0) {
            taken += got;
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        close(pipe); // the end of its output (or a failed read)
        pipe = -1;
    }
    return taken;
}

pid_t ReapSaneProgram(pid_t pid, int& status, bool wait)
{
    pid_t reaped;
    do
        reaped = waitpid(pid, &status, wait ? 0 : WNOHANG);
    while (reaped < 0 && errno == EINTR);
    return reaped;
}

TSaneSearchProcess::TSaneSearchProcess(const QString& program, const QString& libraryName)
    : m_started(std::chrono::steady_clock::now())
{
    int pipeEnds[2];
    if (program.isEmpty() || pipe2(pipeEnds, O_CLOEXEC) != 0)
        return;
    const pid_t pid
        = StartSaneProgram({ QFile::encodeName(program), QFile::encodeName(libraryName) }, -1, pipeEnds[1]);
    // While this copy of the write end stayed open, the pipe would not show its end, m_output
    // would not become -1 and Poll would not reap the program.
    close(pipeEnds[1]);
    if (pid <= 0) {
        close(pipeEnds[0]);
        return;
    }
    m_pid = pid;
    m_output = pipeEnds[0];
    fcntl(m_output, F_SETFL, fcntl(m_output, F_GETFL) | O_NONBLOCK);
}

TSaneSearchProcess::~TSaneSearchProcess()
{
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        Reap(true);
    }
    if (m_output >= 0)
        close(m_output);
}

void TSaneSearchProcess::ReadAvailable()
{
    // A list of devices is small: a program that writes more is broken and stopped.
    constexpr qsizetype kMostText = 1 << 20;
    ReadSaneProgramOutput(m_output, m_text, kMostText);
    // One call stops at the limit, so the text gets past it only through a later call. The killed
    // program is not reaped here: with m_output at -1, Poll does that next.
    if (m_text.size() > kMostText) {
        m_text.clear();
        kill(m_pid, SIGKILL);
        if (m_output >= 0)
            close(m_output);
        m_output = -1;
        return;
    }
    TakeLocalPart();
}

void TSaneSearchProcess::TakeLocalPart()
{
    if (m_localEnd >= 0)
        return;
    const QByteArray tag = kLocalTag + '\t';
    const qsizetype mark = m_text.startsWith(tag) ? 0 : m_text.indexOf(QByteArray('\n' + tag));
    // Begins one past mark, because mark may itself be the line end before the tag. For
    // "D\t...\nL\t0\n" this finds the line end after the 0; without one the closing line is still
    // incomplete.
    const qsizetype end = mark < 0 ? -1 : m_text.indexOf('\n', mark + 1);
    if (end < 0)
        return;
    // Set even when the part turns out garbled, so it is not read again; m_localAnswered then
    // stays false and Reap refuses the whole list.
    m_localEnd = end + 1;
    m_localAnswered = ReadSaneDeviceListText(m_text.left(m_localEnd), LocalStatus, LocalDevices, true);
}

void TSaneSearchProcess::Reap(bool wait)
{
    int result = 0;
    const pid_t reaped = ReapSaneProgram(m_pid, result, wait);
    if (reaped == 0)
        return;
    // A failed wait comes here too: m_pid is dropped with no flag set, so Failed() is true.
    m_pid = -1;
    const bool exited = reaped > 0 && WIFEXITED(result);
    m_libraryMissing = exited && WEXITSTATUS(result) == kSaneHelperNoLibrary;
    m_entryPointsMissing = exited && WEXITSTATUS(result) == kSaneHelperNoEntryPoints;
    m_answered = exited && WEXITSTATUS(result) == 0 && m_localAnswered
        && ReadSaneDeviceListText(m_text.mid(m_localEnd), Status, Devices);
}

bool TSaneSearchProcess::Poll()
{
    if (m_pid <= 0)
        return true;
    ReadAvailable();
    if (m_output < 0)
        Reap(false); // its output is all there: the program is ending
    return m_pid <= 0;
}

bool TSaneSearchProcess::WaitUntil(std::chrono::steady_clock::time_point deadline)
{
    // Polls before looking at the time, so a program that has ended counts even past the deadline.
    while (!Poll()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        if (m_output >= 0) {
            pollfd output { m_output, POLLIN, 0 };
            poll(&output, 1, int(std::min<qint64>(left.count(), 1000)));
        } else {
            usleep(2000); // output closed, the process about to end
        }
    }
    return true;
}
