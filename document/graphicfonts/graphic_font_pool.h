#pragma once
// The program-wide pool of installed graphic fonts, the cache of decoded character pictures
// (at most 100, least recently used evicted) and the question for a replacement of a font a
// layout names but this computer does not have.

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>

class TGFCharInfo;
class TGraphicFont;

class TGFCharPool {
public:
    static constexpr int MaxEntries = 100;

    // The character's decoded picture (also kept in its Image while it has an entry); a
    // picture that does not decode gives a null image and no entry.
    QImage Acquire(TGFCharInfo* info);
    void Release(TGFCharInfo* info);
    int IndexOf(const TGFCharInfo* info) const;
    int GetCount() const;
    void Clear();

private:
    int Find(const TGFCharInfo* info) const;

    // Shared by every thread that paints graphic text: guarded by the mutex.
    mutable std::mutex m_mutex;
    QList<TGFCharInfo*> m_entries; // most recently used first
};

TGFCharPool& GFCharPool();

class TGraphicsFontsPool {
public:
    TGraphicsFontsPool() = default;
    ~TGraphicsFontsPool();

    // Scans the shared folder and the user's; a user's font hides a shared one of the same name
    // in any letter case. A file that fails to read is kept with what was read and logged.
    void ScanFolders(const QString& sharedFolder, const QString& userFolder);
    void ScanFolder(const QString& folder);
    // Takes the font unless a font of that name (any case) is present; answers whether it did.
    bool AddFont(std::unique_ptr<TGraphicFont> font);
    int GetCount() const { return int(m_fonts.size()); }
    QStringList GetFontNames() const;
    TGraphicFont* FontAt(int index) const;
    TGraphicFont* FindFont(const QString& name) const;
    TGraphicFont* GetFirstFont() const;
    void Clear();
    // Lines logged for files that did not read well during the last scan.
    QStringList ScanProblems;

private:
    int LowerBound(const QString& name) const;
    QList<TGraphicFont*> m_fonts; // owned, sorted by name without regard to case
};

TGraphicsFontsPool& GraphicFontsPool();

QString SharedGraphicFontsFolder();
QString UserGraphicFontsFolder();

// The question for a replacement font; the application installs the dialog. Without a hook the
// answer is none.
using TMissingGraphicFontHook
    = std::function<TGraphicFont*(const QString& missingName, const QString& fieldText)>;
void SetMissingGraphicFontHook(TMissingGraphicFontHook hook);
TGraphicFont* AskReplacementGraphicFont(const QString& missingName, const QString& fieldText);

// A sample font made by code: each table character drawn from a free font as a coloured picture
// (PNG) with its baseline and trims. `hue` (0..359) picks the colours.
std::unique_ptr<TGraphicFont> MakeSampleGraphicFont(const QString& name, int hue, int pixelHeight = 64);
// Writes the shipped sample fonts into the folder when missing; returns how many were written.
int InstallSampleGraphicFonts(const QString& folder);

// Start-up: the sample fonts, the scan of both folders and the field kind's registration.
void RegisterGraphicFontsStartup();
