#include "tests/test_support.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <numeric>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMarginsF>
#include <QPageSize>
#include <QPdfWriter>
#include <QProcess>
#include <QCoreApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cerrno>
#include <fcntl.h>
#include <linux/capability.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testsupport {

namespace {

constexpr char kSmallFontSet[] = "GAT_TEST_SMALL_FONT_SET";

// A font configuration of DejaVu and Liberation alone, in the folder; empty where they are not
// installed.
QString SmallFontConfiguration(const QTemporaryDir& dir)
{
    QStringList fontDirs;
    for (const char* d : { "/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/truetype/liberation2",
             "/usr/share/fonts/truetype/liberation" })
        if (QDir(QString::fromLatin1(d)).exists())
            fontDirs << QStringLiteral("<dir>%1</dir>").arg(QString::fromLatin1(d));
    const QString path = dir.filePath(QStringLiteral("fonts.conf"));
    QFile file(path);
    if (fontDirs.isEmpty() || !file.open(QIODevice::WriteOnly))
        return {};
    file.write(QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>%1"
                              "<include ignore_missing=\"yes\">/usr/share/fontconfig/conf.avail/30-metric-aliases.conf</include>"
                              "<alias binding=\"same\"><family>Arial</family><accept><family>Liberation Sans</family></accept></alias>"
                              "<cachedir>%2</cachedir></fontconfig>\n")
                   .arg(fontDirs.join(QString()), dir.filePath(QStringLiteral("cache")))
                   .toUtf8());
    return file.flush() ? path : QString();
}

} // namespace

bool InSmallFontSet()
{
    return qEnvironmentVariableIsSet(kSmallFontSet);
}

