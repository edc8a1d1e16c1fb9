/*
 * Carries out the editor's commands on fields: creating, editing, arranging, dropping and pasting
 * them. The commands reach the fields, the selection, the undo list and the view through the host
 * and tell it afterwards what to refresh. Where a command pushes an undo step itself, it does so
 * before the change; EndStep then discards a step that changed nothing, and DropNewestUndo takes
 * back one whose change failed. Creating runs through EnterCreateMode, BeginCreate and
 * FinishCreate, which opens the property dialog and leaves the mode again. Text editing is a
 * session of its own, from ToggleTextEditMode to TextEditorHidden.
 */
#include "app/field_commands.h"

#include "app/messages.h"
#include "app/zentral.h"
#include "base/cursors.h"
#include "base/program_state.h"
#include "base/status_window.h"
#include "dialogs/layout/feld_dialog_registry.h"
#include "document/feld_bild.h"
#include "document/feld_geometry.h"
#include "document/feld_grafik.h"
#include "document/feld_gruppe.h"
#include "document/feld_handles.h"
#include "document/feld_text.h"
#include "document/felder.h"
#include "document/field_clipboard.h"
#include "document/layout_karte.h"
#include "document/selection.h"
#include "document/text_info.h"
#include "document/undo.h"
#include "platform/filer/exceptions.h"

#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QMenu>

#include <cmath>

// ---- tables -------------------------------------------------------------------------------

const QList<TFieldKindInfo>& FieldKindTable()
{
    // The last two texts of a row name undo steps: the first of them is used by BeginCreate, the
    // second by the property dialogs. They contain umlauts and must be read with fromUtf8. Groups
    // have no row, which is what keeps them out of EnterCreateMode and EditFieldProperties.
    static const QList<TFieldKindInfo> table {
        { fkText, "AcFelderText", "Neues Textfeld", "Änderung Textfeld" },
        { fkPicture, "AcFelderBild", "Neues Bildfeld", "Änderung Bildfeld" },
        { fkArea, "AcFelderFlaeche", "Neue Fläche", "Änderung Fläche" },
        { fkForm, "AcFelderForm", "Neue Form", "Änderung Form" },
        { fkLine, "AcFelderLinie", "Neue Linie", "Änderung Linie" },
        { fkGraphic, "AcFelderGrafik", "Neue Grafik", "Änderung Grafikfeld" },
        { fkObject, "AcFelderObjekt", "Neues Objekt", "Änderung Objektfeld" },
        { fkFrame, "AcFelderRahmen", "Neues Rahmenfeld", "Änderung Rahmenfeld" },
        { fkQuantityText, "AcFelderMengenText", "Neues Mengentextfeld", "Änderung Mengentextfeld" },
        { fkShape, "AcFelderShape", "Neues Shape", "Änderung Shape-Feld" },
        { fkGraphicText, "AcFelderGrafikText", "Neuer Grafiktext", "Änderung Grafiktext" },
    };
    return table;
}

// Null for a kind without a row; apart from the lookup of fkPicture, whose row is in the table,
// callers have to test for it.
const TFieldKindInfo* FieldKindInfo(int kind)
{
    for (const TFieldKindInfo& info : FieldKindTable())
        if (info.Kind == kind)
            return &info;
    return nullptr;
}

// ---- messages -----------------------------------------------------------------------------

