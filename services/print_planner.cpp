/*
 * Prints one sheet of a layout: TSheetPrinter sorts the card kind into a placement group, opens a
 * job on a TPrintTarget, moves the graphics to where the sheet lies and paints backgrounds before
 * areas. TOskPrintTarget maps those jobs to printer documents, one per job on paper but a single
 * one for a file. FoldOf decides which kinds have a back and, through BindingEdge, over which edge
 * the paper turns, so it has to agree with GroupOf and with the painting of the backs. Placement
 * only changes the world transform, which lasts until it is restored or the next page brings new
 * graphics.
 */
#include "services/print_planner.h"

#include "base/gdip_stuff.h"
#include "base/my_graphics.h"
#include "base/progress_reporter.h"
#include "base/status_window.h"
#include "document/felder.h"
#include "document/layout_karte.h"
#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_matrix.h"
#include "printing/osk_printer.h"
#include "printing/printer_graphics.h"

void ApplySheetToPrinter(const TLayoutKarte& sheet)
{
    TPrinter& printer = OskPrinter();
    if (printer.GetPrinters().isEmpty())
        return;
    printer.SetPaperFormat(sheet.PaperFormat);
    printer.SetOrientation(sheet.IsLandscape() ? 1 : 0);
    printer.ApplyDocumentProperties();
}

// The run object has to stay in scope while cards are printed, because its destructor hides the
// status window.
TPrintRun::TPrintRun(long long steps)
    : m_output(PrintingActive)
{
    StatusWindow().ShowText(QString(), false);
    ProgressLine().Start(steps);
}

TPrintRun::~TPrintRun()
{
    StatusWindow().HideStatus();
}

// ---- the printer object as target ---------------------------------------------------------

TOskPrintTarget::TOskPrintTarget(TPrinter& printer, const QString& documentName, int turn, TFileQuestion askFile)
    : m_printer(printer)
    , m_documentName(documentName)
    , m_askFile(std::move(askFile))
{
    m_writesFile = m_printer.WritesToFile();
    // A file never needs the driver's duplex setting: its backs simply follow as the next pages.
    m_duplex = !m_writesFile && turn != dxSimplex;
    // Every job says how it is turned: a default of the driver must not make the fronts of a
    // card turned by hand two-sided. The former setting comes back at the end, so that the
    // pages of a later job (envelopes) are not put on the backs of each other.
    QString device, driver, port;
    TDeviceMode mode;
    if (!m_writesFile && m_printer.IsAvailable() && m_printer.GetPrinter(device, driver, port, mode)) {
        // Stays -1 when the settings were not read, which tells the destructor that there is
        // nothing to give back.
        m_formerDuplex = mode.Duplex;
        m_printer.SetDuplex(m_duplex ? turn : dxSimplex);
    }
    if (m_writesFile && m_askFile) {
        // One file for all jobs of this target, named after the document.
        m_printer.SetOutputFileRequest([this](const QString&) { return m_askFile(m_documentName); });
    }
}

TOskPrintTarget::~TOskPrintTarget()
{
    // The graphics draw on the printer's current page and therefore go before the document is
    // ended.
    m_graphics.reset();
    if (m_docOpen && m_printer.GetPrinting()) {
        try {
            m_printer.EndDoc();
        } catch (...) {
            // Already leaving through an exception; that one is reported.
        }
    }
    // The request captured `this`, so it must not stay with the printer after this object is gone.
    if (m_writesFile && m_askFile)
        m_printer.SetOutputFileRequest({});
    if (m_formerDuplex >= 0 && !m_printer.GetPrinting()) {
        try {
            m_printer.SetDuplex(m_formerDuplex);
        } catch (const EPrinter&) {
            // The printer lost its settings meanwhile; the next job sets them anew.
        }
    }
}

TGPGraphics& TOskPrintTarget::BeginJob(const QString& title)
{
    m_printer.Title = title;
    // The document is still open here when an earlier job wrote to the same file, as EndJob leaves
    // it so; the new job then begins on a new page. On paper EndJob has closed it, and each job
    // gets a document of its own. Whether the user declined the file is therefore settled once, at
    // the first job.
    if (m_docOpen) {
        m_printer.NewPage(true);
    } else {
        m_printer.BeginDoc();
        m_docOpen = true;
        // No file name: the job draws into nothing, and nothing more is asked.
        m_cancelled = m_writesFile && m_printer.GetAborted();
    }
    return NewGraphics();
}

