#include "document/layout_karte.h"

#include "base/my_graphics.h"
#include "base/picture_records.h"
#include "base/program_state.h"
#include "base/rounding.h"
#include "document/card_kinds.h"
#include "document/page_canvas.h"
#include "platform/filer/exceptions.h"
#include "platform/filer/filer.h"
#include "platform/gdiplus/gp_raster_thread.h"
#include "printing/osk_printer.h"
#include "printing/paper_formats.h"
#include "printing/seriendruck_info.h"

#include <QIODevice>
#include <QImage>

#include <cmath>

namespace {

constexpr uint8_t PositionsOne = 0b0001; // {0}
constexpr uint8_t PositionsThirds = 0b0111; // {0, 1, 2}
constexpr uint8_t PositionsOutside = 0b1001; // {0, 3}
constexpr uint8_t PositionsInside = 0b0110; // {1, 2}

struct TMarker {
    int X = 0;
    int Y = 0;
};

// How the four pages of a two-sided kind lie: across (side by side) or stacked, and whether
// the kind holds the quarters of one face (printed once, folded twice).
enum class TArrangement { Across, Stacked, QuarterAcross, QuarterStacked };

struct TTwoSideGeometry {
    TArrangement Arrangement;
    REAL SideWidth, SideHeight, SideX, SideY;
    REAL AreaWidth, AreaHeight;
    std::array<TMarker, 4> Markers; // Seite 1 to Seite 4
};

// Kinds with two sides, by kind; kinds with one side have Arrangement unused.
const TTwoSideGeometry* TwoSideGeometry(int kind)
{
    using enum TArrangement;
    static const TTwoSideGeometry k4 { Across, 2970, 2100, 0, 0, 1485, 2100,
        { { { 88, 32 }, { 119, 32 }, { 143, 32 }, { 64, 32 } } } };
    static const TTwoSideGeometry k6 { Across, 1980, 2100, 495, 0, 990, 2100,
        { { { 85, 32 }, { 121, 32 }, { 140, 32 }, { 66, 32 } } } };
    // The sketch has room for Seite 4 left of Seite 1, as in the other rows.
    static const TTwoSideGeometry k13 { Across, 1980, 2100, 0, 0, 990, 2100,
        { { { 80, 32 }, { 126, 32 }, { 145, 32 }, { 61, 32 } } } };
    static const TTwoSideGeometry k23 { Across, 2100, 1485, 0, 0, 1050, 1485, k4.Markers };
    static const TTwoSideGeometry k15 { Across, 2100, 1485, 0, 0, 1050, 1485,
        { { { 79, 18 }, { 116, 18 }, { 135, 18 }, { 59, 18 } } } };
    static const TTwoSideGeometry k18 { Across, 2970, 1050, 0, 0, 1485, 1050,
        { { { 90, 22 }, { 120, 22 }, { 142, 22 }, { 66, 22 } } } };
    static const TTwoSideGeometry k5 { Stacked, 2100, 2970, 0, 0, 2100, 1485,
        { { { 85, 46 }, { 132, 21 }, { 132, 46 }, { 85, 21 } } } };
    static const TTwoSideGeometry k7 { Stacked, 2100, 1980, 0, 495, 2100, 990,
        { { { 85, 43 }, { 132, 24 }, { 132, 43 }, { 85, 24 } } } };
    static const TTwoSideGeometry k14 { Stacked, 2100, 1980, 0, 0, 2100, 990,
        { { { 85, 38 }, { 132, 19 }, { 132, 38 }, { 85, 19 } } } };
    static const TTwoSideGeometry k24 { Stacked, 1485, 2100, 0, 0, 1485, 1050, k5.Markers };
    static const TTwoSideGeometry k16 { Stacked, 1485, 2100, 0, 0, 1485, 1050,
        { { { 67, 42 }, { 120, 24 }, { 120, 42 }, { 67, 24 } } } };
    static const TTwoSideGeometry k17 { Stacked, 1050, 2970, 0, 0, 1050, 1485,
        { { { 65, 42 }, { 136, 20 }, { 136, 42 }, { 65, 20 } } } };
    static const TTwoSideGeometry k8 { QuarterAcross, 2100, 1485, 0, 0, 1050, 1485,
        { { { 136, 43 }, { 136, 18 }, { 116, 18 }, { 116, 43 } } } };
    static const TTwoSideGeometry k11 { QuarterAcross, 2970, 1050, 0, 0, 1485, 1050,
        { { { 141, 40 }, { 141, 20 }, { 117, 20 }, { 117, 40 } } } };
    static const TTwoSideGeometry k9 { QuarterStacked, 1485, 2100, 0, 0, 1485, 1050,
        { { { 142, 44 }, { 118, 44 }, { 118, 24 }, { 142, 24 } } } };
    static const TTwoSideGeometry k10 { QuarterStacked, 1050, 2970, 0, 0, 1050, 1485,
        { { { 136, 41 }, { 116, 41 }, { 116, 16 }, { 136, 16 } } } };
    switch (kind) {
    case 4:
        return &k4;
    case 5:
        return &k5;
    case 6:
        return &k6;
    case 7:
        return &k7;
    case 8:
        return &k8;
    case 9:
        return &k9;
    case 10:
        return &k10;
    case 11:
        return &k11;
    case 13:
        return &k13;
    case 14:
        return &k14;
    case 15:
        return &k15;
    case 16:
        return &k16;
    case 17:
        return &k17;
    case 18:
        return &k18;
    case 23:
        return &k23;
    case 24:
        return &k24;
    default:
        return nullptr;
    }
}

TMarker SingleAreaMarker(int kind)
{
    switch (kind) {
    case 1:
    case 21:
        return { 124, 30 };
    case 2:
    case 22:
        return { 119, 29 };
    case 19:
        return { 104, 27 };
    case 20:
        return { 123, 15 };
    default:
        return {};
    }
}

bool IsThirds(int kind)
{
    return kind == 3 || kind == 12;
}

TLayoutKarte* ProgramSheet = nullptr;

// Skips one scalar value of the stream; a binary value is passed over without reading it.
void SkipValue(TReader& reader)
{
    switch (reader.NextValue()) {
    case vaBinary: {
        QByteArray encoded;
        reader.ReadValue();
        int32_t length = 0;
        reader.Read(&length, sizeof length);
        if (length < 0)
            throw EReadError(QStringLiteral("Ungültige Länge eines Binärwerts im Layout."));
        reader.CheckRemaining(length);
        QIODevice* stream = reader.Stream();
        if (!stream->isSequential() && stream->seek(stream->pos() + length))
            return;
        for (qint64 left = length; left > 0;) {
            const qint64 chunk = std::min<qint64>(left, 65536);
            reader.ReadBytes(chunk);
            left -= chunk;
        }
        return;
    }
    case vaString:
    case vaLString:
    case vaWString:
    case vaUTF8String:
        reader.ReadString();
        return;
    case vaExtended:
    case vaSingle:
    case vaDouble:
        reader.ReadFloat();
        return;
    case vaFalse:
    case vaTrue:
        reader.ReadBoolean();
        return;
    case vaInt8:
    case vaInt16:
    case vaInt32:
    case vaInt64:
        reader.ReadInt64();
        return;
    default:
        throw EReadError(QStringLiteral("Unerwarteter Wert im Vorschaublock des Layouts."));
    }
}

} // namespace

