/*
 * Fetches an online picture collection over HTTP: an index of themes and pictures first, then
 * previews and encrypted picture packets on demand. PrepareCollectionIndex reads the settings,
 * asks the user, checks the connection and loads the index into one shared holder, where it stays
 * until dropped. The index owns its themes and a theme owns its pictures; both lists are sorted
 * while reading, because the find methods search them by bisection. A picture derives its
 * addresses from its number and its theme's folder and answers download failures as codes, which
 * ReportPictureDownload turns into messages. The message texts are kept here but shown through the
 * shared message runner.
 */
#include "app/online_pictures.h"

#include "app/messages.h"
#include "app/online_templates.h"
#include "app/optionen.h"
#include "app/server_client.h"
#include "base/compression.h"
#include "base/crypt.h"
#include "base/formatting.h"
#include "base/image_codecs.h"
#include "base/settings_storage.h"
#include "base/status_window.h"
#include "pictures/busy_cursor.h"
#include "platform/filer/filer.h"

#include <QBuffer>
#include <QHash>
#include <QUrl>

#include <algorithm>

namespace {

const QString SupportMail = QStringLiteral("support@oskavel.example");

// Holds the one loaded index; a null pointer means none is loaded. It is answered by reference so
// that callers can fill and reset it in place.
std::unique_ptr<TBilderInfos>& IndexHolder()
{
    static std::unique_ptr<TBilderInfos> index;
    return index;
}

QString CollectionHost()
{
    return QUrl(CollectionSettings().CollectionFolderUrl).host();
}

// Each segment of a folder path from the index, percent-encoded as one path segment; an empty,
// "." or ".." segment makes the whole path unusable (empty answer).
std::optional<QString> EncodeFolderPath(const QString& folder)
{
    QString encoded;
    // Empty parts are dropped here, so "/a//b/" comes out as "a/b/" and "/" as an empty path,
    // which still counts as usable.
    const QStringList segments = folder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& segment : segments) {
        if (segment == QLatin1String(".") || segment == QLatin1String(".."))
            return std::nullopt;
        // Encoding keeps characters such as "?" and "#" from ending the path: "Hund & Katze"
        // becomes "Hund%20%26%20Katze/". The result is pure ASCII, so Latin-1 loses nothing.
        encoded += QString::fromLatin1(QUrl::toPercentEncoding(segment)) + QLatin1Char('/');
    }
    return encoded;
}

// The collection folder with a closing slash, so that callers can append a file name or subfolder
// directly.
QString FolderUrl()
{
    QString url = CollectionSettings().CollectionFolderUrl;
    if (!url.endsWith(QLatin1Char('/')))
        url += QLatin1Char('/');
    return url;
}

// RC4 with a wrong key gives noise: what is not a zlib header was not deciphered.
bool StartsZlibStream(const QByteArray& bytes)
{
    if (bytes.size() < 2)
        return false;
    const int cmf = uchar(bytes[0]);
    const int flg = uchar(bytes[1]);
    // The low four bits of the first byte must name deflate (8), the high four a window of at most
    // 32 KB (7), and both bytes together must be divisible by 31. For 0x78 0x9C that is 120 * 256
    // + 156 = 30876 = 31 * 996. About one in a thousand random byte pairs passes as well, so
    // inflating and the packet marker must still catch a wrong key.
    return (cmf & 0x0F) == 8 && (cmf >> 4) <= 7 && (cmf * 256 + flg) % 31 == 0;
}