// Destroys the graphics of the front before the page changes. A reference from BeginJob is dead
// afterwards, so the caller has to go on with the one returned here.
TGPGraphics& TOskPrintTarget::NextSide(const QString& title)
{
    m_graphics.reset();
    m_printer.Title = title;
    m_printer.NewPage(true);
    return NewGraphics();
}

// The target owns the graphics; the reference holds until the next side, EndJob or Finish.
TGPGraphics& TOskPrintTarget::NewGraphics()
{
    m_graphics = CreatePrinterGraphics(m_printer, false);
    return *m_graphics;
}

void TOskPrintTarget::EndJob()
{
    m_graphics.reset();
    if (!m_writesFile && m_docOpen) {
        // Cleared before EndDoc, so that the destructor does not end the document a second time if
        // EndDoc throws.
        m_docOpen = false;
        m_printer.EndDoc();
    }
}

// Can be called more than once: without an open document it ends nothing.
void TOskPrintTarget::Finish()
{
    m_graphics.reset();
    if (m_docOpen) {
        m_docOpen = false;
        m_printer.EndDoc();
    }
}

int TOskPrintTarget::PageWidth() const
{
    return m_printer.GetPageWidth();
}

int TOskPrintTarget::PageHeight() const
{
    return m_printer.GetPageHeight();
}

bool TOskPrintTarget::CanCopy() const
{
    return m_printer.CanCopy();
}

void TOskPrintTarget::SetCopies(int copies)
{
    m_printer.SetCopies(copies);
}

// ---- which way the paper turns -------------------------------------------------------------

namespace {

// How a kind's card lies on its side: its fold runs down the side (the pages side by side) or
// across it (one above the other), and whether the back is printed head-over.
struct TFoldOfKind {
    bool FoldVertical = false;
    bool BackTurned = false;
};

// Answers false and leaves `fold` untouched for kinds without a back. The pairs are {
// FoldVertical, BackTurned }.
bool FoldOf(int kind, TFoldOfKind& fold)
{
    switch (kind) {
    case 4:
    case 6:
    case 13:
    case 15:
    case 18:
    case 23:
        fold = { true, false };
        return true;
    case 5:
    case 7:
    case 14:
    case 17:
    case 24:
        fold = { false, false };
        return true;
    case 16:
        fold = { false, true };
        return true;
    default:
        return false;
    }
}

} // namespace

// Having an entry in FoldOf is what makes a kind two-sided. A new one also needs a two-page group
// in GroupOf, or its front and back jobs come out empty.
bool PrintsBack(int kind)
{
    TFoldOfKind fold;
    return FoldOf(kind, fold);
}

// Whoever opens the card turns page 1 over the fold and reads page 2 upright; so the sheet must
// turn over an axis parallel to the fold, where the back is printed upright, and across it where
// the back is printed head-over (kind 16). A landscape sheet's long edge lies horizontal, a
// portrait sheet's vertical: a landscape sheet folded across its width (fold vertical) turns over
// its short edge, a portrait sheet folded down its length (fold vertical) over its long edge.
// Turning mirrors the page about its centre, so a sheet centred on the paper lands behind itself;
// the flush kinds without bleed print from the paper's corner and are turned by hand.
int BindingEdge(const TLayoutKarte& sheet)
{
    TFoldOfKind fold;
    if (!FoldOf(sheet.CardKind, fold))
        return dxSimplex;
    if ((sheet.CardKind == 13 || sheet.CardKind == 14) && !sheet.BleedOn)
        return dxSimplex;
    // The two flags differ when the paper must turn about a vertical axis. Kind 4 in portrait:
    // axis vertical, not landscape, so the long edge. Kind 5 in portrait: axis horizontal, so the
    // short edge. Kind 16 in landscape: fold across but back head-over, so the axis is vertical
    // again and the short edge is taken.
    const bool turnAxisVertical = fold.FoldVertical != fold.BackTurned;
    return turnAxisVertical == sheet.IsLandscape() ? dxShortEdge : dxLongEdge;
}

