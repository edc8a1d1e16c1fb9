/*
 * Holds a layout sheet as a tree: the sheet has sides, a side may have areas, and both point back
 * to their parent for the values they share. A font is looked up from the area through the side to
 * the sheet's CardFont, unless a flag on the way says that the level has its own; bleed is stored
 * in the sheet alone and the lower levels ask for it there. Reading and writing pass down the same
 * tree, the reading with branches for older versions. Records carry no count of sides or areas, so
 * these must exist before a sheet is read.
 */
#include "document/layout_basis.h"
#include "platform/filer/finite_values.h"

#include "base/program_state.h"
#include "blends/hatch_blend_info.h"
#include "blends/old_blend_settings.h"
#include "fills/plain_fills.h"
#include "fills/textures.h"
#include "pictures/bild_basis.h"
#include "platform/filer/exceptions.h"
#include "platform/filer/filer.h"
#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_path.h"
#include "printing/osk_printer.h"
#include "printing/paper_formats.h"

#include <optional>

// Defaults of an area's margins and of the bleed, also taken for a stored value that is not finite.
static constexpr REAL kDefaultAreaMargin = 100;
static constexpr REAL kDefaultBleed = 50;

namespace {

constexpr uint8_t SideBlendKind = 3;
constexpr uint8_t AreaBlendKind = 4;

// Sides and areas store the visible flag of their fill in its record.
std::unique_ptr<TFillInfo> CreateLayoutFill()
{
    return std::make_unique<TFillInfo>(false, fvsInRecord);
}

// Hidden, with a blend from opaque blue to opaque cyan as base fill and nothing else: a new
// layout keeps no second fill, pattern or structure (and so no picture) of the last one.
void ResetLayoutFill(TFillInfo& fill, uint8_t blendKind)
{
    // The values are assigned into the existing object, so pointers to the fill stay valid. The
    // temporary is made with the same VisibleStorage, to keep the flag stored where it was.
    fill.Assign(*TFillInfo::CreateWithBlend(blendKind, 0xFF0000FF, 0xFF00FFFF, false, fill.VisibleStorage));
}

// The base fill of an area record before version 13, from the old fill kind and its records.
void SetOldAreaFill(TFillInfo& fill, int32_t oldKind, const TOldBlendSettings& blend, const QString& texture,
    const std::optional<TOldHatchSettings>& hatch, const TBildBasis& picture, const TGPTextures& textures)
{
    const uint8_t kind = RemapOldFillKind(oldKind);
    switch (kind) {
    case fillImage:
        fill.SetBaseFill(TFillImage::CreateFromBild(picture).release());
        break;
    case fillBlending:
        fill.SetBaseFill(TFillBlending::CreateFromOldSettings(blend).release());
        break;
    case fillTexture:
        fill.SetBaseFill(TFillTexture::CreateByName(texture, textures).release());
        break;
    case fillHatch:
        // ReadOldFormat has hatch settings from version 10 on; for earlier records a hatch fill
        // starts with the defaults of its class.
        fill.SetBaseFill(hatch ? TFillHatch::CreateFromOldSettings(*hatch).release() : new TFillHatch());
        break;
    default:
        fill.SetBaseFill(static_cast<TFillBasic*>(nullptr));
        break;
    }
    // Only fillNone hides the fill. Another kind without a case above is left visible with no base
    // fill.
    fill.Visible = kind != fillNone;
}

// The oldest area record: a picture fill, else the blend when the fill is visible.
void SetOldestAreaFill(
    TFillInfo& fill, bool visible, const TOldBlendSettings& blend, bool usePicture, const TBildBasis& picture)
{
    fill.Visible = visible;
    // A picture is taken over even when the fill is hidden; a blend is dropped in that case.
    if (usePicture)
        fill.SetBaseFill(TFillImage::CreateFromBild(picture).release());
    else if (visible)
        fill.SetBaseFill(TFillBlending::CreateFromOldSettings(blend).release());
    else
        fill.SetBaseFill(static_cast<TFillBasic*>(nullptr));
}

} // namespace

QString CurrentPrinterName()
{
    // An empty name stands for no usable printer, also when the query throws an Exception, so that
    // SetDefaults, and with it the construction of a layout, does not fail for want of a printer.
    try {
        TPrinter& printer = OskPrinter();
        return printer.IsAvailable() ? printer.GetPrinterName() : QString();
    } catch (const Exception&) {
        return QString();
    }
}

