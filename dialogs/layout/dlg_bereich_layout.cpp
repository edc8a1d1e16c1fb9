/*
 * Runs two modal dialogs that edit layout objects in place, one for an area and one for a side.
 * The constructors only build the widgets; Load then binds the object, fills the widgets and saves
 * the font state, and Finish either writes the values back or restores what was saved. Load must
 * come before Finish, and the object must outlive the modal run because only a pointer to it is
 * kept. The area dialog is one reused instance, so its Load also has to clear what the previous
 * run left behind, whereas the side dialog is built afresh for each call.
 */
#include "dialogs/layout/dlg_bereich_layout.h"

#include <algorithm>

#include "base/help_viewer.h"
#include "base/program_state.h"
#include "controls/check_boxes.h"
#include "controls/ext_dlg.h"
#include "controls/image_buttons.h"
#include "controls/num_input.h"
#include "controls/panels.h"
#include "dialogs/layout/anchor_core.h"
#include "dialogs/layout/dialog_instance.h"
#include "dialogs/layout/dlg_feld_basis.h"
#include "dialogs/layout/fra_fuellung.h"
#include "dialogs/layout/fra_schrift.h"
#include "dialogs/layout/strip_button.h"
#include "document/font_info.h"
#include "document/layout_basis.h"
#include "fills/fill_info.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

constexpr int AreaHelpContext = 142;
constexpr int SideHelpContext = 114;
constexpr int AreaFontHelpContext = 8;
const QString FillCaption = QStringLiteral(" Hintergrund-Füllung: ");

// "&Übernehmen", "&Verwerfen", "&Hilfe" at the bottom right. "Übernehmen" closes only while
// the focused input holds a valid value.
void AddButtons(TForm* form, QVBoxLayout* column, TImgButton*& apply, TImgButton*& discard, TImgButton*& help,
    int helpContext)
{
    auto* row = new QHBoxLayout;
    // Apply carries mrNone and sets mrYes in its own handler below, while discard brings mrNo
    // along. Finish treats any result other than mrYes as a discard.
    apply = StripButton(QStringLiteral("&Übernehmen"), bkYes, mrNone, form);
    apply->setObjectName(QStringLiteral("BtnUebernehmen"));
    apply->SetDefault(true);
    discard = StripButton(QStringLiteral("&Verwerfen"), bkNo, mrNo, form);
    discard->setObjectName(QStringLiteral("BtnVerwerfen"));
    discard->SetCancel(true);
    help = StripButton(QStringLiteral("&Hilfe"), bkHelp, mrNone, form);
    help->setObjectName(QStringLiteral("BtnHilfe"));
    row->addStretch();
    row->addWidget(apply);
    row->addWidget(discard);
    row->addWidget(help);
    column->addLayout(row);
    // Ending with the values checks the focused input (TForm).
    apply->OnClick = [form](QObject*) { form->SetModalResult(mrYes); };
    // The context number is captured by value, because the handler runs long after this function
    // has returned.
    help->OnClick = [helpContext](QObject*) { ShowHelpContext(helpContext); };
}

TFraFuellung3* MakeFillFrame(QWidget* parent)
{
    auto* frame = new TFraFuellung3(parent);
    frame->setObjectName(QStringLiteral("FraFuellung"));
    frame->setFixedHeight(120);
    frame->CPFuellung->SetCaption(FillCaption);
    return frame;
}

TFraSchrift* MakeFontFrame(QWidget* parent)
{
    auto* frame = new TFraSchrift(parent);
    frame->setObjectName(QStringLiteral("FraSchrift"));
    ::SetHelpContext(frame, AreaFontHelpContext);
    return frame;
}

void SetInheritTexts(TFraSchrift* frame, const QString& choice, const QString& button)
{
    frame->RBFontParent->setText(choice);
    frame->BtnBereich->SetCaption(button);
}

} // namespace

// --- The area dialog ----------------------------------------------------------------------

