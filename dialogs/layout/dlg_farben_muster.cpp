/*
 * Edits a colour sequence with its spacing and oscillating flag on a private copy, and writes the
 * three values back only after confirmation. The colours live in m_farben, and m_list is bound to
 * it and keeps the current position; the grid columns, the colour box and the preview merely show
 * that state. Adding, inserting, removing and dragging change the list first and then call
 * FillGrid, which rebuilds the view from it. While the code itself changes the grid, m_loading is
 * set so that the table's signals are not taken for user actions.
 */
#include "dialogs/layout/dlg_farben_muster.h"

#include "base/rounding.h"
#include "controls/check_boxes.h"
#include "controls/color_box.h"
#include "controls/color_dialog.h"
#include "controls/ext_dlg.h"
#include "controls/image_buttons.h"
#include "controls/modal_results.h"
#include "controls/num_input.h"
#include "controls/paint_box.h"
#include "dialogs/layout/dlg_feld_basis.h"
#include "dialogs/layout/dlg_rahmen_muster_shared.h"
#include "dialogs/layout/rahmen_muster_core.h"
#include "blends/band_blends.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr int ColumnWidth = 41;
constexpr int HeaderHeight = 18;
constexpr int ColourRowHeight = 32;

// A colour cell: the highlight or grid colour, inside it white, inside that the colour.
class TSequenceColorDelegate : public QStyledItemDelegate {
public:
    TSequenceColorDelegate(QObject* parent, const TValueListCore<TColor>& colors)
        : QStyledItemDelegate(parent)
        , m_colors(colors)
    {
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QRect cell = option.rect;
        // The highlight follows the list's current position, not the selection state of the cell.
        // The Active colour group keeps it equally strong when the table loses the focus.
        const bool current = index.column() == m_colors.Current();
        painter->fillRect(cell,
            current ? option.palette.color(QPalette::Active, QPalette::Highlight) : QColor(0xA0, 0xA0, 0xA0));
        painter->fillRect(cell.adjusted(2, 2, -2, -2), Qt::white);
        // Each ring is 2 pixels wide, so a cell of 41 by 32 pixels leaves 33 by 24 for the colour.
        // Black is passed as the fallback for a column the list does not have.
        painter->fillRect(cell.adjusted(4, 4, -4, -4),
            QColor::fromRgba(ColorToARGB(m_colors.ValueAt(index.column(), clBlack))));
    }

private:
    // The table items hold no colour; painting reads this list each time. A repaint of the
    // viewport is therefore enough to show a changed colour.
    const TValueListCore<TColor>& m_colors;
};

TImgButton* ListButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* button = new TImgButton(parent);
    button->setObjectName(QLatin1String(name));
    button->SetCaption(caption);
    return button;
}

} // namespace