uint8_t CheckedPaperIndex(int index)
{
    // The index is tested as an int, before the narrowing: 257 would otherwise have become 1 by
    // then. An invalid index turns into 0.
    return IsValidPaperFormat(index) ? uint8_t(index) : 0;
}

// --- TLayoutBereich -------------------------------------------------------------------

TLayoutBereich::TLayoutBereich(uint8_t index, TLayoutSeite* seite, const QString& name)
    : Index(index)
    , Seite(seite)
    , Name(name)
    , Fill(CreateLayoutFill())
{
    SetDefaults();
}

TLayoutBereich::~TLayoutBereich() = default;

TLayoutBasis& TLayoutBereich::Sheet() const
{
    // Needs both parent pointers, so bleed and net size cannot be asked of an area without a side
    // and a sheet.
    return *Seite->Sheet;
}

// Resets the look alone; position, size, name and bleed flags come from Setup and stay.
void TLayoutBereich::SetDefaults()
{
    ResetLayoutFill(*Fill, AreaBlendKind);
    Font.Reset();
    UseSideFont = true;
    MarginLeft = MarginRight = MarginTop = MarginBottom = kDefaultAreaMargin;
}

// Width and height are passed without bleed and stored with it: 1000 with the left flag and
// BleedLeft 50 becomes 1050 where the bleed enlarges the sheet. The sheet's bleed must therefore
// be set beforehand, and a later change of it needs another call. WorkRect is left alone here;
// ResetWorkRectShifted brings it to the new position.
TAreaSize TLayoutBereich::Setup(const QString& name, uint8_t positionCode, REAL width, REAL height, REAL x,
    REAL y, bool headOverOnSide, bool headOverOnSheet, bool outside, uint8_t bleedFlags, int markerX,
    int markerY)
{
    Width = Sheet().AddBleedX(bleedFlags, width);
    Height = Sheet().AddBleedY(bleedFlags, height);
    PositionCode = positionCode;
    Name = name;
    HeadOverOnSide = headOverOnSide;
    HeadOverOnSheet = headOverOnSheet;
    OnOutside = outside;
    PosX = x;
    PosY = y;
    BleedFlags = bleedFlags;
    MarkerX = markerX;
    MarkerY = markerY;
    BaseRect = TGPRectF(0, 0, Width, Height);
    return { Width, Height };
}

TFontInfo& TLayoutBereich::GetFontInfo()
{
    // The reference may lead to a font shared with the other areas of the side, or with the whole
    // sheet when the side uses the sheet's font; a change made through it shows there too.
    return UseSideFont ? Seite->GetFontInfo() : Font;
}

TFontInfo& TLayoutBereich::GetSideFontInfo()
{
    return Seite->GetFontInfo();
}

REAL TLayoutBereich::GetNetSheetWidth() const
{
    return Sheet().GetNetWidth();
}

REAL TLayoutBereich::GetNetSheetHeight() const
{
    return Sheet().GetNetHeight();
}

// Takes off the bleed first and the margins second. A WorkRect at 0, 0 of 1050 by 700 with a left
// bleed of 50 and margins of 100 gives X 150, Y 100, width 800 and height 500. Nothing is clamped:
// margins wider than the area make the size negative.
TGPRectF TLayoutBereich::GetMarkRect() const
{
    TGPRectF r = WorkRect;
    Sheet().InsetByBleeds(r, BleedFlags, false);
    r.X += MarginLeft;
    r.Y += MarginTop;
    r.Width -= MarginLeft + MarginRight;
    r.Height -= MarginTop + MarginBottom;
    return r;
}

bool TLayoutBereich::ContainsPoint(REAL x, REAL y) const
{
    // The edges count as inside, so a point on the common edge of two areas belongs to both.
    return x >= WorkRect.X && x <= WorkRect.GetRight() && y >= WorkRect.Y && y <= WorkRect.GetBottom();
}

void TLayoutBereich::ResetWorkRectShifted()
{
    // BaseRect lies at 0, 0; WorkRect has the same size at the area's place on the side. Starting
    // from BaseRect again drops earlier changes to WorkRect, so repeated calls do not add up the
    // shift.
    WorkRect = BaseRect;
    WorkRect.X += PosX;
    WorkRect.Y += PosY;
}