namespace {

// Built once, at the first message, and then looked up by name. Custom buttons are answered by
// their place counted from 1: in DlgDropBilder 1 creates the fields, in DlgNoGraphicFont 2 opens
// the font manager.
const QHash<QString, TMessageEntry>& FieldMessages()
{
    static const QHash<QString, TMessageEntry> table = [] {
        QList<TMessageEntry> list;
        list << MakeMessageEntry("DlgDropBilder", "Bilder einfügen ...",
            { QStringLiteral("Sollen %d Bildfelder erzeugt werden?") }, TMsgButtons::Custom,
            TMsgIcon::Question, { QStringLiteral("Bildfelder erzeugen"), QStringLiteral("Abbrechen") });
        list << MakeMessageEntry("DlgGrafikErsetzen", "Grafik ersetzen?",
            { QStringLiteral("Soll die aktuelle Grafik des ausgewählten Grafikfeldes"),
                QStringLiteral("durch die Grafik "), QStringLiteral("\"%s\""),
                QStringLiteral("ersetzt werden?") },
            TMsgButtons::YesNo, TMsgIcon::Question, {}, mrNo);
        list << MakeMessageEntry("DlgBildErsetzen", "Bild ersetzen?",
            { QStringLiteral("Soll das aktuelle Bild des ausgewählten Bildfeldes"),
                QStringLiteral("durch das Bild "), QStringLiteral("\"%s\""),
                QStringLiteral("ersetzt werden?") },
            TMsgButtons::YesNo, TMsgIcon::Question, {}, mrNo);
        list << MakeMessageEntry("DlgNeueFuellung", "Füllung ersetzten?",
            { QStringLiteral("Soll die aktuelle Füllung des ausgewählten Feldes"),
                QStringLiteral("durch das Bild ersetzt werden?") },
            TMsgButtons::YesNo, TMsgIcon::Question, {}, mrNo);
        list << MakeMessageEntry("MsgKloneFeld", "Hinweis zum Klonen:",
            { QStringLiteral("Es wurden nur %d Kopien erstellt,"),
                QStringLiteral("da alle weiteren Kopien außerhalb"),
                QStringLiteral("der Karte liegen würden.") },
            TMsgButtons::Ok, TMsgIcon::Information);
        list << MakeMessageEntry("MsgKloneGruppe", "Hinweis zum Klonen:",
            { QStringLiteral("Es wurden von mind. einem Feld der"),
                QStringLiteral("Gruppe nur %d Kopien erstellt,"),
                QStringLiteral("da alle weiteren Kopien dieses Feldes"),
                QStringLiteral("außerhalb der Karte liegen würden.") },
            TMsgButtons::Ok, TMsgIcon::Information);
        list << MakeMessageEntry("DlgNoGraphicFont", "Keine Grafik-Schriften gefunden!",
            { QStringLiteral("Das Grafik-Textfeld zeigt Texte auf Basis einer ausgewählten Grafik-Schrift."),
                QStringLiteral("Es wurden auf diesem Rechner aber keine Grafik-Schriften gefunden!"),
                QString(),
                QStringLiteral("Das Grafik-Textfeld kann nur verwendet werden, wenn zuvor mindestens"),
                QStringLiteral("eine Grafik-Schrift definiert wurde. Weitere Informationen dazu finden Sie"),
                QStringLiteral("in der Programm-Hilfe.") },
            TMsgButtons::Custom, TMsgIcon::Information,
            { QStringLiteral("Schließen"), QStringLiteral("Neue Grafik-Schrift ...") });
        list << MakeMessageEntry("MsgKeinFeldDialog", "Hinweis",
            { QStringLiteral("Für Felder dieser Art gibt es in dieser Programmversion"),
                QStringLiteral("noch kein Eigenschaften-Fenster.") },
            TMsgButtons::Ok, TMsgIcon::Information);
        QHash<QString, TMessageEntry> byName;
        for (const TMessageEntry& entry : list)
            byName.insert(entry.Name, entry);
        return byName;
    }();
    return table;
}

} // namespace

int RunFieldMessage(const QString& name, const QStringList& values)
{
    // On a const hash the lookup returns a copy, which the reference keeps alive to the end of the
    // method. An unknown name gives a default entry and no error, so the names used by callers
    // must match the table exactly.
    const TMessageEntry& entry = FieldMessages()[name];
    return MessageRunner().Run(entry, FormatMessageLines(entry.Info, values)).Button;
}

// ---- general ------------------------------------------------------------------------------

TFieldCommands::TFieldCommands(TFieldHost& host)
    : m_host(host)
{
}

// Copy passes false, because it changes what the edit actions can do but nothing that is drawn.
void TFieldCommands::AfterEdit(bool repaint)
{
    m_host.RefreshEditActions();
    if (repaint)
        m_host.Repaint();
}

bool TFieldCommands::SideView() const
{
    return m_host.View().Code == 4 || m_host.View().Code == 5;
}

// ShownPositions has one bit for each position: a field at position 2 tests 1 << 2 = 4, so the
// mask 5 (positions 0 and 2) shows it and the mask 3 does not. Codes from 8 on count as not shown,
// as does a field without an area.
bool TFieldCommands::AreaShown(const TFeldBasis* field) const
{
    return field && field->Bereich && field->Bereich->PositionCode < 8
        && (m_host.View().ShownPositions & (1u << field->Bereich->PositionCode));
}

// Views 0 to 3 show a single area, which is returned whatever the point is. In views 4 and 5 the
// point decides. Null, for another view or a point outside the areas, means that there is nothing
// to act on.
TLayoutBereich* TFieldCommands::AreaAt(int x, int y) const
{
    const TViewInfo& view = m_host.View();
    if (view.Code >= 0 && view.Code <= 3)
        return view.Area;
    if (view.Code == 4 || view.Code == 5)
        return m_host.Sheet().FindBereichAt(view.Code, REAL(x), REAL(y));
    return nullptr;
}

// ---- property dialogs ---------------------------------------------------------------------

bool TFieldCommands::HasDialog(int kind)
{
    return FeldDialogFor(kind) != nullptr;
}