TDlgFarbenMuster::TDlgFarbenMuster(QWidget* parent)
    : TForm(parent)
    , m_list(MinSequenceColors)
{
    setObjectName(QStringLiteral("DlgFarbenMuster"));
    setWindowTitle(QStringLiteral("Verlaufs-Farbmuster bearbeiten ..."));
    SetPosition(poMainFormCenter);
    SetHelpContext(175);
    auto* rows = new QVBoxLayout(this);

    auto* gridRow = new QHBoxLayout;
    DGFarben = new QTableWidget(1, 0, this);
    DGFarben->setObjectName(QStringLiteral("DGFarben"));
    DGFarben->setAccessibleName(QStringLiteral("Farben"));
    DGFarben->verticalHeader()->hide();
    DGFarben->horizontalHeader()->setSectionsMovable(true);
    DGFarben->horizontalHeader()->setDefaultSectionSize(ColumnWidth);
    DGFarben->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    DGFarben->horizontalHeader()->setFixedHeight(HeaderHeight);
    DGFarben->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DGFarben->setSelectionMode(QAbstractItemView::SingleSelection);
    DGFarben->setShowGrid(false);
    DGFarben->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    DGFarben->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    DGFarben->setItemDelegate(new TSequenceColorDelegate(DGFarben, m_list));
    // The width is meant for six columns, 6 * 41 + 4 = 250 pixels, and longer sequences scroll.
    // The scroll bar is always shown, so its height is part of the fixed height and does not cut
    // into the colour row.
    DGFarben->setFixedSize(6 * ColumnWidth + 4,
        HeaderHeight + ColourRowHeight + DGFarben->horizontalScrollBar()->sizeHint().height() + 4);
    gridRow->addWidget(DGFarben);
    auto* listButtons = new QVBoxLayout;
    BtnHinzufuegen = ListButton(this, "BtnHinzufuegen", QStringLiteral("Farbe hinzufügen"));
    BtnEinfuegen = ListButton(this, "BtnEinfuegen", QStringLiteral("Farbe einfügen"));
    BtnEntfernen = ListButton(this, "BtnEntfernen", QStringLiteral("Farbe entfernen"));
    for (TImgButton* button : { BtnHinzufuegen, BtnEinfuegen, BtnEntfernen })
        listButtons->addWidget(button);
    listButtons->addStretch();
    gridRow->addLayout(listButtons);
    rows->addLayout(gridRow);

    auto* settings = new QGridLayout;
    settings->addWidget(new QLabel(QStringLiteral("Aktuell ausgewählte Farbe:"), this), 0, 0);
    CBFarbe = new TOskColorBox(this);
    CBFarbe->setObjectName(QStringLiteral("CBFarbe"));
    CBFarbe->setFixedSize(80, TOskColorBox::BoxHeight);
    settings->addWidget(CBFarbe, 0, 1);
    settings->addWidget(new QLabel(QStringLiteral("Abstand der einzelnen Farben:"), this), 1, 0);
    auto* spacing = new QHBoxLayout;
    FIAbstand = new TFloatInput(this);
    FIAbstand->setObjectName(QStringLiteral("FIAbstand"));
    FIAbstand->SetMin(1.0);
    FIAbstand->SetMax(50.0);
    FIAbstand->SetIncrement(1.0);
    FIAbstand->SetPrecision(1);
    spacing->addWidget(FIAbstand);
    spacing->addWidget(new QLabel(QStringLiteral("mm"), this));
    spacing->addStretch();
    settings->addLayout(spacing, 1, 1);
    CBOszilierend = new TMyCheckBox(this);
    CBOszilierend->setObjectName(QStringLiteral("CBOszilierend"));
    CBOszilierend->setText(QStringLiteral("Oszillierend"));
    settings->addWidget(CBOszilierend, 2, 0, 1, 2);
    settings->setColumnStretch(2, 1);
    rows->addLayout(settings);

    PBVorschau = new TPaintBox(this, [this](QPainter& painter) { PaintPreview(painter); });
    PBVorschau->setObjectName(QStringLiteral("PBVorschau"));
    PBVorschau->setFixedHeight(40);
    rows->addWidget(PBVorschau);

    const TSubDialogButtons buttons = AddSubDialogButtons(this, rows);
    BtnUebernehmen = buttons.Uebernehmen;
    BtnVerwerfen = buttons.Verwerfen;
    BtnHilfe = buttons.Hilfe;
    MsgRangeError = MakeRangeErrorDialog(this, QStringLiteral("Der eingegebene Wert muss"));
    // Needs the discard button and the range message, so both are assigned first.
    WireSubDialogInput(FIAbstand, BtnVerwerfen, MsgRangeError);

    // The list is bound once and works on m_farben itself. Load therefore assigns new contents to
    // that member and needs no second binding, and Store and PreviewColors can read m_farben
    // directly.
    m_list.Bind(TValueListCore<TColor>::OnList(m_farben));
    BtnHinzufuegen->OnClick = [this](QObject*) { BtnHinzufuegenClick(); };
    BtnEinfuegen->OnClick = [this](QObject*) { BtnEinfuegenClick(); };
    BtnEntfernen->OnClick = [this](QObject*) { BtnEntfernenClick(); };
    CBFarbe->OnBtnClick = [](QObject*, uint32_t& color, uint8_t&, bool& changed) {
        // The dialog works on a local copy, so cancelling leaves the box's colour as it was, and
        // changed reports the outcome to the box. The opacity argument is not used, as the
        // sequence holds plain colours.
        TColor picked = color;
        changed = ExecuteColorDialog(picked, false);
        if (changed)
            color = picked;
    };
    // A new colour goes into the current entry of the list. Grid and preview both draw from the
    // list, so they only have to be repainted.
    CBFarbe->OnChanged = [this](QObject*) {
        m_list.SetCurrentValue(CBFarbe->InnerColor());
        DGFarben->viewport()->update();
        PBVorschau->update();
    };
    CBOszilierend->OnClick = [this](QObject*) { PBVorschau->update(); };
    // Qt passes the new row and column first, and the previous cell is ignored. The column is -1
    // when the table has no current cell, which must not reach the list.
    connect(DGFarben, &QTableWidget::currentCellChanged, this, [this](int, int column) {
        if (!m_loading && column >= 0)
            SelectColumn(column);
    });
    connect(DGFarben->horizontalHeader(), &QHeaderView::sectionMoved, this,
        [this](int, int from, int to) { ColumnMoved(from, to); });
}

