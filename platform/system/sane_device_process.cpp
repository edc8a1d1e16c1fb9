/*
 * Drives a scanner helper over two pipes and turns requests, device choices and frame headers into
 * tab-separated lines and back. Poll moves things on: it empties the pipe into m_received, takes
 * whole answers off its front, then kills or reaps the helper. StartScan has to come before scan
 * answers are accepted; frames and data then go to m_assembler, and TakePicture hands the image
 * out once m_scanEnded is set with two good statuses.
 */
#include "platform/system/sane_device_process.h"

#include "platform/system/sane_device_search.h"

#include <QFile>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray Number(double value)
{
    // Seventeen significant digits are enough to bring a double back exactly, so 0.1 travels as
    // 0.10000000000000001.
    return QByteArray::number(value, 'g', 17);
}

QByteArray Text(const QString& text)
{
    return QUrl::toPercentEncoding(text); // no tab, no comma, no line end
}

QString TextOf(const QByteArray& field)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(field));
}

QByteArray Rect(const QRectF& r)
{
    return Number(r.x()) + ',' + Number(r.y()) + ',' + Number(r.width()) + ',' + Number(r.height());
}

bool ReadNumber(const QByteArray& field, double& value)
{
    bool ok = false;
    value = field.toDouble(&ok);
    return ok && std::isfinite(value);
}

bool ReadInt(const QByteArray& field, int& value)
{
    bool ok = false;
    value = field.toInt(&ok);
    return ok;
}

bool ReadRect(const QByteArray& field, QRectF& rect)
{
    const QList<QByteArray> parts = field.split(',');
    double v[4] = {};
    if (parts.size() != 4)
        return false;
    for (int i = 0; i < 4; ++i)
        if (!ReadNumber(parts[i], v[i]))
            return false;
    rect = QRectF(v[0], v[1], v[2], v[3]);
    return true;
}

} // namespace

