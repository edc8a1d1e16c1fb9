// The handlers of the frame field dialog: kind and inner fill, the four frame pages, and
// loading the picture and symbol pages.
#include "dialogs/layout/dlg_feld_rahmen.h"

#include "base/help_viewer.h"
#include "base/program_state.h"
#include "controls/check_boxes.h"
#include "controls/color_box.h"
#include "controls/color_dialog.h"
#include "controls/data_combo_box.h"
#include "controls/file_filters.h"
#include "controls/image_buttons.h"
#include "controls/num_input.h"
#include "controls/paint_box.h"
#include "controls/panels.h"
#include "controls/texture_box.h"
#include "dialogs/layout/dialog_widgets.h"
#include "dialogs/layout/dlg_farben_muster.h"
#include "dialogs/layout/dlg_feld_rahmen_grid.h"
#include "dialogs/layout/dlg_rahmen_muster.h"
#include "dialogs/layout/dlg_rahmen_zeichen.h"
#include "dialogs/layout/feld_rahmen_core.h"
#include "dialogs/layout/fra_bild.h"
#include "dialogs/layout/fra_fuellung.h"
#include "pictures/bild_basis.h"
#include "document/frames/feld_rahmen.h"
#include "platform/filer/exceptions.h"
#include "platform/gdiplus/gp_metafile.h"

#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPainter>
#include <QTabWidget>

namespace {

// Indexed by the current page of PCRahmen: page 0 gives 86 and page 3 gives 180.
constexpr int InnerPageHelp[] = { 86, 106, 171, 180, 0 };

// Picks a colour for buttons without opacity; the alpha argument is left alone. The choice is made
// on a copy, so the button's colour stays as it was when the dialog is cancelled.
void PlainColourButton(QObject*, uint32_t& color, uint8_t&, bool& changed)
{
    TColor chosen = color;
    changed = ExecuteColorDialog(chosen, false);
    if (changed)
        color = chosen;
}

// Gives an empty string when the user cancels, which ChooseSymbolMetafile takes as a sign to do
// nothing.
QString DefaultChooseMetafile(const QString& title, const QString& folder, const QString& filter)
{
    QFileDialog dialog(nullptr, title, folder);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    SetStoredFileFilter(dialog, filter);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

// --- Binding ----------------------------------------------------------------------------------

void TDlgFeldRahmen::BindHandlers()
{
    // Typing only marks the dialog as changed. The number itself reaches the field through
    // OnChangeValue, which is bound separately for each input.
    const auto typing = [this](QObject*) { FraDlgButtons->SetChanged(true); };
    const auto range = [this](QObject*, const QString& minValue, const QString& maxValue, const QString&) {
        RangeError(minValue, maxValue);
    };
    for (TCustomInput* input : std::initializer_list<TCustomInput*> { FILiDicke, FILiAbstand, FILiGroesse,
             FIBRaBreite, FISRMinAbstand, IISRMinGroesse, FISRBreiteH, FISRHoeheH, FISRBreiteV, FISRHoeheV,
             FIMuDicke, FIMuAbstand }) {
        input->OnChangeText = typing;
        input->OnRangeError = range;
    }
    // The inner page may have changed while another tab was in front, so its remembered help
    // context is set when this tab comes forward.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == TabRahmenInfos)
            SetHelpContext(m_infoHelp);
    });
    connect(PCRahmen, &QTabWidget::currentChanged, this, [this] { PCRahmenChange(); });

    // For Art 1 the flag is set by ApplyInnerFillRule, so a click may not alter it. For the other
    // kinds the flag is stored even during loading; only the change notice is held back then.
    CBFuellInnen->OnClick = [this](QObject*) {
        if (!Field() || RahmenField()->Art == 1)
            return;
        RahmenField()->NurInnenFuellen = CBFuellInnen->Checked();
        if (!Loading())
            FieldChanged(DlgAutoUpdate);
    };
    CBBildZeigen->OnClick = [this](QObject*) {
        if (Loading() || !Field())
            return;
        TFeldRahmen* field = RahmenField();
        field->BildZeigen = CBBildZeigen->Checked();
        ApplyPictureOptionsRule();
        // Switching the picture on while there is none goes straight to the picture dialog.
        // BtnBild reports the change itself, so the other branch is the only one that has to do it
        // here.
        if (field->BildZeigen && field->Bild->IsEmpty())
            BtnBild->click();
        else
            FieldChanged(DlgAutoUpdate);
    };
    BtnBild->OnClick = [this](QObject*) {
        if (!Field())
            return;
        RunPictureDialog(*RahmenField()->Bild, false);
        FieldChanged(DlgAutoUpdate);
    };
    // The enabling rule runs before the loading test, because it must also follow when the dialog
    // sets the box itself.
    CBRahmenAnBild->OnClick = [this](QObject*) {
        ApplyPictureOptionsRule();
        if (Loading() || !Field())
            return;
        RahmenField()->RahmenAnBild = CBRahmenAnBild->Checked();
        FieldChanged(DlgAutoUpdate);
    };
    // Both alignment boxes share this handler; the member pointer says which byte of the field is
    // written. A box with nothing chosen has index -1, which would become 255 in a uint8_t, so it
    // is skipped.
    const auto placement = [this](TMyComboBox* box, uint8_t TFeldRahmen::*member) {
        box->OnChange = [this, box, member](QObject*) {
            if (Loading() || !Field() || box->ItemIndex() < 0)
                return;
            RahmenField()->*member = uint8_t(box->ItemIndex());
            FieldChanged(DlgAutoUpdate);
        };
    };
    placement(CBBildHAusr, &TFeldRahmen::BildHAusr);
    placement(CBBildVAusr, &TFeldRahmen::BildVAusr);

