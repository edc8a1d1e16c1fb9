#include "base/help_viewer.h"

#include "base/data_folders.h"
#include "platform/filer/file_replacement.h"

#include <QCoreApplication>
#include <QProcess>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include <algorithm>

// Resources of a static library must be registered by hand; the macro cannot stand in a
// namespace.
static void InitHelpResources()
{
    Q_INIT_RESOURCE(help_pages);
}

namespace {

const QString StartPage = QStringLiteral("start.htm");
const QString IndexPage = QStringLiteral("index.htm");

QString FoldKeyword(const QString& keyword)
{
    return keyword.simplified().toCaseFolded();
}

// A page name from the program or the index must stay inside the help folder.
bool IsPageInsideFolder(const QString& page)
{
    const QString path = page.section(QLatin1Char('#'), 0, 0);
    if (path.isEmpty() || QDir::isAbsolutePath(path) || path.contains(QLatin1Char('\\')))
        return false;
    const QStringList parts = path.split(QLatin1Char('/'));
    return std::none_of(parts.begin(), parts.end(),
        [](const QString& part) { return part.isEmpty() || part == QLatin1String(".."); });
}

} // namespace

THTMLHelpViewer::THTMLHelpViewer()
    : m_opener([this](const QUrl& url) { return OpenWithDesktop(url); })
{
}

// Qt's desktop services call a start of xdg-open a success, also when it then finds no
// browser: the opener waits for its answer instead and tells a failure when it comes.
bool THTMLHelpViewer::OpenWithDesktop(const QUrl& url)
{
    auto* process = new QProcess(QCoreApplication::instance());
    const auto failed = [this, url] {
        if (m_onFailure)
            m_onFailure(url);
    };
    QObject::connect(process, &QProcess::finished, process, [process, failed](int code, QProcess::ExitStatus status) {
        process->deleteLater();
        if (status != QProcess::NormalExit || code != 0)
            failed();
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, failed](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        process->deleteLater();
        failed();
    });
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start(QStringLiteral("xdg-open"), { url.toString() });
    return true;
}

THTMLHelpViewer::~THTMLHelpViewer() = default;

void THTMLHelpViewer::SetOpener(THelpOpener opener)
{
    m_opener = std::move(opener);
}

void THTMLHelpViewer::SetOnFailure(THelpFailure failure)
{
    m_onFailure = std::move(failure);
}

void THTMLHelpViewer::SetHelpFolder(const QString& folder)
{
    m_folder = folder.isEmpty() || folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    m_indexLoaded = false;
}

QString THTMLHelpViewer::HelpFolder()
{
    if (!m_folder.isEmpty())
        return m_folder;
    if (m_unpacked.isEmpty()) {
        InitHelpResources();
        // A folder that outlives the program: a page opened in the browser stays readable.
        QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
        if (!QDir::isAbsolutePath(cache))
            cache = QDir::homePath() + QStringLiteral("/.cache");
        const QString folder = cache + QLatin1Char('/') + MakerFolderName + QStringLiteral("hilfe/");
        if (!QDir().mkpath(folder))
            return QString();
        QDirIterator pages(QStringLiteral(":/help"), QDir::Files);
        while (pages.hasNext()) {
            QFile page(pages.next());
            if (!page.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = page.readAll();
            const QString target = folder + QFileInfo(page.fileName()).fileName();
            QFile existing(target);
            if (existing.open(QIODevice::ReadOnly) && existing.readAll() == bytes)
                continue;
            existing.close();
            WriteFileWhole(target, bytes); // pages of an older program version are replaced whole
        }
        m_unpacked = folder;
    }
    return m_unpacked;
}

void THTMLHelpViewer::LoadIndex()
{
    if (m_indexLoaded)
        return;
    m_indexLoaded = true;
    m_keywords.clear();
    m_contexts.clear();
    QFile file(HelpFolder() + IndexPage);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("a"))
            continue;
        const QString page = xml.attributes().value(QLatin1String("href")).toString();
        const QString contexts = xml.attributes().value(QLatin1String("data-kontext")).toString();
        const QString keyword = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        if (!IsPageInsideFolder(page))
            continue;
        if (!keyword.trimmed().isEmpty())
            m_keywords.insert(FoldKeyword(keyword), page);
        for (const QString& context : contexts.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            bool ok = false;
            const int number = context.trimmed().toInt(&ok);
            if (ok)
                m_contexts.insert(number, page);
        }
    }
}

bool THTMLHelpViewer::OpenPage(const QString& page)
{
    const QString folder = HelpFolder();
    if (folder.isEmpty() || !m_opener) {
        if (m_onFailure)
            m_onFailure(QUrl::fromLocalFile(folder + page));
        return false;
    }
    QString name = page.section(QLatin1Char('#'), 0, 0);
    const QString fragment = page.section(QLatin1Char('#'), 1);
    if (!IsPageInsideFolder(page) || !QFileInfo(folder + name).isFile())
        name = IndexPage;
    QUrl url = QUrl::fromLocalFile(folder + name);
    if (name != IndexPage && !fragment.isEmpty())
        url.setFragment(fragment);
    if (m_opener(url))
        return true;
    if (m_onFailure)
        m_onFailure(url);
    return false;
}

bool THTMLHelpViewer::ShowTableOfContents()
{
    return OpenPage(StartPage);
}

bool THTMLHelpViewer::ShowHelp(const QString& keyword)
{
    LoadIndex();
    return OpenPage(m_keywords.value(FoldKeyword(keyword), IndexPage));
}

bool THTMLHelpViewer::DisplayTopic(const QString& topic)
{
    QString page = topic.trimmed();
    if (!page.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive))
        page += QLatin1String(".htm");
    return OpenPage(page);
}

bool THTMLHelpViewer::DisplayHelpByContext(int number)
{
    LoadIndex();
    return OpenPage(m_contexts.value(number, IndexPage));
}

THTMLHelpViewer& HelpViewer()
{
    static THTMLHelpViewer viewer;
    return viewer;
}
