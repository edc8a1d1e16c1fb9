#pragma once
// The maker's online picture collection: an index of themes and pictures, a preview per picture
// and one packet per picture that is deciphered, inflated and checked before its picture file
// is used. The index is loaded once per run and kept; previews and downloaded pictures stay with
// their entries until the picture dialog frees the pictures. The windows, and the choosing that
// opens them, are in online_pictures_dialog.h.
//
// The folder address, the file names, the markers and the pass phrase are named settings with
// documented defaults, replaceable in the section "Online" of the options file. They are never
// logged.

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class QWidget;
class TMemIniFile;
struct TMessageEntry;

struct TCollectionSettings {
    QString CollectionFolderUrl = QStringLiteral("https://server.oskavel.example/gat/motive/");
    QString CollectionIndexFile = QStringLiteral("fundus.idx");
    QString PreviewSuffix = QStringLiteral(".qv"); // three characters
    QString PacketSuffix = QStringLiteral(".qp");
    QString CollectionIndexMarker = QStringLiteral("GATQMFIX"); // eight characters
    QString PacketMarker = QStringLiteral("QMFP"); // four characters
    QString PacketPassPhrase = QStringLiteral("Motiv-Fundus-Schutz"); // nineteen characters
};

// The program-wide settings; the defaults until LoadCollectionSettings replaces some.
TCollectionSettings& CollectionSettings();
// Takes the keys of the same names from the section "Online" where present and not empty.
void LoadCollectionSettings(const TMemIniFile& ini);

// Caps of the transfers and of the unpacked data.
inline constexpr qint64 MaxCollectionIndexBytes = qint64(16) << 20;
inline constexpr qint64 MaxCollectionPacketBytes = qint64(64) << 20;
inline constexpr qint64 MaxUnpackedPictureBytes = qint64(64) << 20;

// Results of a picture download.
enum TPictureDownloadCode {
    pdOk = 0,
    pdNotFetched = 1,
    pdDecipherFailed = 2,
    pdUnreadable = 3,
    pdWrongMarker = 4,
    pdWrongVersion = 5,
};

// Deciphers the packet, inflates it and reads marker, version, size and picture bytes into the
// target. Answers one of the codes 0, 2, 3, 4 and 5; the target is emptied unless it is 0.
int UnpackCollectionPacket(const QByteArray& packet, QByteArray& target);

class TBilderThema;

class TFundusBildInfo {
public:
    TFundusBildInfo(TBilderThema* theme, int number, const QString& extra, int sizeKb, const QString& title);

    TBilderThema* Theme() const { return m_theme; }
    int Number() const { return m_number; }
    const QString& Extra() const { return m_extra; }
    int SizeKb() const { return m_sizeKb; }
    const QString& Title() const { return m_title; }

    // "QMF" and the number in six digits.
    QString PictureKey() const;
    // The title and the size: up to 896 KB in kilobytes, above in megabytes with a decimal
    // comma.
    QString DisplayText() const;

    // Fetches the preview once; one that cannot be fetched or decoded is the empty picture. Only
    // a server that gave no answer at all leaves it to be tried again.
    const QImage& GetPreview();
    bool PreviewFetched() const { return m_previewFetched; }
    const QImage& Preview() const { return m_preview; }
    QRect GetPreviewRect() const { return m_preview.rect(); }

    // Downloads and unpacks the packet into the stream, with progress in the status window.
    int DownloadPicture(QByteArray& stream) const;
    // The picture's data, downloaded on first use and kept; a failed download is tried again
    // on the next call. Null unless the code is 0.
    int GetPictureData(const QByteArray*& data);
    bool HasPictureData() const { return m_data.has_value(); }
    void FreePictureData() { m_data.reset(); }

    QString PreviewUrl() const;
    QString PacketUrl() const;

private:
    TBilderThema* m_theme;
    int m_number;
    QString m_extra;
    int m_sizeKb;
    QString m_title;
    std::optional<QByteArray> m_data;
    QImage m_preview;
    bool m_previewFetched = false;
};

class TBilderThema {
public:
    TBilderThema(const QString& name, const QString& folder);

    const QString& Name() const { return m_name; }
    const QString& Folder() const { return m_folder; } // ends with "/"
    int PictureCount() const { return int(m_pictures.size()); }
    TFundusBildInfo* Picture(int index) const { return m_pictures[size_t(index)].get(); }
    // The picture of a key; the characters from the fourth on are the number (null when they
    // are not one).
    TFundusBildInfo* FindPicture(const QString& key) const;

    // Adds unsorted; SortPictures puts them in number order.
    TFundusBildInfo* AddPicture(int number, const QString& extra, int sizeKb, const QString& title);
    void SortPictures();
    void FreePictureData();

private:
    QString m_name;
    QString m_folder;
    std::vector<std::unique_ptr<TFundusBildInfo>> m_pictures;
};

// Results of loading the index.
enum TIndexLoadCode { ilOk = 0, ilReadError = 1, ilWrongMarker = 2, ilWrongVersion = 3 };

class TBilderInfos {
public:
    // Loads the index from the server when `load` is set.
    explicit TBilderInfos(bool load = true);

    // Fetches and reads the index; an index that cannot be fetched is a read error.
    int LoadIndex();
    // Reads an inflated index stream.
    int ReadIndex(const QByteArray& stream);
    int LoadResult() const { return m_loadResult; }

    int ThemeCount() const { return int(m_themes.size()); }
    TBilderThema* Theme(int index) const { return m_themes[size_t(index)].get(); }
    // "%s (%d)": name and number of pictures, in name order.
    QStringList FillThemeList() const;
    TBilderThema* FindTheme(const QString& name) const;
    void FreePictureData();

private:
    std::vector<std::unique_ptr<TBilderThema>> m_themes; // by name, case ignored
    int m_loadResult = ilReadError;
};

// The index of this run; null until it was loaded without error.
TBilderInfos* CollectionIndex();
// Frees the downloaded pictures of the index when there is one (the picture dialog on closing).
void FreeCollectionPictureData();
// Drops the index (FreeOnlinePictures, online_pictures_dialog.h, drops its dialogs too).
void DropCollectionIndex();
// Before the chooser opens: reads the settings once, asks the user the first time (unless
// switched off), checks the connection and loads the index when there is none yet. False
// when the chooser cannot open (the user was told).
bool PrepareCollectionIndex();

// The messages of the picture collection.
const TMessageEntry& OnlinePictureMessage(const QString& name);
// Shows MsgWrongVers for code 5, MsgLoadError with the code for other non-zero codes.
void ReportPictureDownload(int code);