bool RunInSmallFontSet()
{
    QTemporaryDir dir;
    const QString config = dir.isValid() ? SmallFontConfiguration(dir) : QString();
    if (config.isEmpty())
        return false;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FONTCONFIG_FILE"), config);
    env.insert(QString::fromLatin1(kSmallFontSet), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--gtest_filter=%1.%2").arg(QString::fromUtf8(test->test_suite_name()), QString::fromUtf8(test->name())) });
    EXPECT_TRUE(child.waitForStarted());
    child.waitForFinished(-1);
    const QString output = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << qPrintable(output.right(6000));
    EXPECT_EQ(child.exitCode(), 0) << qPrintable(output.right(6000));
    return true;
}

qint64 ProcessCpuNs()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

qint64 ThreadCpuNs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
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

namespace {

// pdftocairo places a picture at its exact position as the screen's painter does; pdftoppm
// snaps every picture to whole device pixels, up to a pixel off.
QString PdfRenderer()
{
    const QString cairo = QStringLiteral("pdftocairo");
    return QStandardPaths::findExecutable(cairo).isEmpty() ? QStringLiteral("pdftoppm") : cairo;
}

} // namespace

QImage RenderPdfPage(const QString& pdf, const QString& prefix, int dpi)
{
    return RenderPdfPageBy(TPdfReader::Poppler, pdf, prefix, dpi);
}

const char* PdfReaderName(TPdfReader reader)
{
    switch (reader) {
    case TPdfReader::Poppler:
        return "poppler";
    case TPdfReader::MuPdf:
        return "mupdf";
    case TPdfReader::Ghostscript:
        return "Ghostscript";
    }
    return "";
}

QImage RenderPdfPageBy(TPdfReader reader, const QString& pdf, const QString& prefix, int dpi, int page)
{
    const QString png = prefix + QStringLiteral(".png");
    const QString number = QString::number(page);
    bool rendered = false;
    switch (reader) {
    case TPdfReader::Poppler: {
        rendered = RunTool(PdfRenderer(),
            { QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                QStringLiteral("-f"), number, QStringLiteral("-l"), number, pdf, prefix });
        break;
    }
    case TPdfReader::MuPdf:
        rendered = RunTool(QStringLiteral("mutool"),
            { QStringLiteral("draw"), QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-o"), png, pdf,
                number });
        break;
    case TPdfReader::Ghostscript:
        rendered = RunTool(QStringLiteral("gs"),
            { QStringLiteral("-q"), QStringLiteral("-dSAFER"), QStringLiteral("-dNOPAUSE"), QStringLiteral("-dBATCH"),
                QStringLiteral("-sDEVICE=png16m"), QStringLiteral("-r%1").arg(dpi),
                QStringLiteral("-dGraphicsAlphaBits=4"), QStringLiteral("-dTextAlphaBits=4"),
                QStringLiteral("-dFirstPage=") + number, QStringLiteral("-dLastPage=") + number,
                QStringLiteral("-sOutputFile=") + png, pdf });
        break;
    }
    return rendered ? QImage(png) : QImage();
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

namespace {

// A picture's red, green and blue as planes of numbers.
struct TPlanes {
    int Width = 0;
    int Height = 0;
    std::array<std::vector<float>, 3> Channels;
};

TPlanes PlanesOf(const QImage& image, QSize size)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    TPlanes planes { size.width(), size.height(), {} };
    for (auto& channel : planes.Channels)
        channel.resize(size_t(size.width()) * size_t(size.height()));
    for (int y = 0; y < size.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const size_t i = size_t(y) * size_t(size.width()) + size_t(x);
            planes.Channels[0][i] = float(qRed(line[x]));
            planes.Channels[1][i] = float(qGreen(line[x]));
            planes.Channels[2][i] = float(qBlue(line[x]));
        }
    }
    return planes;
}

// The mean of the square of side 2 r + 1 round each pixel, the edges continued.
std::vector<float> SquareMean(const std::vector<float>& plane, int w, int h, int r)
{
    std::vector<double> sums((size_t(w) + 1) * (size_t(h) + 1), 0.0);
    const auto at = [&](int x, int y) -> double& { return sums[size_t(y) * size_t(w + 1) + size_t(x)]; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            at(x + 1, y + 1)
                = plane[size_t(y) * size_t(w) + size_t(x)] + at(x, y + 1) + at(x + 1, y) - at(x, y);
    std::vector<float> mean(plane.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int x0 = std::max(0, x - r), x1 = std::min(w, x + r + 1);
            const int y0 = std::max(0, y - r), y1 = std::min(h, y + r + 1);
            const double sum = at(x1, y1) - at(x0, y1) - at(x1, y0) + at(x0, y0);
            mean[size_t(y) * size_t(w) + size_t(x)] = float(sum / double((x1 - x0) * (y1 - y0)));
        }
    return mean;
}

TPlanes Blurred(const TPlanes& planes, int r)
{
    TPlanes out = planes;
    for (size_t c = 0; c < 3; ++c)
        out.Channels[c] = SquareMean(planes.Channels[c], planes.Width, planes.Height, r);
    return out;
}

// The mean channel distance of each pixel from the mean of the square round it.
double StructureOf(const TPlanes& planes)
{
    constexpr int kReach = 4;
    const TPlanes mean = Blurred(planes, kReach);
    double sum = 0;
    qint64 count = 0;
    for (int y = kReach; y < planes.Height - kReach; ++y)
        for (int x = kReach; x < planes.Width - kReach; ++x) {
            const size_t i = size_t(y) * size_t(planes.Width) + size_t(x);
            for (size_t c = 0; c < 3; ++c)
                sum += std::abs(planes.Channels[c][i] - mean.Channels[c][i]);
            count += 3;
        }
    return count > 0 ? sum / double(count) : 0;
}

float PixelDistance(const TPlanes& a, size_t i, const TPlanes& b, size_t j)
{
    return std::max({ std::abs(a.Channels[0][i] - b.Channels[0][j]),
        std::abs(a.Channels[1][i] - b.Channels[1][j]), std::abs(a.Channels[2][i] - b.Channels[2][j]) });
}

// How alike the detail of the grey picture (each pixel less the mean of the square round it) is
// to itself moved by every shift within kLikenessReach, from 1 at no shift: the Fourier pair of
// its spectrum, which holds the period and direction of a pattern and not where it lies.
constexpr int kLikenessReach = 16;

std::vector<double> SelfLikenessMap(const TPlanes& planes)
{
    const int w = planes.Width, h = planes.Height, r = kLikenessReach;
    std::vector<float> grey(planes.Channels[0].size());
    for (size_t i = 0; i < grey.size(); ++i)
        grey[i] = 0.299f * planes.Channels[0][i] + 0.587f * planes.Channels[1][i] + 0.114f * planes.Channels[2][i];
    const std::vector<float> mean = SquareMean(grey, w, h, 4);
    for (size_t i = 0; i < grey.size(); ++i)
        grey[i] -= mean[i];
    // Shifts of one half plane: the other half is the same map turned.
    std::vector<double> map;
    if (w <= 4 * r || h <= 4 * r)
        return map;
    for (int dy = 0; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
            double sum = 0;
            for (int y = r; y < h - r; ++y) {
                const float* row = grey.data() + size_t(y) * size_t(w);
                const float* moved = grey.data() + size_t(y + dy) * size_t(w) + dx;
                for (int x = r; x < w - r; ++x)
                    sum += double(row[x]) * double(moved[x]);
            }
            map.push_back(sum);
        }
    const double atRest = map[size_t(r)]; // dy 0, dx 0
    for (double& value : map)
        value = atRest > 0 ? value / atRest : 0;
    return map;
}

// How alike two pictures' patterns are (the correlation of their self-likeness maps, shifts of
// a pixel or less left out: smoothing changes those alone); 1 where the screen shows nothing that
// repeats (no shift of two pixels or more makes it alike to itself by half).
double PatternLikeness(const TPlanes& screen, const TPlanes& page)
{
    const std::vector<double> a = SelfLikenessMap(screen), b = SelfLikenessMap(page);
    if (a.empty() || a.size() != b.size())
        return 1;
    const int r = kLikenessReach;
    std::vector<double> x, y;
    double clearest = 0;
    for (int dy = 0, i = 0; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx, ++i) {
            if (dx * dx + dy * dy <= 2)
                continue;
            x.push_back(a[size_t(i)]);
            y.push_back(b[size_t(i)]);
            clearest = std::max(clearest, a[size_t(i)]);
        }
    constexpr double kRepeats = 0.5;
    if (clearest < kRepeats)
        return 1;
    const auto meanOf = [](const std::vector<double>& v) { return std::accumulate(v.begin(), v.end(), 0.0) / double(v.size()); };
    const double mx = meanOf(x), my = meanOf(y);
    double sxy = 0, sxx = 0, syy = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        sxy += (x[i] - mx) * (y[i] - my);
        sxx += (x[i] - mx) * (x[i] - mx);
        syy += (y[i] - my) * (y[i] - my);
    }
    return sxx > 0 && syy > 0 ? sxy / std::sqrt(sxx * syy) : 0;
}

} // namespace