bool WriteSanePipe(int fd, const char* data, qsizetype size)
{
    TBrokenPipeGuard guard;
    while (size > 0) {
        // A pipe may take part of the block, so data and size move on by what went in. EAGAIN
        // counts as failure: on a non-blocking descriptor a full pipe gives false, perhaps with
        // part of the data already sent.
        const ssize_t n = write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

namespace {

// The fewest bytes the helper's answers hold before the program gives up on them: a line is
// short, data comes in pieces of at most the read buffer.
constexpr qsizetype kMaxLine = 64 * 1024;
constexpr qsizetype kMaxData = 1024 * 1024;

} // namespace

QByteArray SaneChoicesText(const TSaneScanChoices& c)
{
    QByteArray resolutions, modes;
    for (const int r : c.Resolutions)
        resolutions += (resolutions.isEmpty() ? "" : ",") + QByteArray::number(r);
    for (const QString& m : c.Modes)
        modes += (modes.isEmpty() ? "" : ",") + Text(m);
    // The position in this list is the format: ReadSaneChoicesText picks the fields by index and
    // insists on twelve, so a new field needs a change in both places. The comma-joined lists can
    // be split again because Text encodes commas within a mode's name.
    const QList<QByteArray> fields = { QByteArray::number(c.HasResolution), resolutions,
        QByteArray::number(c.ResolutionMin), QByteArray::number(c.ResolutionMax),
        QByteArray::number(c.Resolution), modes, Text(c.Mode), QByteArray::number(c.HasArea), Rect(c.MaxArea),
        Rect(c.Area), Number(c.AreaStep), QByteArray::number(c.ResolutionStep) };
    return fields.join('\t');
}

bool ReadSaneChoicesText(const QList<QByteArray>& f, TSaneScanChoices& c)
{
    // When the result is false the choices may be partly filled, because number parsing stops at
    // the first bad field while those before it are already stored.
    c = {};
    if (f.size() != 12)
        return false;
    int hasResolution = 0, hasArea = 0;
    bool ok = ReadInt(f[0], hasResolution) && ReadInt(f[2], c.ResolutionMin) && ReadInt(f[3], c.ResolutionMax)
        && ReadInt(f[4], c.Resolution) && ReadInt(f[7], hasArea) && ReadRect(f[8], c.MaxArea)
        && ReadRect(f[9], c.Area) && ReadNumber(f[10], c.AreaStep) && ReadInt(f[11], c.ResolutionStep);
    c.HasResolution = hasResolution != 0;
    c.HasArea = hasArea != 0;
    // An empty field stands for an empty list. Splitting it would give one empty part, which
    // ReadInt refuses.
    if (!f[1].isEmpty())
        for (const QByteArray& r : f[1].split(',')) {
            int value = 0;
            ok = ok && ReadInt(r, value);
            c.Resolutions.append(value);
        }
    if (!f[5].isEmpty())
        for (const QByteArray& m : f[5].split(','))
            c.Modes.append(TextOf(m));
    c.Mode = TextOf(f[6]);
    return ok;
}

QByteArray SaneSettingsText(const TSaneScanSettings& s, int silenceMs)
{
    // An area without width or height becomes four zeros. Otherwise the edges travel, not the
    // size: an area at 10, 20 of 100 by 50 is sent as 10, 20, 110, 70.
    const QRectF area = s.Area.isValid() ? s.Area : QRectF();
    return "S\t" + QByteArray::number(s.Resolution) + '\t' + Text(s.Mode) + '\t' + Number(area.left()) + '\t'
        + Number(area.top()) + '\t' + Number(area.right()) + '\t' + Number(area.bottom()) + '\t'
        + QByteArray::number(silenceMs) + '\n';
}

bool ReadSaneSettingsText(const QList<QByteArray>& f, TSaneScanSettings& settings, int& silenceMs)
{
    double edges[4] = {};
    if (f.size() != 8 || f[0] != "S" || !ReadInt(f[1], settings.Resolution) || !ReadInt(f[7], silenceMs))
        return false;
    for (int i = 0; i < 4; ++i)
        if (!ReadNumber(f[3 + i], edges[i]))
            return false;
    settings.Mode = TextOf(f[2]);
    settings.Area = QRectF(QPointF(edges[0], edges[1]), QPointF(edges[2], edges[3]));
    return true;
}

QByteArray SaneFrameText(const TSaneFrameParameters& p)
{
    // TakeAnswer reads these six numbers back in the same order into v[0] to v[5], so both must
    // change together.
    return "F\t" + QByteArray::number(p.Format) + '\t' + QByteArray::number(int(p.LastFrame)) + '\t'
        + QByteArray::number(p.BytesPerLine) + '\t' + QByteArray::number(p.PixelsPerLine) + '\t'
        + QByteArray::number(p.Lines) + '\t' + QByteArray::number(p.Depth) + '\n';
}

// --- the program's side ---

TSaneDeviceProcess::TSaneDeviceProcess(
    const QString& program, const QString& libraryName, const QString& device)
    : m_lastHeard(TClock::now())
{
    int toHelper[2], fromHelper[2];
    // The early returns leave m_pid at -1, so Ended() is true from the start. O_CLOEXEC keeps the
    // descriptors out of programs the process starts; the helper gets its ends as dup2 copies,
    // which do not carry the flag.
    if (program.isEmpty() || pipe2(toHelper, O_CLOEXEC) != 0)
        return;
    if (pipe2(fromHelper, O_CLOEXEC) != 0) {
        close(toHelper[0]);
        close(toHelper[1]);
        return;
    }
    const pid_t pid = StartSaneProgram(
        { QFile::encodeName(program), QFile::encodeName(libraryName), "--device", device.toUtf8() },
        toHelper[0], fromHelper[1]);
    // The helper's ends must be closed here: while this process held a write end of the answer
    // pipe, reading could not reach the end of the output, and Poll waits for that before it reaps
    // the helper.
    close(toHelper[0]);
    close(fromHelper[1]);
    if (pid <= 0) {
        close(toHelper[1]);
        close(fromHelper[0]);
        return;
    }
    m_pid = pid;
    m_started = true;
    m_input = toHelper[1];
    m_output = fromHelper[0];
    // Affects our ends alone, as the two ends of a pipe have separate status flags.
    // ReadSaneProgramOutput relies on it to return when the pipe is empty.
    fcntl(m_input, F_SETFL, fcntl(m_input, F_GETFL) | O_NONBLOCK);
    fcntl(m_output, F_SETFL, fcntl(m_output, F_GETFL) | O_NONBLOCK);
    // Room for a good part of a second of a fast scanner's data between two looks.
    fcntl(m_output, F_SETPIPE_SZ, 1024 * 1024);
}

TSaneDeviceProcess::~TSaneDeviceProcess()
{
    Kill();
    if (m_input >= 0)
        close(m_input);
    if (m_output >= 0)
        close(m_output);
}

void TSaneDeviceProcess::Kill()
{
    // A pid of -1 passed to kill would signal every process the user may signal, so this check
    // must stay ahead of it.
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGKILL);
    Reap(true);
}

void TSaneDeviceProcess::Reap(bool wait)
{
    int result = 0;
    const pid_t reaped = ReapSaneProgram(m_pid, result, wait);
    if (reaped != 0)
        m_pid = -1;
    if (reaped > 0)
        m_exitStatus = result;
}

QString TSaneDeviceProcess::EndText() const
{
    if (!m_started)
        return QStringLiteral("nicht gestartet");
    if (m_pid > 0)
        return m_garbled ? QStringLiteral("unverständliche Antwort") : QStringLiteral("läuft noch");
    if (WIFSIGNALED(m_exitStatus))
        return QStringLiteral("Signal %1").arg(WTERMSIG(m_exitStatus));
    return QStringLiteral("Ende %1").arg(WEXITSTATUS(m_exitStatus));
}

bool TSaneDeviceProcess::WaitForOpen(TClock::time_point deadline)
{
    for (;;) {
        // Polling before the deadline is looked at means that an answer already in the pipe counts
        // even when the time is up.
        Poll();
        if (m_opened)
            return true;
        if (Ended() || m_garbled)
            return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now());
        if (left.count() <= 0)
            return false;
        if (m_output >= 0) {
            pollfd p { m_output, POLLIN, 0 };
            poll(&p, 1, int(std::min<qint64>(left.count(), 1000)));
        } else {
            usleep(2000); // its output closed, the process about to end
        }
    }
}

