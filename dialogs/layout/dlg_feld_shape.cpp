/*
 * Lets the user edit one shape field while its preview follows along. The constructor builds the
 * seven pages and their frames, lets FormCreate start with an empty field of its own and then
 * binds the handlers. A run goes through BindFrames and LoadControls, which hand the field's parts
 * to the frames under a loading scope, so that filling the controls is not taken for input. User
 * input then passes through the handlers: they put values into the field, drop its cache where the
 * drawn shape is stale, and report with FieldChanged(DlgAutoUpdate). BeforeFinish takes parts of
 * the field away from the frames again.
 */
#include "dialogs/layout/dlg_feld_shape.h"

#include "base/program_state.h"
#include "controls/bitmap_grid.h"
#include "controls/check_boxes.h"
#include "controls/panels.h"
#include "controls/prompt_edit.h"
#include "dialogs/layout/dlg_feld_form.h"
#include "dialogs/layout/feld_dialog_registry.h"
#include "dialogs/layout/fra_fuellung.h"
#include "dialogs/layout/fra_lage_groesse.h"
#include "dialogs/layout/fra_rahmen.h"
#include "dialogs/layout/fra_schatten.h"
#include "dialogs/layout/fra_schrift.h"
#include "dialogs/layout/fra_shape.h"
#include "dialogs/layout/fra_text.h"
#include "dialogs/layout/fra_text_effekte.h"
#include "dialogs/layout/fra_text_infos.h"
#include "document/feld_form.h"
#include "document/feld_handles.h"
#include "document/feld_shape.h"
#include "document/font_info.h"
#include "document/text_info.h"
#include "shapes/ext_polygons.h"
#include "shapes/shape_previews.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int ShapeFieldHelpContext = 88;

// The previews of the running program; a program without the start-up step (a test) draws
// its own once.
const TGPPolygonBitmaps& Previews()
{
    if (const TGPPolygonBitmaps* bitmaps = PolygonBitmaps())
        return *bitmaps;
    // Built when the fallback is first needed and kept until the program ends. The pointer is
    // asked first on each call, so a set provided later takes precedence over this one.
    static const TGPPolygonBitmaps own;
    return own;
}

} // namespace

TDlgFeldClass& TDlgFeldShape::Class()
{
    // One state for the whole program, handed out by reference: Instance, ClassState and the tab
    // page menu must all meet the same object. The constructor is private, but a lambda inside
    // this member function may still call it.
    static TDlgFeldClass cls = [] {
        TDlgFeldClass state;
        state.Create = [] { return static_cast<TDlgFeldBasis*>(new TDlgFeldShape); };
        return state;
    }();
    return cls;
}

TDlgFeldShape& TDlgFeldShape::Instance()
{
    return static_cast<TDlgFeldShape&>(Class().GetInstance());
}

bool TDlgFeldShape::Execute(TFeldShape* field, TPreview* preview, int tabIndex)
{
    return Instance().Run(field, preview, tabIndex);
}

