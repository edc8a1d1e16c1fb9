/*
 * Turns a snapshot of the document and selection, TMainState, into entries of a TActionRules
 * table, keyed by action name, and into ready texts and view geometry. The rule functions only
 * write to the table they are given, so several can fill the same one; where two set the same
 * property of an action, the later call wins. The card kind predicates decide which move actions
 * and wordings apply, and the shared name lists keep the functions on the same keys. View codes
 * take a second path: ViewInfoFor resolves one to an area or a side, and ViewSheetSizeMM measures
 * the result.
 */
#include "app/main_window_core.h"

#include "base/formatting.h"
#include "document/card_kinds.h"
#include "document/feld_basis.h"
#include "document/layout_karte.h"

#include <algorithm>
#include <cmath>

// The only kinds with a position code 3, as far as the move rules go. Kinds 3 and 12 are left out:
// they pass HasSeveralAreas, so the two sets differ by exactly those two.
bool IsTwoPageKind(int kind)
{
    return (kind >= 4 && kind <= 11) || (kind >= 13 && kind <= 18) || kind == 23 || kind == 24;
}

bool HasSeveralAreas(int kind)
{
    return (kind >= 3 && kind <= 18) || kind == 23 || kind == 24;
}

// Kind 0, no layout yet, is in none of the four sets, so a negated test such as the one in
// LayoutViewRules is true for it.
bool IsSinglePageKind(int kind)
{
    return kind == 1 || kind == 2 || (kind >= 19 && kind <= 22);
}

bool IsThreeAreaKind(int kind)
{
    return kind == 3 || kind == 12;
}

const QStringList& NewFieldActionNames()
{
    static const QStringList names { QStringLiteral("AcFelderText"), QStringLiteral("AcFelderBild"),
        QStringLiteral("AcFelderFlaeche"), QStringLiteral("AcFelderForm"), QStringLiteral("AcFelderLinie"),
        QStringLiteral("AcFelderGrafik"), QStringLiteral("AcFelderObjekt"), QStringLiteral("AcFelderRahmen"),
        QStringLiteral("AcFelderMengenText"), QStringLiteral("AcFelderShape"),
        QStringLiteral("AcFelderGrafikText") };
    return names;
}

const QStringList& AreaPositionActionNames()
{
    static const QStringList names { QStringLiteral("AcPosBereichLeft"),
        QStringLiteral("AcPosBereichHCenter"), QStringLiteral("AcPosBereichRight"),
        QStringLiteral("AcPosBereichTop"), QStringLiteral("AcPosBereichVCenter"),
        QStringLiteral("AcPosBereichBottom") };
    return names;
}

const QStringList& StackingActionNames()
{
    static const QStringList names { QStringLiteral("AcAnordnenVorne"), QStringLiteral("AcAnordnenHinten"),
        QStringLiteral("AcAnordnen1Vorne"), QStringLiteral("AcAnordnen1Hinten") };
    return names;
}

const QStringList& AlignmentActionNames()
{
    static const QStringList names { QStringLiteral("AcGruppeHLeft"), QStringLiteral("AcGruppeHCenter"),
        QStringLiteral("AcGruppeHCentered"), QStringLiteral("AcGruppeHSame"),
        QStringLiteral("AcGruppeHRight"), QStringLiteral("AcGruppeVTop"), QStringLiteral("AcGruppeVCenter"),
        QStringLiteral("AcGruppeVCentered"), QStringLiteral("AcGruppeVSame"),
        QStringLiteral("AcGruppeVBottom"), QStringLiteral("ACGruppeBreite"),
        QStringLiteral("AcGruppeHoehe") };
    return names;
}

// The order carries meaning: the index is the position code, so names[2] moves a field to position
// 2. MoveToPageRules and CaptionRules index 0 to 3 directly, so the list must keep its four
// entries.
const QStringList& MoveToPageActionNames()
{
    static const QStringList names { QStringLiteral("AcPosSeite1"), QStringLiteral("AcPosSeite2"),
        QStringLiteral("AcPosSeite3"), QStringLiteral("AcPosSeite4") };
    return names;
}