    // The sub-dialogs are held as replaceable callables, and these are the defaults. The handlers
    // that use them test for an empty one first.
    RunPatternDialog = &TDlgRahmenMuster::Execute;
    RunColorSequenceDialog = &TDlgFarbenMuster::Execute;
    RunSymbolCharDialog = &TDlgRahmenZeichen::Execute;
    ChooseMetafile = &DefaultChooseMetafile;

    BindLineHandlers();
    BindPictureHandlers();
    BindSymbolHandlers();
    BindPatternHandlers();
}

// --- Kind, inner fill, picture options ----------------------------------------------------

void TDlgFeldRahmen::ShowInnerPageHelp()
{
    const int index = PCRahmen->currentIndex();
    // A tab widget without a current page reports -1, which falls back to 86. The value is kept in
    // m_infoHelp, where ButtonAction and the outer tab's handler find it later.
    m_infoHelp = index >= 0 && index < 4 ? InnerPageHelp[index] : 86;
    if (PageControl1->currentIndex() == TabRahmenInfos)
        SetHelpContext(m_infoHelp);
}

// The page index is stored as the field's Art, so the order of the pages must match those values;
// page 1 is the picture frame. The help context follows during loading too, but the field is
// written only on a change by the user.
void TDlgFeldRahmen::PCRahmenChange()
{
    ShowInnerPageHelp();
    if (Loading() || !Field())
        return;
    RahmenField()->Art = uint8_t(PCRahmen->currentIndex());
    // Both rules depend on Art, so they run after it is stored and before the change is announced.
    ApplyInnerFillRule();
    ApplyPictureOptionsRule();
    FieldChanged(DlgAutoUpdate);
}

// Brings the check box into line with the kind of frame. InnerFillState decides what the box shows
// and whether it can be used, while the field's own flag is altered here only for Art 1.
void TDlgFeldRahmen::ApplyInnerFillRule()
{
    TFeldRahmen* field = RahmenField();
    if (!field)
        return;
    const TInnerFillState state = InnerFillState(field->Art, field->NurInnenFuellen);
    // A picture frame always fills only its inner area.
    if (field->Art == 1)
        field->NurInnenFuellen = true;
    CBFuellInnen->SetChecked(state.Checked);
    CBFuellInnen->setEnabled(state.Enabled);
}

// Decides from three inputs what can be used: whether the picture is shown, the kind of frame and
// the fit box. Without a field the check box stands in for the first and 0 for the kind, so the
// controls still get a defined state.
void TDlgFeldRahmen::ApplyPictureOptionsRule()
{
    TFeldRahmen* field = RahmenField();
    const bool show = field ? field->BildZeigen : CBBildZeigen->Checked();
    const TPictureOptionsState state
        = PictureOptionsState(show, field ? field->Art : 0, CBRahmenAnBild->Checked());
    PnBild->SetEnabled(state.Panel);
    CBRahmenAnBild->setEnabled(state.FitFrame);
    PnBildAusr->SetEnabled(state.Placement);
}

void TDlgFeldRahmen::Changed()
{
    FieldChanged(DlgAutoUpdate);
}

// Help is answered here only while the frame tab is in front, because its context depends on the
// inner page. Other codes, and help on other tabs, go to the base class.
void TDlgFeldRahmen::ButtonAction(QObject* Sender, uint8_t Code)
{
    if (Code == daHilfe && PageControl1->currentIndex() == TabRahmenInfos) {
        HelpViewer().DisplayHelpByContext(m_infoHelp);
        return;
    }
    TDlgFeldBasis::ButtonAction(Sender, Code);
}

// The argument is not used, so the fill and both lists are let go in the same way whatever value
// is passed.
void TDlgFeldRahmen::BeforeFinish(int)
{
    // Nothing that arrives later reaches the field's fill or lists.
    FraFuellung->FreeFill();
    m_lines->Unbind();
    m_patterns->Unbind();
}

// --- Line frame ---------------------------------------------------------------------------

