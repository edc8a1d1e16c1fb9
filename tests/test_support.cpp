#include "tests/test_support.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <vector>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMarginsF>
#include <QPageSize>
#include <QPdfWriter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testsupport {

qint64 ProcessCpuNs()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

void SaveArtifact(const QImage& image, const QString& name)
{
    const QByteArray dir = qgetenv("TEST_ARTIFACTS_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(QString::fromLocal8Bit(dir));
    image.save(QString::fromLocal8Bit(dir) + "/" + name + ".png", "PNG");
}

void UseA6At300Dpi(QPdfWriter& writer)
{
    writer.setResolution(300);
    writer.setPageSize(QPageSize(QPageSize::A6));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
}

bool RunTool(const QString& tool, const QStringList& arguments, QString* output)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return false;
    std::vector<QByteArray> words { QFile::encodeName(program) };
    for (const QString& argument : arguments)
        words.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int started = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    QByteArray bytes;
    char buffer[4096];
    for (ssize_t n; started == 0 && (n = read(out[0], buffer, sizeof buffer)) != 0;) {
        if (n > 0)
            bytes.append(buffer, n);
        else if (errno != EINTR)
            break;
    }
    close(out[0]);
    if (started != 0)
        return false;
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return false;
    if (output)
        *output = QString::fromUtf8(bytes);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

QImage RenderPdfPage(const QString& pdf, const QString& prefix, int dpi)
{
    // pdftocairo places a picture at its exact position as the screen's painter does;
    // pdftoppm snaps every picture to whole device pixels, up to a pixel off.
    QString tool = QStringLiteral("pdftocairo");
    if (QStandardPaths::findExecutable(tool).isEmpty())
        tool = QStringLiteral("pdftoppm");
    if (!RunTool(tool,
            { QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                QStringLiteral("-singlefile"), pdf, prefix }))
        return {};
    return QImage(prefix + QStringLiteral(".png"));
}

QByteArray PdfStreams(const QString& pdf)
{
    const QByteArray file = ReadFile(pdf);
    QByteArray streams;
    for (qsizetype at = file.indexOf("stream"); at >= 0; at = file.indexOf("stream", at + 6)) {
        if (at > 0 && file[at - 1] == 'd') // "endstream"
            continue;
        qsizetype start = at + 6;
        if (file.mid(start, 2) == "\r\n")
            start += 2;
        else if (start < file.size() && file[start] == '\n')
            ++start;
        const qsizetype end = file.indexOf("endstream", start);
        if (end < 0)
            break;
        const QByteArray bytes = file.mid(start, end - start);
        const qsizetype dictionary = file.lastIndexOf(" obj", at);
        if (dictionary >= 0 && file.mid(dictionary, at - dictionary).contains("/FlateDecode")) {
            // qUncompress wants the size first; it grows its buffer beyond a low guess.
            QByteArray sized(4, '\0');
            qToBigEndian(quint32(bytes.size()) * 4, sized.data());
            streams += qUncompress(sized + bytes);
        } else {
            streams += bytes;
        }
        streams += '\n';
        at = end;
    }
    return streams;
}

TPageDifference ComparePages(const QImage& screen, const QImage& page)
{
    TPageDifference result;
    const int w = std::min(page.width(), screen.width()), h = std::min(page.height(), screen.height());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb a = screen.pixel(x, y), b = page.pixel(x, y);
            if (a != qRgb(255, 255, 255) || b != qRgb(255, 255, 255))
                ++result.Inked;
            const int d = std::max({ std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                std::abs(qBlue(a) - qBlue(b)) });
            result.Differing += d > 64;
        }
    return result;
}

namespace {

int ChannelDistance(QRgb a, QRgb b)
{
    return std::max(
        { std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)) });
}

} // namespace

