#pragma once
// Online card templates: the catalogue of ready-made layouts the maker's server keeps in
// folders by occasion, the previews of the templates and the download of a chosen layout. The
// catalogue and every preview are fetched once per run and kept; the dialog that shows them,
// and the choosing that opens it, are in online_templates_dialog.h.

#include "base/server_replies.h"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QWidget;
struct TMessageEntry;

class TVorlagenInfo {
public:
    TVorlagenInfo(const QString& productFolder, const QString& layoutExt, const QString& folder,
        const QString& fileName);

    const QString& Folder() const { return m_folder; }
    const QString& FileName() const { return m_fileName; } // the preview's file name
    // The preview file name without its last four characters.
    QString TemplateName() const;

    // Fetches the preview once; a preview that cannot be fetched or decoded is the empty
    // picture. Answers false only when the server could not be reached (nothing learned).
    bool FetchPreview();
    bool PreviewFetched() const { return m_fetched; }
    // The preview as fetched so far (empty before and after a failed fetch).
    const QImage& Preview() const { return m_preview; }
    QRect GetPreviewRect() const { return m_preview.rect(); }

    // Fetches the layout into the stream, with progress in the status window.
    bool DownloadTemplate(QByteArray& stream);

private:
    QString m_productFolder;
    QString m_layoutExt;
    QString m_folder;
    QString m_fileName;
    QByteArray m_previewBytes;
    QImage m_preview;
    bool m_fetched = false;
};

class TVorlagenDir {
public:
    explicit TVorlagenDir(const QString& name)
        : Name(name)
    {
    }
    QString Name;
    std::vector<std::unique_ptr<TVorlagenInfo>> Templates; // by file name, case ignored
};

class TVorlagenInfos {
public:
    // Loads the catalogue from the server when `load` is set.
    TVorlagenInfos(const QString& productFolder, const QString& layoutExt, bool load = true);

    // Fetches and reads the catalogue; false (and an empty catalogue) when it cannot be fetched
    // or read, with the reason in German in `failure`.
    bool LoadCatalogue(QString* failure = nullptr);
    // Reads a descrambled catalogue stream. A wrong marker or a stream cut short leaves the
    // catalogue empty and answers false.
    bool ReadCatalogue(const QByteArray& stream);

    int FolderCount() const { return int(m_folders.size()); }
    TVorlagenDir* Folder(int index) const { return m_folders[size_t(index)].get(); }
    // One item per folder: "%s (%d)" with its name and number of templates, in folder order.
    QStringList FolderListItems() const;

    const QString& ProductFolder() const { return m_productFolder; }

private:
    QString m_productFolder;
    QString m_layoutExt;
    std::vector<std::unique_ptr<TVorlagenDir>> m_folders; // by name, case ignored
};

// The catalogue of this run; null until one was fetched and read.
TVorlagenInfos* TemplateCatalogue();
// Drops the catalogue with its previews and the notice's state (FreeOnlineTemplates,
// online_templates_dialog.h, drops the dialog too).
void DropTemplateCatalogue();
// Before the dialog opens: the internet notice (once, unless switched off), the connection
// check and the catalogue on first use. False when the dialog cannot open (the user was told).
bool PrepareTemplateCatalogue();
// After the choice: the chosen layout into the stream and its name; false when the download
// failed (the user was told).
bool DownloadChosenTemplate(TVorlagenInfo& chosen, QByteArray& stream, QString& name);

// The messages of the online templates.
const TMessageEntry& OnlineTemplateMessage(const QString& name);

// Tells the user that the server does not answer, and the client's reason.
void TellNoServerConnection();
// Asks whether the server answers; when not, tells the user. True when it answers.
bool CheckServerConnectionOrTell();