void TSaneDeviceProcess::Send(const QByteArray& line)
{
    if (m_input >= 0 && !WriteSanePipe(m_input, line.constData(), line.size())) {
        close(m_input); // the helper has gone: Poll finds it ended
        m_input = -1;
    }
}

void TSaneDeviceProcess::StartScan(const TSaneScanSettings& s, int silenceMs)
{
    // Set before the request goes out, because frames, data or an end without m_scanning count as
    // garbled. The silence time starts afresh too, so a pause since the open does not use it up.
    m_scanning = true;
    m_scanEnded = false;
    m_lastHeard = TClock::now();
    Send(SaneSettingsText(s, silenceMs));
}

void TSaneDeviceProcess::CancelScan()
{
    if (m_scanning && !m_scanEnded)
        Send("X\n");
}

void TSaneDeviceProcess::Finish()
{
    if (m_input >= 0)
        close(m_input);
    m_input = -1;
}

void TSaneDeviceProcess::Poll()
{
    if (m_pid <= 0)
        return;
    // Answers are taken before the helper is killed or reaped, so what it wrote just before ending
    // still counts.
    ReadAvailable();
    TakeAnswers();
    if (m_garbled)
        Kill(); // a helper that breaks the form is not trusted further
    else if (m_output < 0)
        Reap(false); // its output is all there: the helper is ending
}

void TSaneDeviceProcess::ReadAvailable()
{
    // At most a few megabytes at a time, so that the window's thread gets on with its work.
    ReadSaneProgramOutput(m_output, m_received, 8 * kMaxData);
}

void TSaneDeviceProcess::TakeAnswers()
{
    // Marks the first byte not yet taken. The buffer is cut once at the end instead of after each
    // answer, and an incomplete answer stays in it for the next Poll.
    qsizetype at = 0;
    while (!m_garbled) {
        const qsizetype end = m_received.indexOf('\n', at);
        if (end < 0) {
            m_garbled = m_received.size() - at > kMaxLine;
            break;
        }
        const QByteArray line = m_received.mid(at, end - at);
        if (line.startsWith("D\t")) {
            bool number = false;
            const qsizetype size = line.mid(2).toLongLong(&number);
            if (!number || size <= 0 || size > kMaxData) {
                m_garbled = true;
                break;
            }
            // The D line is not passed yet, so the next Poll reads it again: for "D\t4\n" followed
            // by "abc", 7 - 4 = 3 bytes are there, fewer than 4.
            if (m_received.size() - (end + 1) < size)
                break; // the rest of the data is still on its way
            // After FailScan the helper may still be sending, so the blocks of an ended scan are
            // skipped and do not count as progress.
            if (!m_scanning)
                m_garbled = true; // data without a scan
            else if (!m_scanEnded && TakeData(m_received.constData() + end + 1, size))
                m_lastHeard = TClock::now();
            at = end + 1 + size;
            continue;
        }
        m_garbled = !TakeAnswer(line.split('\t'));
        at = end + 1;
    }
    m_received.remove(0, at);
}