QHash<QString, TMessageEntry> BuildOnlinePictureMessages()
{
    QHash<QString, TMessageEntry> table;

    TMessageEntry notice;
    notice.Name = QStringLiteral("DlgGalerieInternet");
    notice.Title = QStringLiteral("Bild auswählen ...");
    notice.Info = {
        QStringLiteral("Die Bilder von Oskavel's Motiv-Fundus befinden sich auf unserem Server \"%s\"."),
        QStringLiteral("Damit diese geladen und von Ihnen ausgewählt werden können, muss eine Verbindung"),
        QStringLiteral("zum Internet aufgebaut werden."),
        QString(),
        QStringLiteral(
            "Wenn Sie dies nicht möchten, dann klicken Sie auf \"Abbrechen\". Dann können Sie allerdings "),
        QStringLiteral("keine Bilder aus Oskavel's Motiv-Fundus verwenden."),
        QString(),
        QStringLiteral(
            "Dieses Meldungsfenster erscheint nur jeweils nach einem Neustart dieses Programms und "),
        QStringLiteral("beim ersten Mal, wenn Sie ein Bild aus Oskavel's Motiv-Fundus auswählen möchten."),
    };
    // Custom buttons answer their position, so "Weiter" is 1 and "Abbrechen" 2.
    // PrepareCollectionIndex goes on only for 1; reordering the captions would swap the meaning.
    notice.Buttons = TMsgButtons::Custom;
    notice.CustomButtons = { QStringLiteral("Weiter"), QStringLiteral("Abbrechen") };
    notice.Icon = TMsgIcon::Question;
    notice.CheckBoxCaption = QStringLiteral("Dieses Meldungsfenster in Zukunft nicht mehr anzeigen.");
    notice.HelpContext = 5010;
    table.insert(notice.Name, notice);

    TMessageEntry wrongIndex;
    wrongIndex.Name = QStringLiteral("MsgQMFWrongVers");
    wrongIndex.Title = QStringLiteral("Fehler!");
    wrongIndex.Info = {
        QStringLiteral("Um Oskavel's Motiv-Fundus nutzen zu können"),
        QStringLiteral("benötigen Sie eine aktuellere Version dieses Programms!"),
    };
    wrongIndex.Icon = TMsgIcon::Error;
    table.insert(wrongIndex.Name, wrongIndex);

    TMessageEntry readError;
    readError.Name = QStringLiteral("MsgQMFReadError");
    readError.Title = QStringLiteral("Fehler!");
    readError.Info = {
        QStringLiteral("Beim Lesen von Informationen zu Oskavel's Motiv-Fundus"),
        QStringLiteral("trat ein allgemeiner Lesefehler auf."),
        QString(),
        QStringLiteral("Sollte diese Fehlermeldung auch bei mehrmaligen Versuchen"),
        QStringLiteral("immer wieder erscheinen, so melden Sie dieses"),
        QStringLiteral("Problem bitte per E-Mail an \"%s\"."),
    };
    readError.Icon = TMsgIcon::Error;
    table.insert(readError.Name, readError);

    TMessageEntry wrongVers;
    wrongVers.Name = QStringLiteral("MsgWrongVers");
    wrongVers.Title = QStringLiteral("Falsche Dateiversion!");
    wrongVers.Info = {
        QStringLiteral("Damit das ausgewählte Bild geladen werden kann,"),
        QStringLiteral("benötigen Sie eine aktuellere Version dieses Programms."),
    };
    wrongVers.Icon = TMsgIcon::Error;
    table.insert(wrongVers.Name, wrongVers);

    TMessageEntry loadError;
    loadError.Name = QStringLiteral("MsgLoadError");
    loadError.Title = QStringLiteral("Fehler beim Download!");
    // The code line takes two values, the code and a reason. The reason must be passed even when
    // empty, since an unfilled "%s" would stay visible in the text.
    loadError.Info = {
        QStringLiteral("Beim Download des Bildes kam es zu einem Fehler."),
        QStringLiteral("Error-Code: %d%s"),
        QString(),
        QStringLiteral("Es wurde kein Bild geladen."),
        QString(),
        QStringLiteral("Versuchen Sie es ggf. später noch einmal."),
    };
    loadError.Icon = TMsgIcon::Error;
    table.insert(loadError.Name, loadError);
    return table;
}

// Looks the name up in this unit's own table instead of the program's, but uses the installed
// runner, so a test's recorder receives these messages too.
TMessageAnswer ShowOnlinePictureMessage(const QString& name, const QStringList& values = {})
{
    const TMessageEntry& entry = OnlinePictureMessage(name);
    return MessageRunner().Run(entry, FormatMessageLines(entry.Info, values));
}

} // namespace