// Runs the dialog on the live field. For an existing field the undo step pushed beforehand holds
// the earlier state; a new field that is cancelled is removed altogether.
void TFieldCommands::EditFieldProperties(int tab)
{
    TFeldBasis* field = m_host.Sel().FocusedField;
    if (!field)
        return;
    const TFieldKindInfo* info = FieldKindInfo(field->Kind);
    const TFeldDialogEntry* dialog = FeldDialogFor(field->Kind);
    if (!info)
        return; // groups have no dialog
    if (!dialog) {
        RunFieldMessage(QStringLiteral("MsgKeinFeldDialog"));
        return;
    }
    // FinishCreate calls this while the create mode is still on, so the create cursor may be
    // showing.
    m_host.SetCursor(Qt::ArrowCursor);
    TUndoList& undo = m_host.UndoList();
    bool pushed = false;
    // A new field is already covered by the step that BeginCreate pushed; a second one would make
    // its creation take two undos.
    if (!field->IsNew) {
        undo.PushUndo(QString::fromUtf8(info->EditCaption));
        pushed = true;
    }
    // Counted after the push and compared after the dialog. If it is 4 here and 5 afterwards, the
    // newest step is another one, and EndStep is left out so that it does not judge the wrong
    // step.
    const int stepsWithOwn = undo.Count();
    // A new field's dialog starts on its first tab, where its text or picture is entered.
    const bool ok = dialog->Execute(field, m_host.Preview(), field->IsNew && tab < 0 ? 0 : tab);
    // Only the step pushed here is looked at; the steps of other commands stay. Cancelled or
    // confirmed unchanged, it goes with the changed mark as it was.
    if (pushed && undo.Count() == stepsWithOwn)
        undo.EndStep();
    if (ok) {
        m_host.RefreshMoveToPage();
        m_host.RefreshStatus();
    } else {
        if (field->IsNew) {
            // The gesture that made it drops its own step; the field simply goes again.
            TSelection& sel = m_host.Sel();
            // Selection and focus refer to the field by plain pointer, so both have to let go of
            // it before it leaves the tree and the list.
            sel.DeselectAll();
            if (sel.FocusedField == field)
                sel.FocusedField = nullptr;
            m_host.Fields().RemoveFromTree(field);
            m_host.Fields().Remove(field);
            // Keeps the test of the field's kind below from reading a removed field.
            field = nullptr;
            m_host.RefreshEditActions();
        }
    }
    if (field && field->Kind == fkText)
        m_host.RefreshMergeActions();
    m_host.Repaint();
}

void TFieldCommands::FillTabSubmenu(QMenu* menu)
{
    const TFeldBasis* field = m_host.Sel().FocusedField;
    if (!menu || !field)
        return;
    if (const TFeldDialogEntry* dialog = FeldDialogFor(field->Kind); dialog && dialog->FillTabPagesMenu) {
        dialog->FillTabPagesMenu(menu);
        return;
    }
    // Without a dialog only the first entry stays.
    const QList<QAction*> items = menu->actions();
    // The loop runs over a copy of the action list, so removing entries does not disturb it. It
    // starts at 1 to keep the first entry.
    for (qsizetype i = 1; i < items.size(); ++i) {
        menu->removeAction(items[i]);
        // removeAction only detaches an action. Those owned by the menu are deleted here; an
        // action owned elsewhere may still be in use and is left alone.
        if (items[i]->parent() == menu)
            delete items[i];
    }
}

// ---- create mode --------------------------------------------------------------------------

void TFieldCommands::EnterCreateMode(int kind)
{
    if (!FieldKindInfo(kind))
        return;
    // Without a GraphicFontsExist service the check is skipped and the mode is entered.
    if (kind == fkGraphicText && Services.GraphicFontsExist && !Services.GraphicFontsExist()) {
        if (RunFieldMessage(QStringLiteral("DlgNoGraphicFont")) == 2 && Services.GraphicFontManager)
            Services.GraphicFontManager();
        // The refused kind was not stored, so the host is told the kind that is still in force.
        m_host.CreateModeChanged(m_createKind);
        return;
    }
    m_createKind = kind;
    m_host.SetCursor(CR_ADDOBJ);
    m_host.CreateModeChanged(kind);
}

void TFieldCommands::LeaveCreateMode()
{
    // Kind 0 stands for no create mode, also in the call to the host below.
    m_createKind = 0;
    m_host.SetCursor(Qt::ArrowCursor);
    m_host.CreateModeChanged(0);
}

// Starts the gesture that draws a new field. On null no field was added and no undo step is left
// behind.
TFeldBasis* TFieldCommands::BeginCreate(int x, int y)
{
    const TFieldKindInfo* info = FieldKindInfo(m_createKind);
    TLayoutBereich* area = AreaAt(x, y);
    if (!info || !area)
        return nullptr;
    TSelection& sel = m_host.Sel();
    if (sel.FocusedField)
        sel.FocusedField->SetSelected(false);
    // Pushed before the field exists, so that undoing leads back to the layout without it.
    // CreateNewField may still give nothing, and then the step is taken back.
    m_host.UndoList().PushUndo(QString::fromUtf8(info->NewCaption));
    std::unique_ptr<TFeldBasis> field
        = CreateNewField(m_createKind, area, m_host.Preview(), REAL(x), REAL(y));
    if (!field) {
        m_host.UndoList().DropNewestUndo();
        return nullptr;
    }
    // The ClipboardImage service is not called here; that it is set serves as the sign that
    // clipboard access is available.
    if (auto* grafik = dynamic_cast<TFeldGrafik*>(field.get()); grafik && Services.ClipboardImage)
        grafik->PasteFromClipboard();
    // In the list at once, so that the drag shows it; the tree takes it when the gesture ends.
    TFeldBasis* raw = field.get();
    // The list owns the field from here on. The plain pointer was taken before the move, because
    // the unique_ptr is empty afterwards.
    m_host.Fields().Add(std::move(field));
    sel.SelectField(raw, true);
    sel.FocusedField = raw;
    m_host.RefreshStatus();
    return raw;
}

