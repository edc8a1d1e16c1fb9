#include "tests/test_support.h"

#include <algorithm>
#include <cstdlib>

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace testsupport {

void SaveArtifact(const QImage& image, const QString& name)
{
    const QByteArray dir = qgetenv("TEST_ARTIFACTS_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(QString::fromLocal8Bit(dir));
    image.save(QString::fromLocal8Bit(dir) + "/" + name + ".png", "PNG");
}

QImage RenderPdfPage(const QString& pdf, const QString& prefix)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (tool.isEmpty())
        return {};
    QProcess process;
    process.start(tool,
        { QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
            pdf, prefix });
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QImage(prefix + QStringLiteral(".png"));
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

QByteArray Hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

} // namespace testsupport