// ---- settings ---------------------------------------------------------------------------------

TCollectionSettings& CollectionSettings()
{
    // One shared, changeable set of settings. Addresses and markers are read from it at the time
    // of use, so a change affects the next request.
    static TCollectionSettings settings;
    return settings;
}

void LoadCollectionSettings(const TMemIniFile& ini)
{
    TCollectionSettings& s = CollectionSettings();
    const auto take = [&ini](const char* key, QString& value) {
        const QString read
            = ini.ReadString(QStringLiteral("Online"), QString::fromLatin1(key), QString()).trimmed();
        // A missing or blank entry keeps the present value, so the file need only name what
        // differs and cannot clear a setting.
        if (!read.isEmpty())
            value = read;
    };
    take("CollectionFolderUrl", s.CollectionFolderUrl);
    take("CollectionIndexFile", s.CollectionIndexFile);
    take("PreviewSuffix", s.PreviewSuffix);
    take("PacketSuffix", s.PacketSuffix);
    take("CollectionIndexMarker", s.CollectionIndexMarker);
    take("PacketMarker", s.PacketMarker);
    take("PacketPassPhrase", s.PacketPassPhrase);
}

const TMessageEntry& OnlinePictureMessage(const QString& name)
{
    // Built at the first call and not changed afterwards, so the answered reference stays valid.
    // The name must be one of the table's; the assertion checks this only in builds with
    // assertions enabled.
    static const QHash<QString, TMessageEntry> table = BuildOnlinePictureMessages();
    const auto it = table.constFind(name);
    Q_ASSERT(it != table.cend());
    return *it;
}

// Shows nothing for pdOk, so a caller may pass on whatever code it received.
void ReportPictureDownload(int code)
{
    if (code == pdWrongVersion)
        ShowOnlinePictureMessage(QStringLiteral("MsgWrongVers"));
    else if (code != pdOk) {
        // Why a packet could not be fetched (time-out, deadline, "Abbrechen", ...) follows the code.
        const QString reason = code == pdNotFetched && !HTTPClient().LastError().isEmpty()
            ? QStringLiteral("\n") + HTTPClient().LastError()
            : QString();
        ShowOnlinePictureMessage(QStringLiteral("MsgLoadError"), { QString::number(code), reason });
    }
}

// ---- packets ----------------------------------------------------------------------------------

int UnpackCollectionPacket(const QByteArray& packet, QByteArray& target)
{
    // Every failure below leaves the target empty, so old bytes cannot be taken for the new
    // picture.
    target.clear();
    const TCollectionSettings& s = CollectionSettings();
    // Deciphering works in place, hence the copy of the caller's constant packet.
    QByteArray plain = packet;
    try {
        TCryptClass(s.PacketPassPhrase).DecryptStream(plain);
    } catch (const std::exception&) {
        return pdDecipherFailed;
    }
    if (!StartsZlibStream(plain))
        return pdDecipherFailed;
    try {
        QByteArray inflated = UnpackBuffer(plain, MaxUnpackedPictureBytes);
        // Releases the deciphered bytes before the picture is read out, so that fewer large
        // buffers exist at once.
        plain.clear();
        QBuffer buffer(&inflated);
        buffer.open(QIODevice::ReadOnly);
        TReader reader(&buffer);
        // The reader moves forward with each call, so the order marker, version, size, data is the
        // packet format itself.
        if (reader.ReadString() != s.PacketMarker)
            return pdWrongMarker;
        // Versions up to 1 are accepted; a 2 answers pdWrongVersion, for which the user is told to
        // get a newer program.
        if (reader.ReadInteger() > 1)
            return pdWrongVersion;
        const qint64 size = reader.ReadInt64();
        // The size is believed only as far as the inflated bytes reach.
        if (size < 0 || size > reader.Remaining())
            return pdUnreadable;
        target = reader.ReadBytes(size);
    } catch (const std::exception&) {
        target.clear();
        return pdUnreadable;
    }
    return pdOk;
}

