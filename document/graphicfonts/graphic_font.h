#pragma once
// Graphic fonts: fonts whose characters are pictures. A font holds up to 90 characters of a
// fixed table, each the bytes of a picture file with three percentages that place it on the
// text line; it is stored as one ".zgs" file in the value stream encoding.

#include "platform/gdiplus/gp_types.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <array>
#include <memory>

class QIODevice;
class QPainter;
class QRect;
class TGPGraphics;
class TReader;
class TWriter;

// The 90 characters a graphic font can hold, in slot order.
const QString& GraphicFontCharTable();
inline constexpr int GraphicFontSlotCount = 90;
// A letter and its partner of the other case are this many slots apart.
inline constexpr int GraphicFontCaseDistance = 42;

class TGFCharInfo {
public:
    TGFCharInfo() = default;
    ~TGFCharInfo();
    TGFCharInfo(const TGFCharInfo&) = delete;
    TGFCharInfo& operator=(const TGFCharInfo&) = delete;

    static std::unique_ptr<TGFCharInfo> CreateCopy(const TGFCharInfo& source);
    static std::unique_ptr<TGFCharInfo> CreateFromBytes(const QByteArray& bytes);

    // Keeps the bytes it has; loads the file's bytes only when it has none yet.
    void SetFileName(const QString& path);
    // The decoded picture through the character picture cache; null when it does not decode.
    QImage GetImage();
    REAL GetPixelHeight();
    REAL GetPixelWidth();
    REAL GetHeightAboveBaseline();
    // A picture that decodes to a non-empty image; the layout treats any other as a blank.
    bool HasUsablePicture();

    void ReadFromStream(TReader& reader);
    void WriteToStream(TWriter& writer) const;

    QByteArray PictureBytes;
    QString FileName;
    double BaselinePercent = 0;
    double LeftTrimPercent = 0;
    double RightTrimPercent = 0;
    QImage Image; // held while the cache has an entry for this character
    REAL PixelHeight = 0;
    REAL PixelWidth = 0;
    bool DecodeFailed = false;
    // Written by every layout that scales the character.
    REAL RequestedHeight = 0;
    REAL ScaledHeight = 0;
    REAL ScaledWidth = 0;
    REAL LeftTrim = 0;
    REAL RightEdge = 0;
    REAL Advance = 0;
    bool Modified = false;

private:
    void MeasureIfUnknown();
};

class TGraphicFont {
public:
    TGraphicFont() = default;
    ~TGraphicFont();
    TGraphicFont(const TGraphicFont&) = delete;
    TGraphicFont& operator=(const TGraphicFont&) = delete;

    // The font file `name`.zgs in `folder` (ending in "/"); whatever could be read stays in the
    // font, whose name is set in any case. Returns whether the whole file was read well; a
    // missing file or a damaged stream raises.
    bool LoadFromFile(const QString& folder, const QString& name);
    // Recomputes the metrics and writes `Name`.zgs into `folder` atomically; a failure raises
    // EWriteError and leaves the old file as it was.
    void SaveToFile(const QString& folder);
    bool ReadFromStream(TReader& reader);
    void WriteToStream(TWriter& writer) const;
    // The whole file as bytes (what SaveToFile writes).
    QByteArray ToBytes() const;

    void UpdateMetrics();
    int GetCharSlot(QChar ch) const;
    TGFCharInfo* SlotChar(int slot) const;
    TGFCharInfo* FirstDefinedChar() const;
    void SetSlot(int slot, std::unique_ptr<TGFCharInfo> info);

    // The manager's preview: the defined characters in cells of 40 on a pitch of 44.
    void DrawCharGrid(QPainter& painter, const QRect& rect) const;

    QString Name;
    double AverageWidth = 0;
    double MaxHeightAboveBaseline = 0;
    double SpaceWidthPercent = 100;
    double CharSpacingPercent = 10;
    REAL SpaceWidth = 0;
    REAL CharSpacing = 0;
    int FallbackSlot = -1;
    std::array<std::unique_ptr<TGFCharInfo>, GraphicFontSlotCount> Slots;
};