namespace {
void ComparePeriods(const QImage& screen, const QImage& page, TStructureComparison& result);
} // namespace

// Self-likeness maps correlated by less than this are patterns of another period or direction.
constexpr double kSamePattern = 0.6;

bool TStructureComparison::Matches(double differingFraction, double factor) const
{
    if (Pixels <= 0 || Differing > differingFraction * Pixels)
        return false;
    // Below a level's difference on average there is no pattern to show, on either side.
    constexpr double kEvenTone = 1.0;
    if (std::max(ScreenStructure, PageStructure) < kEvenTone)
        return true;
    // A pattern that repeats clearly on the screen repeats at the same period on the page, and
    // runs in the same direction (a mirrored hatch differs in few pixels after the blur).
    constexpr double kClearRepeat = 0.5, kRepeatLoss = 0.35;
    if (ScreenRepeat > kClearRepeat && PageRepeat < ScreenRepeat - kRepeatLoss)
        return false;
    if (PatternLikeness < kSamePattern)
        return false;
    return PageStructure * factor >= ScreenStructure && PageStructure <= ScreenStructure * factor;
}

bool TStructureComparison::LooksAlike(double differingFraction) const
{
    if (Pixels <= 0 || Differing > differingFraction * Pixels)
        return false;
    // A tenth of the way between neighbouring tints of a colour chart: the eye tells less apart
    // only side by side.
    constexpr double kSameMeanColour = 8;
    if (MeanColourDistance > kSameMeanColour)
        return false;
    if (PatternLikeness < kSamePattern)
        return false;
    // Below four levels a pattern is a tone to the eye, on either side.
    constexpr double kFaint = 4, kResampled = 3;
    if (std::max(ScreenStructure, PageStructure) < kFaint)
        return true;
    return PageStructure * kResampled >= ScreenStructure && PageStructure <= ScreenStructure * kResampled;
}