// Ends the gesture begun by BeginCreate. The field is already in the list and has its undo step;
// it still needs its tree node and its content.
void TFieldCommands::FinishCreate(TFeldBasis* field)
{
    if (!field)
        return;
    TUndoList& undo = m_host.UndoList();
    // This count and the caption of the newest step identify the gesture's step after the dialog.
    // If either differs, another command's step may be on top, and that one must not be dropped.
    const int gestureSteps = undo.Count();
    m_host.Fields().AddFieldToTree(field);
    if (!DlgAutoUpdate)
        m_host.Repaint();
    MarkLayoutChanged();
    // Looked up before the dialog, because a cancelled field is removed there and its kind can no
    // longer be read.
    const TFieldKindInfo* info = FieldKindInfo(field->Kind);
    // After this call the field may be gone. Below, its address is only searched for in the list
    // and not followed.
    EditFieldProperties(-1);
    // Cancelled: the field is gone again, and so is the gesture's step.
    if (m_host.Fields().IndexOf(field) < 0 && undo.Count() == gestureSteps
        && undo.NewestCaption() == QString::fromUtf8(info ? info->NewCaption : ""))
        undo.DropNewestUndo();
    // The mode ends after one field, whether it was kept or cancelled.
    LeaveCreateMode();
    AfterEdit();
}

// ---- edit commands ------------------------------------------------------------------------

void TFieldCommands::Cut()
{
    if (m_host.Sel().Selection.empty())
        return;
    m_host.Sel().CutSelection();
    m_host.SetCursor(Qt::ArrowCursor);
    AfterEdit();
}

void TFieldCommands::Copy()
{
    m_host.Sel().CopySelection();
    AfterEdit(false);
}

void TFieldCommands::Paste()
{
    TSelection& sel = m_host.Sel();
    if (sel.CopyList.empty())
        return;
    // The target is the area of a single-area view, else the area of the focused field, else the
    // one at position 0. The focus has to be read before pasting, which changes the selection.
    TLayoutBereich* area = m_host.View().Area;
    if (!area && sel.FocusedField)
        area = sel.FocusedField->Bereich;
    if (!area)
        area = m_host.Sheet().GetBereichByPosition(0);
    sel.PasteCopyList(area);
    // The pasted fields are now the selection. With IsNew still set, cancelling their property
    // dialog later would remove them as if they were just being created.
    for (TFeldBasis* field : sel.Selection)
        field->IsNew = false;
    AfterEdit();
}

void TFieldCommands::Delete()
{
    if (m_host.Sel().Selection.empty())
        return;
    m_host.Sel().DeleteSelection();
    m_host.SetCursor(Qt::ArrowCursor);
    AfterEdit();
}

void TFieldCommands::Duplicate()
{
    if (m_host.Sel().Selection.empty())
        return;
    m_host.Sel().DuplicateSelection();
    AfterEdit();
}

void TFieldCommands::Clone()
{
    TSelection& sel = m_host.Sel();
    if (sel.Selection.empty() || !Services.Clone)
        return;
    // These are the starting values offered to the Clone service, which writes the user's choice
    // back through the references; false means cancelled.
    int count = 1;
    bool horizontal = true;
    int distance = 0;
    if (!Services.Clone(count, horizontal, distance))
        return;
    // Noted before cloning, because the choice of message depends on what was selected when the
    // command began.
    const bool single = sel.Selection.size() == 1;
    int made = 0;
    // True when fewer copies were made than asked for. If 5 were wanted and only 3 fit on the
    // card, made is 3 and the message reports that number.
    const bool fewer = sel.CloneSelection(count, horizontal, REAL(distance), made);
    AfterEdit();
    if (fewer)
        RunFieldMessage(single ? QStringLiteral("MsgKloneFeld") : QStringLiteral("MsgKloneGruppe"),
            { QString::number(made) });
}

// Copy fills the selection's own copy list, which Paste reads; this pair goes through the
// clipboard functions instead.
void TFieldCommands::ClipCopy()
{
    if (!m_host.Sel().Selection.empty())
        CopyToClipboard(m_host.Sel());
}

void TFieldCommands::ClipPaste()
{
    // The target area is chosen in the same order as in Paste.
    TLayoutBereich* area = m_host.View().Area;
    if (!area && m_host.Sel().FocusedField)
        area = m_host.Sel().FocusedField->Bereich;
    if (!area)
        area = m_host.Sheet().GetBereichByPosition(0);
    // When nothing could be pasted, the method ends without refreshing anything.
    if (!area || !PasteFromClipboard(m_host.Fields(), m_host.Sel(), area))
        return;
    for (TFeldBasis* field : m_host.Sel().Selection)
        field->IsNew = false;
    AfterEdit();
}