TGPRectF TLayoutBereich::MirrorRect(const TGPRectF& rect) const
{
    // Gives the place of the rectangle after a turn of the area by 180 degrees: in a base of 1000
    // by 600, the rectangle 100, 50, 200, 100 moves to 700, 450 with its size kept. A second call
    // leads back.
    return TGPRectF(BaseRect.X + BaseRect.Width - (rect.X + rect.Width),
        BaseRect.Y + BaseRect.Height - (rect.Y + rect.Height), rect.Width, rect.Height);
}

void TLayoutBereich::Assign(const TLayoutBereich& source)
{
    // Copies margins, fill and font but no geometry, name or index, so areas of different size can
    // take over each other's look. The fill is copied by content and both areas keep their own
    // object.
    if (&source == this)
        return;
    MarginLeft = source.MarginLeft;
    MarginRight = source.MarginRight;
    MarginTop = source.MarginTop;
    MarginBottom = source.MarginBottom;
    Fill->Assign(*source.Fill);
    Font.Assign(source.Font);
    UseSideFont = source.UseSideFont;
}

void TLayoutBereich::ReplaceFill(std::unique_ptr<TFillInfo> fill)
{
    // Null is ignored because the other methods use Fill without a test. Otherwise the former fill
    // is destroyed, and pointers to it must not be used any more.
    if (!fill)
        return;
    // The area record has no flag of its own: a fill made for a field would lose it on writing.
    fill->VisibleStorage = fvsInRecord;
    Fill = std::move(fill);
}

void TLayoutBereich::PaintBackground(TGPGraphics& graphics)
{
    Fill->Draw(graphics, WorkRect);
}

// Run after reading, since records of versions 3 to 8 replace Width and Height; with other
// versions it rebuilds both rectangles from the geometry the area already has.
void TLayoutBereich::DeriveRectsFromGeometry()
{
    WorkRect = TGPRectF(PosX, PosY, Width, Height);
    BaseRect = TGPRectF(0, 0, Width, Height);
}

void TLayoutBereich::ReadFromReader(TReader& reader)
{
    // This branch must read in the order in which WriteToWriter writes. Older records hold margins
    // as whole numbers and the parts of a fill one by one, so they go through ReadOldFormat.
    if (reader.Version.Minor >= 13) {
        MarginLeft = ReadFiniteLength(reader, kDefaultAreaMargin);
        MarginRight = ReadFiniteLength(reader, kDefaultAreaMargin);
        MarginTop = ReadFiniteLength(reader, kDefaultAreaMargin);
        MarginBottom = ReadFiniteLength(reader, kDefaultAreaMargin);
        UseSideFont = reader.ReadBoolean();
        Fill->ReadFromReader(reader);
        Font.ReadFromReader(reader);
    } else {
        ReadOldFormat(reader);
    }
    DeriveRectsFromGeometry();
}

void TLayoutBereich::ReadOldFormat(TReader& reader)
{
    const int minor = reader.Version.Minor;
    if (minor < 3) {
        ReadOldestFormat(reader);
        return;
    }
    // These versions kept the size in the area record. The two integers and the boolean whose
    // results are dropped are still read, to bring the reader to the margins.
    if (minor < 9) {
        Width = REAL(reader.ReadInteger());
        Height = REAL(reader.ReadInteger());
        reader.ReadInteger();
        reader.ReadInteger();
        HeadOverOnSheet = reader.ReadBoolean();
        reader.ReadBoolean();
    }
    MarginLeft = REAL(reader.ReadInteger());
    MarginRight = REAL(reader.ReadInteger());
    MarginTop = REAL(reader.ReadInteger());
    MarginBottom = REAL(reader.ReadInteger());
    // The kind comes early but the picture it may need comes last, so the fill is built at the
    // end. Blend, texture and picture are read whatever the kind is, because they stand in the
    // record in any case and the next data follow directly behind.
    const int oldKind = reader.ReadInteger();
    const TOldBlendSettings blend
        = minor < 10 ? ReadOldBlendSettings(reader) : ReadOldBlendSettingsV10(reader);
    const QString texture = reader.ReadString();
    UseSideFont = reader.ReadBoolean();
    std::optional<TOldHatchSettings> hatch;
    if (minor >= 10)
        hatch = ReadOldHatchSettings(reader);
    Font.ReadOldFormat(reader);
    const auto picture = std::make_unique<TBild>(false);
    picture->ReadFromReader(reader, minor, false);
    SetOldAreaFill(*Fill, oldKind, blend, texture, hatch, *picture, TexturesOf(reader));
}