TLayoutKarte& GetLayoutKarte()
{
    if (!ProgramSheet)
        throw Exception(QStringLiteral("Es ist kein Layout vorhanden."));
    return *ProgramSheet;
}

void SetLayoutKarte(TLayoutKarte* sheet)
{
    ProgramSheet = sheet;
}

// --- TKartenSeite ---------------------------------------------------------------------

TKartenSeite::TKartenSeite(TLayoutBasis* sheet, const QString& name, int index)
    : TLayoutSeite(sheet, true, name, index)
{
    SetDefaults();
}

void TKartenSeite::Setup(const QString& name, uint8_t lastArea, uint8_t positionSet, REAL width, REAL height,
    REAL x, REAL y, bool headOver, uint8_t bleedFlags)
{
    Name = name;
    LastArea = std::min<uint8_t>(lastArea, uint8_t(Bereiche.size() - 1));
    PositionSet = positionSet;
    HeadOver = headOver;
    PosX = x;
    PosY = y;
    BleedFlags = bleedFlags;
    Width = AddBleedX(bleedFlags, width);
    Height = AddBleedY(bleedFlags, height);
    SheetRect = TGPRectF(x, y, Width, Height);
    LocalRect = TGPRectF(0, 0, Width, Height);
    AreaSet = uint8_t((1u << (LastArea + 1)) - 1);
}