int PixelsOffByMoreThanAPixel(const QImage& page, const QImage& screen, int tolerance, int reduce)
{
    const QSize half(
        std::min(page.width(), screen.width()) / reduce, std::min(page.height(), screen.height()) / reduce);
    const QImage a = page.scaled(half, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage b = screen.copy(0, 0, page.width(), page.height())
                         .scaled(half, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    int off = 0;
    for (int y = 0; y < half.height(); ++y)
        for (int x = 0; x < half.width(); ++x) {
            int best = 255;
            for (int dy = -1; dy <= 1 && best > tolerance; ++dy)
                for (int dx = -1; dx <= 1 && best > tolerance; ++dx) {
                    const int sx = x + dx, sy = y + dy;
                    if (sx >= 0 && sy >= 0 && sx < half.width() && sy < half.height())
                        best = std::min(best, ChannelDistance(a.pixel(x, y), b.pixel(sx, sy)));
                }
            off += best > tolerance;
        }
    return off;
}

void Put32(QByteArray& bytes, uint32_t value)
{
    char le[4];
    qToLittleEndian(value, le);
    bytes.append(le, 4);
}

QByteArray PlaceableWmf(
    int width, int height, int unitsPerInch, const std::vector<std::vector<uint16_t>>& records)
{
    QByteArray out;
    auto put16 = [&](uint16_t v) { out.append(char(v & 0xFF)).append(char(v >> 8)); };
    auto put32 = [&](uint32_t v) { put16(uint16_t(v & 0xFFFF)), put16(uint16_t(v >> 16)); };
    put32(0x9AC6CDD7);
    for (int v : { 0, 0, 0, width, height, unitsPerInch, 0, 0 })
        put16(uint16_t(v));
    uint16_t sum = 0;
    for (int i = 0; i < 10; ++i)
        sum ^= uint16_t(uint8_t(out[i * 2]) | uint8_t(out[i * 2 + 1]) << 8);
    put16(sum);
    uint32_t words = 9 + 3, largest = 3;
    for (const auto& r : records)
        words += uint32_t(r.size()), largest = std::max(largest, uint32_t(r.size()));
    for (int v : { 1, 9, 0x300 })
        put16(uint16_t(v));
    put32(words);
    put16(2);
    put32(largest);
    put16(0);
    for (const auto& r : records)
        for (uint16_t w : r)
            put16(w);
    put32(3), put16(0); // end of file
    return out;
}

QByteArray TwoColourEmf(uint32_t left, uint32_t right)
{
    QByteArray records;
    const auto rec = [&](uint32_t type, std::initializer_list<uint32_t> values) {
        Put32(records, type);
        Put32(records, uint32_t(8 + 4 * values.size()));
        for (uint32_t v : values)
            Put32(records, v);
    };
    rec(37, { 0x80000008 }); // the stock null pen
    rec(39, { 1, 0, left, 0 }); // solid brush
    rec(37, { 1 });
    rec(43, { 0, 0, 51, 101 });
    rec(39, { 2, 0, right, 0 });
    rec(37, { 2 });
    rec(43, { 50, 0, 101, 101 });
    rec(14, { 0, 16, 20 }); // end of file

    QByteArray h;
    for (uint32_t v : { 1u, 88u, 0u, 0u, 99u, 99u, 0u, 0u, 9999u, 9999u, 0x464D4520u, 0x10000u })
        Put32(h, v);
    Put32(h, uint32_t(88 + records.size()));
    Put32(h, 9); // records, with header and end
    Put32(h, 3); // handles (16 bits) and reserved
    for (uint32_t v : { 0u, 0u, 0u, 1000u, 1000u, 1000u, 1000u })
        Put32(h, v);
    return h + records;
}

TempDir::TempDir()
{
    QTemporaryDir dir(QDir::tempPath() + "/gat-test-XXXXXX");
    dir.setAutoRemove(false);
    m_path = dir.path() + "/";
}

TempDir::~TempDir()
{
    QDir(m_path).removeRecursively();
}

QString TempDir::path() const
{
    return m_path;
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray Hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

FileSizeLimit::FileSizeLimit(long long bytes)
{
    rlimit limit {};
    getrlimit(RLIMIT_FSIZE, &limit);
    m_oldSoft = (long long)limit.rlim_cur;
    m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    limit.rlim_cur = rlim_t(bytes);
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit()
{
    rlimit limit {};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = rlim_t(m_oldSoft);
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, m_oldHandler);
}

} // namespace testsupport