void TFieldCommands::ToggleGroup()
{
    TSelection& sel = m_host.Sel();
    const TFeldBasis* focused = sel.FocusedField;
    // A focused group is dissolved only if nothing else is selected with it. If a group and two
    // more fields are selected, the second branch puts all three into a new group.
    if (focused && focused->Kind == fkGroup && sel.Selection.size() <= 1) {
        sel.UngroupFocused();
    } else if (sel.Selection.size() > 1) {
        sel.GroupSelection();
    } else {
        return;
    }
    m_host.RefreshEditActions();
    m_host.RefreshMoveToPage();
    m_host.Repaint();
    MarkLayoutChanged();
}

void TFieldCommands::Align(int which)
{
    // Aligning needs at least two fields, even for the entries that refer to the area.
    TSelection& sel = m_host.Sel();
    if (sel.Selection.size() < 2)
        return;
    using TOp = void (TSelection::*)();
    // The caller's number is the place in this table: 0 aligns left, 4 right, 11 gives the same
    // height. The list of numbers that refresh the status at the end depends on this order as
    // well.
    static constexpr TOp ops[]
        = { &TSelection::AlignLeft, &TSelection::CenterHorz, &TSelection::CenterHorzInBereich,
              &TSelection::SpaceEvenlyHorz, &TSelection::AlignRight, &TSelection::AlignTop,
              &TSelection::CenterVert, &TSelection::CenterVertInBereich, &TSelection::SpaceEvenlyVert,
              &TSelection::AlignBottom, &TSelection::SameWidth, &TSelection::SameHeight };
    if (which < 0 || which >= int(std::size(ops)))
        return;
    // Taken out of the table first: GCC 12's bounds check misreads a call through a table entry.
    const TOp op = ops[which];
    (sel.*op)();
    m_host.RefreshEditActions();
    m_host.Repaint();
    if (which == 1 || which == 2 || which == 3 || which >= 6)
        m_host.RefreshStatus();
}

void TFieldCommands::PositionInArea(int which)
{
    if (m_host.Sel().Selection.empty())
        return;
    m_host.Sel().AlignInBereich(which, m_host.ShiftHeld());
    m_host.RefreshEditActions();
    m_host.Repaint();
    m_host.RefreshStatus();
}

void TFieldCommands::MoveToPage(int position)
{
    TSelection& sel = m_host.Sel();
    TLayoutBereich* area = m_host.Sheet().GetBereichByPosition(position);
    // A move to the area the field is already in ends here.
    if (!sel.FocusedField || !area || sel.FocusedField->Bereich == area)
        return;
    const bool areas = IsThreeAreaKind(m_host.Sheet().CardKind);
    // Positions count from 0 but are shown from 1: position 0 becomes " zur Seite 1", or " zum
    // Bereich 1" on cards with three areas.
    const QString suffix
        = (areas ? QStringLiteral(" zum Bereich %1") : QStringLiteral(" zur Seite %1")).arg(position + 1);
    sel.MoveSelectionToBereich(area, suffix);
    // Brings the target page into view before the repaint, so that the moved fields are seen
    // there.
    m_host.ShowPageTab(position);
    m_host.Repaint();
    m_host.RefreshMoveToPage();
    m_host.RefreshEditActions();
}

void TFieldCommands::Stack(int which)
{
    TFeldBasis* field = m_host.Sel().FocusedField;
    if (!field)
        return;
    // The order matches the cases of the switch below. The texts are read with fromLatin1 and must
    // stay free of umlauts as long as that is so.
    static const char* const suffixes[]
        = { " nach vorne", " nach hinten", " eins nach vorn", " eins nach hinten" };
    // Tested before the push, so an unknown number leaves no undo step.
    if (which < 0 || which >= int(std::size(suffixes)))
        return;
    TFelder& fields = m_host.Fields();
    TUndoList& undo = m_host.UndoList();
    undo.PushUndo(field->GetKindName() + QString::fromLatin1(suffixes[which]));
    switch (which) {
    case 0:
        fields.BringToFront(field);
        break;
    case 1:
        fields.SendToBack(field);
        break;
    case 2:
        fields.BringForward(field);
        break;
    case 3:
        fields.SendBackward(field);
        break;
    }
    // A field already at that end changed nothing and leaves no step.
    undo.EndStep();
    m_host.Repaint();
}

// Answers -1 when the focus is not on a plain text field with a layout. The kind is tested besides
// the cast, because TFeldText may also be the class of other kinds.
int TFieldCommands::TextAlignment() const
{
    const auto* text = dynamic_cast<const TFeldText*>(m_host.Sel().FocusedField);
    if (!text || text->Kind != fkText || !text->Layout)
        return -1;
    // Once UseNewAlignment is set, NewHorzAlignment applies and the older value is ignored.
    return text->Layout->UseNewAlignment ? text->Layout->NewHorzAlignment : text->Layout->Alignment;
}

void TFieldCommands::SetTextAlignment(int alignment)
{
    auto* text = dynamic_cast<TFeldText*>(m_host.Sel().FocusedField);
    if (!text || text->Kind != fkText || !text->Layout)
        return;
    m_host.UndoList().PushUndo(text->GetKindName() + QStringLiteral(" - Text-Ausrichtung"));
    text->Layout->SetStringAlignment(alignment);
    // The cached drawing still shows the old alignment and has to go before the repaint.
    text->ResetCache();
    // Choosing the alignment the text already has leaves no step.
    m_host.UndoList().EndStep();
    m_host.RefreshEditActions();
    m_host.Repaint();
}

