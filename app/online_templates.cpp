/*
 * Fetches the list of online templates, their previews and the chosen template from the server,
 * and tells the user when that fails. PrepareTemplateCatalogue comes first: it reads the settings,
 * shows the internet notice, checks the connection and stores a catalogue only once it has loaded.
 * The folders and templates of that catalogue then fetch their files on demand through the shared
 * HTTP client. Error texts come from the client's last error, so they are read right after the
 * failed request.
 */
#include "app/online_templates.h"

#include "app/messages.h"
#include "app/optionen.h"
#include "app/product.h"
#include "app/server_client.h"
#include "base/image_codecs.h"
#include "base/settings_storage.h"
#include "base/status_window.h"
#include "pictures/busy_cursor.h"
#include "platform/filer/filer.h"

#include <QBuffer>
#include <QHash>

#include <algorithm>

namespace {

// Empty until PrepareTemplateCatalogue has loaded a catalogue; that emptiness is its sign to load
// one.
std::unique_ptr<TVorlagenInfos>& Catalogue()
{
    static std::unique_ptr<TVorlagenInfos> catalogue;
    return catalogue;
}

// The notice was answered with "Weiter" in this run.
bool NoticeConfirmed = false;

// Builds the four message entries under their names. Callers pass the values in the order of the
// "%s" marks: for MsgNoConnect first the host name, then the error text.
QHash<QString, TMessageEntry> BuildOnlineTemplateMessages()
{
    QHash<QString, TMessageEntry> table;

    TMessageEntry notice;
    notice.Name = QStringLiteral("DlgVorlagenInternet");
    notice.Title = QStringLiteral("Vorlage auswählen ...");
    notice.Info = {
        QStringLiteral("Die Vorlagen befinden sich auf unserem Server \"%s\"."),
        QStringLiteral("Damit diese geladen und von Ihnen ausgewählt werden können, "),
        QStringLiteral("muss eine Verbindung zum Internet aufgebaut werden."),
        QString(),
        QStringLiteral("Wenn Sie dies nicht möchten, dann klicken Sie auf \"Abbrechen\"."),
        QStringLiteral("Dann können Sie allerdings keine Vorlagen verwenden."),
        QString(),
        QStringLiteral("Dieses Meldungsfenster erscheint nur jeweils nach einem"),
        QStringLiteral("Neustart dieses Programms und beim ersten Mal, wenn Sie"),
        QStringLiteral("eine Vorlage auswählen möchten."),
    };
    notice.Buttons = TMsgButtons::Custom;
    // "Weiter" has to stay first: PrepareTemplateCatalogue takes button 1 as consent and anything
    // else as a refusal.
    notice.CustomButtons = { QStringLiteral("Weiter"), QStringLiteral("Abbrechen") };
    notice.Icon = TMsgIcon::Question;
    notice.CheckBoxCaption = QStringLiteral("Dieses Meldungsfenster in Zukunft nicht mehr anzeigen.");
    notice.HelpContext = 5000;
    table.insert(notice.Name, notice);

    TMessageEntry noConnect;
    noConnect.Name = QStringLiteral("MsgNoConnect");
    noConnect.Title = QStringLiteral("Keine Verbindung!");
    noConnect.Info = {
        QStringLiteral("Es kann z.Z. keine Verbindung zum Server \"%s\" hergestellt werden!"),
        QString(),
        QStringLiteral("Dies kann daran liegen, dass z.Z. kein Zugang oder keine Verbindung zum"),
        QStringLiteral("Internet besteht. Dies sollten Sie zunächst überprüfen."),
        QString(),
        QStringLiteral("Es ist auch möglich, dass das Internet als solches gestört ist oder der Server"),
        QStringLiteral("vorübergehend offline ist. Versuchen Sie es ggf. später noch einmal."),
        QString(),
        QStringLiteral("(%s)"),
    };
    noConnect.Icon = TMsgIcon::Error;
    table.insert(noConnect.Name, noConnect);

    TMessageEntry catalogue;
    catalogue.Name = QStringLiteral("MsgVorlagenListe");
    catalogue.Title = QStringLiteral("Fehler!");
    catalogue.Info = {
        QStringLiteral("Die Liste der Vorlagen konnte nicht vom Server \"%s\" gelesen werden."),
        QString(),
        QStringLiteral("Versuchen Sie es ggf. später noch einmal."),
        QString(),
        QStringLiteral("(%s)"),
    };
    catalogue.Icon = TMsgIcon::Error;
    table.insert(catalogue.Name, catalogue);

    TMessageEntry download;
    download.Name = QStringLiteral("MsgVorlageDownload");
    download.Title = QStringLiteral("Fehler beim Download!");
    download.Info = {
        QStringLiteral("Der Download der Vorlage \"%s\" wurde vorzeitig mit folgender Meldung beendet:"),
        QString(),
        QStringLiteral("%s"),
    };
    download.Icon = TMsgIcon::Error;
    table.insert(download.Name, download);
    return table;
}

TMessageAnswer ShowOnlineTemplateMessage(const QString& name, const QStringList& values)
{
    const TMessageEntry& entry = OnlineTemplateMessage(name);
    return MessageRunner().Run(entry, FormatMessageLines(entry.Info, values));
}

} // namespace