void TDlgFeldRahmen::BindLineHandlers()
{
    DGLinien->OnDrawCell = [this](QPainter& painter, int col, int row, const QRect& rect, bool selected) {
        DrawLineCell(painter, col, row, rect, selected);
    };
    DGLinien->OnCellName = [this](int col, int row) { return LineCellName(col, row); };
    // Grid rows count from 1 and list entries from 0, so row 1 selects entry 0. MoveLine receives
    // grid rows and does the same subtraction itself.
    DGLinien->OnSelectCell = [this](int row) { SelectLine(row - 1); };
    DGLinien->OnRowMoved = [this](int from, int to) { MoveLine(from, to); };
    BtnLRHinzufuegen->OnClick = [this](QObject*) { AddLine(); };
    BtnLREinfuegen->OnClick = [this](QObject*) { InsertLine(); };
    BtnLREntfernen->OnClick = [this](QObject*) { RemoveLine(); };

    // Binds one input to one length of the current line. The loading test matters because
    // SelectLine fills these same inputs, and without it each fill would be written back as an
    // edit. The count test keeps an empty list from being indexed.
    const auto tenths = [this](TFloatInput* input, int32_t TRLinienInfo::*member) {
        input->OnChangeValue = [this, input, member](QObject*) {
            if (Loading() || !Field() || m_lines->Count() == 0)
                return;
            RahmenField()->Linien[size_t(m_lines->Current())].*member = MillimetresToTenths(input->Value());
            DGLinien->Refresh();
            Changed();
        };
    };
    tenths(FILiDicke, &TRLinienInfo::Dicke);
    tenths(FILiAbstand, &TRLinienInfo::Abstand);
    tenths(FILiGroesse, &TRLinienInfo::Groesse);
    // Lines carry an opacity, so their button uses the picker that offers one; the picture and
    // pattern colours use PlainColourButton.
    CBLiFarbe->OnBtnClick = PickColorWithOpacity;
    CBLiFarbe->OnChanged = [this](QObject*) {
        if (Loading() || !Field() || m_lines->Count() == 0)
            return;
        TRLinienInfo& line = RahmenField()->Linien[size_t(m_lines->Current())];
        line.Farbe = int32_t(CBLiFarbe->InnerColor());
        line.Deckung = CBLiFarbe->InnerAlpha();
        DGLinien->Refresh();
        Changed();
    };
    // Each entry carries its corner style number as its object, so the place in the list need not
    // equal the style. The brush is set because the sample takes its background from it.
    CBLiEcken->OnDrawItem
        = [this](QObject*, QPainter& painter, int index, const QRect& rect, TOwnerDrawState state) {
              const bool selected = state & odSelected;
              const QPalette& palette = CBLiEcken->palette();
              painter.setBrush(palette.color(selected ? QPalette::Highlight : QPalette::Base));
              painter.setPen(Qt::NoPen);
              DrawCornerStyleSample(painter, rect, int(CBLiEcken->Items().GetObject(index)),
                  palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
          };
    CBLiEcken->OnChange = [this](QObject*) {
        if (Loading() || !Field() || CBLiEcken->ItemIndex() < 0 || m_lines->Count() == 0)
            return;
        // The object's style number is stored, not the list index; SelectLine finds the entry
        // again with IndexOfObject.
        RahmenField()->Linien[size_t(m_lines->Current())].Ecke
            = uint8_t(CBLiEcken->Items().GetObject(CBLiEcken->ItemIndex()));
        DGLinien->Refresh();
        Changed();
    };
}

// Makes one line current and shows its values. It serves the user's click as well as LinesChanged,
// and after SetCurrent it relies on Current() and no longer on the index passed in.
void TDlgFeldRahmen::SelectLine(int index)
{
    TFeldRahmen* field = RahmenField();
    if (!field)
        return;
    m_lines->SetCurrent(index);
    BtnLREntfernen->setEnabled(m_lines->CanDelete());
    if (m_lines->Count() == 0)
        return;
    const TRLinienInfo& line = field->Linien[size_t(m_lines->Current())];
    {
        // While this scope lives, Loading() holds back the inputs' handlers. Otherwise setting the
        // first value could already announce a change to a line the user has only selected.
        TLoadingScope loading(*this);
        // Lengths are kept in tenths of a millimetre and shown in millimetres, so 15 appears as
        // 1.5.
        FILiDicke->SetValue(line.Dicke / 10.0);
        FILiAbstand->SetValue(line.Abstand / 10.0);
        FILiGroesse->SetValue(line.Groesse / 10.0);
        CBLiFarbe->SetInnerColor(TColor(line.Farbe) & 0xFFFFFF);
        CBLiFarbe->SetInnerAlpha(line.Deckung);
        CBLiEcken->SetItemIndex(CBLiEcken->Items().IndexOfObject(line.Ecke));
    }
    // SetRow does not fire OnSelectCell, so this cannot lead back into SelectLine.
    DGLinien->SetRow(int(m_lines->Current()) + 1);
}

// Follows each change to the number or order of the lines. The row count comes first because
// SetRow ignores rows that do not exist yet: growing from 2 lines to 3 needs a count of 4 before
// row 3 can be selected.
void TDlgFeldRahmen::LinesChanged()
{
    DGLinien->SetRowCount(int(RahmenField()->Linien.size()) + 1);
    SelectLine(int(m_lines->Current()));
    // Renews the accessible names as well as the drawing, which matters after a move, when the row
    // count is unchanged but the entries have changed places.
    DGLinien->Refresh();
    Changed();
}

// Adding, inserting, removing and moving all go through m_lines, which also keeps the current
// entry, and finish in LinesChanged. A dialog without a field does nothing.
void TDlgFeldRahmen::AddLine()
{
    if (!Field())
        return;
    m_lines->Append(NewFrameLine());
    LinesChanged();
}

void TDlgFeldRahmen::InsertLine()
{
    if (!Field())
        return;
    m_lines->Insert(NewFrameLine());
    LinesChanged();
}

void TDlgFeldRahmen::RemoveLine()
{
    // If nothing was deleted the method ends here, so the grid is not rebuilt and no change is
    // announced.
    if (!Field() || !m_lines->DeleteCurrent())
        return;
    LinesChanged();
}

// Takes grid rows: a drag from row 3 to row 1 moves entry 2 to place 0. The grid has already put
// its header back in order, so only the list moves.
void TDlgFeldRahmen::MoveLine(int fromRow, int toRow)
{
    if (!Field())
        return;
    m_lines->Move(fromRow - 1, toRow - 1);
    LinesChanged();
}

// --- Picture frame ------------------------------------------------------------------------

void TDlgFeldRahmen::BindPictureHandlers()
{
    // A button acts only when it is checked, so a click event from one that is being switched off
    // cannot overwrite the value of the one switched on.
    const auto look = [this](TMyRadioButton* button, int value) {
        button->OnClick = [this, button, value](QObject*) {
            if (Loading() || !Field() || !button->Checked())
                return;
            RahmenField()->BRaArt = value;
            Changed();
        };
    };
    look(RBBRaFlach, 0);
    look(RBBRaErhoben, 1);
    look(RBBRaVertieft, 2);
    const auto fill = [this](TMyRadioButton* button, int value) {
        button->OnClick = [this, button, value](QObject*) {
            // Enabling comes before the tests, so the colour and texture pickers also follow when
            // the buttons are set by loading.
            ApplyPictureFrameEnabling();
            if (Loading() || !Field() || !button->Checked())
                return;
            RahmenField()->BRaFuellung = value;
            Changed();
        };
    };
    fill(RBBRaKeine, 0);
    fill(RBBRaFarbe, 1);
    fill(RBBRaMuster, 2);
    FIBRaBreite->OnChangeValue = [this](QObject*) {
        if (Loading() || !Field())
            return;
        // The input is in millimetres and the field in tenths, so 2.5 is stored as 25.
        RahmenField()->BRaBreite = MillimetresToTenths(FIBRaBreite->Value());
        Changed();
    };
    CBBRaFarbe->OnBtnClick = &PlainColourButton;
    CBBRaFarbe->OnChanged = [this](QObject*) {
        if (Loading() || !Field())
            return;
        RahmenField()->BRaFarbe = CBBRaFarbe->InnerColor();
        Changed();
    };
    MBBRaMuster->OnChange = [this](QObject*) {
        if (Loading() || !Field())
            return;
        RahmenField()->SetMusterName(MBBRaMuster->GetTextureName());
        Changed();
    };
}

void TDlgFeldRahmen::ApplyPictureFrameEnabling()
{
    CBBRaFarbe->SetEnabled(RBBRaFarbe->Checked());
    MBBRaMuster->SetEnabled(RBBRaMuster->Checked());
}

// Needs a field, which it uses without a test. Radio buttons are passed in the order of their
// values, the same order that BindPictureHandlers gives them: BRaArt 1 is the second button,
// RBBRaErhoben.
void TDlgFeldRahmen::LoadPictureFrame()
{
    TFeldRahmen* field = RahmenField();
    SelectRadio({ RBBRaFlach, RBBRaErhoben, RBBRaVertieft }, field->BRaArt);
    FIBRaBreite->SetValue(field->BRaBreite / 10.0);
    SelectRadio({ RBBRaKeine, RBBRaFarbe, RBBRaMuster }, field->BRaFuellung);
    CBBRaFarbe->SetInnerColor(field->BRaFarbe);
    // The folder is set and the textures are loaded before the name is selected, since a name can
    // be found only in a filled picker.
    MBBRaMuster->TextureFolder = FillPictureFolders().Textures;
    MBBRaMuster->LoadTextures(TexturesFor(StoresOf(*field)));
    MBBRaMuster->SelectTextureName(field->BRaMuster);
    // A name the picker lacks becomes the first texture's.
    field->SetMusterName(MBBRaMuster->GetTextureName());
    ApplyPictureFrameEnabling();
}

// --- Symbol frame -------------------------------------------------------------------------

void TDlgFeldRahmen::BindSymbolHandlers()
{
    const auto source = [this](TMyRadioButton* button, int value) {
        button->OnClick = [this, button, value](QObject*) {
            if (!button->Checked())
                return;
            // One check box serves both sources under different captions: value 0, the character,
            // turns the symbols, and value 1, the graphic, mirrors them. Caption and enabling are
            // updated during loading too; only the field is spared.
            CBSRSpiegeln->SetCaption(
                value == 0 ? QStringLiteral("Symbole drehen") : QStringLiteral("Symbole spiegeln"));
            ApplySymbolEnabling();
            if (Loading() || !Field())
                return;
            RahmenField()->SRQuelle = value;
            Changed();
        };
    };
    source(RBSRZeichen, 0);
    source(RBSRGrafik, 1);
    BtnRSZeichen->OnClick = [this](QObject*) {
        if (!Field() || !RunSymbolCharDialog)
            return;
        // The sub-dialog works directly on the field's symbol, so the sample is drawn anew from it
        // afterwards.
        RunSymbolCharDialog(*RahmenField()->SRZeichen);
        ShowSymbolCharacter();
        Changed();
    };
    BtnSRGrafikH->OnClick = [this](QObject*) { ChooseSymbolMetafile(true); };
    BtnSRGrafikV->OnClick = [this](QObject*) { ChooseSymbolMetafile(false); };
    CBSRVertikal->OnClick = [this](QObject*) { CBSRVertikalClick(); };
    // The boxes show the dialog's working copies and not the field's pieces. The vertical picture
    // therefore stays visible after its piece has been cleared from the field.
    PBSRGrafikH->OnPaint
        = [this](QPainter& painter) { DrawMetafileBox(painter, PBSRGrafikH, m_workH.get()); };
    PBSRGrafikV->OnPaint
        = [this](QPainter& painter) { DrawMetafileBox(painter, PBSRGrafikV, m_workV.get()); };
    // The first flag picks the piece and the second its side: FISRHoeheV, with false and false,
    // writes Hoehe of SRGrafikV.
    const auto size = [this](TFloatInput* input, bool horizontal, bool width) {
        input->OnChangeValue = [this, input, horizontal, width](QObject*) {
            if (Loading() || !Field())
                return;
            TFeldRahmen* field = RahmenField();
            TRSMetaInfo* piece = horizontal ? field->SRGrafikH.get() : field->SRGrafikV.get();
            // Without a piece there is nowhere to store the size. The number stays in the input,
            // where CBSRVertikalClick reads it when it creates the vertical piece.
            if (!piece)
                return;
            (width ? piece->Breite : piece->Hoehe) = MillimetresToTenths(input->Value());
            Changed();
        };
    };
    size(FISRBreiteH, true, true);
    size(FISRHoeheH, true, false);
    size(FISRBreiteV, false, true);
    size(FISRHoeheV, false, false);
    CBSRSpiegeln->OnClick = [this](QObject*) {
        if (Loading() || !Field())
            return;
        RahmenField()->SRSpiegeln = CBSRSpiegeln->Checked();
        Changed();
    };
    FISRMinAbstand->OnChangeValue = [this](QObject*) {
        if (Loading() || !Field())
            return;
        RahmenField()->SRMinAbstand = MillimetresToTenths(FISRMinAbstand->Value());
        Changed();
    };
    const auto whole = [this](TMyRadioButton* button, bool shrinkFrame) {
        button->OnClick = [this, button, shrinkFrame](QObject*) {
            if (Loading() || !Field() || !button->Checked())
                return;
            RahmenField()->SRFixAbstand = shrinkFrame;
            Changed();
        };
    };
    whole(RBVarAbstand, false);
    whole(RBFixAbstand, true);
    // The index of the entry is itself the variation value, so it goes straight to
    // SizeVariationSquares. The squares are filled in the text colour to stay visible on a
    // highlighted entry.
    CBSRVarGroesse->OnDrawItem
        = [this](QObject*, QPainter& painter, int index, const QRect& rect, TOwnerDrawState state) {
              const bool selected = state & odSelected;
              const QPalette& palette = CBSRVarGroesse->palette();
              painter.fillRect(rect, palette.color(selected ? QPalette::Highlight : QPalette::Base));
              const QColor ink = palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
              for (const QRect& square : SizeVariationSquares(rect, index))
                  painter.fillRect(square, ink);
          };
    CBSRVarGroesse->OnChange = [this](QObject*) {
        const int value = CBSRVarGroesse->ItemIndex();
        // A minimum size has a meaning only when the size varies, so value 0, and -1 for no
        // choice, disable it. This runs during loading as well.
        PnSRMinGroesse->SetEnabled(value > 0);
        if (Loading() || !Field() || value < 0)
            return;
        RahmenField()->SRVarGroesse = uint8_t(value);
        Changed();
    };
    IISRMinGroesse->OnChangeValue = [this](QObject*) {
        if (Loading() || !Field())
            return;
        // The field holds the complement of what is shown: an entry of 30 is stored as 70.
        // LoadSymbolFrame subtracts from 100 again to get 30 back.
        RahmenField()->SRMinGroesse = 100 - IISRMinGroesse->Value();
        Changed();
    };
}

// The outer panel must be set before the inner ones, or it would undo their state. A size panel is
// usable only when its piece exists, while the button for the vertical picture depends on the
// check box, so that a first picture can be chosen.
void TDlgFeldRahmen::ApplySymbolEnabling()
{
    TFeldRahmen* field = RahmenField();
    const bool graphic = RBSRGrafik->Checked();
    PnSRZeichen->SetEnabled(!graphic);
    // The panel enables its inner panels with itself; their own rules follow.
    PnSRGrafik->SetEnabled(graphic);
    PnSRGrafikH->SetEnabled(graphic && field && field->SRGrafikH);
    PnSRGrafikV->SetEnabled(graphic && field && field->SRGrafikV);
    BtnSRGrafikV->setEnabled(graphic && CBSRVertikal->Checked());
}

void TDlgFeldRahmen::ShowSymbolCharacter()
{
    const TRZeichenInfo& symbol = *RahmenField()->SRZeichen;
    QFont font(symbol.Schrift);
    // Limits the sample only: a symbol of 72 points is shown at 28, and one of 0 at 1, while the
    // field keeps its own size.
    font.setPointSize(std::clamp(symbol.Groesse, 1, 28));
    TxtSRZeichen->setFont(font);
    QPalette palette = TxtSRZeichen->palette();
    // The low byte is red, as in ToQColor of the drawing code.
    const TColor rgb = ColorToRGB(TColor(symbol.Farbe));
    palette.setColor(
        QPalette::WindowText, QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF)));
    palette.setColor(QPalette::Window, Qt::white);
    TxtSRZeichen->setPalette(palette);
    // Symbol faces show their glyph for the code, mapped when the face is not installed.
    const int code = FrameSymbolCode(symbol.Zeichen);
    TxtSRZeichen->setText(code >= 0 ? FrameSymbolText(symbol.Schrift, code) : QString(symbol.Zeichen));
}