void TKartenSeite::GetBereichNames(TBereichNames& names)
{
    for (int i = 0; i <= LastArea; ++i)
        names.append({ Bereiche[size_t(i)]->Name, Bereiche[size_t(i)].get() });
}

void TKartenSeite::PaintBackground(TGPGraphics& graphics)
{
    if (!DraftViewActive())
        PaintFillRect(graphics, LocalRect);
}

// --- TLayoutKarte ---------------------------------------------------------------------

TLayoutKarte::TLayoutKarte()
    : m_merge(std::make_unique<TSeriendruckInfo>())
{
    Seiten.push_back(std::make_unique<TKartenSeite>(this, QStringLiteral("Außenseite"), 0));
    Seiten.push_back(std::make_unique<TKartenSeite>(this, QStringLiteral("Innenseite"), 1));
}

TLayoutKarte::~TLayoutKarte() = default;

TKartenSeite* TLayoutKarte::GetSeite(int index) const
{
    return static_cast<TKartenSeite*>(GetSeiteAt(index));
}

void TLayoutKarte::SetSheetWidth(REAL width)
{
    SheetWidth = BleedEnlargesSheet() ? width + BleedLeft + BleedRight : width;
}

void TLayoutKarte::SetSheetHeight(REAL height)
{
    SheetHeight = BleedEnlargesSheet() ? height + BleedTop + BleedBottom : height;
}

void TLayoutKarte::TellPrinterOrientation(bool landscape)
{
    try {
        TPrinter& printer = OskPrinter();
        if (!printer.IsAvailable())
            return;
        printer.SetOrientation(landscape ? 1 : 0);
        printer.RefreshCapabilities();
    } catch (const Exception&) {
        // Without a usable printer the layout is still edited; printing reports the problem.
    }
}

void TLayoutKarte::SetCardType(int kind)
{
    CardKind = uint8_t(kind);
    TellPrinterOrientation(CardKindInfo(kind).Landscape);
    if (!IsValidCardKind(kind))
        return;
    const TCardKindInfo& info = CardKindInfo(kind);
    TwoSided = info.TwoSided;
    SeitenCount = info.Sides;
    SetSheetWidth(REAL(info.Width));
    SetSheetHeight(REAL(info.Height));
    HorzFolds.clear();
    VertFolds.clear();
    if (IsThirds(kind))
        SetupThirds(kind);
    else if (info.Sides == 2)
        SetupTwoSides(kind);
    else
        SetupSingleArea(kind);
}

void TLayoutKarte::SetupSingleArea(int kind)
{
    const TCardKindInfo& info = CardKindInfo(kind);
    const TMarker marker = SingleAreaMarker(kind);
    const REAL w = REAL(info.Width);
    const REAL h = REAL(info.Height);
    GetOutside()->Setup(QString(), 0, PositionsOne, w, h, 0, 0, false, bfAll);
    GetOutside()->Bereiche[0]->Setup(
        QStringLiteral("Seite"), 0, w, h, 0, 0, false, false, true, bfAll, marker.X, marker.Y);
}