TDlgBereichLayout::TDlgBereichLayout()
{
    setObjectName(QStringLiteral("DlgBereichLayout"));
    SetHelpContext(AreaHelpContext);
    SetPosition(poScreenCenter);
    auto* column = new QVBoxLayout(this);

    GBRaender = new TOskGroupBox(QStringLiteral(" Ränder: "), this);
    GBRaender->setObjectName(QStringLiteral("GBRaender"));
    auto* grid = new QGridLayout(GBRaender);
    // The table holds the addresses of the member pointers, so one loop can create each input and
    // store it in its member. The order of the rows decides the place in the grid.
    const std::pair<TFloatInput**, std::pair<const char*, const char*>> inputs[4] = {
        { &FILinks, { "FILinks", "Links:" } },
        { &FIRechts, { "FIRechts", "Rechts:" } },
        { &FIOben, { "FIOben", "Oben:" } },
        { &FIUnten, { "FIUnten", "Unten:" } },
    };
    for (int i = 0; i < 4; ++i) {
        auto* input = new TFloatInput(GBRaender);
        input->setObjectName(QLatin1String(inputs[i].second.first));
        input->SetPrecision(1);
        input->SetIncrement(1);
        input->SetMin(0);
        input->SetMax(30);
        input->SetAutoRange(false);
        input->SetShowScrollbar(false);
        input->setFixedSize(70, 22);
        // The handler reads MsgRangeError when it fires, not when it is set, so the message dialog
        // can be created at the end of the constructor.
        input->OnRangeError = [this](QObject*, const QString& min, const QString& max, const QString&) {
            MsgRangeError->RunFmt(min, max);
        };
        // Two inputs share a row, and each takes three columns for label, input and unit. Index 1
        // (Rechts) lands in row 0 from column 3, index 2 (Unten's left neighbour, Oben) in row 1
        // from column 0.
        const int row = i / 2;
        const int col = (i % 2) * 3;
        grid->addWidget(new QLabel(QString::fromUtf8(inputs[i].second.second), GBRaender), row, col);
        grid->addWidget(input, row, col + 1);
        grid->addWidget(new QLabel(QStringLiteral("mm"), GBRaender), row, col + 2);
        *inputs[i].first = input;
    }
    // Column 3 holds the labels of the right-hand pair. Column 6 stays empty and takes the spare
    // width, which keeps the inputs together on the left.
    grid->setColumnMinimumWidth(3, 40);
    grid->setColumnStretch(6, 1);
    column->addWidget(GBRaender);

    FraSchrift = MakeFontFrame(this);
    column->addWidget(FraSchrift);
    FraFuellung = MakeFillFrame(this);
    column->addWidget(FraFuellung);
    CBAlleSeiten
        = new TMyCheckBox(QStringLiteral("Alle Angaben auch auf die anderen Seiten übertragen."), this);
    CBAlleSeiten->setObjectName(QStringLiteral("CBAlleSeiten"));
    column->addWidget(CBAlleSeiten);
    column->addStretch();
    AddButtons(this, column, BtnUebernehmen, BtnVerwerfen, BtnHilfe, AreaHelpContext);
    // This has to follow AddButtons, which assigns BtnVerwerfen; before that call the member is
    // still nullptr.
    for (TFloatInput* input : { FILinks, FIRechts, FIOben, FIUnten })
        input->SetCancelButton(BtnVerwerfen);

    MsgRangeError = MakeRangeErrorDialog(this, QStringLiteral("Der eingegebene Wert muss"));
    setFixedWidth(480);
}

TDlgBereichLayout::~TDlgBereichLayout() = default;

bool TDlgBereichLayout::AllSidesChecked() const
{
    // isVisibleTo asks whether the box would show if the dialog did. Plain isVisible would be
    // false once the dialog has closed, which is when a caller of Execute asks.
    return CBAlleSeiten->isVisibleTo(this) && CBAlleSeiten->Checked();
}

void TDlgBereichLayout::SetFontParentTexts(const QString& choice, const QString& button)
{
    SetInheritTexts(FraSchrift, choice, button);
}