// Fills the symbol page from the field and renews both working copies. It needs a field.
// ApplySymbolEnabling comes after the radio buttons and the vertical box have been set, because it
// reads them.
void TDlgFeldRahmen::LoadSymbolFrame()
{
    TFeldRahmen* field = RahmenField();
    (field->SRQuelle == 1 ? RBSRGrafik : RBSRZeichen)->SetChecked(true);
    const auto loadPiece = [](const TRSMetaInfo* piece, std::unique_ptr<TRSMetaInfo>& copy,
                               TFloatInput* width, TFloatInput* height) {
        // The dialog keeps its own copy, so a piece can be removed from the field and put back
        // later. If the field has no piece the copy is dropped and both sizes show 10.0 mm, the
        // size a newly chosen picture gets.
        copy = piece ? std::make_unique<TRSMetaInfo>(*piece) : nullptr;
        width->SetValue(piece ? piece->Breite / 10.0 : 10.0);
        height->SetValue(piece ? piece->Hoehe / 10.0 : 10.0);
    };
    loadPiece(field->SRGrafikH.get(), m_workH, FISRBreiteH, FISRHoeheH);
    loadPiece(field->SRGrafikV.get(), m_workV, FISRBreiteV, FISRHoeheV);
    // The field has no separate flag for the vertical picture; having the piece is what counts as
    // switched on.
    CBSRVertikal->SetChecked(field->SRGrafikV != nullptr);
    CBSRSpiegeln->SetCaption(
        field->SRQuelle == 1 ? QStringLiteral("Symbole spiegeln") : QStringLiteral("Symbole drehen"));
    ShowSymbolCharacter();
    CBSRSpiegeln->SetChecked(field->SRSpiegeln);
    FISRMinAbstand->SetValue(field->SRMinAbstand / 10.0);
    (field->SRFixAbstand ? RBFixAbstand : RBVarAbstand)->SetChecked(true);
    // The list is used for values 0 to 6; a larger stored one is shown as 0, and the field is not
    // altered here.
    CBSRVarGroesse->SetItemIndex(field->SRVarGroesse <= 6 ? field->SRVarGroesse : 0);
    IISRMinGroesse->SetValue(100 - field->SRMinGroesse);
    PnSRMinGroesse->SetEnabled(field->SRVarGroesse != 0);
    ApplySymbolEnabling();
    PBSRGrafikH->update();
    PBSRGrafikV->update();
}

