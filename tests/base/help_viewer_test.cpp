#include "base/help_viewer.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

using testsupport::TempDir;

namespace {

void WritePage(const QString& path, const QByteArray& body)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(body);
}

class Help : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* page : { "start.htm", "index.htm", "datensicherung.htm", "drucken.htm" })
            WritePage(dir.file(page), "<html/>");
        WritePage(dir.file("index.htm"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html>\n"
            "<html xmlns=\"http://www.w3.org/1999/xhtml\"><body><ul>\n"
            "<li><a href=\"datensicherung.htm\" data-kontext=\"315, 329\">Datensicherung</a></li>\n"
            "<li><a href=\"datensicherung.htm#zurueck\" data-kontext=\"330\">Wiederherstellen</a></li>\n"
            "<li><a href=\"drucken.htm\"><b>Drucken</b> von Karten</a></li>\n"
            "<li><a href=\"../geheim.htm\" data-kontext=\"7\">Draußen</a></li>\n"
            "<li><a href=\"fehlt.htm\">Überall</a></li>\n"
            "</ul></body></html>");
        viewer.SetHelpFolder(dir.path());
        viewer.SetOpener([this](const QUrl& url) {
            opened << url;
            return true;
        });
    }

    QUrl Page(const QString& name, const QString& fragment = QString())
    {
        QUrl url = QUrl::fromLocalFile(dir.file(name));
        if (!fragment.isEmpty())
            url.setFragment(fragment);
        return url;
    }

    TempDir dir;
    THTMLHelpViewer viewer;
    QList<QUrl> opened;
};

} // namespace

TEST_F(Help, RequestsReachTheOpenerWithTheirPage)
{
    struct Case {
        std::function<bool(THTMLHelpViewer&)> request;
        QUrl expected;
    };
    const Case cases[] = {
        { [](THTMLHelpViewer& v) { return v.DisplayTopic(" start "); }, Page("start.htm") },
        { [](THTMLHelpViewer& v) { return v.DisplayTopic("start.htm"); }, Page("start.htm") },
        { [](THTMLHelpViewer& v) { return v.DisplayTopic("unbekannt"); }, Page("index.htm") },
        { [](THTMLHelpViewer& v) { return v.DisplayTopic("../geheim"); }, Page("index.htm") },
        { [](THTMLHelpViewer& v) { return v.ShowTableOfContents(); }, Page("start.htm") },
        { [](THTMLHelpViewer& v) { return v.DisplayHelpByContext(329); }, Page("datensicherung.htm") },
        { [](THTMLHelpViewer& v) { return v.DisplayHelpByContext(330); },
            Page("datensicherung.htm", "zurueck") },
        { [](THTMLHelpViewer& v) { return v.DisplayHelpByContext(4711); }, Page("index.htm") },
        { [](THTMLHelpViewer& v) { return v.DisplayHelpByContext(7); }, Page("index.htm") },
        { [](THTMLHelpViewer& v) { return v.ShowHelp("datensicherung"); }, Page("datensicherung.htm") },
        { [](THTMLHelpViewer& v) { return v.ShowHelp("  Drucken   von Karten"); }, Page("drucken.htm") },
        { [](THTMLHelpViewer& v) { return v.ShowHelp("überall"); }, Page("index.htm") },
        { [](THTMLHelpViewer& v) { return v.ShowHelp("Kein Stichwort"); }, Page("index.htm") },
    };
    for (const Case& c : cases) {
        opened.clear();
        EXPECT_TRUE(c.request(viewer));
        ASSERT_EQ(opened.size(), 1);
        EXPECT_EQ(opened[0], c.expected) << opened[0].toString().toStdString();
    }
    EXPECT_EQ(THTMLHelpViewer::GetViewerName(), "HhwCtrl");
}

TEST_F(Help, AFailingOpenerIsReported)
{
    viewer.SetOpener([](const QUrl&) { return false; });
    EXPECT_FALSE(viewer.ShowTableOfContents());
}

TEST(HelpPages, BuiltInIndexNamesOnlyPagesThatExist)
{
    THTMLHelpViewer viewer;
    const QString folder = viewer.HelpFolder();
    ASSERT_FALSE(folder.isEmpty());
    ASSERT_TRUE(QFileInfo(folder + "start.htm").isFile());
    QFile index(folder + "index.htm");
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&index);
    int links = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("a")) {
            const QString page = xml.attributes().value("href").toString().section('#', 0, 0);
            EXPECT_TRUE(QFileInfo(folder + page).isFile()) << page.toStdString();
            ++links;
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_GT(links, 0);

    QList<QUrl> opened;
    viewer.SetOpener([&](const QUrl& url) {
        opened << url;
        return true;
    });
    viewer.ShowHelp("Stichwortverzeichnis");
    viewer.ShowHelp("Grußkarten");
    EXPECT_EQ(opened,
        (QList<QUrl> {
            QUrl::fromLocalFile(folder + "index.htm"), QUrl::fromLocalFile(folder + "start.htm") }));
}

TEST(HelpPages, UnpackedIntoTheUserCacheAndKeptAfterTheViewerEnds)
{
    const QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    ASSERT_FALSE(cache.isEmpty());
    QString folder;
    {
        THTMLHelpViewer viewer;
        folder = viewer.HelpFolder();
    }
    EXPECT_TRUE(folder.startsWith(cache + "/")) << folder.toStdString();
    ASSERT_TRUE(QFileInfo(folder + "start.htm").isFile()); // a browser may still be reading it

    // A page changed since (an older program version) is unpacked anew.
    WritePage(folder + "start.htm", "alt");
    THTMLHelpViewer next;
    EXPECT_EQ(next.HelpFolder(), folder);
    QFile page(folder + "start.htm");
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_NE(page.readAll(), QByteArray("alt"));
}