TDlgFeldShape::TDlgFeldShape()
    : m_parentFont(std::make_unique<TFontInfo>())
{
    setObjectName(QStringLiteral("DlgFeldShape"));
    setWindowTitle(QStringLiteral("Eigenschaften des Shapefeldes:"));
    SetHelpContext(ShapeFieldHelpContext);

    // The pages must be added in the order of the Tab... values in the header, since those serve
    // as page indexes: BindFrames hides the seventh page by TabLageGroesse, which is 6.
    TSOuterForm = AddPage(QStringLiteral("Äußere Form"), 42);
    TSTextSchrift = AddPage(QStringLiteral("Text + Schrift"), 44);
    TSTextFormat = AddPage(QStringLiteral("Textformatierung"), 62);
    TSSchriftEffekte = AddPage(QStringLiteral("Schrifteffekte"), 0);
    TSRahmenFuellung = AddPage(QStringLiteral("Rahmen + Füllung"), 88);
    TSSchatten = AddPage(QStringLiteral("Formschatten"), 255);
    TSLageGroesse = AddPage(QStringLiteral("Lage + Größe des Feldes"), 2);

    auto* outer = new QVBoxLayout(TSOuterForm);
    outer->setContentsMargins(6, 6, 6, 6);
    GBOuterForm = new TOskGroupBox(QStringLiteral("Umriss der äußeren Form:"), TSOuterForm);
    GBOuterForm->setObjectName(QStringLiteral("GBOuterForm"));
    auto* gridBox = new QVBoxLayout(GBOuterForm);
    BGOuterForm = new TBitmapGrid(GBOuterForm);
    BGOuterForm->setObjectName(QStringLiteral("BGOuterForm"));
    BGOuterForm->SetDefaultColWidth(40);
    BGOuterForm->SetDefaultRowHeight(40);
    BGOuterForm->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Shown even when the rows fit, so the width left for the columns does not depend on the
    // number of rows.
    BGOuterForm->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Fifteen columns and five rows of 40 pixel cells, 600 by 200, plus an allowance for what
    // surrounds them. FillGrid falls back on this width.
    BGOuterForm->setMinimumSize(40 * 15 + 22, 40 * 5 + 4);
    gridBox->addWidget(BGOuterForm);
    // The stretch factor gives spare height to the grid; the group below has none and relies on
    // its minimum height.
    outer->addWidget(GBOuterForm, 1);
    GBOFAnpassungen = new TOskGroupBox(QStringLiteral("Anpassungen:"), TSOuterForm);
    GBOFAnpassungen->setObjectName(QStringLiteral("GBOFAnpassungen"));
    auto* adjust = new QVBoxLayout(GBOFAnpassungen);
    FraOFShape = new TFraShape(GBOFAnpassungen);
    FraOFShape->setObjectName(QStringLiteral("FraOFShape"));
    adjust->addWidget(FraOFShape);
    GBOFAnpassungen->setMinimumHeight(170);
    outer->addWidget(GBOFAnpassungen);

    auto* textFont = new QHBoxLayout(TSTextSchrift);
    textFont->setContentsMargins(6, 6, 6, 6);
    FraText = new TFraText(TSTextSchrift);
    FraText->setObjectName(QStringLiteral("FraText"));
    textFont->addWidget(FraText, 1);
    FraSchrift = new TFraSchrift(TSTextSchrift);
    FraSchrift->setObjectName(QStringLiteral("FraSchrift"));
    textFont->addWidget(FraSchrift, 0, Qt::AlignTop);

    auto* textFormat = new QVBoxLayout(TSTextFormat);
    textFormat->setContentsMargins(0, 0, 0, 0);
    FraTextInfos = new TFraTextInfos(TSTextFormat);
    textFormat->addWidget(FraTextInfos);

    auto* effects = new QVBoxLayout(TSSchriftEffekte);
    effects->setContentsMargins(0, 0, 0, 0);
    FraSchriftEffekte = new TFraSchriftEffekte(TSSchriftEffekte);
    effects->addWidget(FraSchriftEffekte);

    const TFillBorderPage fillBorder = LayFillBorderPage(TSRahmenFuellung, false);
    FraFuellung = fillBorder.Fuellung;
    FraRahmen = fillBorder.Rahmen;
    CBMitDrehen = fillBorder.MitDrehen;

    FraSchatten = new TFraSchatten(TSSchatten);
    FillPageWithFrame(TSSchatten, FraSchatten);

    FraLageGroesse = new TFraLageGroesse(TSLageGroesse);
    FillPageWithFrame(TSLageGroesse, FraLageGroesse);

    // The handlers are bound after FormCreate, so nothing it sets off in the controls can reach
    // them.
    FormCreate(std::make_unique<TFeldShape>(nullptr, nullptr, 0, 0));
    BindHandlers();
}

// Defined here because the header only forward-declares TFontInfo, and the unique_ptr needs the
// complete type to delete it.
TDlgFeldShape::~TDlgFeldShape() = default;

TFeldShape* TDlgFeldShape::ShapeField() const
{
    // An unchecked downcast: Execute accepts nothing but a TFeldShape. A null field stays null,
    // which is why the handlers test Field() first.
    return static_cast<TFeldShape*>(Field());
}