// Opens, reads and checks the file before touching the field or the working copies, so a file that
// cannot be used raises an exception and leaves the frame as it was.
void TDlgFeldRahmen::ChooseSymbolMetafile(bool horizontal)
{
    if (!Field() || !ChooseMetafile)
        return;
    const QString file = ChooseMetafile(QStringLiteral("Grafik für Symbol-Rahmen auswählen ..."),
        SymbolPictureFolderForDialogs(), MetafileFileFilter);
    if (file.isEmpty())
        return;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Die Datei \"%1\" kann nicht geöffnet werden.").arg(file));
    const QByteArray bytes = in.readAll();
    if (!TGPMetafile::FromBytes(bytes)->IsValid())
        throw Exception(QStringLiteral("Die Datei \"%1\" ist keine gültige Metadatei.").arg(file));

    TFeldRahmen* field = RahmenField();
    std::unique_ptr<TRSMetaInfo>& piece = horizontal ? field->SRGrafikH : field->SRGrafikV;
    (horizontal ? m_workH : m_workV) = std::make_unique<TRSMetaInfo>(bytes, 0, 0);
    // Replacing a picture keeps the size the user has set; only the bytes are new. The old sizes
    // are read first because the assignment destroys the old piece.
    if (piece) {
        const int32_t breite = piece->Breite;
        const int32_t hoehe = piece->Hoehe;
        piece = std::make_unique<TRSMetaInfo>(bytes, breite, hoehe);
    } else {
        // A first picture starts at 100 by 100 tenths, and the inputs below are set to the
        // matching 10.0 mm.
        if (horizontal)
            field->SetSymbolGrafikH(bytes, 100, 100);
        else
            field->SetSymbolGrafikV(bytes, 100, 100);
        // Keeps the two inputs from reporting their new values as edits; the single Changed() at
        // the end covers the whole step.
        TLoadingScope loading(*this);
        (horizontal ? FISRBreiteH : FISRBreiteV)->SetValue(10.0);
        (horizontal ? FISRHoeheH : FISRHoeheV)->SetValue(10.0);
    }
    (horizontal ? PnSRGrafikH : PnSRGrafikV)->SetEnabled(true);
    (horizontal ? PBSRGrafikH : PBSRGrafikV)->update();
    Changed();
}