void TFieldCommands::PictureProperties()
{
    TFeldBasis* field = m_host.Sel().FocusedField;
    if (!field || field->Kind != fkPicture || !Services.PictureProperties)
        return;
    TUndoList& undo = m_host.UndoList();
    undo.PushUndo(QString::fromUtf8(FieldKindInfo(fkPicture)->EditCaption));
    Services.PictureProperties(field);
    // If the properties were left unchanged, the step disappears again.
    undo.EndStep();
    m_host.RefreshEditActions();
    m_host.Repaint();
}

// ---- dropped and pasted pictures ----------------------------------------------------------

TFeldBasis* TFieldCommands::AddFieldFromFile(
    int kind, const QString& file, TLayoutBereich* area, QPoint at, const QString& caption)
{
    std::unique_ptr<TFeldBasis> field;
    try {
        // Any kind other than fkPicture is loaded as a graphic.
        if (kind == fkPicture)
            field = std::make_unique<TFeldBild>(area, m_host.Preview(), REAL(at.x()), REAL(at.y()), file);
        else
            field = TFeldGrafik::CreateFromFile(file, area, REAL(at.x()), REAL(at.y()), m_host.Preview());
    } catch (const std::exception& error) {
        // The loader's report; the next file goes on.
        ReportAppError(error);
        // No undo step has been pushed yet, so there is nothing to take back. Null lets the caller
        // skip this file.
        return nullptr;
    }
    if (!field)
        return nullptr;
    // A dropped field is finished: its later dialog must not treat it as one being created.
    field->IsNew = false;
    field->SetWidth(500);
    field->SetHeight(500);
    field->Recalc();
    TFeldBasis* raw = field.get();
    // Pushed after the file was loaded and before the field joins the list: a failed file leaves
    // no step, and undoing removes exactly this field. In a series each field thus gets a step of
    // its own.
    m_host.UndoList().PushUndo(caption);
    m_host.Fields().Add(std::move(field));
    m_host.Fields().AddFieldToTree(raw);
    m_host.Sel().FocusedField = raw;
    m_host.Repaint();
    // Waiting events are handled here, so that each field of a long series can appear while the
    // next files are loaded.
    m_host.ProcessMessages();
    return raw;
}

// Places a series of fields in rows, starting at the given point. The position moves on after each
// field, judged by the size of the one just placed.
void TFieldCommands::MakeFlowingFields(int kind, const QStringList& files, TLayoutBereich* area, QPoint at,
    const QString& status, const QString& caption)
{
    TStatusScope scope(status.arg(files.size()), int(files.size()));
    TFeldBasis* last = nullptr;
    REAL x = REAL(at.x());
    REAL y = REAL(at.y());
    const TGPRectF& work = area->WorkRect;
    for (const QString& file : files) {
        TFeldBasis* field
            = AddFieldFromFile(kind, file, area, QPoint(int(std::lround(x)), int(std::lround(y))), caption);
        // Stepped for failed files too, since the progress was set up with the number of all
        // files.
        StatusWindow().StepProgress();
        // A failed file does not move the position, so it leaves no gap in the row.
        if (!field)
            continue;
        last = field;
        const REAL width = REAL(std::lround(field->Width));
        // In an area 1000 wide that starts at 0 with margins of 50, fields 200 wide dropped at 100
        // land at 100, 310, 520 and 730. The next would start at 940 and end at 1140, beyond 950,
        // so it goes to 50 in a new row.
        x += width + 10;
        if (x + width > work.X + area->Width - area->MarginRight) {
            x = work.X + area->MarginLeft;
            // Rows are only 30 apart, so higher fields overlap those of the row before. When the
            // next field would pass the lower margin, the rows start again at the top.
            y += 30;
            if (y + field->Height > work.Y + area->Height - area->MarginBottom)
                y = work.Y + area->MarginTop;
        }
    }
    FinishDrop(last);
}

// Null means that no field was made; then selection, changed mark and display stay as they are.
void TFieldCommands::FinishDrop(TFeldBasis* last)
{
    if (!last)
        return;
    TSelection& sel = m_host.Sel();
    sel.SelectField(last, true);
    sel.FocusedField = last;
    m_host.RefreshStatus();
    m_host.Repaint();
    MarkLayoutChanged();
    m_host.RefreshEditActions();
}