// ---- one picture ------------------------------------------------------------------------------

TFundusBildInfo::TFundusBildInfo(
    TBilderThema* theme, int number, const QString& extra, int sizeKb, const QString& title)
    : m_theme(theme)
    , m_number(number)
    , m_extra(extra)
    , m_sizeKb(sizeKb)
    , m_title(title)
{
}

QString TFundusBildInfo::PictureKey() const
{
    // Pads to six digits: 42 gives "QMF000042", while a longer number keeps all its digits.
    // FindPicture reverses this by skipping the three letters.
    return QStringLiteral("QMF%1").arg(m_number, 6, 10, QLatin1Char('0'));
}

QString TFundusBildInfo::DisplayText() const
{
    // Switches to megabytes at 7/8 MB: 896 still shows as KB, 897 is divided by 1024 and shows as
    // about 0.88 MB.
    if (m_sizeKb <= 896)
        return m_title + QStringLiteral("  (ca. %1 KB)").arg(m_sizeKb);
    const QString megabytes = FormatUserNumber(double(m_sizeKb) / 1024.0, 2);
    return m_title + QStringLiteral("  (ca. %1 MB)").arg(megabytes);
}

QString TFundusBildInfo::PreviewUrl() const
{
    const std::optional<QString> folder = EncodeFolderPath(m_theme->Folder());
    // An unusable folder gives an empty address, which GetPreview takes as "nothing to fetch".
    if (!folder)
        return {};
    return FolderUrl() + *folder + PictureKey() + CollectionSettings().PreviewSuffix;
}

QString TFundusBildInfo::PacketUrl() const
{
    // Packets lie directly in the collection folder, not in the theme's, so the number alone
    // selects a packet.
    return FolderUrl() + PictureKey() + CollectionSettings().PacketSuffix;
}

const QImage& TFundusBildInfo::GetPreview()
{
    if (m_previewFetched)
        return m_preview;
    const QString url = PreviewUrl();
    if (url.isEmpty()) {
        // There is nothing to request, so later calls return the empty image at once.
        m_previewFetched = true;
        return m_preview;
    }
    const TBusyCursor busy;
    THTTPClient& client = HTTPClient();
    QByteArray bytes;
    if (!client.GetUrl(url, bytes, MaxPreviewBytes)) {
        // Without any answer the preview is tried again later; a missing one stays empty.
        m_previewFetched = client.LastStatus() != 0;
        return m_preview;
    }
    // Set before decoding, so that a preview which turns out unusable is not fetched again at each
    // call.
    m_previewFetched = true;
    const QImage picture = DecodeImageData(bytes);
    // The byte limit does not bound the dimensions, as a small compressed file can hold a huge
    // image. If either side is too long, the preview stays empty.
    if (picture.width() <= MaxPreviewSide && picture.height() <= MaxPreviewSide)
        m_preview = picture;
    return m_preview;
}

int TFundusBildInfo::DownloadPicture(QByteArray& stream) const
{
    stream.clear();
    const TTransferScope transfer(QStringLiteral("Download des Bildes ..."), 100);
    QByteArray packet;
    // The index's size serves as the expected length: 300 KB gives 307200 bytes. A negative size
    // counts as 0, and widening before the multiplication avoids an int overflow from 2097152 KB
    // on.
    if (!HTTPClient().GetUrl(PacketUrl(), packet, MaxCollectionPacketBytes, TTransferSize::Large,
            qint64(std::max(m_sizeKb, 0)) * 1024))
        return pdNotFetched;
    return UnpackCollectionPacket(packet, stream);
}

int TFundusBildInfo::GetPictureData(const QByteArray*& data)
{
    data = nullptr;
    // Downloads only when no data is kept. A failed download stores nothing, so the next call
    // tries again, and the caller's pointer stays null.
    if (!m_data) {
        QByteArray stream;
        const int code = DownloadPicture(stream);
        if (code != pdOk)
            return code;
        m_data = std::move(stream);
    }
    // Points into this picture's own copy; the caller does not own it.
    data = &*m_data;
    return pdOk;
}