// Switches the vertical picture on or off without losing it. Switching off clears the piece in the
// field but leaves m_workV, and switching on builds the piece again from that copy.
void TDlgFeldRahmen::CBSRVertikalClick()
{
    BtnSRGrafikV->setEnabled(RBSRGrafik->Checked() && CBSRVertikal->Checked());
    if (Loading() || !Field())
        return;
    TFeldRahmen* field = RahmenField();
    if (field->SRGrafikV) {
        PnSRGrafikV->SetEnabled(CBSRVertikal->Checked());
        if (CBSRVertikal->Checked() && m_workV)
            field->SetSymbolGrafikV(m_workV->Daten(), field->SRGrafikV->Breite, field->SRGrafikV->Hoehe);
        else if (!CBSRVertikal->Checked())
            field->ClearSymbolGrafikV();
    } else if (!m_workV) {
        // No vertical picture has been loaded or chosen, so there is nothing to put into the
        // field; the size panel stays off until ChooseSymbolMetafile supplies one.
        PnSRGrafikV->SetEnabled(false);
    } else if (CBSRVertikal->Checked()) {
        // The cleared piece took its size with it, so the size comes from the inputs, which still
        // show it: 10.0 becomes 100 tenths.
        field->SetSymbolGrafikV(m_workV->Daten(), MillimetresToTenths(FISRBreiteV->Value()),
            MillimetresToTenths(FISRHoeheV->Value()));
        PnSRGrafikV->SetEnabled(true);
    }
    Changed();
}