// Reads the client's last error at this moment, so it belongs directly after the failed attempt.
void TellNoServerConnection()
{
    ShowOnlineTemplateMessage(
        QStringLiteral("MsgNoConnect"), { THTTPClient::HostName(), HTTPClient().LastError() });
}

bool CheckServerConnectionOrTell()
{
    if (HTTPClient().CheckConnection())
        return true;
    TellNoServerConnection();
    return false;
}

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid. The name must be one of those in the table; the assertion checks this in debug
// builds.
const TMessageEntry& OnlineTemplateMessage(const QString& name)
{
    static const QHash<QString, TMessageEntry> table = BuildOnlineTemplateMessages();
    const auto it = table.constFind(name);
    Q_ASSERT(it != table.cend());
    return *it;
}

// ---- one template -----------------------------------------------------------------------------

TVorlagenInfo::TVorlagenInfo(
    const QString& productFolder, const QString& layoutExt, const QString& folder, const QString& fileName)
    : m_productFolder(productFolder)
    , m_layoutExt(layoutExt)
    , m_folder(folder)
    , m_fileName(fileName)
{
}

// Cuts the last four characters, a dot and a three-letter extension: "Karte.jpg" has nine
// characters and gives "Karte". File names must have an extension of that length.
QString TVorlagenInfo::TemplateName() const
{
    return m_fileName.left(m_fileName.size() - 4);
}

// True means that the matter is settled, not that there is a picture: a preview the server refused
// also answers true and is not requested again. False is left for a server that gave no answer.
bool TVorlagenInfo::FetchPreview()
{
    if (m_fetched)
        return true;
    const TBusyCursor busy;
    THTTPClient& client = HTTPClient();
    if (!client.GetServerFile({ m_productFolder, m_folder, m_fileName }, m_previewBytes, MaxPreviewBytes)) {
        m_previewBytes.clear();
        if (client.LastStatus() == 0)
            return false; // no answer: tried again another time
        m_fetched = true; // the server has no such preview
        return true;
    }
    // Set before decoding, so that data that cannot be decoded is not downloaded again either.
    m_fetched = true;
    const QImage picture = DecodeImageData(m_previewBytes);
    // A picture with either side above MaxPreviewSide is not taken over and m_preview stays as it
    // was. A failed decode has width and height 0, passes the test and leaves a null image.
    if (picture.width() <= MaxPreviewSide && picture.height() <= MaxPreviewSide)
        m_preview = picture;
    return true;
}

// The template lies in the same folder as its preview and shares its name, with the layout
// extension in place of the preview's. The cursor and the status window last until the transfer
// has returned.
bool TVorlagenInfo::DownloadTemplate(QByteArray& stream)
{
    stream.clear();
    const TBusyCursor busy;
    const TTransferScope transfer(
        QStringLiteral("Download der Vorlage \"") + TemplateName() + QStringLiteral("\" ..."), 100);
    return HTTPClient().GetServerFile({ m_productFolder, m_folder, TemplateName() + m_layoutExt }, stream,
        MaxTemplateBytes, TTransferSize::Large);
}

// ---- the catalogue ----------------------------------------------------------------------------

TVorlagenInfos::TVorlagenInfos(const QString& productFolder, const QString& layoutExt, bool load)
    : m_productFolder(productFolder)
    , m_layoutExt(layoutExt)
{
    // The result is dropped here, and a failed load just leaves the catalogue without folders.
    // Callers that need the reason pass false and call LoadCatalogue themselves.
    if (load)
        LoadCatalogue();
}

