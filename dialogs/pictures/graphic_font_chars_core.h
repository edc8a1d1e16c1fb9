#pragma once
// The rules of the picture assignment dialog without widgets: the catalogue of a folder's
// picture files with their thumbnails, and the 90 character slots with the pictures waiting to
// be committed into the font.

#include <QImage>
#include <QString>

#include <array>
#include <memory>
#include <vector>

class TGFCharInfo;
class TGraphicFont;

// A file is listed when its extension, in lower case with its dot, occurs within
// ".wmf.emf.png.jpg.jpeg.gif.bmp" ("x.jp" does); a file without extension never is.
bool IsCataloguePictureFile(const QString& fileName);

struct TGraphicsFontCharsInfo {
    QString FilePath;
    QImage Thumbnail; // 100 by 100, made on demand
    bool ThumbnailTried = false; // a file that did not decode keeps its "?"
};

class TGraphicsFontCharsInfos {
public:
    static constexpr int ThumbnailSize = 100;

    // Lists the picture files of the folder (ending in "/"): plain files, not hidden ones,
    // sorted by path without regard to case. Answers whether any was found.
    bool ScanPictureFolder(const QString& folder);
    void Clear() { m_entries.clear(); }
    int Count() const { return int(m_entries.size()); }
    TGraphicsFontCharsInfo& At(int index) { return *m_entries.at(index); }
    int IndexOf(const QString& path) const;
    TGraphicsFontCharsInfo* FindCatalogueEntry(const QString& path);
    // Decodes the file at reduced size into its thumbnail when it has none; answers whether
    // it made one now.
    static bool LoadThumbnail(TGraphicsFontCharsInfo& entry);

private:
    std::vector<std::unique_ptr<TGraphicsFontCharsInfo>> m_entries;
};

// A picture fitted and centred into a transparent white square.
QImage FittedThumbnail(const QImage& picture, int size = TGraphicsFontCharsInfos::ThumbnailSize);

// One character slot of the dialog: the font's character it shows, or a pending one.
struct TCharSlotState {
    TGFCharInfo* FontChar = nullptr; // the font's, not owned
    std::unique_ptr<TGFCharInfo> Pending;
    bool Emptied = false; // the user removed the slot's picture
    QString LinkedFile; // the catalogue file whose picture is pending here (by drop)

    TGFCharInfo* Shown() const;
    bool HasPicture() const { return Shown() != nullptr; }
};

class TCharAssignment {
public:
    TCharAssignment();
    ~TCharAssignment();

    // Every slot shows the font's character; pending ones are dropped.
    void ShowFont(TGraphicFont* font);
    TCharSlotState& Slot(int slot) { return m_slots.at(slot); }
    // A pending character from the file (bytes loaded now).
    void AssignFile(int slot, const QString& path, bool link);
    // Moves the picture of one slot to another; the source is emptied.
    void MoveSlot(int from, int to);
    void Empty(int slot);
    // Pending characters replace the font's (marked modified); emptied slots are cleared.
    void Commit(TGraphicFont& font);
    void Discard();

private:
    std::array<TCharSlotState, 90> m_slots;
};

// The slot of a typed character, -1 when the table does not hold it.
int SlotOfTypedChar(QChar ch);
