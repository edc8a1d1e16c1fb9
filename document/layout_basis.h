#pragma once
// The printed sheet of a layout in three levels: the sheet base (size, bleed, crop marks,
// paper, printer, card font and its sides), a side of the sheet (outside or inside) and an
// area of a side (one page of the finished card). Geometry in tenths of a millimetre.

#include "document/font_info.h"
#include "fills/fill_info.h"
#include "platform/gdiplus/gp_types.h"

#include <QList>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <utility>

class TGPGraphics;
class TGPGraphicsPath;
class TLayoutBasis;
class TGPTextures;
class TMemBilder;
class TStrukturen;
class TLayoutSeite;
class TLayoutBereich;
class TReader;
class TWriter;

// Bleed flags: on which edges a side or area touches the edge of the sheet.
enum : uint8_t { bfLeft = 1, bfTop = 2, bfRight = 4, bfBottom = 8, bfAll = 15 };

// Names with the area objects they stand for, as lists and tabs show them.
using TBereichNames = QList<std::pair<QString, TLayoutBereich*>>;

struct TAreaSize {
    REAL Width = 0;
    REAL Height = 0;
};

class TLayoutBereich {
public:
    TLayoutBereich(uint8_t index, TLayoutSeite* seite, const QString& name);
    ~TLayoutBereich();
    TLayoutBereich(const TLayoutBereich&) = delete;
    TLayoutBereich& operator=(const TLayoutBereich&) = delete;

    void SetDefaults();
    // Geometry from the card kind; the size grows by the bleed on the flagged edges. Returns
    // the effective size, with which the card kind places the next area.
    TAreaSize Setup(const QString& name, uint8_t positionCode, REAL width, REAL height, REAL x, REAL y,
        bool headOverOnSide, bool headOverOnSheet, bool outside, uint8_t bleedFlags, int markerX,
        int markerY);

    // Cascades area -> side -> sheet as far as the flags say.
    TFontInfo& GetFontInfo();
    TFontInfo& GetSideFontInfo();

    REAL GetNetSheetWidth() const;
    REAL GetNetSheetHeight() const;
    // The work rectangle less the bleed on the bleed edges and less the four margins.
    TGPRectF GetMarkRect() const;
    bool ContainsPoint(REAL x, REAL y) const;
    void ResetWorkRect() { WorkRect = BaseRect; }
    void ResetWorkRectShifted();
    // The rectangle turned by 180 degrees within the area.
    TGPRectF MirrorRect(const TGPRectF& rect) const;
    // Margins, fill, font and the font flag; geometry and names stay.
    void Assign(const TLayoutBereich& source);

    TFillInfo* GetFill() const { return Fill.get(); }
    // Takes over the given fill, which then keeps its visible flag in its record as the area
    // record expects; null leaves the area as it is.
    void ReplaceFill(std::unique_ptr<TFillInfo> fill);

    void PaintBackground(TGPGraphics& graphics);
    // Page-view aids.
    void PaintBleedLines(TGPGraphics& graphics);
    void PaintNonPrintable(TGPGraphics& graphics);
    void PaintMarginGuides(TGPGraphics& graphics, bool shifted, bool turned);

    void ReadFromReader(TReader& reader);
    void ReadOldFormat(TReader& reader);
    void ReadOldestFormat(TReader& reader);
    void WriteToWriter(TWriter& writer) const;

    void ClearSourceNames();
    void MarkStructuresUsed();

    TLayoutBasis& Sheet() const;

    uint8_t Index;
    TLayoutSeite* Seite;
    QString Name;
    REAL Width = 0;
    REAL Height = 0;
    REAL PosX = 0;
    REAL PosY = 0;
    TGPRectF BaseRect;
    TGPRectF WorkRect;
    bool HeadOverOnSide = false;
    bool HeadOverOnSheet = false;
    REAL MarginLeft = 100;
    REAL MarginRight = 100;
    REAL MarginTop = 100;
    REAL MarginBottom = 100;
    uint8_t BleedFlags = 0;
    std::unique_ptr<TFillInfo> Fill;
    TFontInfo Font;
    bool UseSideFont = true;
    uint8_t PositionCode = 0;
    bool OnOutside = false;
    int MarkerX = 0;
    int MarkerY = 0;

private:
    void DeriveRectsFromGeometry();
};

class TLayoutSeite {
public:
    TLayoutSeite(TLayoutBasis* sheet, bool withAreas, const QString& name, int index);
    virtual ~TLayoutSeite();
    TLayoutSeite(const TLayoutSeite&) = delete;
    TLayoutSeite& operator=(const TLayoutSeite&) = delete;