// No size is stored here, so Width and Height stay as they were. Two flags take the place of a
// fill kind, and SetOldestAreaFill lets the picture flag go before the blend.
void TLayoutBereich::ReadOldestFormat(TReader& reader)
{
    MarginLeft = REAL(reader.ReadInteger());
    MarginRight = REAL(reader.ReadInteger());
    MarginTop = REAL(reader.ReadInteger());
    MarginBottom = REAL(reader.ReadInteger());
    const bool visible = reader.ReadBoolean();
    const TOldBlendSettings blend = ReadOldestBlendSettings(reader);
    const bool usePicture = reader.ReadBoolean();
    UseSideFont = reader.ReadBoolean();
    Font.ReadOldFormat(reader);
    const auto picture = std::make_unique<TBild>(false);
    picture->ReadFromReader(reader, reader.Version.Minor, false);
    SetOldestAreaFill(*Fill, visible, blend, usePicture, *picture);
}

// Writes the form that ReadFromReader expects from version 13 on. Position and size are not
// written, so they have to come from Setup. A further field needs the same place in both methods
// and a version test when reading.
void TLayoutBereich::WriteToWriter(TWriter& writer) const
{
    writer.WriteFloat(MarginLeft);
    writer.WriteFloat(MarginRight);
    writer.WriteFloat(MarginTop);
    writer.WriteFloat(MarginBottom);
    writer.WriteBoolean(UseSideFont);
    Fill->WriteToWriter(writer);
    Font.WriteToWriter(writer);
}

void TLayoutBereich::ClearSourceNames()
{
    Fill->ClearSourceNames();
}

void TLayoutBereich::MarkStructuresUsed()
{
    Fill->MarkStructureUsed();
}

// --- TLayoutSeite ---------------------------------------------------------------------

TLayoutSeite::TLayoutSeite(TLayoutBasis* sheet, bool withAreas, const QString& name, int index)
    : Sheet(sheet)
    , Index(index)
    , Name(name)
    , Fill(CreateLayoutFill())
{
    // Without areas the entries stay null, which is why the loops over Bereiche test them. The
    // areas keep a pointer to this side, so it must stay at its address while they live.
    if (withAreas) {
        for (uint8_t i = 0; i < Bereiche.size(); ++i)
            Bereiche[i] = std::make_unique<TLayoutBereich>(i, this, QString());
    }
}

TLayoutSeite::~TLayoutSeite() = default;

REAL TLayoutSeite::GetSheetWidth() const
{
    return Sheet->SheetWidth;
}

TFontInfo& TLayoutSeite::GetFontInfo()
{
    // The second step of the font lookup: an area that uses the side's font gets the sheet's
    // CardFont when this flag is set as well.
    return UseSheetFont ? Sheet->CardFont : Font;
}

REAL TLayoutSeite::GetSheetHeight() const
{
    return Sheet->SheetHeight;
}

TFontInfo& TLayoutSeite::GetSheetFontInfo()
{
    return Sheet->CardFont;
}

void TLayoutSeite::ReadFromReader(TReader& reader)
{
    // The font flag follows the font here, while in the area record it stands before the fill.
    // Null areas are skipped without a mark in the data, so reading needs the same set of areas as
    // writing.
    Fill->ReadFromReader(reader);
    Font.ReadFromReader(reader);
    UseSheetFont = reader.ReadBoolean();
    for (const auto& area : Bereiche) {
        if (area)
            area->ReadFromReader(reader);
    }
}

void TLayoutSeite::WriteToWriter(TWriter& writer) const
{
    Fill->WriteToWriter(writer);
    Font.WriteToWriter(writer);
    writer.WriteBoolean(UseSheetFont);
    for (const auto& area : Bereiche) {
        if (area)
            area->WriteToWriter(writer);
    }
}

void TLayoutSeite::Assign(const TLayoutSeite& source)
{
    if (&source == this)
        return;
    // The areas are not copied; their own Assign has to do that. The two rectangles are, so the
    // target also takes over the place and size of the source.
    Fill->Assign(*source.Fill);
    Font.Assign(source.Font);
    UseSheetFont = source.UseSheetFont;
    SheetRect = source.SheetRect;
    LocalRect = source.LocalRect;
}