TDlgBereichLayout& TDlgBereichLayout::Instance()
{
    // The slot is a QPointer, which Qt sets to null when the dialog is destroyed. A call after
    // FreeInstance therefore builds a new dialog, while references obtained earlier are no longer
    // valid.
    QPointer<TDlgBereichLayout>& instance = InstanceSlot<TDlgBereichLayout>();
    if (!instance) {
        instance = new TDlgBereichLayout;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, instance.data(), &QObject::deleteLater);
    }
    return *instance;
}

void TDlgBereichLayout::FreeInstance()
{
    // Deleting is harmless when no instance exists, since data() is then nullptr.
    delete InstanceSlot<TDlgBereichLayout>().data();
}

bool TDlgBereichLayout::Execute(
    TLayoutBereich& Area, bool ShowAllSides, const TCaptionRoutine& CaptionRoutine)
{
    TDlgBereichLayout& dialog = Instance();
    dialog.Load(Area, ShowAllSides, CaptionRoutine);
    return dialog.Finish(dialog.ShowModal());
}

void TDlgBereichLayout::Load(TLayoutBereich& area, bool showAllSides, const TCaptionRoutine& captionRoutine)
{
    m_area = &area;
    // The instance is reused, so the result of the previous run has to be cleared before the next
    // one is shown.
    SetModalResult(mrNone);
    // Visibility is set before the height is worked out, because Qt layouts leave hidden widgets
    // out of the minimum size.
    CBAlleSeiten->setVisible(showAllSides);
    CBAlleSeiten->SetChecked(false);
    // The designed height, or taller where the frames need it at the font in use.
    setFixedHeight(
        std::max(showAllSides ? HeightWithAllSides : HeightWithoutAllSides, minimumSizeHint().height()));
    if (captionRoutine) {
        // The routine replaces both the title and the inherit texts. As the dialog is reused, a
        // text the routine does not set keeps the wording of the previous run.
        captionRoutine(*this, area);
    } else {
        setWindowTitle(QStringLiteral("Eigenschaften: ") + area.Name);
        SetFontParentTexts(QStringLiteral("wie Blatt"), QStringLiteral("Übernehme Blattschrift"));
    }
    // Margins are stored in tenths of a millimetre and shown in millimetres: 125 appears as 12.5.
    // The upper limit of 30 in the inputs thus corresponds to 300.
    FILinks->SetValue(double(area.MarginLeft) / 10);
    FIRechts->SetValue(double(area.MarginRight) / 10);
    FIOben->SetValue(double(area.MarginTop) / 10);
    FIUnten->SetValue(double(area.MarginBottom) / 10);
    // Set after the caption routine has run, so a caption the routine gives the fill frame does
    // not last.
    FraFuellung->CPFuellung->SetCaption(FillCaption);
    // An area without a fill loads nullptr. What becomes of the clone is settled in Finish, by
    // StoreFill on confirmation and by FreeFill otherwise.
    FraFuellung->LoadFill(area.GetFill() ? area.GetFill()->Clone() : nullptr, &area, &area.Sheet().Stores);
    // The font frame edits the area's own font at once: keep what cancel puts back.
    m_savedFont = std::make_unique<TFontInfo>(area.Font);
    m_savedUseSideFont = area.UseSideFont;
    // The frame receives area.Font itself, so the copy above must be taken before this call.
    FraSchrift->LoadFont(area.Font, area.GetSideFontInfo(), area.UseSideFont, QString(),
        QStringLiteral("Bereichsschrift auswählen:"));
}