void TLayoutKarte::SetupThirds(int kind)
{
    TKartenSeite* side = GetOutside();
    side->Setup(QStringLiteral("Komplette Seite"), 2, PositionsThirds, REAL(CardKindInfo(kind).Width),
        REAL(CardKindInfo(kind).Height), 0, 0, false, bfAll);
    auto& areas = side->Bereiche;
    if (kind == 3) {
        const TAreaSize top = areas[0]->Setup(QStringLiteral("Bereich Oben (1)"), 0, 2100, 990, 0, 0, false,
            false, true, bfLeft | bfTop | bfRight, 124, 12);
        const TAreaSize mid = areas[1]->Setup(QStringLiteral("Bereich Mitte (2)"), 1, 2100, 990, 0,
            top.Height, false, false, true, bfLeft | bfRight, 124, 29);
        areas[2]->Setup(QStringLiteral("Bereich Unten (3)"), 2, 2100, 990, 0, top.Height + mid.Height, false,
            false, true, bfLeft | bfRight | bfBottom, 124, 47);
        HorzFolds = { RoundHalfEven(top.Height), RoundHalfEven(top.Height + mid.Height) };
    } else {
        const TAreaSize left = areas[0]->Setup(QStringLiteral("Bereich Links (1)"), 0, 990, 2100, 0, 0, false,
            false, true, bfLeft | bfTop | bfBottom, 105, 29);
        const TAreaSize mid = areas[1]->Setup(QStringLiteral("Bereich Mitte (2)"), 1, 990, 2100, left.Width,
            0, false, false, true, bfTop | bfBottom, 122, 29);
        areas[2]->Setup(QStringLiteral("Bereich Rechts (3)"), 2, 990, 2100, left.Width + mid.Width, 0, false,
            false, true, bfTop | bfRight | bfBottom, 139, 29);
        VertFolds = { RoundHalfEven(left.Width), RoundHalfEven(left.Width + mid.Width) };
    }
}