int PrinterTurn(TPrinter& printer, const TLayoutKarte& sheet)
{
    if (!PrintsBack(sheet.CardKind) || printer.WritesToFile() || !printer.CanDuplex())
        return dxSimplex;
    // A fixed edge chosen for this printer is taken as it is, even for the flush kinds, where
    // BindingEdge would answer dxSimplex. Only the remaining choices leave the edge to the sheet.
    switch (DuplexChoiceOf(printer.GetPrinterName())) {
    case dcByHand:
        return dxSimplex;
    case dcLongEdge:
        return dxLongEdge;
    case dcShortEdge:
        return dxShortEdge;
    default:
        return BindingEdge(sheet);
    }
}

// ---- the sheet ----------------------------------------------------------------------------

namespace {

// Kinds of one group share their placement and painting order. The groups from kgHalvesStacked to
// kgSidePlacedOrOrigin are the two-sided ones, handled by FrontOfTwoPageKind and
// BackOfTwoPageKind; the ones before them are painted in PrintSheet as one page.
enum TKindGroup {
    kgSingle, // 1, 2, 21, 22
    kgThirds, // 3, 12
    kgQuarterInsideFirst, // 8, 11
    kgQuarterOutsideFirst, // 9, 10
    kgTwoAcross, // 19
    kgTwoStacked, // 20
    kgHalvesStacked, // 15, 18
    kgHalvesAcross, // 16, 17
    kgSheet, // 4, 5, 23, 24
    kgSidePlaced, // 6, 7
    kgSidePlacedOrOrigin, // 13, 14
    kgNone,
};

TKindGroup GroupOf(int kind)
{
    switch (kind) {
    case 1:
    case 2:
    case 21:
    case 22:
        return kgSingle;
    case 3:
    case 12:
        return kgThirds;
    case 8:
    case 11:
        return kgQuarterInsideFirst;
    case 9:
    case 10:
        return kgQuarterOutsideFirst;
    case 19:
        return kgTwoAcross;
    case 20:
        return kgTwoStacked;
    case 15:
    case 18:
        return kgHalvesStacked;
    case 16:
    case 17:
        return kgHalvesAcross;
    case 4:
    case 5:
    case 23:
    case 24:
        return kgSheet;
    case 6:
    case 7:
        return kgSidePlaced;
    case 13:
    case 14:
        return kgSidePlacedOrOrigin;
    // An unknown kind makes PrintSheet return before it opens a job, so no empty page comes out.
    default:
        return kgNone;
    }
}

} // namespace

// MergeRecord is declared before m_sheet and so initialised first; it has to read from the
// parameter `sheet`, not from the member.
TSheetPrinter::TSheetPrinter(TLayoutKarte& sheet, TFelder& fields, TPrintTarget& target)
    : MergeRecord(sheet.Merge().PositionRecord())
    , m_sheet(sheet)
    , m_fields(fields)
    , m_target(target)
{
}

void TSheetPrinter::UseGraphics(TGPGraphics& graphics)
{
    m_graphics = &graphics;
}

bool TSheetPrinter::HasBack() const
{
    return PrintsBack(m_sheet.CardKind);
}

void TSheetPrinter::BeginJob()
{
    UseGraphics(m_target.BeginJob(Title));
}

void TSheetPrinter::EndJob()
{
    // The target destroys the graphics when the job ends, so the borrowed pointer is dropped
    // first.
    m_graphics = nullptr;
    m_target.EndJob();
}

// Reads the transform in force at the call, so a step must be noted after its moves and turns.
// Elements 4 and 5 are the translation, 0 and 3 the scale; a half turn shows as a scale of -1, -1.
void TSheetPrinter::Note(TPrintStep::TKind kind, int position, bool turned)
{
    TGPMatrix matrix;
    m_graphics->GetTransform(&matrix);
    REAL m[6] = { 1, 0, 0, 1, 0, 0 };
    matrix.GetElements(m);
    m_target.Note({ kind, position, turned, m[4], m[5], m[0], m[3] });
}