std::ostream& operator<<(std::ostream& out, const TStructureComparison& c)
{
    return out << c.Differing << " of " << c.Pixels << " pixels differ; structure on the screen "
               << c.ScreenStructure << ", on the page " << c.PageStructure << "; the screen repeats every "
               << c.Period << " pixels (alike by " << c.ScreenRepeat << "), the page by " << c.PageRepeat
               << "; mean colours " << c.MeanColourDistance << " levels apart, patterns alike by "
               << c.PatternLikeness;
}

TStructureComparison CompareStructure(const QImage& screen, const QImage& page, int tolerance)
{
    const QSize size(std::min(screen.width(), page.width()), std::min(screen.height(), page.height()));
    TStructureComparison result;
    if (size.isEmpty())
        return result;
    const TPlanes a = PlanesOf(page, size), b = PlanesOf(screen, size);
    result.ScreenStructure = StructureOf(b);
    result.PageStructure = StructureOf(a);
    const TPlanes softA = Blurred(a, 1), softB = Blurred(b, 1);
    const int w = size.width(), h = size.height();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y) * size_t(w) + size_t(x);
            float best = 255;
            for (int dy = -1; dy <= 1 && best > float(tolerance); ++dy)
                for (int dx = -1; dx <= 1 && best > float(tolerance); ++dx) {
                    const int sx = x + dx, sy = y + dy;
                    if (sx >= 0 && sy >= 0 && sx < w && sy < h)
                        best = std::min(
                            best, PixelDistance(softA, i, softB, size_t(sy) * size_t(w) + size_t(sx)));
                }
            result.Differing += best > float(tolerance);
        }
    result.Pixels = w * h;
    ComparePeriods(screen, page, result);
    for (size_t c = 0; c < 3; ++c) {
        double sumA = 0, sumB = 0;
        for (size_t i = 0; i < a.Channels[c].size(); ++i) {
            sumA += a.Channels[c][i];
            sumB += b.Channels[c][i];
        }
        result.MeanColourDistance = std::max(result.MeanColourDistance, std::abs(sumA - sumB) / double(w * h));
    }
    result.PatternLikeness = PatternLikeness(b, a);
    return result;
}