void TDlgFeldShape::AssignField(TFeldBasis& target, const TFeldBasis& source)
{
    // Both sides must be shape fields; the casts select the Assign of TFeldShape, not one of the
    // base.
    static_cast<TFeldShape&>(target).Assign(static_cast<const TFeldShape&>(source));
}

void TDlgFeldShape::BindHandlers()
{
    // True for real user input: not while LoadControls fills the controls, and not without a
    // field. The closures below hold a copy of it, because they outlive this function.
    const auto live = [this] { return !Loading() && Field(); };
    const auto changed = [this, live](QObject*) {
        if (live())
            FieldChanged(DlgAutoUpdate);
    };

    BGOuterForm->OnDrawCell
        = [](QObject*, int, int, int data, const QRect& rect, TGridDrawState, QPainter& painter) {
              // Numbers of 0 and below belong to no outline, so their cells stay blank.
              if (data <= 0)
                  return;
              Previews().DrawPreview(painter, rect, data);
              // A cut-out at an edge is white like the gap beside it: without its square's
              // outline, the cut-outs of two neighbours run together into one white circle.
              painter.setPen(QColor(0xC8, 0xC8, 0xC8));
              // Without a brush the rectangle is outline only and leaves the picture just drawn
              // visible.
              painter.setBrush(Qt::NoBrush);
              // Moves the outline just outside the cell. For a cell covering 0 to 39 the rectangle
              // starts at -1 and is 41 wide, and drawRect sets its far edge at 40.
              painter.drawRect(rect.adjusted(-1, -1, 0, 0));
          };
    BGOuterForm->OnSelectCell = [this](QObject*, int, int, int data) { BGOuterFormSelectCell(data); };
    FraOFShape->OnChange = [this, live](QObject*) {
        if (!live())
            return;
        // The values went into the outline; what was drawn from it is stale.
        ShapeField()->ResetCache();
        FieldChanged(DlgAutoUpdate);
    };
    BindTextFieldFrames(*this, { FraText, FraSchrift, FraTextInfos, FraSchriftEffekte, FraSchatten });
    FraRahmen->OnChange = [this, live](QObject*) {
        if (!live())
            return;
        TFeldShape* field = ShapeField();
        // The line's properties are edited in the field's line object, but whether there is a
        // border at all is a flag of the field and has to be copied. It is set before SizeChanged,
        // so that the new state is in place when the size is dealt with.
        field->BorderVisible = FraRahmen->BorderOn();
        field->SizeChanged();
        field->ResetCache();
        FieldChanged(DlgAutoUpdate);
    };
    FraFuellung->OnChange = changed;
    CBMitDrehen->OnClick = [this, live](QObject*) {
        if (!live())
            return;
        ShapeField()->RotateContents = CBMitDrehen->Checked();
        FieldChanged(DlgAutoUpdate);
    };
}

void TDlgFeldShape::BindFrames()
{
    // A member of a group has no position of its own to show.
    const bool hasArea = Field() && Field()->Bereich;
    PageControl1->setTabVisible(TabLageGroesse, hasArea);
    // The position frame stays unbound here, and LoadControls skips loading it by the same test of
    // Bereich.
    if (!hasArea)
        return;
    const TFieldDrawingObjects& objects = FieldDrawingObjects();
    FraLageGroesse->SetAnchorLists(objects.HorzAnchorCaptions, objects.VertAnchorCaptions);
    FraLageGroesse->PnAbstand->show();
    BindPositionFrame(FraLageGroesse);
    // The font object handed over is the one LoadControls refreshes in place; it is not replaced
    // by a new one for each field.
    BindTextFieldPosition(*this, FraLageGroesse, FraSchrift, *m_parentFont, false);
}