    REAL GetSheetWidth() const;
    TFontInfo& GetFontInfo();
    REAL GetSheetHeight() const;
    TFontInfo& GetSheetFontInfo();
    virtual void ReadFromReader(TReader& reader);
    virtual void WriteToWriter(TWriter& writer) const;
    // Fill, font, font flag and rectangles; name, index and areas stay.
    virtual void Assign(const TLayoutSeite& source);
    virtual void GetBereichNames(TBereichNames& names);
    virtual void PaintBackground(TGPGraphics& graphics);
    void PaintFillRect(TGPGraphics& graphics, const TGPRectF& rect);
    // The part of the side's background behind one area, with the area's corner at the origin.
    void PaintFillBehindBereich(TGPGraphics& graphics, const TLayoutBereich& area);

    void SetDefaults();
    void ClearSourceNames();
    void MarkStructuresUsed();

    REAL AddBleedX(uint8_t flags, REAL width) const;
    REAL AddBleedY(uint8_t flags, REAL height) const;
    void InsetByBleeds(TGPRectF& rect, uint8_t flags, bool headOver) const;
    REAL GetNetSheetWidth() const;
    REAL GetNetSheetHeight() const;

    TLayoutBereich* GetBereich(int index) const;
    TFillInfo* GetFill() const { return Fill.get(); }
    // As the area's: the fill's record then holds its visible flag.
    void ReplaceFill(std::unique_ptr<TFillInfo> fill);

    TLayoutBasis* Sheet;
    int Index;
    QString Name;
    std::unique_ptr<TFillInfo> Fill;
    TFontInfo Font;
    bool UseSheetFont = true;
    std::array<std::unique_ptr<TLayoutBereich>, 3> Bereiche;
    uint8_t BleedFlags = 0;
    TGPRectF SheetRect;
    TGPRectF LocalRect;
};

// The stores of the document a sheet belongs to, for what is placed on it: a new picture goes
// to its pool, a texture is named in its list. None for a sheet of no document.
struct TSheetStores {
    TMemBilder* Pictures = nullptr;
    TGPTextures* Textures = nullptr;
    TStrukturen* Structures = nullptr;
};

class TLayoutBasis {
public:
    TLayoutBasis();
    virtual ~TLayoutBasis();
    TLayoutBasis(const TLayoutBasis&) = delete;
    TLayoutBasis& operator=(const TLayoutBasis&) = delete;

    virtual void SetPaperFormat(int index);
    // False when reading failed in any way (the error is not passed on); what was read stays.
    virtual bool ReadFromReader(TReader& reader);
    virtual void GetBereichNames(TBereichNames& names);
    TLayoutBereich* GetBereich(int side, int index) const;
    virtual TLayoutBereich* MapOldBereich(int code) = 0;
    virtual void SetDefaults();
    void ResetSides();
    void WriteToWriter(TWriter& writer) const;

    REAL GetNetWidth() const;
    REAL GetNetHeight() const;
    REAL GetBleedLeftIfOn() const { return BleedOn ? BleedLeft : 0; }
    REAL GetBleedTopIfOn() const { return BleedOn ? BleedTop : 0; }
    TGPRectF GetSheetRect() const { return TGPRectF(0, 0, SheetWidth, SheetHeight); }
    void ClearSourceNames();
    void MarkStructuresUsed();

    REAL AddBleedX(uint8_t flags, REAL width) const;
    REAL AddBleedY(uint8_t flags, REAL height) const;
    void InsetByBleeds(TGPRectF& rect, uint8_t flags, bool headOver) const;
    bool BleedEnlargesSheet() const { return BleedOn && BleedAddsToFormat; }

    // Crop marks for printing; `r` is the sheet on the paper.
    void DrawCropMarks(TGPGraphics& graphics, const TGPRectF& r, bool outsideCorners) const;

    TLayoutSeite* GetSeiteAt(int index) const;
    int SeitenSize() const { return int(Seiten.size()); }

    REAL SheetWidth = 0;
    REAL SheetHeight = 0;
    bool BleedOn = false;
    REAL BleedLeft = 50;
    REAL BleedRight = 50;
    REAL BleedTop = 50;
    REAL BleedBottom = 50;
    bool BleedAddsToFormat = true;
    bool CropMarks = true;
    ARGB CropMarkColor = 0xFFC0C0C0;
    bool Option27 = true;
    QString PrinterName;
    uint8_t PaperChoice = 0;
    uint8_t PaperFormat = 0;
    TFontInfo CardFont;
    TSheetStores Stores;
    std::vector<std::unique_ptr<TLayoutSeite>> Seiten;
    std::unique_ptr<TGPGraphicsPath> Path;

protected:
    virtual void ReadSheetOldest(TReader& reader);
    virtual void ReadSheet(TReader& reader);
    virtual void WriteSheet(TWriter& writer) const;
    void ReadSheetBase(TReader& reader);
    void WriteSheetBase(TWriter& writer) const;
};

// The name of the printer object's current printer; empty without a printer.
QString CurrentPrinterName();
// A paper-table row read from a file; rows outside the table fall back to 0 (automatic).
uint8_t CheckedPaperIndex(int index);