void TLayoutSeite::GetBereichNames(TBereichNames& names)
{
    // The list is replaced, not extended. Its raw pointers hold as long as the side keeps its
    // areas.
    names.clear();
    for (const auto& area : Bereiche) {
        if (area)
            names.append({ area->Name, area.get() });
    }
}

void TLayoutSeite::PaintBackground(TGPGraphics& graphics)
{
    // In draft view neither the side's fill nor those of the areas are drawn. Otherwise the areas
    // come second, so their fills lie over that of the side.
    if (DraftViewActive())
        return;
    Fill->Draw(graphics, LocalRect);
    for (const auto& area : Bereiche) {
        if (area)
            area->PaintBackground(graphics);
    }
}

void TLayoutSeite::PaintFillRect(TGPGraphics& graphics, const TGPRectF& rect)
{
    // Unlike PaintBackground, this draws in draft view too.
    const TGPRectF copy = rect;
    Fill->Draw(graphics, copy);
}

void TLayoutSeite::PaintFillBehindBereich(TGPGraphics& graphics, const TLayoutBereich& area)
{
    if (!Fill->Visible || DraftViewActive())
        return;
    // The graphics has its origin at the area's corner. Shifting by the negative position lets
    // side coordinates be used: for an area at 500, 300 the side's point 500, 300 falls on 0, 0.
    // The clip is given in these coordinates and so must come after the shift. The fill is drawn
    // over the whole LocalRect, so a blend runs on through the area instead of starting anew;
    // Restore brings back the caller's clip and transform.
    const GraphicsState state = graphics.Save();
    graphics.TranslateTransform(-area.PosX, -area.PosY);
    graphics.SetClip(TGPRectF(area.PosX, area.PosY, area.Width, area.Height), CombineModeReplace);
    Fill->Draw(graphics, LocalRect);
    graphics.Restore(state);
}

// Resets the areas as well, so ResetSides on the sheet reaches the whole tree below it.
void TLayoutSeite::SetDefaults()
{
    ResetLayoutFill(*Fill, SideBlendKind);
    UseSheetFont = true;
    Font.Reset();
    for (const auto& area : Bereiche) {
        if (area)
            area->SetDefaults();
    }
}

void TLayoutSeite::ClearSourceNames()
{
    Fill->ClearSourceNames();
    for (const auto& area : Bereiche) {
        if (area)
            area->ClearSourceNames();
    }
}

void TLayoutSeite::MarkStructuresUsed()
{
    Fill->MarkStructureUsed();
    for (const auto& area : Bereiche) {
        if (area)
            area->MarkStructuresUsed();
    }
}

REAL TLayoutSeite::AddBleedX(uint8_t flags, REAL width) const
{
    // The side holds no bleed of its own; this and the methods below pass the question on, so a
    // change in the sheet takes effect at the next call.
    return Sheet->AddBleedX(flags, width);
}

REAL TLayoutSeite::AddBleedY(uint8_t flags, REAL height) const
{
    return Sheet->AddBleedY(flags, height);
}

void TLayoutSeite::InsetByBleeds(TGPRectF& rect, uint8_t flags, bool headOver) const
{
    Sheet->InsetByBleeds(rect, flags, headOver);
}

REAL TLayoutSeite::GetNetSheetWidth() const
{
    return Sheet->GetNetWidth();
}

REAL TLayoutSeite::GetNetSheetHeight() const
{
    return Sheet->GetNetHeight();
}

TLayoutBereich* TLayoutSeite::GetBereich(int index) const
{
    // Null has two meanings here: an index out of range, such as -1, or a side created without
    // areas. Callers have to test for it.
    return index >= 0 && index < int(Bereiche.size()) ? Bereiche[size_t(index)].get() : nullptr;
}

void TLayoutSeite::ReplaceFill(std::unique_ptr<TFillInfo> fill)
{
    if (!fill)
        return;
    fill->VisibleStorage = fvsInRecord; // as for the areas
    Fill = std::move(fill);
}

// --- TLayoutBasis ---------------------------------------------------------------------

TLayoutBasis::TLayoutBasis()
    : Path(std::make_unique<TGPGraphicsPath>())
{
    // During construction a derived class's version could not run; the qualified name makes that
    // plain. A derived class has to set its own defaults in its own constructor.
    TLayoutBasis::SetDefaults();
}

TLayoutBasis::~TLayoutBasis() = default;

