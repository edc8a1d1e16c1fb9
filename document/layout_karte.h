#pragma once
// The layout sheet: the sheet base with one of the twenty-four card kinds, which fixes the
// sheet size, the sides and their areas, the folds, the printer orientation and the paper.

#include "document/layout_basis.h"

#include <QList>

#include <functional>
#include <memory>

class QImage;
class TLayoutKarte;
class TSeriendruckInfo;
class TMyGraphics;
class TPageCanvas;

// A side of the card sheet: its place on the sheet and how many of its areas are used.
class TKartenSeite : public TLayoutSeite {
public:
    TKartenSeite(TLayoutBasis* sheet, const QString& name, int index);

    void Setup(const QString& name, uint8_t lastArea, uint8_t positionSet, REAL width, REAL height, REAL x,
        REAL y, bool headOver, uint8_t bleedFlags);
    bool UsesArea(int index) const { return index >= 0 && index < 8 && (AreaSet & (1u << index)); }
    bool HasPosition(int code) const { return code >= 0 && code < 8 && (PositionSet & (1u << code)); }
    int UsedAreaCount() const { return LastArea + 1; }

    void GetBereichNames(TBereichNames& names) override;
    void PaintBackground(TGPGraphics& graphics) override;
    // Page-view aids of the whole side.
    void PaintBleedLines(TGPGraphics& graphics);
    void PaintNonPrintable(TGPGraphics& graphics);

    uint8_t AreaSet = 1; // bit i: area i used
    uint8_t LastArea = 0;
    uint8_t PositionSet = 1; // bit c: position code c on this side
    REAL Width = 0;
    REAL Height = 0;
    REAL PosX = 0;
    REAL PosY = 0;
    bool HeadOver = false;
};

using TIntegers = QList<int>;
// Card page 1 with its fields, painted for the preview block.
using TPreviewPaint = std::function<void(TMyGraphics& graphics)>;

class TLayoutKarte : public TLayoutBasis {
public:
    TLayoutKarte();
    ~TLayoutKarte() override;

    // The sheet's mail merge: settings, attached source, records and the record the document
    // shows. Stored as the last block of the sheet's record, so undo steps carry it too.
    TSeriendruckInfo& Merge() { return *m_merge; }
    const TSeriendruckInfo& Merge() const { return *m_merge; }

    void SetPaperFormat(int index) override;
    void GetBereichNames(TBereichNames& names) override;
    TLayoutBereich* MapOldBereich(int code) override;

    void SetCardType(int kind);
    TKartenSeite* GetSeite(int index) const;
    TKartenSeite* GetOutside() const { return GetSeite(0); }
    TKartenSeite* GetInside() const { return GetSeite(1); }
    void SetSheetWidth(REAL width);
    void SetSheetHeight(REAL height);

    // The area that is card page `code` of the kind (0: the current kind).
    TLayoutBereich* GetBereichByPosition(int code, int kind = 0) const;
    TLayoutBereich* GetBereich1() const { return GetBereichByPosition(0); }
    TLayoutBereich* GetBereich2() const { return GetBereichByPosition(1); }
    TLayoutBereich* GetBereich3() const { return GetBereichByPosition(2); }
    TLayoutBereich* GetBereich4() const { return GetBereichByPosition(3); }
    // The tabs of the page view: names with their view codes (0..3 a page, 4 outside, 5 inside).
    void GetBereichList(QList<std::pair<QString, int>>& tabs) const;
    TLayoutBereich* FindBereichAt(int sideCode, REAL x, REAL y) const;
    bool IsLandscape() const;
    void ApplyBereichToAll(const TLayoutBereich& area);

    void PaintOuterPage(TGPGraphics& graphics);
    void PaintInnerPage(TGPGraphics& graphics);
    void PaintSideBehindBereich(TGPGraphics& graphics, const TLayoutBereich& area, bool outside);
    // The side's background behind an area that its side shows turned, for the single-area view
    // in which the area stands upright.
    void PaintTurnedPage(TGPGraphics& graphics, const TLayoutBereich& area);
    // The inside side is printed head-over (the quarter folds).
    bool TurnsInnerPage() const;
    // Fold lines of the whole-side views 4 and 5.
    void DrawFoldLines(TPageCanvas& canvas, int view) const;

    static int GetPaperForCardKind(int kind, int extraWidth, int extraHeight);
    static int FindPaperFormatFor(int width, int height);
    // The automatic paper of the current kind; the bleed counts when it enlarges the sheet.
    int AutomaticPaperFormat() const;

    // The preview block of the layout file: card page 1 at half size as PNG.
    void WritePreviewImageBlock(TWriter& writer, const TPreviewPaint& paint);
    static void SkipPreviewImageBlock(TReader& reader);
    // The preview picture itself.
    QImage PaintPreviewImage(const TPreviewPaint& paint);

    bool TwoSided = false;
    uint8_t CardKind = 0;
    int SeitenCount = 1;
    TIntegers HorzFolds;
    TIntegers VertFolds;

protected:
    void ReadSheet(TReader& reader) override;
    void WriteSheet(TWriter& writer) const override;

private:
    void TellPrinterOrientation(bool landscape);
    void SetupSingleArea(int kind);
    void SetupThirds(int kind);
    void SetupTwoSides(int kind);
    void ReadOldSheet(TReader& reader, int kind);

    std::unique_ptr<TSeriendruckInfo> m_merge;
};

// The main window's sheet (TDocument::MakeCurrent points it at its document's). The program's
// code is handed the sheet or document it works on; this is the window's own handle only.
TLayoutKarte& GetLayoutKarte();
void SetLayoutKarte(TLayoutKarte* sheet);