// Fails in two ways, each with its own text: the list could not be fetched, or the answer could
// not be read. The failure pointer may be null. The folders are cleared first, so a failed reload
// does not leave old entries behind.
bool TVorlagenInfos::LoadCatalogue(QString* failure)
{
    m_folders.clear();
    QByteArray stream;
    if (!HTTPClient().ListTemplateFolder(m_productFolder, stream)) {
        // The client may have no error text; the fixed sentence keeps the message from ending in
        // empty brackets.
        if (failure)
            *failure = HTTPClient().LastError().isEmpty() ? QStringLiteral("Der Server hat nicht geantwortet.")
                                                           : HTTPClient().LastError();
        return false;
    }
    if (ReadCatalogue(stream))
        return true;
    if (failure)
        *failure = QStringLiteral("Die Antwort des Servers ist keine lesbare Vorlagenliste.");
    return false;
}

bool TVorlagenInfos::ReadCatalogue(const QByteArray& stream)
{
    m_folders.clear();
    const std::optional<QList<TCatalogueFolder>> read = ReadTemplateCatalogue(stream);
    // No value means an unreadable stream. A readable list without folders is a success and gives
    // an empty catalogue.
    if (!read)
        return false;
    for (const TCatalogueFolder& entry : *read) {
        auto folder = std::make_unique<TVorlagenDir>(entry.Name);
        // Each template is allocated on its own, so a pointer to it stays valid while the vector
        // grows. It carries product folder and extension itself and needs no link back to the
        // catalogue.
        for (const QString& file : entry.Previews)
            folder->Templates.push_back(std::make_unique<TVorlagenInfo>(m_productFolder, m_layoutExt, entry.Name, file));
        m_folders.push_back(std::move(folder));
    }
    return true;
}

QStringList TVorlagenInfos::FolderListItems() const
{
    QStringList items;
    // A folder "Karten" with 12 templates becomes "Karten (12)". The items keep the order of
    // m_folders, so a row number is also a folder number.
    for (const auto& folder : m_folders)
        items.append(QStringLiteral("%1 (%2)").arg(folder->Name).arg(folder->Templates.size()));
    return items;
}

// The pointer is only lent; it is null before a successful load and invalid after
// DropTemplateCatalogue.
TVorlagenInfos* TemplateCatalogue()
{
    return Catalogue().get();
}

void DropTemplateCatalogue()
{
    Catalogue().reset();
    // With the confirmation gone too, the next call of PrepareTemplateCatalogue behaves like the
    // first one of a run, apart from the server settings, which are not read again.
    NoticeConfirmed = false;
}

// ---- before and after choosing ----------------------------------------------------------------

bool PrepareTemplateCatalogue()
{
    static bool settingsRead = false;
    // Marked as read only when there was an options file, so a call made before it exists does not
    // use up the one reading.
    if (!settingsRead && OptionsFile()) {
        LoadServerSettings(*OptionsFile());
        settingsRead = true;
    }
    // A loaded catalogue is reused without asking or fetching again, but previews and templates
    // still need the server, so the connection is checked each time.
    if (TemplateCatalogue())
        return CheckServerConnectionOrTell();
    if (Options().InternetConfirm && !NoticeConfirmed) {
        const TMessageAnswer answer
            = ShowOnlineTemplateMessage(QStringLiteral("DlgVorlagenInternet"), { THTTPClient::HostName() });
        if (answer.Button != 1)
            return false;
        NoticeConfirmed = true;
        // The check box counts only together with "Weiter"; after "Abbrechen" the notice appears
        // again next time.
        if (answer.CheckBoxChecked)
            Options().InternetConfirm = false;
    }
    if (!CheckServerConnectionOrTell())
        return false;
    // A catalogue that cannot be fetched or read is not kept: the next call asks again.
    auto catalogue = std::make_unique<TVorlagenInfos>(
        QString::fromLatin1(ProductAbbrev), QString::fromLatin1(LayoutExt), false);
    QString failure;
    bool loaded = false;
    {
        // The inner block ends the busy cursor and the status window before a message box may
        // open.
        const TBusyCursor busy;
        const TTransferScope transfer(QStringLiteral("Vorlagen werden gesucht ... "), 100);
        loaded = catalogue->LoadCatalogue(&failure);
    }
    if (!loaded) {
        ShowOnlineTemplateMessage(QStringLiteral("MsgVorlagenListe"), { THTTPClient::HostName(), failure });
        return false;
    }
    Catalogue() = std::move(catalogue);
    return true;
}

// On failure the stream is emptied, so that no partial data reaches the caller, and the name is
// left as it was.
bool DownloadChosenTemplate(TVorlagenInfo& chosen, QByteArray& stream, QString& name)
{
    if (!chosen.DownloadTemplate(stream)) {
        ShowOnlineTemplateMessage(
            QStringLiteral("MsgVorlageDownload"), { chosen.TemplateName(), HTTPClient().LastError() });
        stream.clear();
        return false;
    }
    name = chosen.TemplateName();
    return true;
}