void TLayoutKarte::SetupTwoSides(int kind)
{
    const TTwoSideGeometry& g = *TwoSideGeometry(kind);
    TKartenSeite* outside = GetOutside();
    TKartenSeite* inside = GetInside();
    const QString outsideName = QStringLiteral("Außenseite (4 + 1)");
    const QString insideName = QStringLiteral("Innenseite (2 + 3)");
    const QString s1 = QStringLiteral("Seite 1");
    const QString s2 = QStringLiteral("Seite 2");
    const QString s3 = QStringLiteral("Seite 3");
    const QString s4 = QStringLiteral("Seite 4");
    TLayoutBereich& seite1 = *outside->Bereiche[0];
    TLayoutBereich& seite4 = *outside->Bereiche[1];
    TLayoutBereich& seite2 = *inside->Bereiche[0];
    TLayoutBereich& seite3 = *inside->Bereiche[1];
    const auto& m = g.Markers;
    const REAL aw = g.AreaWidth;
    const REAL ah = g.AreaHeight;

    switch (g.Arrangement) {
    case TArrangement::Across: {
        outside->Setup(
            outsideName, 1, PositionsOutside, g.SideWidth, g.SideHeight, g.SideX, g.SideY, false, bfAll);
        inside->Setup(
            insideName, 1, PositionsInside, g.SideWidth, g.SideHeight, g.SideX, g.SideY, false, bfAll);
        const uint8_t leftFlags = bfLeft | bfTop | bfBottom;
        const uint8_t rightFlags = bfTop | bfRight | bfBottom;
        const TAreaSize left
            = seite4.Setup(s4, 3, aw, ah, 0, 0, false, false, true, leftFlags, m[3].X, m[3].Y);
        seite1.Setup(s1, 0, aw, ah, left.Width, 0, false, false, true, rightFlags, m[0].X, m[0].Y);
        const TAreaSize left2
            = seite2.Setup(s2, 1, aw, ah, 0, 0, false, false, false, leftFlags, m[1].X, m[1].Y);
        seite3.Setup(s3, 2, aw, ah, left2.Width, 0, false, false, false, rightFlags, m[2].X, m[2].Y);
        VertFolds = { RoundHalfEven(left.Width) };
        break;
    }
    case TArrangement::Stacked: {
        outside->Setup(
            outsideName, 1, PositionsOutside, g.SideWidth, g.SideHeight, g.SideX, g.SideY, false, bfAll);
        inside->Setup(
            insideName, 1, PositionsInside, g.SideWidth, g.SideHeight, g.SideX, g.SideY, false, bfAll);
        const uint8_t lowerFlags = bfLeft | bfRight | bfBottom;
        const TAreaSize top2 = seite2.Setup(
            s2, 1, aw, ah, 0, 0, false, false, false, bfLeft | bfTop | bfRight, m[1].X, m[1].Y);
        seite3.Setup(s3, 2, aw, ah, 0, top2.Height, false, false, false, lowerFlags, m[2].X, m[2].Y);
        // Seite 4 lies above Seite 1 turned, so that it stands upright once the card is folded.
        const TAreaSize top4
            = seite4.Setup(s4, 3, aw, ah, 0, 0, true, true, true, lowerFlags, m[3].X, m[3].Y);
        seite1.Setup(s1, 0, aw, ah, 0, top4.Height, false, false, true, lowerFlags, m[0].X, m[0].Y);
        HorzFolds = { RoundHalfEven(top4.Height) };
        break;
    }
    case TArrangement::QuarterAcross: {
        // The inside is the upper half of the face, printed turned; the outside lies below it.
        const uint8_t sideFlags = bfLeft | bfRight | bfBottom;
        inside->Setup(insideName, 1, PositionsInside, g.SideWidth, g.SideHeight, 0, 0, true, sideFlags);
        outside->Setup(
            outsideName, 1, PositionsOutside, g.SideWidth, g.SideHeight, 0, inside->Height, false, sideFlags);
        const uint8_t leftFlags = bfLeft | bfBottom;
        const uint8_t rightFlags = bfRight | bfBottom;
        const TAreaSize left
            = seite4.Setup(s4, 3, aw, ah, 0, 0, false, false, true, leftFlags, m[3].X, m[3].Y);
        seite1.Setup(s1, 0, aw, ah, left.Width, 0, false, false, true, rightFlags, m[0].X, m[0].Y);
        const TAreaSize left2
            = seite2.Setup(s2, 1, aw, ah, 0, 0, false, true, false, leftFlags, m[1].X, m[1].Y);
        seite3.Setup(s3, 2, aw, ah, left2.Width, 0, false, true, false, rightFlags, m[2].X, m[2].Y);
        VertFolds = { RoundHalfEven(left.Width) };
        break;
    }
    case TArrangement::QuarterStacked: {
        // The inside is the left half of the face, printed turned; the outside lies right of it.
        const uint8_t sideFlags = bfTop | bfRight | bfBottom;
        inside->Setup(insideName, 1, PositionsInside, g.SideWidth, g.SideHeight, 0, 0, true, sideFlags);
        outside->Setup(
            outsideName, 1, PositionsOutside, g.SideWidth, g.SideHeight, inside->Width, 0, false, sideFlags);
        const uint8_t lowerFlags = bfRight | bfBottom;
        const TAreaSize top2
            = seite2.Setup(s2, 1, aw, ah, 0, 0, false, true, false, bfTop | bfRight, m[1].X, m[1].Y);
        seite3.Setup(s3, 2, aw, ah, 0, top2.Height, false, true, false, lowerFlags, m[2].X, m[2].Y);
        const TAreaSize top4
            = seite4.Setup(s4, 3, aw, ah, 0, 0, true, true, true, bfLeft | bfBottom, m[3].X, m[3].Y);
        seite1.Setup(s1, 0, aw, ah, 0, top4.Height, false, false, true, lowerFlags, m[0].X, m[0].Y);
        HorzFolds = { RoundHalfEven(top4.Height) };
        break;
    }
    }
}

TLayoutBereich* TLayoutKarte::GetBereichByPosition(int code, int kind) const
{
    if (kind == 0)
        kind = CardKind;
    TKartenSeite* outside = GetOutside();
    if (CardKindInfo(kind).Sides == 2) {
        switch (code) {
        case 1:
            return GetInside()->Bereiche[0].get();
        case 2:
            return GetInside()->Bereiche[1].get();
        case 3:
            return outside->Bereiche[1].get();
        default:
            return outside->Bereiche[0].get();
        }
    }
    if (IsThirds(kind) && (code == 1 || code == 2))
        return outside->Bereiche[size_t(code)].get();
    return outside->Bereiche[0].get();
}

TLayoutBereich* TLayoutKarte::MapOldBereich(int code)
{
    TKartenSeite* outside = GetOutside();
    if (SeitenCount == 2) {
        switch (code) {
        case 2:
            return GetInside()->Bereiche[0].get();
        case 3:
            return GetInside()->Bereiche[1].get();
        case 4:
            return outside->Bereiche[1].get();
        default:
            return outside->Bereiche[0].get();
        }
    }
    if (code == 2 || code == 3)
        return outside->Bereiche[size_t(code - 1)].get();
    return outside->Bereiche[0].get();
}