void TLayoutBasis::SetPaperFormat(int index)
{
    // An unchanged choice returns early and leaves PaperFormat alone, even where a stored layout
    // brought a different value for it. Otherwise both get the checked index.
    if (index == PaperChoice)
        return;
    PaperChoice = CheckedPaperIndex(index);
    PaperFormat = PaperChoice;
}

bool TLayoutBasis::ReadFromReader(TReader& reader)
{
    // Exceptions end here and become false; their text is not passed on. Values read before the
    // failure stay in the sheet, so after false its content is a mixture of old and new.
    try {
        if (reader.Version.Minor > 2)
            ReadSheet(reader);
        else
            ReadSheetOldest(reader);
        return true;
    } catch (const std::exception&) {
        // Catches what does not derive from std::exception, so that no kind of throw gets past
        // this method.
        return false;
    } catch (...) {
        return false;
    }
}

void TLayoutBasis::ReadSheetOldest(TReader&)
{
    // Layouts of these first versions were never given out; reading them as nothing would
    // pass an empty sheet off as a good one.
    throw EReadError(QStringLiteral("Das Layout hat ein veraltetes Format und kann nicht gelesen werden."));
}

// Leaves the list as it is, while the method of the side clears it first.
void TLayoutBasis::GetBereichNames(TBereichNames&) { }

TLayoutBereich* TLayoutBasis::GetBereich(int side, int index) const
{
    const TLayoutSeite* seite = GetSeiteAt(side);
    return seite ? seite->GetBereich(index) : nullptr;
}

TLayoutSeite* TLayoutBasis::GetSeiteAt(int index) const
{
    return index >= 0 && index < int(Seiten.size()) ? Seiten[size_t(index)].get() : nullptr;
}

// The sheet size and the sides are not touched; ResetSides sees to the sides. The bleed widths get
// their defaults although the bleed is off, so they are ready once it is switched on.
void TLayoutBasis::SetDefaults()
{
    CardFont.Reset();
    BleedOn = false;
    BleedLeft = BleedRight = BleedTop = BleedBottom = kDefaultBleed;
    BleedAddsToFormat = true;
    CropMarks = true;
    CropMarkColor = 0xFFC0C0C0;
    Option27 = true;
    PrinterName = CurrentPrinterName();
    PaperChoice = 0;
}

void TLayoutBasis::ResetSides()
{
    // Entries of Seiten are used without a test here and in the other loops over them, so they
    // must not be null.
    for (const auto& side : Seiten)
        side->SetDefaults();
}

void TLayoutBasis::WriteToWriter(TWriter& writer) const
{
    WriteSheet(writer);
}

REAL TLayoutBasis::GetNetWidth() const
{
    // With the bleed on, SheetWidth counts as including it: 2200 with 50 on both sides leaves
    // 2100. BleedAddsToFormat plays no part in this.
    return BleedOn ? SheetWidth - BleedLeft - BleedRight : SheetWidth;
}

REAL TLayoutBasis::GetNetHeight() const
{
    return BleedOn ? SheetHeight - BleedTop - BleedBottom : SheetHeight;
}

void TLayoutBasis::ClearSourceNames()
{
    for (const auto& side : Seiten)
        side->ClearSourceNames();
}

void TLayoutBasis::MarkStructuresUsed()
{
    for (const auto& side : Seiten)
        side->MarkStructuresUsed();
}

REAL TLayoutBasis::AddBleedX(uint8_t flags, REAL width) const
{
    // The flags name the sheet edges at which the area lies: with left and right and bleeds of 50,
    // a width of 1000 becomes 1100, while an area without flags keeps its width.
    if (!BleedEnlargesSheet())
        return width;
    if (flags & bfLeft)
        width += BleedLeft;
    if (flags & bfRight)
        width += BleedRight;
    return width;
}

REAL TLayoutBasis::AddBleedY(uint8_t flags, REAL height) const
{
    if (!BleedEnlargesSheet())
        return height;
    if (flags & bfTop)
        height += BleedTop;
    if (flags & bfBottom)
        height += BleedBottom;
    return height;
}