bool TDlgBereichLayout::Finish(int modalResult)
{
    // Taking the pointer and clearing it lets each Load be finished once. A Finish without a Load,
    // or a second one, returns false before it reaches the saved font, which is null by then.
    TLayoutBereich* area = m_area;
    m_area = nullptr;
    if (!area)
        return false;
    if (modalResult == mrYes) {
        // Reverses the division in Load, so 12.5 is stored as 125 again.
        area->MarginLeft = MmToTenths(FILinks->Value());
        area->MarginRight = MmToTenths(FIRechts->Value());
        area->MarginTop = MmToTenths(FIOben->Value());
        area->MarginBottom = MmToTenths(FIUnten->Value());
        FraFuellung->StoreFill(*area);
        // Only the flag is read back here; the font needs no copying because the frame has already
        // changed it in the area.
        area->UseSideFont = FraSchrift->UseParentFont();
        MarkLayoutChanged();
    } else {
        // Margins need no restoring, since they have lived only in the inputs until now. The
        // layout is not marked as changed on this path.
        FraFuellung->FreeFill();
        area->Font = *m_savedFont;
        area->UseSideFont = m_savedUseSideFont;
    }
    // The frames keep no reference to the area beyond the run.
    FraFuellung->LoadFill(static_cast<TFillInfo*>(nullptr), nullptr, nullptr);
    m_savedFont.reset();
    return modalResult == mrYes;
}

// --- The side dialog ----------------------------------------------------------------------

TDlgLayoutSeite::TDlgLayoutSeite(QWidget* owner)
    : TForm(owner)
{
    setObjectName(QStringLiteral("DlgLayoutSeite"));
    SetHelpContext(SideHelpContext);
    SetPosition(poScreenCenter);
    auto* column = new QVBoxLayout(this);
    FraSchrift = MakeFontFrame(this);
    column->addWidget(FraSchrift);
    FraFuellung = MakeFillFrame(this);
    column->addWidget(FraFuellung);
    column->addStretch();
    AddButtons(this, column, BtnUebernehmen, BtnVerwerfen, BtnHilfe, SideHelpContext);
    setFixedWidth(480);
}

TDlgLayoutSeite::~TDlgLayoutSeite() = default;

void TDlgLayoutSeite::Load(TLayoutSeite& side)
{
    m_side = &side;
    setWindowTitle(QStringLiteral("Layout der Seite: ") + side.Name);
    // The side's sheet may be missing, in which case the frame gets no stores. The area argument
    // is nullptr because the fill belongs to a whole side.
    FraFuellung->LoadFill(
        side.GetFill() ? side.GetFill()->Clone() : nullptr, nullptr, side.Sheet ? &side.Sheet->Stores : nullptr);
    SetInheritTexts(FraSchrift, QStringLiteral("wie Karte"), QStringLiteral("Übernehme Kartenschrift"));
    // Both saved values are taken before LoadFont hands the side's own font to the frame.
    m_savedFont = std::make_unique<TFontInfo>(side.Font);
    m_savedUseSheetFont = side.UseSheetFont;
    FraSchrift->LoadFont(side.Font, side.GetSheetFontInfo(), side.UseSheetFont, QString(), QString());
}

bool TDlgLayoutSeite::Finish(int modalResult)
{
    // Follows the same once-per-Load rule as the area dialog: without a bound side nothing is
    // written and the answer is false.
    TLayoutSeite* side = m_side;
    m_side = nullptr;
    if (!side)
        return false;
    if (modalResult == mrYes) {
        // The fill goes back through the page variant of the store call, as the target is a side
        // and not an area. The font is already in place, so only its flag follows.
        FraFuellung->StoreFillInPage(*side);
        side->UseSheetFont = FraSchrift->UseParentFont();
        MarkLayoutChanged();
    } else {
        FraFuellung->FreeFill();
        side->Font = *m_savedFont;
        side->UseSheetFont = m_savedUseSheetFont;
    }
    FraFuellung->LoadFill(static_cast<TFillInfo*>(nullptr), nullptr, nullptr);
    m_savedFont.reset();
    return modalResult == mrYes;
}

bool ExecuteLayoutSeiteDlg(QWidget* Owner, TLayoutSeite& Side)
{
    // The dialog lives for this one call, so no modal result or widget state carries over and Load
    // has none to reset.
    TDlgLayoutSeite dialog(Owner);
    dialog.Load(Side);
    return dialog.Finish(dialog.ShowModal());
}