// Files dropped on a field replace its content; dropped on an empty place they become new fields.
void TFieldCommands::DropFiles(const QStringList& files, QPoint at)
{
    if (!AcceptsDrop())
        return;
    QStringList pictures;
    QStringList metafiles;
    if (!SplitPictureFileList(files, pictures, metafiles))
        return;
    TLayoutBereich* area = AreaAt(at.x(), at.y());
    if (!area)
        return;
    TSelection& sel = m_host.Sel();
    TFeldBasis* target = nullptr;
    TFeldBasis* focused = sel.FocusedField;
    // The focused field comes first if the point hits it, even where another field lies there too.
    // Otherwise the fields at the shown positions are searched.
    if (focused && focused->Bereich == area && focused->HitTestInBereich(at.x(), at.y(), area))
        target = focused;
    else
        target = m_host.Fields().FieldAt(at.x(), at.y(), nullptr, m_host.View().ShownPositions);

    if (!target) {
        // Pictures take precedence: metafiles in the same drop are not placed.
        if (!pictures.isEmpty()) {
            if (pictures.size() == 1) {
                FinishDrop(AddFieldFromFile(
                    fkPicture, pictures.front(), area, at, QStringLiteral("Neues Bildfeld")));
                return;
            }
            // Asked for two or more pictures; 1 is the button that creates the fields.
            if (RunFieldMessage(QStringLiteral("DlgDropBilder"), { QString::number(pictures.size()) }) != 1)
                return;
            MakeFlowingFields(fkPicture, pictures, area, at, QStringLiteral("%1 Bildfelder erzeugen ..."),
                QStringLiteral("Neues Bildfeld"));
            return;
        }
        if (metafiles.size() == 1) {
            FinishDrop(
                AddFieldFromFile(fkGraphic, metafiles.front(), area, at, QStringLiteral("Neues Grafikfeld")));
            return;
        }
        // Placed in reverse, so the first file of the list comes last and is the one selected at
        // the end, provided it loads.
        QStringList reversed(metafiles.rbegin(), metafiles.rend());
        MakeFlowingFields(fkGraphic, reversed, area, at, QStringLiteral("%1 Grafikfelder einfügen ..."),
            QStringLiteral("Neues Grafikfeld"));
        return;
    }

    // Of the dropped files only the first suitable one is used on an existing field. A graphic
    // field without a metafile in the drop falls through to the picture branches.
    if (auto* grafik = dynamic_cast<TFeldGrafik*>(target); grafik && !metafiles.isEmpty()) {
        // Selected before the question, so that the user sees which field is meant. An empty field
        // is filled without asking.
        grafik->SetSelected(true);
        if (grafik->HasData()
            && RunFieldMessage(
                   QStringLiteral("DlgGrafikErsetzen"), { QFileInfo(metafiles.front()).fileName() })
                != mrYes)
            return;
        // Pushed after the question, so a refusal leaves no step.
        m_host.UndoList().PushUndo(QStringLiteral("Grafik ersetzt"));
        grafik->SetFileName(metafiles.front());
        grafik->ResetCache();
    } else if (pictures.isEmpty()) {
        return;
    } else if (auto* bild = dynamic_cast<TFeldBild*>(target)) {
        bild->SetSelected(true);
        if (bild->HasPicture()
            && RunFieldMessage(QStringLiteral("DlgBildErsetzen"), { QFileInfo(pictures.front()).fileName() })
                != mrYes)
            return;
        m_host.UndoList().PushUndo(QStringLiteral("Bild ersetzt"));
        try {
            bild->LoadPictureFile(pictures.front());
        } catch (const std::exception& error) {
            // The step was pushed before loading, so a file that cannot be loaded takes it back,
            // and the layout is not marked as changed.
            m_host.UndoList().DropNewestUndo();
            ReportAppError(error);
            return;
        }
        bild->ResetCache();
    } else if (AcceptsFillPicture(*target)) {
        target->SetSelected(true);
        if (target->HasFill() && RunFieldMessage(QStringLiteral("DlgNeueFuellung")) != mrYes)
            return;
        m_host.UndoList().PushUndo(QStringLiteral("Füllung durch Bild ersetzt"));
        target->SetFillPicture(pictures.front());
        target->ResetCache();
    } else {
        return;
    }
    // Reached only after one of the three branches has replaced something; refusals and failures
    // have returned before.
    m_host.Repaint();
    MarkLayoutChanged();
    m_host.RefreshEditActions();
}

void TFieldCommands::PastePicture(bool fromSheetMenu, QPoint lastDown)
{
    TLayoutBereich* area = nullptr;
    QPoint at;
    if (fromSheetMenu) {
        // From the sheet's menu the picture goes to the point of the last mouse press, in the area
        // found there.
        area = AreaAt(lastDown.x(), lastDown.y());
        at = lastDown;
    } else {
        area = m_host.Sel().FocusedField ? m_host.Sel().FocusedField->Bereich : m_host.View().Area;
        if (!area)
            area = AreaAt(0, 0);
        // Without a point the picture goes to the upper left corner inside the margins, rounded to
        // whole units: a left edge of 10 with a margin of 5.5 gives 16.
        if (area)
            at = QPoint(int(std::lround(area->WorkRect.X + area->MarginLeft)),
                int(std::lround(area->WorkRect.Y + area->MarginTop)));
    }
    if (!area)
        return;
    // A missing service gives a null image, just like a clipboard without one, and the files are
    // tried next.
    const QImage image = Services.ClipboardImage ? Services.ClipboardImage() : QImage();
    if (!image.isNull()) {
        auto field = std::make_unique<TFeldBild>(area, m_host.Preview(), REAL(at.x()), REAL(at.y()), image);
        // The field is complete already; a later property dialog that is cancelled must not remove
        // it.
        field->IsNew = false;
        field->SetWidth(500);
        field->SetHeight(500);
        field->Recalc();
        TFeldBasis* raw = field.get();
        m_host.UndoList().PushUndo(QStringLiteral("Neues Bildfeld (aus Zwischenablage)"));
        m_host.Fields().Add(std::move(field));
        m_host.Fields().AddFieldToTree(raw);
        FinishDrop(raw);
        return;
    }
    QStringList pictures;
    QStringList metafiles;
    // Only pictures are taken from copied files; a list with nothing but metafiles does nothing.
    if (!Services.ClipboardFiles || !SplitPictureFileList(Services.ClipboardFiles(), pictures, metafiles)
        || pictures.isEmpty())
        return;
    MakeFlowingFields(fkPicture, pictures, area, at,
        QStringLiteral("%1 Bilder aus Zwischenablage einfügen ..."), QStringLiteral("Neues Bildfeld"));
}

