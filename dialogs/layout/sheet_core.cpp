/*
 * Turns a card kind number, four bleed inputs and a paper choice into the page of inputs, the
 * bleed sums, the effective paper and the German format texts. Load fills the state from a sheet,
 * the setters change one input and recompute what hangs on it, and ApplyTo writes the result back.
 * The order is page, then sums, then paper, because each step reads the one before. Inputs are
 * whole millimetres, while sums and stored bleeds are tenths.
 */
#include "dialogs/layout/sheet_core.h"

#include "base/formatting.h"
#include "base/program_state.h"
#include "base/rounding.h"
#include "document/card_kinds.h"
#include "document/layout_karte.h"
#include "printing/paper_formats.h"

#include <algorithm>
#include <initializer_list>

namespace {

bool IsIn(int kind, std::initializer_list<int> kinds)
{
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

bool DoublesHorz(int kind)
{
    return IsIn(kind, { 16, 17, 19 });
}

bool DoublesVert(int kind)
{
    return IsIn(kind, { 15, 18, 20 });
}

// Whole millimetres with one decimal and a decimal comma.
QString MM1(double value)
{
    return FormatUserNumber(value, 1);
}

QString WholeByWhole(const char* format, int a, int b)
{
    return QString::fromUtf8(format).arg(a).arg(b);
}

} // namespace

const std::array<uint8_t, 7> ChoosablePaperFormats = { 1, 2, 3, 7, 8, 12, 13 };

// The four flags stand for Left, Top, Right and Bottom; a side marked false is one that Effective
// copies from a shown side, so both places must change together. Kinds 1, 2 and 19 to 22 fall
// through to the page with all four inputs.
TBleedPageLayout BleedPageOfKind(int kind)
{
    if (IsIn(kind, { 3, 4, 6, 13, 16, 17, 23 }))
        return { bpObenUnten, true, true, true, false };
    if (IsIn(kind, { 8, 9, 10, 11 }))
        return { bpGleich, true, false, false, false };
    if (IsIn(kind, { 5, 7, 12, 14, 15, 18, 24 }))
        return { bpLinksRechts, true, true, false, true };
    return { bpAlle, true, true, true, true };
}

bool BleedsAllowed(int kind)
{
    return kind != 13 && kind != 14;
}

bool IsA4SheetKind(int kind)
{
    return kind >= 1 && kind <= 20;
}

bool IsA5SheetKind(int kind)
{
    return kind >= 21 && kind <= 24;
}

TCardFormat CardFormatOfKind(int kind)
{
    if (IsIn(kind, { 1, 2 }))
        return cfA4;
    if (IsIn(kind, { 3, 6, 7, 12, 13, 14 }))
        return cfDinLang;
    if (IsIn(kind, { 4, 5, 19, 20, 21, 22 }))
        return cfA5;
    if (IsIn(kind, { 8, 9, 10, 11, 15, 16, 17, 18, 23, 24 }))
        return cfA6;
    return cfNone;
}

bool IsLandscapeCardKind(int kind)
{
    return IsIn(kind, { 2, 3, 5, 7, 9, 11, 14, 16, 18, 20, 22, 24 });
}

// Goes by fixed number lists, not by CardFormatOfKind, so a new kind has to be entered here as
// well. For example 8 to 17 passes, since both are in the portrait list, while 8 to 9 fails
// because it turns the card.
bool IsCompatibleKindChange(int from, int to)
{
    if (from == to)
        return true;
    const auto pair = [&](int a, int b) { return (from == a && to == b) || (from == b && to == a); };
    if (pair(6, 13) || pair(7, 14) || pair(19, 21) || pair(20, 22))
        return true;
    const std::initializer_list<int> portrait = { 8, 10, 15, 17, 23 };
    const std::initializer_list<int> landscape = { 9, 11, 16, 18, 24 };
    return (IsIn(from, portrait) && IsIn(to, portrait)) || (IsIn(from, landscape) && IsIn(to, landscape));
}

// With a start kind of 0 or without fields there is nothing to displace, so no question is needed.
bool AsksKindChange(int startKind, int kind, bool hasFields)
{
    return startKind != 0 && hasFields && !IsCompatibleKindChange(startKind, kind);
}

QString TSheetCore::InstalledPrinter(const QStringList& printers, const QString& preferred)
{
    for (const QString& name : printers)
        if (!preferred.isEmpty() && QString::compare(name, preferred, Qt::CaseInsensitive) == 0)
            return name;
    return QString();
}

void TSheetCore::Load(const TLayoutKarte& sheet, bool newLayout)
{
    if (newLayout) {
        m_startKind = 0;
        Font = TFontInfo(QStringLiteral("Arial"), 0xFF000000, 10);
    } else {
        m_startKind = sheet.CardKind;
        Font = sheet.CardFont;
    }
    m_kind = m_startKind;
    m_bleedsAdded = sheet.BleedAddsToFormat;
    m_bleedsTicked = sheet.BleedOn;
    // Tenths become whole millimetres held to 0..BleedInputMax: a stored 34 shows as 3, and 400 is
    // cut to 30.
    m_inputs = { std::clamp(RoundHalfEven(sheet.BleedLeft / 10), 0, BleedInputMax),
        std::clamp(RoundHalfEven(sheet.BleedTop / 10), 0, BleedInputMax),
        std::clamp(RoundHalfEven(sheet.BleedRight / 10), 0, BleedInputMax),
        std::clamp(RoundHalfEven(sheet.BleedBottom / 10), 0, BleedInputMax) };
    PrinterName = sheet.PrinterName;
    m_chosenPaper = sheet.PaperChoice;
    m_effectivePaper = sheet.PaperFormat;
    CropMarks = sheet.CropMarks;
    CropMarkColor = sheet.CropMarkColor;
    if (IsValidCardKind(m_kind))
        m_page = BleedPageOfKind(m_kind).Page;
    // The texts on opening describe the sheet as stored, also bleeds finer than the inputs.
    m_sumH = RoundHalfEven(sheet.BleedLeft + sheet.BleedRight) * (DoublesHorz(m_kind) ? 2 : 1);
    m_sumV = RoundHalfEven(sheet.BleedTop + sheet.BleedBottom) * (DoublesVert(m_kind) ? 2 : 1);
    // Only the paper is recomputed; UpdateSums would replace the stored sums with ones from the
    // rounded inputs, turning 34 + 34 = 68 into 60.
    UpdatePaper();
}

// Going back to the start kind runs through SetKind and so changes this object too: afterwards it
// no longer holds the kind that was picked.
void TSheetCore::ApplyTo(TLayoutKarte& sheet, bool keepStartKind)
{
    // Bleeds and paper are those of the kind the sheet keeps.
    if (keepStartKind && m_kind != m_startKind)
        SetKind(m_startKind);
    const TBleedMM bleeds = Effective();
    sheet.BleedOn = BleedsActive();
    sheet.BleedLeft = REAL(bleeds.Left * 10);
    sheet.BleedTop = REAL(bleeds.Top * 10);
    sheet.BleedRight = REAL(bleeds.Right * 10);
    sheet.BleedBottom = REAL(bleeds.Bottom * 10);
    sheet.BleedAddsToFormat = m_bleedsAdded;
    sheet.PrinterName = PrinterName;
    sheet.SetPaperFormat(m_chosenPaper);
    sheet.PaperFormat = uint8_t(m_effectivePaper);
    sheet.CropMarks = CropMarks;
    sheet.CropMarkColor = CropMarkColor;
    sheet.CardFont = Font;
    sheet.SetCardType(m_kind);
    MarkLayoutChanged();
}

void TSheetCore::SetKind(int kind)
{
    // An invalid kind becomes 0 and keeps the former page, so the coupling of the inputs stays as
    // it was.
    m_kind = IsValidCardKind(kind) ? kind : 0;
    if (m_kind != 0)
        m_page = BleedPageOfKind(m_kind).Page;
    UpdateSums();
    UpdatePaper();
}

void TSheetCore::SetInputs(const TBleedMM& inputs)
{
    m_inputs = inputs;
    UpdateSums();
    UpdatePaper();
}

void TSheetCore::SetBleedsTicked(bool on)
{
    // The sums do not depend on the tick; UpdatePaper decides whether they count.
    m_bleedsTicked = on;
    UpdatePaper();
}

void TSheetCore::SetBleedsAdded(bool on)
{
    m_bleedsAdded = on;
    UpdatePaper();
}

void TSheetCore::SetChosenPaper(int paper)
{
    m_chosenPaper = IsValidPaperFormat(paper) ? paper : 0;
    UpdatePaper();
}

// Works on a copy, so m_inputs keeps its own values for the coupled sides and they count again
// once a kind with another page is set.
TBleedMM TSheetCore::Effective() const
{
    TBleedMM b = m_inputs;
    switch (m_page) {
    case bpLinksRechts:
        b.Right = b.Left;
        break;
    case bpObenUnten:
        b.Bottom = b.Top;
        break;
    case bpGleich:
        b.Right = b.Top = b.Bottom = b.Left;
        break;
    case bpAlle:
        break;
    }
    return b;
}

void TSheetCore::UpdateSums()
{
    // With kind 16 and 3 mm both left and right, m_sumH is (3 + 3) * 10 * 2 = 120, that is 12 mm;
    // m_sumV is not doubled for this kind.
    const TBleedMM b = Effective();
    m_sumH = (b.Left + b.Right) * 10 * (DoublesHorz(m_kind) ? 2 : 1);
    m_sumV = (b.Top + b.Bottom) * 10 * (DoublesVert(m_kind) ? 2 : 1);
}

void TSheetCore::UpdatePaper()
{
    m_paperError = false;
    // Without a kind no paper can be derived: a chosen one is shown, otherwise the text is empty
    // and m_effectivePaper keeps its value, which after Load is the sheet's.
    if (m_kind == 0) {
        if (m_chosenPaper != 0) {
            m_effectivePaper = m_chosenPaper;
            m_paperText = PaperFormatText(m_chosenPaper);
        } else {
            m_paperText.clear();
        }
        return;
    }
    if (m_chosenPaper != 0) {
        m_effectivePaper = m_chosenPaper;
    } else {
        // The sums enlarge the paper only while the bleeds are active and added to the format; in
        // the other cases 0 is passed for both.
        const bool enlarge = BleedsActive() && m_bleedsAdded;
        m_effectivePaper
            = TLayoutKarte::GetPaperForCardKind(m_kind, enlarge ? m_sumH : 0, enlarge ? m_sumV : 0);
    }
    if (m_effectivePaper != 0) {
        m_paperText = PaperFormatText(m_effectivePaper);
    } else {
        m_paperText = QStringLiteral("Kann nicht ermittelt werden!");
        m_paperError = true;
    }
}

QString TSheetCore::BlattFormatText() const
{
    // Integer division drops the tenths, so a sum of 68 takes off 6 mm. With 3 mm on all sides of
    // kind 1, cut from the sheet, the text gives 204 x 291 mm.
    const int h = m_sumH / 10;
    const int v = m_sumV / 10;
    if (IsA4SheetKind(m_kind))
        return Plain() ? QStringLiteral("DIN A4 (210 x 297 mm)")
                       : WholeByWhole("DIN A4 angeschnitten: %1 x %2 mm", 210 - h, 297 - v);
    if (IsA5SheetKind(m_kind))
        return Plain() ? QStringLiteral("DIN A5 (148 x 210 mm)")
                       : WholeByWhole("DIN A5 angeschnitten: %1 x %2 mm", 148 - h, 210 - v);
    return QString();
}

QString TSheetCore::KartenFormatText() const
{
    const int h = m_sumH / 10;
    const int v = m_sumV / 10;
    const double hr = m_sumH / 10.0;
    const double vr = m_sumV / 10.0;
    const bool landscape = IsLandscapeCardKind(m_kind);
    const auto dinLang = [](double a, double b) -> QString {
        return MM1(a) + QStringLiteral(" x ") + MM1(b) + QStringLiteral(" mm (< DIN Lang)");
    };
    switch (CardFormatOfKind(m_kind)) {
    case cfA4:
        if (Plain())
            return landscape ? QStringLiteral("DIN A4 (297 x 210 mm)")
                             : QStringLiteral("DIN A4 (210 x 297 mm)");
        return landscape ? WholeByWhole("%1 x %2 mm  (< DIN A4)", 297 - h, 210 - v)
                         : WholeByWhole("%1 x %2 mm  (< DIN A4)", 210 - h, 297 - v);
    case cfDinLang:
        if (Plain())
            return landscape ? QStringLiteral("DIN Lang (210 x 99 mm)")
                             : QStringLiteral("DIN Lang (99 x 210 mm)");
        // Three cards share the 297 mm edge, so the sums stay fractional here: 60 and 80 give 204
        // by (297 - 8) / 3 = 96.33, shown with one decimal. Kinds 13 and 14 do not get this far,
        // as their bleeds are never active and Plain holds.
        return landscape ? dinLang(210 - hr, (297 - vr) / 3) : dinLang((297 - vr) / 3, 210 - hr);
    case cfA5:
        if (Plain())
            return landscape ? QStringLiteral("DIN A5 (210 x 148 mm)")
                             : QStringLiteral("DIN A5 (148 x 210 mm)");
        return landscape ? WholeByWhole("%1 x %2 mm (< DIN A5)", 210 - h, 148 - v)
                         : WholeByWhole("%1 x %2 mm (< DIN A5)", 148 - h, 210 - v);
    case cfA6:
        if (Plain())
            return landscape ? QStringLiteral("DIN A6 (148 x 105 mm)")
                             : QStringLiteral("DIN A6 (105 x 148 mm)");
        return landscape ? WholeByWhole("%1 x %2 mm (< DIN A6)", 148 - h, 105 - v)
                         : WholeByWhole("%1 x %2 mm (< DIN A6)", 105 - h, 148 - v);
    case cfNone:
        break;
    }
    return QString();
}