TGPRectF TSheetPrinter::SideRect(int side) const
{
    const TKartenSeite* s = m_sheet.GetSeite(side);
    return TGPRectF(0, 0, s->Width, s->Height);
}

void TSheetPrinter::CropMarks(const TGPRectF& r, bool centred)
{
    if (!m_sheet.CropMarks)
        return;
    Note(TPrintStep::CropMarks, -1, centred);
    // Only the size of `r` counts: the transform has already put the sheet's corner at the origin,
    // so the marks have to come after the placement.
    m_sheet.DrawCropMarks(*m_graphics, TGPRectF(0, 0, r.Width, r.Height), centred);
}

void TSheetPrinter::PlaceSheet(const TGPRectF& r)
{
    const REAL pw = REAL(m_target.PageWidth());
    const REAL ph = REAL(m_target.PageHeight());
    // Spare paper in one direction is enough to centre in both. Paper 2970 x 2100 with a sheet
    // 2900 x 2100 moves it by 35 and 0; were the sheet 2120 high, it would move by -10 and lose
    // the same strip at top and bottom. A sheet at least as large as the paper both ways stays at
    // the corner.
    const bool centred = pw > r.Width || ph > r.Height;
    if (centred)
        m_graphics->TranslateTransform((pw - r.Width) / 2, (ph - r.Height) / 2);
    CropMarks(r, centred);
}

// Centres one of two equal cards within its half of the paper, side by side when `across`, else
// one above the other. Paper 2970 x 2100 with cards 1400 x 2000 across: the first lies at 42.5,
// the second at 1527.5, both 50 down. When no space is left over, only the second card moves, by
// half the paper. The moves add to the current transform, so the caller saves the state before
// each half and restores it after.
void TSheetPrinter::PlaceHalf(const TGPRectF& r, bool second, bool across)
{
    const REAL pw = REAL(m_target.PageWidth());
    const REAL ph = REAL(m_target.PageHeight());
    bool centred;
    if (across) {
        centred = 2 * r.Width < pw || ph > r.Height;
        if (centred)
            m_graphics->TranslateTransform(
                (pw / 2 - r.Width) / 2 + (second ? pw / 2 : 0), (ph - r.Height) / 2);
        else
            m_graphics->TranslateTransform(second ? pw / 2 : 0, 0);
    } else {
        centred = pw > r.Width || 2 * r.Height < ph;
        if (centred)
            m_graphics->TranslateTransform(
                (pw - r.Width) / 2, (ph / 2 - r.Height) / 2 + (second ? ph / 2 : 0));
        else
            m_graphics->TranslateTransform(0, second ? ph / 2 : 0);
    }
    CropMarks(r, centred);
}

void TSheetPrinter::OutsideBackground()
{
    Note(TPrintStep::OutsideBackground);
    m_sheet.PaintOuterPage(*m_graphics);
}

void TSheetPrinter::InsideBackground()
{
    Note(TPrintStep::InsideBackground);
    m_sheet.PaintInnerPage(*m_graphics);
}

// Half turn of the whole inside: the scale acts on a point before the translation, so (x, y) lands
// at (Width - x, Height - y) and the page covers the same rectangle as before. The turn stays in
// force for the areas that follow, until the caller restores the state.
void TSheetPrinter::TurnInsidePage()
{
    const TKartenSeite* inside = m_sheet.GetInside();
    m_graphics->TranslateTransform(inside->Width, inside->Height);
    m_graphics->ScaleTransform(-1, -1);
    InsideBackground();
}

// A layout without an area at this position prints nothing for it. `noTurn` is for areas on a page
// that is already turned as a whole: a second half turn would set their contents upright again.
void TSheetPrinter::PrintArea(int position, bool noTurn)
{
    TLayoutBereich* area = m_sheet.GetBereichByPosition(position);
    if (!area)
        return;
    const GraphicsState state = m_graphics->Save();
    const bool turn = area->HeadOverOnSide && !noTurn;
    if (turn) {
        // About the area's own rectangle on its side.
        m_graphics->TranslateTransform(2 * area->PosX + area->Width, 2 * area->PosY + area->Height);
        // With PosX 100 and Width 400 the translation is 600, so the left edge at 100 lands at 500
        // and the right edge at 100: the area stays in place and only its contents stand on their
        // head.
        m_graphics->ScaleTransform(-1, -1);
    }
    Note(TPrintStep::Area, position, turn);
    // The work rectangle belongs to the area, not to this print. It is switched to the shifted one
    // for the background and the fields, and reset once both are painted.
    area->ResetWorkRectShifted();
    area->PaintBackground(*m_graphics);
    m_fields.PaintFieldsOfBereich(*m_graphics, TPaintContext { MergeRecord }, area, turn);
    area->ResetWorkRect();
    m_graphics->Restore(state);
}