// --- Pattern frame ------------------------------------------------------------------------

void TDlgFeldRahmen::BindPatternHandlers()
{
    // This grid is given no OnCellName, so the handlers here repaint its viewport where the line
    // grid needs Refresh.
    DGMuster->OnDrawCell = [this](QPainter& painter, int col, int row, const QRect& rect, bool selected) {
        DrawPatternCell(painter, col, row, rect, selected);
    };
    DGMuster->OnSelectCell = [this](int row) { SelectPatternLine(row - 1); };
    DGMuster->OnRowMoved = [this](int from, int to) { MovePatternLine(from, to); };
    BtnMRHinzufuegen->OnClick = [this](QObject*) { AddPatternLine(); };
    BtnMREinfuegen->OnClick = [this](QObject*) { InsertPatternLine(); };
    BtnMREntfernen->OnClick = [this](QObject*) { RemovePatternLine(); };
    // Works like its namesake for the lines, with the same tests, but writes to the current entry
    // of Muster.
    const auto tenths = [this](TFloatInput* input, int32_t TRMusterInfo::*member) {
        input->OnChangeValue = [this, input, member](QObject*) {
            if (Loading() || !Field() || m_patterns->Count() == 0)
                return;
            RahmenField()->Muster[size_t(m_patterns->Current())].*member
                = MillimetresToTenths(input->Value());
            DGMuster->viewport()->update();
            Changed();
        };
    };
    tenths(FIMuDicke, &TRMusterInfo::Dicke);
    tenths(FIMuAbstand, &TRMusterInfo::Abstand);
    CBMuFarbe->OnBtnClick = &PlainColourButton;
    CBMuFarbe->OnChanged = [this](QObject*) {
        if (Loading() || !Field() || m_patterns->Count() == 0)
            return;
        TRMusterInfo& pattern = RahmenField()->Muster[size_t(m_patterns->Current())];
        pattern.Farbe = int32_t(CBMuFarbe->InnerColor());
        // Choosing a single colour ends the colour sequence. The list Farben is not emptied, so
        // the sequence dialog opens with the former colours.
        pattern.Farbverlauf = false;
        DGMuster->viewport()->update();
        Changed();
    };
    BtnMRMuster->OnClick = [this](QObject*) {
        if (!Field() || !RunPatternDialog || m_patterns->Count() == 0)
            return;
        // The dialog gets the entry itself, not a copy. The grid is repainted and the change
        // announced only when it returns true.
        if (RunPatternDialog(RahmenField()->Muster[size_t(m_patterns->Current())])) {
            DGMuster->viewport()->update();
            Changed();
        }
    };
    BtnMRFarbe->OnClick = [this](QObject*) {
        if (!Field() || !RunColorSequenceDialog || m_patterns->Count() == 0)
            return;
        TRMusterInfo& pattern = RahmenField()->Muster[size_t(m_patterns->Current())];
        if (RunColorSequenceDialog(pattern.Farben, pattern.FarbAbstand, pattern.Oszillierend)) {
            // Set only after the dialog was confirmed; DrawPatternCell then shows bands instead of
            // the single colour, provided the list is not empty.
            pattern.Farbverlauf = true;
            DGMuster->viewport()->update();
            Changed();
        }
    };
}