void TDlgFeldShape::FillGrid()
{
    // Once per run: the grid keeps its list from then on.
    if (BGOuterForm->EmptyValue() == 0)
        return;
    // Before the first show the layout has not sized the grid yet: its minimum width holds.
    const int client = std::max(BGOuterForm->viewport()->width(),
        BGOuterForm->minimumWidth() - BGOuterForm->verticalScrollBar()->sizeHint().width()
            - 2 * BGOuterForm->frameWidth());
    // Whole columns only. If the scroll bar takes 17 pixels and the frame 2, the minimum width of
    // 622 leaves 603, and 603 / 40 gives 15 columns.
    const int columns = client / BGOuterForm->DefaultColWidth();
    // The fixed number steps in when the width holds no full cell, as the grid needs at least one
    // column.
    BGOuterForm->SetColCount(columns > 0 ? columns : 12);
    Previews().FillChooser([this](const QList<int>& numbers) { BGOuterForm->SetItems(numbers); });
    // Set last, because a value of 0 is also the mark by which the next call sees that the grid is
    // filled. It is a number the draw and select handlers pass over.
    BGOuterForm->SetEmptyValue(0);
}

void TDlgFeldShape::ShowAdjustments()
{
    // A kind of 0 means the outline has nothing to adjust: the group is greyed and its frame
    // hidden. The shape must exist here, as it is not tested.
    const bool adjustable = ShapeField()->Shape->GetAdjustKind() != 0;
    GBOFAnpassungen->SetEnabled(adjustable);
    FraOFShape->setVisible(adjustable);
    // Enabling the group enabled every input in it; the frame knows which may be.
    if (adjustable)
        FraOFShape->ShowAdjustKind();
}

void TDlgFeldShape::BGOuterFormSelectCell(int shapeNumber)
{
    if (Loading() || !Field() || shapeNumber <= 0)
        return;
    // The new outline has to be in the field before ShowAdjustments, which asks that outline for
    // its adjust kind.
    ShapeField()->SetShapeType(shapeNumber);
    ShowAdjustments();
    FieldChanged(DlgAutoUpdate);
}

void TDlgFeldShape::LoadControls()
{
    // Held until the function returns, so none of the loads below writes back into the field or
    // reports a change.
    TLoadingScope loading(*this);
    TFeldShape* field = ShapeField();
    FraText->LoadText(field, FraSchrift, FraTextInfos);
    // Must come before SelectItem below, which needs the numbers in the grid to find the field's
    // outline.
    FillGrid();
    FraOFShape->LoadShape(field->Shape.get());
    *m_parentFont = field->GetInheritedFontInfo();
    FraSchrift->LoadFont(field->Font, *m_parentFont, field->InheritFont, field->Text,
        QStringLiteral("Feldschrift auswählen:"));
    FraSchriftEffekte->LoadSchriftInfo(field->Effects.get(), StoresOf(*field));
    FraTextInfos->LoadTextInfo(field->Layout.get(), 0x1E0);
    FraTextInfos->SetText(field->GetTreeCaption());
    BGOuterForm->SelectItem(field->GetShapeType());
    FraRahmen->LoadLineInfo(field->Line.get(), field->BorderVisible, StoresOf(*field));
    FraFuellung->LoadFill(field->Fill.get(), nullptr, StoresOf(*field));
    FraSchatten->LoadSchatten(field->Shadow.get());
    CBMitDrehen->SetChecked(field->RotateContents);
    // Comes after LoadShape, so that the frame knows the outline whose inputs it is to enable.
    ShowAdjustments();
    if (field->Bereich)
        FraLageGroesse->LoadField(field);
}

void TDlgFeldShape::BeforeFinish(int modalResult)
{
    FraText->DialogClosed(modalResult == 6);
    // The frames hold pointers into the field, and the dialog can outlive it, so they are given
    // null instead. The present border setting is passed back in to leave that choice as it
    // stands.
    FraRahmen->LoadLineInfo(nullptr, FraRahmen->BorderOn(), nullptr);
    FraFuellung->FreeFill();
    FraSchatten->LoadSchatten(nullptr);
    FraOFShape->LoadShape(nullptr);
}

void FillFeldShapeTabPagesMenu(QMenu* menu)
{
    FillTabPagesMenu(TDlgFeldShape::Class(), menu);
}

void RegisterFormShapeDialogs()
{
    // Only the addresses of the functions are handed over; registering builds no dialog.
    RegisterFeldDialogOf<TFeldForm>(fkForm, &TDlgFeldForm::Execute, &FillFeldFormTabPagesMenu);
    RegisterFeldDialogOf<TFeldShape>(fkShape, &TDlgFeldShape::Execute, &FillFeldShapeTabPagesMenu);
}