void TLayoutKarte::GetBereichNames(TBereichNames& names)
{
    names.clear();
    if (CardKind == 0)
        return;
    for (int i = 0; i < SeitenCount; ++i)
        GetSeite(i)->GetBereichNames(names);
}

void TLayoutKarte::GetBereichList(QList<std::pair<QString, int>>& tabs) const
{
    tabs.clear();
    if (!IsValidCardKind(CardKind))
        return;
    TKartenSeite* outside = GetOutside();
    if (SeitenCount == 1) {
        for (int i = 0; i <= outside->LastArea; ++i)
            tabs.append({ outside->Bereiche[size_t(i)]->Name, outside->Bereiche[size_t(i)]->PositionCode });
        if (outside->UsedAreaCount() > 1)
            tabs.append({ outside->Name, 4 });
        return;
    }
    for (int code = 0; code < 4; ++code)
        tabs.append({ GetBereichByPosition(code)->Name, code });
    if (outside->UsedAreaCount() > 1)
        tabs.append({ outside->Name, 4 });
    if (GetInside()->UsedAreaCount() > 1)
        tabs.append({ GetInside()->Name, 5 });
}

TLayoutBereich* TLayoutKarte::FindBereichAt(int sideCode, REAL x, REAL y) const
{
    TKartenSeite* side = sideCode == 5 ? GetInside() : GetOutside();
    for (int i = 0; i <= side->LastArea; ++i) {
        if (side->Bereiche[size_t(i)]->ContainsPoint(x, y))
            return side->Bereiche[size_t(i)].get();
    }
    return side->Bereiche[0].get();
}

bool TLayoutKarte::IsLandscape() const
{
    return CardKindInfo(CardKind).Landscape;
}

void TLayoutKarte::ApplyBereichToAll(const TLayoutBereich& area)
{
    for (const auto& side : Seiten) {
        for (const auto& target : side->Bereiche) {
            if (target)
                target->Assign(area);
        }
    }
}

void TLayoutKarte::PaintOuterPage(TGPGraphics& graphics)
{
    GetOutside()->PaintBackground(graphics);
}

void TLayoutKarte::PaintInnerPage(TGPGraphics& graphics)
{
    if (SeitenCount == 2)
        GetInside()->PaintBackground(graphics);
}

void TLayoutKarte::PaintSideBehindBereich(TGPGraphics& graphics, const TLayoutBereich& area, bool outside)
{
    TKartenSeite* side = outside || SeitenCount != 2 ? GetOutside() : GetInside();
    side->PaintFillBehindBereich(graphics, area);
}

void TLayoutKarte::PaintTurnedPage(TGPGraphics& graphics, const TLayoutBereich& area)
{
    const GraphicsState state = graphics.Save();
    graphics.TranslateTransform(area.Width, area.Height);
    graphics.ScaleTransform(-1, -1);
    area.Seite->PaintFillBehindBereich(graphics, area);
    graphics.Restore(state);
}

bool TLayoutKarte::TurnsInnerPage() const
{
    return SeitenCount == 2 && GetInside()->HeadOver;
}

int TLayoutKarte::FindPaperFormatFor(int width, int height)
{
    for (size_t i = 1; i < PaperFormatSearchOrder.size(); ++i) {
        const TPaperFormat& f = PaperFormatSizes[size_t(PaperFormatSearchOrder[i])];
        if ((width <= f.Width && height <= f.Height) || (width <= f.Height && height <= f.Width))
            return PaperFormatSearchOrder[i];
    }
    return 0;
}

int TLayoutKarte::GetPaperForCardKind(int kind, int extraWidth, int extraHeight)
{
    const TPaperBase base = CardKindInfo(kind).Paper;
    if (base == TPaperBase::None)
        return 0;
    const TPaperFormat& paper = PaperFormatSizes[base == TPaperBase::A4 ? 2 : 1];
    return FindPaperFormatFor(paper.Width + extraWidth, paper.Height + extraHeight);
}