// The counterpart of SelectLine. With an empty list it still updates the remove button, then stops
// before it would read an entry.
void TDlgFeldRahmen::SelectPatternLine(int index)
{
    TFeldRahmen* field = RahmenField();
    if (!field)
        return;
    m_patterns->SetCurrent(index);
    BtnMREntfernen->setEnabled(m_patterns->CanDelete());
    if (m_patterns->Count() == 0)
        return;
    const TRMusterInfo& pattern = field->Muster[size_t(m_patterns->Current())];
    {
        // Without this scope, setting CBMuFarbe could run its handler, which would switch off the
        // colour sequence of a pattern that was merely selected.
        TLoadingScope loading(*this);
        FIMuDicke->SetValue(pattern.Dicke / 10.0);
        FIMuAbstand->SetValue(pattern.Abstand / 10.0);
        CBMuFarbe->SetInnerColor(TColor(pattern.Farbe) & 0xFFFFFF);
    }
    DGMuster->SetRow(int(m_patterns->Current()) + 1);
}

// The row count goes first here too, so that SetRow finds the row of a new pattern. The current
// entry is taken from m_patterns, which has already adjusted it to the change.
void TDlgFeldRahmen::PatternsChanged()
{
    DGMuster->SetRowCount(int(RahmenField()->Muster.size()) + 1);
    SelectPatternLine(int(m_patterns->Current()));
    DGMuster->viewport()->update();
    Changed();
}

void TDlgFeldRahmen::AddPatternLine()
{
    if (!Field())
        return;
    m_patterns->Append(NewFramePattern());
    PatternsChanged();
}

void TDlgFeldRahmen::InsertPatternLine()
{
    if (!Field())
        return;
    m_patterns->Insert(NewFramePattern());
    PatternsChanged();
}

void TDlgFeldRahmen::RemovePatternLine()
{
    // When nothing is deleted, neither the grid nor the dialog's changed state is touched.
    if (!Field() || !m_patterns->DeleteCurrent())
        return;
    PatternsChanged();
}

void TDlgFeldRahmen::MovePatternLine(int fromRow, int toRow)
{
    if (!Field())
        return;
    // Both arguments are grid rows counted from 1, so a drag from row 1 to row 2 moves entry 0 to
    // place 1.
    m_patterns->Move(fromRow - 1, toRow - 1);
    PatternsChanged();
}