// ---- text edit modes ----------------------------------------------------------------------

void TFieldCommands::ToggleTextEditMode(TTextEditMode mode)
{
    TSelection& sel = m_host.Sel();
    // This only enters a mode. A request during a running session, or for temNone, is ignored; the
    // session ends through TextEditorHidden.
    if (m_textEditMode != temNone || mode == temNone)
        return;
    TFeldBasis* field = sel.Selection.size() == 1 ? sel.Selection.front() : nullptr;
    if (!field || field->Kind == fkGroup)
        return;
    const bool fits = mode == temPath ? field->HasTextPath() : field->HasTextRect();
    const auto& show = mode == temPath ? Services.ShowTextPathEditor : Services.ShowTextRectEditor;
    // Checked before anything is changed, so an unsuitable field or a missing editor leaves
    // neither a mode nor an undo step.
    if (!fits || !show)
        return;
    // Set before the editor is shown, because TextEditorHidden ends a session only if a mode is
    // recorded.
    m_textEditMode = mode;
    m_editField = field;
    // The editor changes the live field; its session is one step, kept when it changed something.
    m_host.UndoList().PushUndo(
        mode == temPath ? QStringLiteral("Änderung Textpfad") : QStringLiteral("Änderung Text-Rechteck"));
    m_host.DropEditOverlay();
    show(field, m_host.Preview());
    // Stays locked until TextEditorHidden releases it.
    m_host.LockMainUI(true);
    m_host.SetPopupForField(false);
    m_host.Repaint();
}

void TFieldCommands::TextEditorHidden()
{
    // A second call must stop here, or EndStep would act on a step that does not belong to the
    // session.
    if (m_textEditMode == temNone)
        return;
    m_textEditMode = temNone;
    m_host.UndoList().EndStep();
    m_host.DropEditOverlay();
    m_host.LockMainUI(false);
    // The field may have been removed during the session, so its address is looked up in the list
    // before it is used.
    if (m_editField && m_host.Fields().IndexOf(m_editField) >= 0)
        m_editField->ResetCache();
    m_editField = nullptr;
    m_host.RefreshEditActions();
    m_host.Repaint();
}

// ---- selection from outside ---------------------------------------------------------------

int TFieldCommands::FocusFieldAt(TFeldBasis* field, int x, int y)
{
    TSelection& sel = m_host.Sel();
    // Only the earlier focused field is cleared by hand, together with its tree node; the
    // exclusive selection follows below. The given field must not be null, unlike in SelectField.
    if (sel.FocusedField && sel.FocusedField != field) {
        sel.FocusedField->Selected = false;
        sel.FocusedField->DeselectTreeNode();
    }
    sel.SelectField(field, true);
    sel.FocusedField = field;
    field->SetSelected(true);
    field->MarkTreeNodeSelected(true);
    // The answer is the result of the handle test at the point, made once the field is selected.
    return field->HitTestHandles(x, y);
}

void TFieldCommands::SelectField(TFeldBasis* field, bool exclusive, bool drawHandles)
{
    if (!field)
        return;
    TSelection& sel = m_host.Sel();
    // The field that already has the focus needs no new exclusive selection, so nothing is redrawn
    // or refreshed.
    if (exclusive && sel.FocusedField == field)
        return;
    // Without exclusive the call toggles: a field already selected is taken out again.
    if (!exclusive && sel.IsSelected(field)) {
        sel.DeselectField(field);
        if (drawHandles && AreaShown(field))
            field->DrawHandlesOnPreview();
        m_host.RefreshStatus();
        m_host.RefreshEditActions();
        return;
    }
    sel.SelectField(field, exclusive);
    sel.FocusedField = field;
    // Showing the page can change which positions are visible, so AreaShown is asked again before
    // the handles are drawn.
    if (field->Bereich && !AreaShown(field))
        m_host.ShowPageTab(field->Bereich->PositionCode);
    field->MarkTreeNodeSelected(exclusive);
    if (drawHandles && AreaShown(field))
        field->DrawHandlesOnPreview();
    m_host.RefreshStatus();
    m_host.RefreshEditActions();
}