// ---- one theme --------------------------------------------------------------------------------

TBilderThema::TBilderThema(const QString& name, const QString& folder)
    : m_name(name)
    , m_folder(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'))
{
}

// The answered pointer stays valid when the list grows or is sorted, because only the owning
// pointers move. SortPictures must run after the last addition and before FindPicture.
TFundusBildInfo* TBilderThema::AddPicture(int number, const QString& extra, int sizeKb, const QString& title)
{
    m_pictures.push_back(std::make_unique<TFundusBildInfo>(this, number, extra, sizeKb, title));
    return m_pictures.back().get();
}

void TBilderThema::SortPictures()
{
    // Stable, so pictures with equal numbers keep their index order and FindPicture answers the
    // first of them.
    std::stable_sort(m_pictures.begin(), m_pictures.end(),
        [](const auto& a, const auto& b) { return a->Number() < b->Number(); });
}

TFundusBildInfo* TBilderThema::FindPicture(const QString& key) const
{
    bool ok = false;
    // "QMF000042" is searched as 42; the three leading characters are skipped without being
    // compared.
    const int number = key.mid(3).toInt(&ok, 10);
    if (!ok || key.size() <= 3)
        return nullptr;
    const auto it = std::lower_bound(m_pictures.begin(), m_pictures.end(), number,
        [](const auto& picture, int n) { return picture->Number() < n; });
    // The search stops at the first number not below the wanted one: among 10, 20, 30 a search for
    // 15 lands on 20, so equality must be checked.
    return it != m_pictures.end() && (*it)->Number() == number ? it->get() : nullptr;
}

void TBilderThema::FreePictureData()
{
    for (const auto& picture : m_pictures)
        picture->FreePictureData();
}

// ---- the index --------------------------------------------------------------------------------

TBilderInfos::TBilderInfos(bool load)
{
    // Without loading, the object starts empty and ReadIndex can be given the bytes directly.
    if (load)
        LoadIndex();
}

int TBilderInfos::LoadIndex()
{
    // Cleared before the request, so a failed load leaves no themes of an earlier one.
    m_themes.clear();
    QByteArray stream;
    const TCollectionSettings& s = CollectionSettings();
    if (!HTTPClient().GetPackedUrl(
            FolderUrl() + s.CollectionIndexFile, stream, MaxCollectionIndexBytes, MaxUnpackedPictureBytes)) {
        m_loadResult = ilReadError;
        return m_loadResult;
    }
    return ReadIndex(stream);
}

int TBilderInfos::ReadIndex(const QByteArray& stream)
{
    m_themes.clear();
    QByteArray bytes = stream;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // Themes are collected here and taken over only after the whole stream was read; an error
    // midway leaves the index empty, not half filled.
    std::vector<std::unique_ptr<TBilderThema>> themes;
    try {
        TReader reader(&buffer);
        if (reader.ReadString() != CollectionSettings().CollectionIndexMarker)
            return m_loadResult = ilWrongMarker;
        // Only version 1 is accepted here, whereas a packet may also carry a lower one.
        if (reader.ReadInteger() != 1)
            return m_loadResult = ilWrongVersion;
        // A true precedes each theme and each picture, a false ends the list. True, name, folder,
        // true, four picture fields, false, false is thus one theme with one picture.
        while (reader.ReadBoolean()) {
            // Read in a statement of its own because C++ does not fix the order in which arguments
            // are evaluated; two reads in one call could swap name and folder. The picture fields
            // below are read singly for the same reason.
            const QString name = reader.ReadString();
            auto theme = std::make_unique<TBilderThema>(name, reader.ReadString());
            while (reader.ReadBoolean()) {
                const int number = reader.ReadInteger();
                const QString extra = reader.ReadString();
                const int sizeKb = reader.ReadInteger();
                theme->AddPicture(number, extra, sizeKb, reader.ReadString());
            }
            theme->SortPictures();
            themes.push_back(std::move(theme));
        }
    } catch (const std::exception&) {
        return m_loadResult = ilReadError;
    }
    // FindTheme searches with the same comparison, so the two must be changed together.
    std::stable_sort(themes.begin(), themes.end(),
        [](const auto& a, const auto& b) { return LessIgnoringCase(a->Name(), b->Name()); });
    m_themes = std::move(themes);
    return m_loadResult = ilOk;
}

// One entry per theme, such as "Tiere (12)", in the order of the theme list.
QStringList TBilderInfos::FillThemeList() const
{
    QStringList items;
    for (const auto& theme : m_themes)
        items.append(QStringLiteral("%1 (%2)").arg(theme->Name()).arg(theme->PictureCount()));
    return items;
}

TBilderThema* TBilderInfos::FindTheme(const QString& name) const
{
    const auto it = std::lower_bound(m_themes.begin(), m_themes.end(), name,
        [](const auto& theme, const QString& n) { return LessIgnoringCase(theme->Name(), n); });
    // The bisection only finds where the name would stand; this comparison confirms it, ignoring
    // case, so "tiere" finds "Tiere".
    return it != m_themes.end() && (*it)->Name().compare(name, Qt::CaseInsensitive) == 0 ? it->get()
                                                                                         : nullptr;
}

void TBilderInfos::FreePictureData()
{
    for (const auto& theme : m_themes)
        theme->FreePictureData();
}

// Null while no index is loaded. The holder keeps ownership, so the pointer must not be used after
// DropCollectionIndex.
TBilderInfos* CollectionIndex()
{
    return IndexHolder().get();
}

void FreeCollectionPictureData()
{
    if (TBilderInfos* index = CollectionIndex())
        index->FreePictureData();
}

// Theme and picture pointers taken from the index become invalid here; the next
// PrepareCollectionIndex loads it anew.
void DropCollectionIndex()
{
    IndexHolder().reset();
}

// ---- before choosing --------------------------------------------------------------------------

bool PrepareCollectionIndex()
{
    static bool settingsRead = false;
    // Read once, but only when the options file exists; until then each call tries again.
    if (!settingsRead && OptionsFile()) {
        LoadServerSettings(*OptionsFile());
        LoadCollectionSettings(*OptionsFile());
        settingsRead = true;
    }
    // With an index already loaded, neither the notice nor the loading is repeated, only the
    // connection is checked.
    if (CollectionIndex())
        return CheckServerConnectionOrTell();
    if (Options().GalerieConfirm) {
        const TMessageAnswer answer
            = ShowOnlinePictureMessage(QStringLiteral("DlgGalerieInternet"), { CollectionHost() });
        // Any answer but "Weiter" stops here, before the check box is looked at, so the notice is
        // switched off only by a user who went on.
        if (answer.Button != 1)
            return false;
        if (answer.CheckBoxChecked)
            Options().GalerieConfirm = false;
    }
    int result = ilReadError;
    {
        // The busy cursor and the transfer display end with this block, before the index error
        // messages below appear.
        const TBusyCursor busy;
        const TTransferScope transfer(QStringLiteral("Internetverbindung wird hergestellt ... "), 0);
        if (!HTTPClient().CheckConnection()) {
            StatusWindow().HideStatus(true);
            TellNoServerConnection();
            return false;
        }
        StatusWindow().ShowText(QStringLiteral("Bilder werden gesucht ... "), true);
        // The index enters the holder before its result is known, so a failed one has to be
        // removed again below; otherwise the next call would take it for loaded.
        IndexHolder() = std::make_unique<TBilderInfos>();
        result = IndexHolder()->LoadResult();
    }
    if (result != ilOk) {
        // The next call tries again.
        IndexHolder().reset();
        // A wrong marker and a read error share the general message; only a wrong version asks for
        // a newer program.
        if (result == ilWrongVersion)
            ShowOnlinePictureMessage(QStringLiteral("MsgQMFWrongVers"));
        else
            ShowOnlinePictureMessage(QStringLiteral("MsgQMFReadError"), { SupportMail });
        return false;
    }
    return true;
}