namespace {

void Enable(TActionRules& rules, const QString& name, bool enabled)
{
    // The operator creates a default entry for a name not in the table yet and otherwise keeps
    // what earlier rules set. The SetEnabled flag marks the value as decided; without it, Enabled
    // = false could not be told from "not touched".
    TActionRule& rule = rules[name];
    rule.SetEnabled = true;
    rule.Enabled = enabled;
}

void Check(TActionRules& rules, const QString& name, bool checked)
{
    TActionRule& rule = rules[name];
    rule.SetChecked = true;
    rule.Checked = checked;
}

void Show(TActionRules& rules, const QString& name, bool visible)
{
    TActionRule& rule = rules[name];
    rule.SetVisible = true;
    rule.Visible = visible;
}

} // namespace

void LayoutViewRules(const TMainState& state, TActionRules& rules)
{
    const bool kind = state.CardKind != 0;
    QStringList needKind = NewFieldActionNames();
    // Appends to a copy; the shared list of new-field actions stays unchanged. AcFelderEigenschaft
    // is also set by EditActionRules, which is stricter and asks for a selection, so with one
    // table for both it has to run after this function.
    needKind << QStringLiteral("AcFelderPfeil") << QStringLiteral("AcFelderEigenschaft")
             << QStringLiteral("AcDateiSpeichern") << QStringLiteral("AcDateiSpeichernUnter")
             << QStringLiteral("AcLayoutBereich");
    for (const QString& name : needKind)
        Enable(rules, name, kind);
    Enable(rules, QStringLiteral("AcDateiDrucken"), kind && state.PrinterPresent);
    Enable(rules, QStringLiteral("AcDateiMengenDruck"), kind && state.PrinterPresent);
    // Visibility rather than enabling: the action disappears for the single-page kinds. For kind 0
    // it is shown.
    Show(rules, QStringLiteral("AcLayoutSeite"), !IsSinglePageKind(state.CardKind));
}

void EditActionRules(const TMainState& state, TActionRules& rules)
{
    const int n = state.SelectedCount;
    const bool group = state.FocusedIsGroup;
    Enable(rules, QStringLiteral("AcEditUndo"), state.UndoCount > 0);
    QStringList needSelection { QStringLiteral("AcEditCut"), QStringLiteral("AcEditCopy"),
        QStringLiteral("AcEditDelete"), QStringLiteral("AcEditDuplicate"), QStringLiteral("AcEditClone"),
        QStringLiteral("AcEditClipCopy"), QStringLiteral("AcAnzeigeFeld") };
    needSelection << AreaPositionActionNames() << StackingActionNames();
    for (const QString& name : needSelection)
        Enable(rules, name, n > 0);
    Enable(rules, QStringLiteral("AcEditPaste"), state.CopyListCount > 0);
    // Both text actions work on the focused field alone, so a second selected field or a group
    // turns them off whatever the focused flags say.
    Enable(rules, QStringLiteral("AcEditTextPath"), n == 1 && !group && state.FocusedTextOnPath);
    Enable(rules, QStringLiteral("AcEditTextRect"), n == 1 && !group && state.FocusedHasTextRect);
    Enable(rules, QStringLiteral("AcFelderEigenschaft"), n > 0 && !group);
    for (const QString& name : AlignmentActionNames())
        Enable(rules, name, n > 1);
    // Enabled and checked answer different questions. One focused group with n = 1 gives enabled
    // and checked; three selected fields give enabled and unchecked, even when the focused one is
    // a group.
    Enable(rules, QStringLiteral("AcGruppeGruppiert"), n > 1 || group);
    Check(rules, QStringLiteral("AcGruppeGruppiert"), group && n <= 1);
    MoveToPageRules(state, rules);
}