// Dashed lines along the outer edges of the two inside areas: left of area 1 and right of area 2,
// or above and below them. The first line is left out when area 1 begins at 0, the edge of the
// sheet itself.
void TSheetPrinter::EdgeGuides(bool vertical)
{
    const TLayoutBereich* a1 = m_sheet.GetBereichByPosition(1);
    const TLayoutBereich* a2 = m_sheet.GetBereichByPosition(2);
    if (!a1 || !a2)
        return;
    Note(TPrintStep::EdgeGuide, vertical ? 0 : 1);
    SetSharedPen(0xFF808080, DashStyleDash, 1.0f);
    TGPPen* pen = &SharedPen();
    if (vertical) {
        if (a1->PosX > 0)
            m_graphics->DrawLine(pen, a1->PosX, a1->PosY, a1->PosX, a1->PosY + a1->Height);
        const REAL right = a2->PosX + a2->Width;
        m_graphics->DrawLine(pen, right, a2->PosY, right, a2->PosY + a2->Height);
    } else {
        if (a1->PosY > 0)
            m_graphics->DrawLine(pen, a1->PosX, a1->PosY, a1->PosX + a1->Width, a1->PosY);
        const REAL bottom = a2->PosY + a2->Height;
        m_graphics->DrawLine(pen, a2->PosX, bottom, a2->PosX + a2->Width, bottom);
    }
}

// Paints the same card twice on one page, once in each half. Every pass starts from the saved
// transform, since the placement and the turn of kind 16 would otherwise carry over into the
// second half.
void TSheetPrinter::PrintHalves(bool across, bool back)
{
    const int kind = m_sheet.CardKind;
    const TGPRectF r = SideRect(back ? 1 : 0);
    for (const bool second : { false, true }) {
        const GraphicsState state = m_graphics->Save();
        PlaceHalf(r, second, across);
        if (!back) {
            OutsideBackground();
            PrintArea(3);
            PrintArea(0);
        } else {
            // The counterpart of BackTurned in FoldOf: BindingEdge picks the edge for kind 16 on
            // the understanding that its back is painted head-over here, so the two have to change
            // together. The turn comes after PlaceHalf, which leaves the crop marks unturned.
            if (kind == 16) {
                const TKartenSeite* inside = m_sheet.GetInside();
                m_graphics->TranslateTransform(inside->Width, inside->Height);
                m_graphics->ScaleTransform(-1, -1);
            }
            InsideBackground();
            PrintArea(1);
            PrintArea(2);
        }
        m_graphics->Restore(state);
    }
}

// Places the sheet by its group, then paints the outside with areas 3 and 0. The halves return
// early because PrintHalves does its own placing and painting for both cards.
void TSheetPrinter::FrontOfTwoPageKind()
{
    const int kind = m_sheet.CardKind;
    switch (GroupOf(kind)) {
    case kgHalvesStacked:
        PrintHalves(false, false);
        return;
    case kgHalvesAcross:
        PrintHalves(true, false);
        return;
    case kgSheet:
        PlaceSheet(m_sheet.GetSheetRect());
        break;
    case kgSidePlaced:
        PlaceSheet(SideRect(0));
        break;
    case kgSidePlacedOrOrigin:
        // Without bleed the card prints from the paper's corner, unmarked.
        if (m_sheet.BleedOn)
            PlaceSheet(SideRect(0));
        break;
    default:
        return;
    }
    OutsideBackground();
    PrintArea(3);
    PrintArea(0);
}

