#pragma once
// The main window's rules without widgets: which actions are enabled, checked and visible for a
// state of the document and the selection, the captions and hints that follow the card kind,
// what a view code shows, the sheet size the view scrolls over, where the view scrolls to keep
// a field in sight, and the texts of the field panel.

#include <QHash>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdint>

class TFeldBasis;
class TLayoutBereich;
class TLayoutKarte;

// Card kind sets.
bool IsTwoPageKind(int kind); // 4..11, 13..18, 23, 24
bool HasSeveralAreas(int kind); // 3..18, 23, 24
bool IsSinglePageKind(int kind); // 1, 2, 19..22: no page dialog
bool IsThreeAreaKind(int kind); // 3, 12: areas instead of pages

// What the rules look at.
struct TMainState {
    int CardKind = 0;
    bool PrinterPresent = false;
    int SelectedCount = 0;
    bool HasFocused = false;
    bool FocusedIsGroup = false;
    int FocusedPosition = -1; // position code of the focused field's area
    bool FocusedTextOnPath = false;
    bool FocusedHasTextRect = false;
    int UndoCount = 0;
    int CopyListCount = 0;
    bool BleedOn = false;
    bool BleedLinesToggle = false;
    int ViewCode = -1; // -1: no tab
};

// What the rules decide for one action; what a rule does not set stays as it is.
struct TActionRule {
    bool SetEnabled = false;
    bool Enabled = false;
    bool SetChecked = false;
    bool Checked = false;
    bool SetVisible = false;
    bool Visible = true;
    QString Caption;
    QString Hint;
};
using TActionRules = QHash<QString, TActionRule>;

// Action names shared by the rules and the window.
const QStringList& NewFieldActionNames(); // the eleven, in menu order
const QStringList& AreaPositionActionNames(); // the six positions in the area
const QStringList& StackingActionNames(); // the four
const QStringList& AlignmentActionNames(); // the twelve
const QStringList& MoveToPageActionNames(); // AcPosSeite1..4

// After a change of card kind, load, new or undo.
void LayoutViewRules(const TMainState& state, TActionRules& rules);
// After every selection change; the move-to-page rules follow.
void EditActionRules(const TMainState& state, TActionRules& rules);
void MoveToPageRules(const TMainState& state, TActionRules& rules);
// Captions and hints that follow the card kind, the bleed-lines action and the move actions.
void CaptionRules(const TMainState& state, TActionRules& rules);

// The window caption; an empty file name shows "<Ohne Namen>".
QString MainWindowCaption(const QString& productTitle, int cardKind, const QString& fileName);
QString TemplateWindowCaption(const QString& productTitle, int cardKind, const QString& templateName);
// The undo action's hint with the newest step's caption.
QString UndoHint(const QString& ownHint, const QString& newestCaption);
// "in:" or "auf:".
QString FieldAreaLabel(bool areasNotPages);
// The name the save question shows.
QString SaveQuestionName(const QString& fileName);

// What a view code shows.
struct TViewInfo {
    int Code = -1;
    TLayoutBereich* Area = nullptr; // codes 0..3
    int Page = -1; // side index: the area's side, 0 for code 4, 1 for code 5
    uint8_t ShownPositions = 0; // bit c: position code c
};
TViewInfo ViewInfoFor(const TLayoutKarte& sheet, int code);
// The sheet the view scrolls over, in whole millimetres; empty without an area or side.
QSize ViewSheetSizeMM(const TLayoutKarte& sheet, const TViewInfo& view);

// The scroll positions that centre a rectangle (pixels from the sheet's corner at the zoom),
// kept inside 0 .. extent - page.
QPoint CentreScrollPosition(const QRect& pixels, QSize page, QSize extent);

// The field panel: page 1 lists the selection, page 0 shows one field's data.
struct TFieldPanelTexts {
    int Page = 0;
    QString GroupCaption; // page 1
    QStringList Lines; // page 1
    bool LabelsEnabled = false; // page 0
    QString Kind, Page_, Area, Position, Size;
};
TFieldPanelTexts FieldPanelTextsFor(
    int selectedCount, const TFeldBasis* focused, const QStringList& selectionLines);