void MoveToPageRules(const TMainState& state, TActionRules& rules)
{
    const QStringList& names = MoveToPageActionNames();
    // Without a focused field there is no position to compare with, and the default of -1 would
    // pass each "not already there" test below, so all four are switched off here.
    if (!state.HasFocused) {
        for (const QString& name : names)
            Enable(rules, name, false);
        return;
    }
    const int p = state.FocusedPosition;
    const bool areas = HasSeveralAreas(state.CardKind);
    // A field can't move to where it already is. Kind 3 with a field at position 1: the first and
    // third actions are enabled, the second is off because p is 1, the fourth because kind 3 is
    // not a two-page kind.
    Enable(rules, names[0], p != 0);
    Enable(rules, names[1], p != 1 && areas);
    Enable(rules, names[2], p != 2 && areas);
    Enable(rules, names[3], p != 3 && IsTwoPageKind(state.CardKind));
}

void CaptionRules(const TMainState& state, TActionRules& rules)
{
    const bool areas = IsThreeAreaKind(state.CardKind);
    Check(rules, QStringLiteral("AcAnzeigeAnschnitte"), state.BleedLinesToggle);
    Enable(rules, QStringLiteral("AcAnzeigeAnschnitte"), state.BleedOn);
    const QStringList& names = MoveToPageActionNames();
    // Looks at the card kind but not at the field's position, unlike MoveToPageRules, and replaces
    // what that function put in the same table for these three names. The enabled state of
    // names[0] is not set here.
    if (state.HasFocused) {
        Enable(rules, names[1], HasSeveralAreas(state.CardKind));
        Enable(rules, names[2], HasSeveralAreas(state.CardKind));
        Enable(rules, names[3], IsTwoPageKind(state.CardKind));
    } else {
        for (int i = 1; i < 4; ++i)
            Enable(rules, names[i], false);
    }
    const QString where = areas ? QStringLiteral("zum Bereich") : QStringLiteral("zur Seite");
    // Position codes count from 0 and the captions from 1: i = 1 gives "zur Seite &2 verschieben",
    // where the & makes the digit the menu's shortcut key. The hint repeats the text without it.
    for (int i = 0; i < 4; ++i) {
        TActionRule& rule = rules[names[i]];
        rule.Caption = QStringLiteral("%1 &%2 verschieben").arg(where).arg(i + 1);
        rule.Hint = QStringLiteral("%1 %2 verschieben").arg(where).arg(i + 1);
    }
    // The endings are glued on for German grammar: "&Aktueller Bereich" and "Eigenschaften des
    // aktuellen Bereiches", or "&Aktuelle Seite" and "Eigenschaften der aktuellen Seite".
    TActionRule& area = rules[QStringLiteral("AcLayoutBereich")];
    area.Caption
        = QStringLiteral("&Aktuelle") + (areas ? QStringLiteral("r Bereich") : QStringLiteral(" Seite"));
    area.Hint = QStringLiteral("Eigenschaften de")
        + (areas ? QStringLiteral("s aktuellen Bereiches") : QStringLiteral("r aktuellen Seite"));
}

QString MainWindowCaption(const QString& productTitle, int cardKind, const QString& fileName)
{
    // The clamp includes CardKindCount itself, so the name table needs an entry for each index
    // from 0 up to it. A kind of -1 takes the name at index 0.
    const QString kind = CardKindNames()[size_t(std::clamp(cardKind, 0, CardKindCount))];
    return productTitle + QStringLiteral(" - ") + kind + QStringLiteral(": ")
        + (fileName.isEmpty() ? QStringLiteral("<Ohne Namen>") : fileName);
}

QString TemplateWindowCaption(const QString& productTitle, int cardKind, const QString& templateName)
{
    const QString kind = CardKindNames()[size_t(std::clamp(cardKind, 0, CardKindCount))];
    return productTitle + QStringLiteral(" - ") + kind + QStringLiteral(": [Vorlage = ") + templateName
        + QStringLiteral("]");
}

QString UndoHint(const QString& ownHint, const QString& newestCaption)
{
    return newestCaption.isEmpty() ? ownHint : ownHint + QStringLiteral(": ") + newestCaption;
}

QString FieldAreaLabel(bool areasNotPages)
{
    return areasNotPages ? QStringLiteral("in:") : QStringLiteral("auf:");
}