void TLayoutBasis::InsetByBleeds(TGPRectF& rect, uint8_t flags, bool headOver) const
{
    // Depends on BleedOn, whereas AddBleedX and AddBleedY ask BleedEnlargesSheet().
    if (!BleedOn)
        return;
    // Turned by 180 degrees, the area's left edge lies on the sheet's right and so on.
    const REAL leading[2] = { headOver ? BleedRight : BleedLeft, headOver ? BleedBottom : BleedTop };
    const REAL trailing[2] = { headOver ? BleedLeft : BleedRight, headOver ? BleedTop : BleedBottom };
    const uint8_t leadX = headOver ? bfRight : bfLeft;
    const uint8_t trailX = headOver ? bfLeft : bfRight;
    const uint8_t leadY = headOver ? bfBottom : bfTop;
    const uint8_t trailY = headOver ? bfTop : bfBottom;
    // A leading bleed moves the origin and shortens the size, a trailing one only shortens. For an
    // area turned head over with the right flag and BleedRight 50, the leading side is the sheet's
    // right: X grows by 50 and Width shrinks by 50.
    if (flags & leadX) {
        rect.X += leading[0];
        rect.Width -= leading[0];
    }
    if (flags & trailX)
        rect.Width -= trailing[0];
    if (flags & leadY) {
        rect.Y += leading[1];
        rect.Height -= leading[1];
    }
    if (flags & trailY)
        rect.Height -= trailing[1];
}

void TLayoutBasis::ReadSheet(TReader& reader)
{
    ReadSheetBase(reader);
}

void TLayoutBasis::WriteSheet(TWriter& writer) const
{
    WriteSheetBase(writer);
}

void TLayoutBasis::ReadSheetBase(TReader& reader)
{
    // Fields were added at versions 20, 21, 24 and 27. One that is missing from an older record
    // mostly keeps the value the sheet already has, so SetDefaults should have run before a read
    // into a used object.
    const int minor = reader.Version.Minor;
    SheetWidth = ReadFiniteFloat(reader, 0, kMaxStoredLength, SheetWidth);
    SheetHeight = ReadFiniteFloat(reader, 0, kMaxStoredLength, SheetHeight);
    CardFont.ReadFromReader(reader);
    if (minor >= 20) {
        BleedOn = reader.ReadBoolean();
        BleedLeft = ReadFiniteLength(reader, kDefaultBleed);
        BleedRight = ReadFiniteLength(reader, kDefaultBleed);
        BleedTop = ReadFiniteLength(reader, kDefaultBleed);
        BleedBottom = ReadFiniteLength(reader, kDefaultBleed);
    }
    if (minor >= 21)
        BleedAddsToFormat = reader.ReadBoolean();
    if (minor >= 24) {
        // Versions 24 to 26 have the printer block without this flag; it is then false, not the
        // true of SetDefaults. Reading it there would take a byte of the printer name's record.
        Option27 = minor >= 27 ? reader.ReadBoolean() : false;
        PrinterName = reader.ReadString();
        // Both indices come from outside and are checked, so an unknown paper format turns into 0.
        PaperChoice = CheckedPaperIndex(reader.ReadInteger());
        PaperFormat = CheckedPaperIndex(reader.ReadInteger());
        CropMarks = reader.ReadBoolean();
        // Read as 64 bits because an opaque colour exceeds the signed 32-bit range: 0xFFC0C0C0 is
        // 4290822336.
        CropMarkColor = ARGB(uint32_t(reader.ReadInt64()));
    }
    // The number of sides is not stored; the sides that exist are read in order, so a sheet needs
    // as many as it had when written.
    for (const auto& side : Seiten)
        side->ReadFromReader(reader);
}

void TLayoutBasis::WriteSheetBase(TWriter& writer) const
{
    // Writes without version tests, in the order in which ReadSheetBase reads from version 27 on.
    // A field put in at another place shifts what follows it.
    writer.WriteFloat(SheetWidth);
    writer.WriteFloat(SheetHeight);
    CardFont.WriteToWriter(writer);
    writer.WriteBoolean(BleedOn);
    writer.WriteFloat(BleedLeft);
    writer.WriteFloat(BleedRight);
    writer.WriteFloat(BleedTop);
    writer.WriteFloat(BleedBottom);
    writer.WriteBoolean(BleedAddsToFormat);
    writer.WriteBoolean(Option27);
    writer.WriteString(PrinterName);
    writer.WriteInteger(int32_t(PaperChoice));
    writer.WriteInteger(int32_t(PaperFormat));
    writer.WriteBoolean(CropMarks);
    // The step through uint32_t keeps the value positive when it is widened; the reader cuts it
    // back to 32 bits.
    writer.WriteInteger(int64_t(uint32_t(CropMarkColor)));
    for (const auto& side : Seiten)
        side->WriteToWriter(writer);
}