TDlgFarbenMuster::~TDlgFarbenMuster() = default;

bool TDlgFarbenMuster::Execute(QList<TColor>& farben, int32_t& abstand, bool& oszillierend)
{
    TDlgFarbenMuster dialog;
    dialog.Load(farben, abstand, oszillierend);
    // Anything but mrYes leaves the caller's three values untouched, because the dialog has worked
    // on its own copy.
    if (dialog.ShowModal() != mrYes)
        return false;
    dialog.Store(farben, abstand, oszillierend);
    return true;
}

void TDlgFarbenMuster::Load(const QList<TColor>& farben, int32_t abstand, bool oszillierend)
{
    m_farben = farben;
    // A damaged record could bring fewer; the list rules need the minimum.
    while (m_farben.size() < MinSequenceColors)
        m_farben.append(clBlack);
    // Comes after the padding above, so position 0 exists even if the caller passed an empty list.
    m_list.SetCurrent(0);
    m_loading = true;
    // The spacing arrives in tenths of a millimetre: 25 is shown as 2.5, and Store turns it into
    // 25 again.
    FIAbstand->SetValue(abstand / 10.0);
    CBOszilierend->setChecked(oszillierend);
    m_loading = false;
    // Runs last because it refreshes the colour box, buttons and preview from the colours,
    // position and flag set above. It sets m_loading itself.
    FillGrid();
}

void TDlgFarbenMuster::Store(QList<TColor>& farben, int32_t& abstand, bool& oszillierend) const
{
    farben = m_farben;
    // Rounds to whole tenths instead of cutting off, with halves going to the even number: a value
    // of 1.25 gives 12.5 and is stored as 12.
    abstand = RoundHalfEven(FIAbstand->Value() * 10);
    oszillierend = CBOszilierend->isChecked();
}

QList<TColor> TDlgFarbenMuster::PreviewColors() const
{
    return ExpandColorSequence(m_farben, CBOszilierend->isChecked());
}

void TDlgFarbenMuster::FillGrid()
{
    // Moving sections, changing the column count and setting the current cell all emit signals.
    // Without the flag, putting a dragged column back would reach ColumnMoved and shift the list a
    // second time.
    m_loading = true;
    // The loop puts logical column i at visual place i, from the left, so columns already placed
    // stay put. If the first of three columns was dragged to the end, the order is 1, 2, 0; moving
    // place 2 to place 0 restores 0, 1, 2.
    QHeaderView* header = DGFarben->horizontalHeader();
    // A dragged column comes back into order: the list has taken the move.
    for (int i = 0; i < header->count(); ++i)
        if (header->visualIndex(i) != i)
            header->moveSection(header->visualIndex(i), i);
    const int count = int(m_list.Count());
    DGFarben->setColumnCount(count);
    for (int i = 0; i < count; ++i) {
        // Headings count from 1 while list positions count from 0. The table takes ownership of
        // the new items and deletes those they replace.
        DGFarben->setHorizontalHeaderItem(i, new QTableWidgetItem(QString::number(i + 1) + u'.'));
        // The cell shows only its colour: a reader hears its place in the sequence.
        auto* cell = new QTableWidgetItem;
        cell->setData(Qt::AccessibleTextRole, QStringLiteral("Farbe %1").arg(i + 1));
        DGFarben->setItem(0, i, cell);
    }
    DGFarben->setRowHeight(0, ColourRowHeight);
    // The list decides which column is current, whatever cell the table kept after the count
    // changed. The signal is suppressed here, so the colour box is filled explicitly below.
    DGFarben->setCurrentCell(0, int(m_list.Current()));
    m_loading = false;
    CBFarbe->SetInnerColor(m_list.CurrentValue(clBlack));
    UpdateButtons();
    DGFarben->viewport()->update();
    PBVorschau->update();
}