bool TSaneDeviceProcess::TakeData(const char* data, qsizetype size)
{
    if (!m_assembler.AddData(data, size)) {
        FailScan(m_assembler.Refusal());
        return false;
    }
    m_done += size;
    m_percent = m_total > 0 ? int(std::min(m_done, m_total) * 100 / m_total) : -1;
    return true;
}

bool TSaneDeviceProcess::TakeAnswer(const QList<QByteArray>& f)
{
    const QByteArray& tag = f[0];
    if (tag == "W")
        return f.size() == 1;
    m_lastHeard = TClock::now();
    // Accepted once. A status other than good may stand alone, since the choices are read only
    // after a good open.
    if (tag == "O" && !m_opened && f.size() >= 2) {
        if (!ReadInt(f[1], m_openStatus))
            return false;
        m_opened = true;
        return m_openStatus != ssGood || ReadSaneChoicesText(f.mid(2), m_choices);
    }
    if (!m_scanning)
        return false;
    if (m_scanEnded)
        return true; // what a helper sends after a failed picture is not wanted
    if (tag == "F" && f.size() == 7) {
        int v[6] = {};
        for (int i = 0; i < 6; ++i)
            if (!ReadInt(f[1 + i], v[i]))
                return false;
        const TSaneFrameParameters p { v[0], v[1] != 0, v[2], v[3], v[4], v[5] };
        // Answers true although the scan fails: the line itself is in form, so the helper is not
        // killed as garbled.
        if (m_frame >= 3 || !m_assembler.BeginFrame(p)) {
            FailScan(m_frame >= 3 ? ssUnreadableFrame : m_assembler.Refusal());
            return true;
        }
        // A picture of colour bands takes three frames of the same size.
        const qint64 frameBytes = SaneFrameBytes(p);
        const int frames = p.Format == sfGray || p.Format == sfRGB ? 1 : 3;
        // m_frame is raised after this, so it counts the frames before the present one: for the
        // second band of 1000 bytes each, m_total is 3000, m_done 1000 and m_percent 33.
        m_total = frameBytes > 0 ? frameBytes * frames : -1;
        m_done = frameBytes > 0 ? frameBytes * m_frame : 0;
        m_percent = m_total > 0 ? int(std::min(m_done, m_total) * 100 / m_total) : -1;
        ++m_frame;
        return true;
    }
    if (tag == "N" && f.size() == 1) {
        m_assembler.EndFrame();
        if (!m_assembler.FrameWhole())
            FailScan(ssShortFrame);
        return true;
    }
    if (tag == "E" && f.size() == 3) {
        if (!ReadInt(f[1], m_startStatus) || !ReadInt(f[2], m_readStatus))
            return false;
        // A good end from the helper is checked against what has arrived. Its own error statuses
        // are kept, because both tests ask for two good ones first.
        if (m_startStatus == ssGood && m_readStatus == ssGood
            && (m_assembler.Result().isNull() || m_assembler.Result().height() == 0))
            m_readStatus = ssIoError;
        else if (m_startStatus == ssGood && m_readStatus == ssGood && !m_assembler.FrameWhole())
            m_readStatus = ssShortFrame;
        m_scanEnded = true;
        return true;
    }
    return false;
}

void TSaneDeviceProcess::FailScan(int status)
{
    // The failure shows in ReadStatus alone. Scan answers that follow are accepted but ignored.
    m_startStatus = ssGood;
    m_readStatus = status;
    m_scanEnded = true;
}

QImage TSaneDeviceProcess::TakePicture()
{
    if (!m_scanEnded || m_startStatus != ssGood || m_readStatus != ssGood)
        return {};
    QImage picture = m_assembler.Result();
    m_assembler = {};
    return picture;
}