int TLayoutKarte::AutomaticPaperFormat() const
{
    if (!BleedEnlargesSheet())
        return GetPaperForCardKind(CardKind, 0, 0);
    return GetPaperForCardKind(
        CardKind, RoundHalfEven(BleedLeft + BleedRight), RoundHalfEven(BleedTop + BleedBottom));
}

void TLayoutKarte::SetPaperFormat(int index)
{
    if (index == PaperChoice)
        return;
    PaperChoice = CheckedPaperIndex(index);
    PaperFormat = PaperChoice != 0 ? PaperChoice : uint8_t(AutomaticPaperFormat());
}

void TLayoutKarte::WriteSheet(TWriter& writer) const
{
    writer.WriteInteger(int32_t(CardKind));
    CardFont.WriteToWriter(writer);
    WriteSheetBase(writer);
    m_merge->WriteToWriter(writer);
}

void TLayoutKarte::ReadSheet(TReader& reader)
{
    // A paper of the previous layout must not survive into a file that stores none.
    PaperFormat = 0;
    const int kind = reader.ReadInteger();
    // No kind outside the table was ever written: such a file is damaged, not an empty card.
    if (kind < 0 || kind > CardKindCount)
        throw EReadError(QStringLiteral("Unbekannte Kartenart %1.").arg(kind));
    if (reader.Version.Major >= 13) {
        SetCardType(kind);
        CardFont.ReadFromReader(reader);
        ReadSheetBase(reader);
        SetCardType(kind);
    } else {
        ReadOldSheet(reader, kind);
    }
    // A template from the network keeps and loads no data source of its own choosing.
    m_merge->ReadFromReader(reader, reader.Target.Template);
    if (PaperFormat == 0)
        PaperFormat = uint8_t(AutomaticPaperFormat());
}

void TLayoutKarte::ReadOldSheet(TReader& reader, int kind)
{
    SetCardType(kind);
    if (reader.Version.Major > 7) {
        GetOutside()->GetFill()->ReadOldFormat(reader);
        GetInside()->GetFill()->ReadOldFormat(reader);
    }
    {
        // The old record of the whole sheet has no place any more.
        TLayoutBereich discarded(0, GetOutside(), QString());
        discarded.ReadOldFormat(reader);
    }
    if (SeitenCount == 2) {
        for (int code = 0; code < 4; ++code)
            GetBereichByPosition(code)->ReadFromReader(reader);
    } else {
        TKartenSeite* side = GetOutside();
        for (int i = 0; i <= side->LastArea; ++i)
            side->Bereiche[size_t(i)]->ReadFromReader(reader);
    }
}

QImage TLayoutKarte::PaintPreviewImage(const TPreviewPaint& paint)
{
    const TLayoutBereich* page1 = GetBereichByPosition(0);
    const int w = std::max(1, RoundHalfEven(page1->Width / 2));
    const int h = std::max(1, RoundHalfEven(page1->Height / 2));
    QImage image(w, h, QImage::Format_RGB16);
    // Painted where the page view paints: the fonts, glyphs and pictures it keeps warm serve the
    // preview too.
    const TFlagGuard previewFlag(PaintingPreviewBlock);
    RunOnPaintingThread([&] {
        TMyGraphics graphics(&image, true, false);
        graphics.Scale = REAL(25.4 / graphics.GetDpiX() / 2);
        graphics.SetPageUnit(UnitMillimeter);
        graphics.SetPageScale(graphics.Scale);
        graphics.SetTextRenderingHint(TextRenderingHintAntiAlias);
        graphics.SetSmoothingMode(SmoothingModeAntiAlias);
        graphics.Clear(0xFFFFFFFF);
        if (paint)
            paint(graphics);
    });
    return image;
}

void TLayoutKarte::WritePreviewImageBlock(TWriter& writer, const TPreviewPaint& paint)
{
    const QImage image = PaintPreviewImage(paint);
    writer.WriteBoolean(true);
    WriteGPBitmap(writer, image, 4, 100);
}

void TLayoutKarte::SkipPreviewImageBlock(TReader& reader)
{
    if (reader.ReadBoolean())
        SkipValue(reader);
}