void TSheetPrinter::BackOfTwoPageKind()
{
    const int kind = m_sheet.CardKind;
    const TKindGroup group = GroupOf(kind);
    switch (group) {
    case kgHalvesStacked:
        PrintHalves(false, true);
        return;
    case kgHalvesAcross:
        PrintHalves(true, true);
        return;
    case kgSheet:
        PlaceSheet(m_sheet.GetSheetRect());
        break;
    case kgSidePlaced:
        PlaceSheet(SideRect(1));
        break;
    case kgSidePlacedOrOrigin:
        if (m_sheet.BleedOn)
            PlaceSheet(SideRect(1));
        break;
    default:
        return;
    }
    // Drawn in the placed coordinates and before the background, which is painted over them. Kinds
    // 6 and 13 have their pages side by side and get vertical lines, 7 and 14 horizontal ones, in
    // step with FoldVertical in FoldOf.
    if ((group == kgSidePlaced || group == kgSidePlacedOrOrigin) && !m_sheet.BleedOn)
        EdgeGuides(kind == 6 || kind == 13);
    InsideBackground();
    PrintArea(1);
    PrintArea(2);
}

void TSheetPrinter::PrintSheet(int sides)
{
    const int kind = m_sheet.CardKind;
    const TKindGroup group = GroupOf(kind);
    if (group == kgNone)
        return;
    if (HasBack()) {
        if (sides == 0 && m_target.PrintsBothSides()) {
            BeginJob();
            FrontOfTwoPageKind();
            // The front's graphics are gone after NextSide. The new ones start without the front's
            // placement, so BackOfTwoPageKind places its side afresh.
            UseGraphics(m_target.NextSide(Title));
            BackOfTwoPageKind();
            EndJob();
            return;
        }
        if (sides == 0 || sides == 1) {
            BeginJob();
            FrontOfTwoPageKind();
            EndJob();
        }
        // The front's job has ended by now, so the question comes when that side has been handed
        // to the printer. Without an AskBack the back is printed, and a back requested alone (2)
        // is never asked about.
        const bool back = sides == 2 || (sides == 0 && (!AskBack || AskBack()));
        if (back) {
            BeginJob();
            BackOfTwoPageKind();
            EndJob();
        }
        return;
    }

    BeginJob();
    switch (group) {
    case kgSingle:
    case kgThirds:
        PlaceSheet(m_sheet.GetSheetRect());
        OutsideBackground();
        PrintArea(0);
        if (group == kgThirds) {
            PrintArea(1);
            PrintArea(2);
        }
        break;
    case kgQuarterInsideFirst:
    case kgQuarterOutsideFirst: {
        PlaceSheet(m_sheet.GetSheetRect());
        const TKartenSeite* outside = m_sheet.GetOutside();
        // Inside and outside share one page and one placement. Each of the two steps restores the
        // transform, so that neither the half turn nor the shift reaches the other, whichever
        // comes first.
        const auto insideTurned = [&] {
            const GraphicsState state = m_graphics->Save();
            TurnInsidePage();
            PrintArea(1, true);
            PrintArea(2, true);
            m_graphics->Restore(state);
        };
        const auto outsideShifted = [&] {
            const GraphicsState state = m_graphics->Save();
            // The outside's offset on the sheet already holds the inside's bleed.
            m_graphics->TranslateTransform(outside->PosX, outside->PosY);
            OutsideBackground();
            PrintArea(0);
            PrintArea(3);
            m_graphics->Restore(state);
        };
        // The order matters where the two pages overlap: what is painted second lies on top.
        if (group == kgQuarterInsideFirst) {
            insideTurned();
            outsideShifted();
        } else {
            outsideShifted();
            insideTurned();
        }
        break;
    }
    case kgTwoAcross:
    case kgTwoStacked:
        // Two copies of the outside on one sheet of paper, each placed from the saved transform,
        // because the moves of PlaceHalf would add up.
        for (const bool second : { false, true }) {
            const GraphicsState state = m_graphics->Save();
            PlaceHalf(m_sheet.GetSheetRect(), second, group == kgTwoAcross);
            OutsideBackground();
            PrintArea(0);
            m_graphics->Restore(state);
        }
        break;
    default:
        break;
    }
    EndJob();
}