void TDlgFarbenMuster::SelectColumn(int column)
{
    m_list.SetCurrent(column);
    // When the call comes from the table's own signal, the cell is already current and this step
    // is skipped. For other callers the grid follows the list, with the flag keeping the signal
    // from calling back here.
    if (DGFarben->currentColumn() != column) {
        m_loading = true;
        DGFarben->setCurrentCell(0, column);
        m_loading = false;
    }
    CBFarbe->SetInnerColor(m_list.CurrentValue(clBlack));
    // The highlight is painted from the list's position, so the old and the new cell both need
    // repainting. The preview stays as it is, because selecting changes no colour.
    DGFarben->viewport()->update();
}

void TDlgFarbenMuster::UpdateButtons()
{
    const bool room = m_list.Count() < MaxSequenceColors;
    BtnHinzufuegen->setEnabled(room);
    BtnEinfuegen->setEnabled(room);
    // Removal depends on the list's own rule for its minimum, while the two adding buttons depend
    // on the upper limit.
    BtnEntfernen->setEnabled(m_list.CanDelete());
}

void TDlgFarbenMuster::BtnHinzufuegenClick()
{
    // The limit is checked here as well as in UpdateButtons, because the handler is public and can
    // be called whatever the state of the button.
    if (m_list.Count() >= MaxSequenceColors)
        return;
    m_list.Append(clBlack);
    // The grid and colour box are brought up to date before the colour choice starts, so the box
    // begins with the list's current entry. A colour picked there reaches the list through
    // OnChanged.
    FillGrid();
    // The user picks the new colour at once; cancelling keeps black.
    CBFarbe->Execute();
    UpdateButtons();
}

void TDlgFarbenMuster::BtnEinfuegenClick()
{
    if (m_list.Count() >= MaxSequenceColors)
        return;
    // Differs from adding only in this call, which leaves the place of the new black entry to the
    // list.
    m_list.Insert(clBlack);
    FillGrid();
    CBFarbe->Execute();
    UpdateButtons();
}

void TDlgFarbenMuster::BtnEntfernenClick()
{
    // A refused deletion changes nothing, so there is nothing to rebuild. After a successful one,
    // FillGrid also updates the buttons, which matters once no further colour may go.
    if (!m_list.DeleteCurrent())
        return;
    FillGrid();
}

void TDlgFarbenMuster::ColumnMoved(int from, int to)
{
    if (m_loading)
        return;
    // The positions are visual ones, and they match list positions because FillGrid restores the
    // column order after each move. Dragging the third column to the front arrives as 2 and 0.
    m_list.Move(from, to);
    FillGrid();
}

void TDlgFarbenMuster::PaintPreview(QPainter& painter)
{
    const QRect client = PBVorschau->rect();
    painter.fillRect(client, Qt::white);
    QStyleOptionFrame frame;
    frame.initFrom(PBVorschau);
    frame.rect = client;
    frame.lineWidth = 2;
    frame.state |= QStyle::State_Sunken;
    PBVorschau->style()->drawPrimitive(QStyle::PE_Frame, &frame, &painter, PBVorschau);
    const QList<TColor> colors = PreviewColors();
    const QRect area = client.adjusted(5, 5, -5, -5);
    // The sequence is drawn twice in a row, so the preview also shows how its end meets its
    // beginning.
    const int bands = 2 * int(colors.size());
    const int b = ColorBandWidth(bands, area.width());
    // If the area is too narrow for the bands, only the white ground and the frame remain.
    if (b <= 0)
        return;
    const int width = bands * b;
    // Whole-pixel bands may not fill the area, so the strip is centred. Three preview colours give
    // six bands; at 20 pixels each the strip is 120 wide and starts 5 pixels into an area of 130.
    const QRect strip(area.left() + (area.width() - width) / 2, area.top(), width, area.height());
    int index = 0;
    PaintColorBandsGDI(painter, strip, colors, index, bands, b);
}