namespace {

// How alike each line of the area (rows, or columns) is to itself moved by each lag 0..maxLag:
// the mean product of its grey levels less their mean. Every second line is enough.
std::vector<double> SelfLikeness(const QImage& image, const QRect& area, Qt::Orientation along, int maxLag)
{
    const QRect box = area.intersected(image.rect());
    const bool rows = along == Qt::Horizontal;
    const int length = rows ? box.width() : box.height();
    const int lines = rows ? box.height() : box.width();
    maxLag = std::min(maxLag, length / 2);
    if (maxLag < 4 || lines <= 0)
        return {};
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    std::vector<double> likeness(static_cast<size_t>(maxLag) + 1, 0.0);
    std::vector<double> values(static_cast<size_t>(length));
    for (int line = 0; line < lines; line += 2) {
        double mean = 0;
        for (int i = 0; i < length; ++i) {
            const int x = rows ? box.left() + i : box.left() + line;
            const int y = rows ? box.top() + line : box.top() + i;
            values[size_t(i)] = grey.constScanLine(y)[x];
            mean += values[size_t(i)];
        }
        mean /= length;
        for (double& v : values)
            v -= mean;
        for (int lag = 0; lag <= maxLag; ++lag) {
            double sum = 0;
            for (int i = 0; i + lag < length; ++i)
                sum += values[size_t(i)] * values[size_t(i + lag)];
            likeness[size_t(lag)] += sum / (length - lag);
        }
    }
    return likeness;
}

// Along the direction in which the screen repeats more strongly within a few periods of a
// hatch: the screen's period and how alike both pictures are to themselves moved by it.
void ComparePeriods(const QImage& screen, const QImage& page, TStructureComparison& result)
{
    constexpr int kMaxLag = 40;
    const QRect area = screen.rect().intersected(page.rect()).adjusted(2, 2, -2, -2);
    for (const Qt::Orientation along : { Qt::Horizontal, Qt::Vertical }) {
        const double period = RepeatLength(screen, area, along, kMaxLag);
        if (!(period >= 2))
            continue;
        const int lag = int(std::lround(period));
        const std::vector<double> a = SelfLikeness(screen, area, along, lag);
        const std::vector<double> b = SelfLikeness(page, area, along, lag);
        if (a.size() <= size_t(lag) || b.size() <= size_t(lag) || !(a[0] > 0) || !(b[0] > 0))
            continue;
        const double screenRepeat = a[size_t(lag)] / a[0];
        if (screenRepeat > result.ScreenRepeat) {
            result.Period = period;
            result.ScreenRepeat = screenRepeat;
            result.PageRepeat = b[size_t(lag)] / b[0];
        }
    }
}

} // namespace

double RepeatLength(const QImage& image, const QRect& area, Qt::Orientation along, int maxLag)
{
    const std::vector<double> likeness = SelfLikeness(image, area, along, maxLag);
    if (likeness.empty())
        return 0;
    maxLag = int(likeness.size()) - 1;
    if (!(likeness[0] > 0))
        return 0;
    // The period: the first peak nearly as high as the highest; then its farthest multiple.
    const double highest = *std::max_element(likeness.begin() + 2, likeness.end());
    int period = 0;
    for (int lag = 2; lag < maxLag && period == 0; ++lag)
        if (likeness[size_t(lag)] >= likeness[size_t(lag - 1)]
            && likeness[size_t(lag)] >= likeness[size_t(lag + 1)] && likeness[size_t(lag)] >= 0.8 * highest
            && likeness[size_t(lag)] > 0.2 * likeness[0])
            period = lag;
    if (period == 0)
        return 0;
    // Refined along its multiples, doubling: each summit a few pixels from where the period
    // so far puts it, between whole pixels where the parabola through its neighbours tops.
    double repeat = period;
    for (int multiple = 2; multiple * repeat + 3 < maxLag; multiple *= 2) {
        const int guess = int(std::lround(multiple * repeat));
        int peak = guess;
        for (int lag = guess - 2; lag <= guess + 2; ++lag)
            if (likeness[size_t(lag)] > likeness[size_t(peak)])
                peak = lag;
        const double before = likeness[size_t(peak - 1)], top = likeness[size_t(peak)];
        const double after = likeness[size_t(peak + 1)];
        const double bend = before - 2 * top + after;
        const double shift = bend < 0 ? std::clamp(0.5 * (before - after) / bend, -0.5, 0.5) : 0.0;
        // A summit that pulls the period below two pixels is a slope towards lag 0 (a picture
        // that barely repeats), not a multiple of it: the period so far stands. Going on would
        // search ever smaller lags while the multiple doubled without end.
        const double refined = (peak + shift) / multiple;
        if (refined < 2)
            break;
        repeat = refined;
    }
    return repeat;
}

