#pragma once
// The program's help: HTML pages of ours (resources/help/, compiled in through
// base/help_pages.qrc), shown by the desktop's browser. Topics, context numbers, keywords and
// the table of contents are turned into a page; the index page lists every keyword and
// context number with its page. A new page is added to resources/help/, to the qrc file and
// to the index.

#include <QHash>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

// Opens a page; answers whether it could. Tests replace it.
using THelpOpener = std::function<bool(const QUrl&)>;
// Told of a page that could not be opened (no browser, no help folder); the program shows a message.
using THelpFailure = std::function<void(const QUrl&)>;

class THTMLHelpViewer {
public:
    THTMLHelpViewer();
    ~THTMLHelpViewer();
    THTMLHelpViewer(const THTMLHelpViewer&) = delete;
    THTMLHelpViewer& operator=(const THTMLHelpViewer&) = delete;

    static QString GetViewerName() { return QStringLiteral("HhwCtrl"); }

    bool ShowTableOfContents(); // the start page
    bool ShowHelp(const QString& keyword); // the keyword's page; the index for an unknown one
    bool DisplayTopic(const QString& topic); // "start" and "start.htm" both give start.htm
    bool DisplayHelpByContext(int number); // the number's page; the index for an unknown one

    // The folder the pages are read from; by default the compiled-in pages, unpacked on first
    // use into the maker's folder in the per-user cache, since a browser cannot read them from
    // inside the program and may read them after it has ended.
    QString HelpFolder();
    void SetHelpFolder(const QString& folder);
    // Default: xdg-open, whose failure (no browser, no xdg-open) reaches OnFailure when it ends.
    void SetOpener(THelpOpener opener);
    void SetOnFailure(THelpFailure failure);

private:
    void LoadIndex();
    bool OpenPage(const QString& page);
    bool OpenWithDesktop(const QUrl& url);

    QString m_folder;
    QString m_unpacked;
    THelpOpener m_opener;
    THelpFailure m_onFailure;
    bool m_indexLoaded = false;
    QHash<QString, QString> m_keywords; // folded keyword -> page
    QHash<int, QString> m_contexts;
};

// The program's one help viewer.
THTMLHelpViewer& HelpViewer();