QString SaveQuestionName(const QString& fileName)
{
    return fileName.isEmpty() ? QStringLiteral("<ohne Namen>") : fileName;
}

// Codes 0 to 3 show one area, 4 and 5 a whole side. A bad code, an invalid card kind or a missing
// area or side gives the default view with Code -1, so callers can test that field alone.
TViewInfo ViewInfoFor(const TLayoutKarte& sheet, int code)
{
    TViewInfo view;
    if (code < 0 || code > 5 || !IsValidCardKind(sheet.CardKind))
        return view;
    view.Code = code;
    if (code <= 3) {
        view.Area = sheet.GetBereichByPosition(code);
        // A fresh TViewInfo, because view already carries the code by now.
        if (!view.Area)
            return TViewInfo();
        view.Page = view.Area->Seite ? view.Area->Seite->Index : 0;
        // One bit for the area's position code: code 2 gives 1 << 2 = 4. The set is eight bits
        // wide, so only codes 0 to 7 fit.
        view.ShownPositions = uint8_t(1u << view.Area->PositionCode);
        return view;
    }
    view.Page = code == 4 ? 0 : 1;
    const TKartenSeite* side = sheet.GetSeite(view.Page);
    if (!side)
        return TViewInfo();
    view.ShownPositions = side->PositionSet;
    return view;
}

QSize ViewSheetSizeMM(const TLayoutKarte& sheet, const TViewInfo& view)
{
    // Lengths in the document are tenths of a millimetre; halves round away from zero, so 855
    // becomes 86.
    const auto mm = [](double tenths) { return int(std::lround(tenths / 10.0)); };
    if (view.Code == 4 || view.Code == 5) {
        const TKartenSeite* side = sheet.GetSeite(view.Page);
        return side ? QSize(mm(side->Width), mm(side->Height)) : QSize();
    }
    if (!view.Area)
        return QSize();
    return QSize(mm(view.Area->Width), mm(view.Area->Height));
}

QPoint CentreScrollPosition(const QRect& pixels, QSize page, QSize extent)
{
    const auto centre = [](int left, int right, int pageSize, int max) {
        // Middle of the rectangle minus half a page. An edge pair of 300 and 500 with a page of
        // 400 scrolls to 200; 900 and 1000 would give 750, which an extent of 1000 cuts to 600.
        // The inner max keeps the upper bound at 0 when the sheet is smaller than the page, as
        // std::clamp needs its bounds in order.
        const int pos = (left + right - pageSize) / 2;
        return std::clamp(pos, 0, std::max(0, max - pageSize));
    };
    // The far edge is left plus width because QRect::right() lies one pixel short of it.
    return { centre(pixels.left(), pixels.left() + pixels.width(), page.width(), extent.width()),
        centre(pixels.top(), pixels.top() + pixels.height(), page.height(), extent.height()) };
}

TFieldPanelTexts FieldPanelTextsFor(
    int selectedCount, const TFeldBasis* focused, const QStringList& selectionLines)
{
    TFieldPanelTexts texts;
    if (selectedCount >= 2) {
        texts.Page = 1;
        texts.GroupCaption = QString::number(selectedCount) + QStringLiteral(" Felder ausgewählt:");
        texts.Lines = selectionLines;
        return texts;
    }
    // With nothing selected, or one field but no focused pointer, the defaults go back: page 0
    // with its labels disabled and empty texts.
    if (selectedCount == 1 && focused) {
        texts.LabelsEnabled = true;
        texts.Kind = focused->GetKindName();
        // A field without an area, or an area without a side, leaves those names empty; position
        // and size are still filled in.
        if (const TLayoutBereich* area = focused->Bereich) {
            texts.Area = area->Name;
            if (area->Seite)
                texts.Page_ = area->Seite->Name;
        }
        const auto mm = [](double tenths) { return FormatUserNumber(tenths / 10.0, 1); };
        texts.Position = mm(focused->PosX) + QStringLiteral(" / ") + mm(focused->PosY);
        texts.Size = mm(focused->Width) + QStringLiteral(" × ") + mm(focused->Height);
    }
    return texts;
}