namespace {

// Where the dark runs of each row of `area` start (where the tone falls below the middle of the
// row's darkest and lightest, between pixels as the fall lies), in pixels from the area's left
// edge; rows of an even tone give none.
std::vector<std::vector<double>> DarkRunStarts(const QImage& image, const QRect& area)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const QRect inside = area.intersected(rgb.rect());
    std::vector<std::vector<double>> rows;
    std::vector<int> tones(size_t(std::max(0, inside.width())));
    for (int y = inside.top(); y <= inside.bottom() && !tones.empty(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = inside.left(); x <= inside.right(); ++x)
            tones[size_t(x - inside.left())] = qGray(line[x]);
        const auto [darkest, lightest] = std::minmax_element(tones.begin(), tones.end());
        if (*lightest - *darkest < 16)
            continue;
        const double middle = (*darkest + *lightest) / 2.0;
        std::vector<double>& starts = rows.emplace_back();
        for (size_t x = 1; x < tones.size(); ++x)
            if (tones[x] < middle && tones[x - 1] >= middle)
                starts.push_back(double(x - 1) + (tones[x - 1] - middle) / (tones[x - 1] - tones[x]));
    }
    return rows;
}

} // namespace

double LinePeriod(const QImage& image, const QRect& area)
{
    double sum = 0;
    int rows = 0;
    for (const std::vector<double>& starts : DarkRunStarts(image, area)) {
        if (starts.size() < 3)
            continue;
        // Whole periods between neighbours by their median distance: a faint line missed or a
        // speck taken for one does not change the length.
        std::vector<double> gaps;
        for (size_t i = 1; i < starts.size(); ++i)
            gaps.push_back(starts[i] - starts[i - 1]);
        std::vector<double> sorted = gaps;
        std::nth_element(sorted.begin(), sorted.begin() + std::ptrdiff_t(sorted.size() / 2), sorted.end());
        const double median = sorted[sorted.size() / 2];
        double periods = 0;
        for (const double gap : gaps)
            periods += std::round(gap / median);
        if (median > 0 && periods > 0) {
            sum += (starts.back() - starts.front()) / periods;
            ++rows;
        }
    }
    return rows > 0 ? sum / rows : 0;
}

double PeriodStray(const QImage& image, const QRect& area, double period)
{
    double stray = 0;
    for (const std::vector<double>& starts : DarkRunStarts(image, area)) {
        double least = 0, most = 0;
        for (size_t i = 0; i < starts.size(); ++i) {
            const double after = starts[i] - starts.front();
            const double offset = after - std::round(after / period) * period;
            least = std::min(least, offset);
            most = std::max(most, offset);
            if (i > 0) // a line missing in a period, or broken in two
                stray = std::max(stray, std::abs(starts[i] - starts[i - 1] - period));
        }
        stray = std::max(stray, most - least);
    }
    return stray;
}

void Put32(QByteArray& bytes, uint32_t value)
{
    char le[4];
    qToLittleEndian(value, le);
    bytes.append(le, 4);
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

namespace {

// The capabilities of the calling thread (not the process): capget and capset with pid 0.
bool ThreadCapabilities(__user_cap_data_struct (&data)[2])
{
    __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
    return ::syscall(SYS_capget, &header, data) == 0;
}

bool SetThreadCapabilities(__user_cap_data_struct (&data)[2])
{
    __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
    return ::syscall(SYS_capset, &header, data) == 0;
}

} // namespace

ReadOnlyFolder::ReadOnlyFolder(const QString& path)
    : m_path(path)
{
    QFile::setPermissions(path,
        QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup | QFileDevice::ExeGroup
            | QFileDevice::ReadOther | QFileDevice::ExeOther);
    __user_cap_data_struct data[2] {};
    if (::geteuid() != 0 || !ThreadCapabilities(data))
        return;
    m_oldEffective[0] = data[0].effective;
    m_oldEffective[1] = data[1].effective;
    data[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
    m_capabilitiesDropped = SetThreadCapabilities(data);
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    if (m_capabilitiesDropped) {
        __user_cap_data_struct data[2] {};
        ThreadCapabilities(data);
        data[0].effective = m_oldEffective[0];
        data[1].effective = m_oldEffective[1];
        SetThreadCapabilities(data);
    }
    QFile::setPermissions(m_path,
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
            | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);
}

} // namespace testsupport
