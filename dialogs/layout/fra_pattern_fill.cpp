/*
 * Edits a fill that is empty, a blend, a texture, a hatch or a list of changing colours, in a
 * popup below an expand box. ShowFor lays the popup out, binds the fill and shows it; the frame's
 * handlers then write into that fill and report through DoChange. The colours stay in the fill
 * too: m_colors reads and changes them through callbacks, and the grid is only a picture of them
 * that SyncGrid brings up to date. m_loading and m_movingColumn keep changes made by code from
 * being taken for user input. One popup is created on demand and reused.
 */
#include "dialogs/layout/fra_pattern_fill.h"

#include "controls/blend_picker.h"
#include "controls/check_boxes.h"
#include "controls/color_box.h"
#include "controls/color_dialog.h"
#include "controls/expand_box.h"
#include "controls/hatch_box.h"
#include "controls/image_buttons.h"
#include "controls/image_list.h"
#include "controls/panels.h"
#include "controls/texture_box.h"
#include "dialogs/layout/dialog_widgets.h"
#include "dialogs/layout/fra_fuellung.h"
#include "fills/pattern_element_fill.h"
#include "fills/textures.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Built on first use and kept until the program ends, because the buttons hold its address. The
// place in the list is the glyph number given to listButton: 0 append, 1 insert, 2 delete.
TImageList& ColorListImages()
{
    static TImageList* images = [] {
        auto* list = new TImageList(16, 16);
        for (int which = 0; which < 3; ++which)
            list->Add(ColorListGlyph(which));
        return list;
    }();
    return *images;
}

// The number row: button face, raised edge, "1.", "2.", ... by place, not by column.
class TColorHeader : public QHeaderView {
public:
    explicit TColorHeader(QWidget* parent)
        : QHeaderView(Qt::Horizontal, parent)
    {
        // Dragging a section is how the user reorders colours. The width is fixed because
        // ArrangeGrid counts on ColumnWidth for each column.
        setSectionsMovable(true);
        setSectionResizeMode(QHeaderView::Fixed);
        setDefaultSectionSize(TFraPatternFill::ColumnWidth);
        setMinimumSectionSize(TFraPatternFill::ColumnWidth);
        setFixedHeight(TFraPatternFill::HeaderHeight);
        setHighlightSections(false);
    }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override
    {
        painter->save();
        const QPalette& pal = palette();
        painter->fillRect(rect, pal.color(QPalette::Button));
        painter->setPen(pal.color(QPalette::Light));
        painter->drawLine(rect.topLeft(), rect.topRight());
        painter->drawLine(rect.topLeft(), rect.bottomLeft());
        painter->setPen(pal.color(QPalette::Dark));
        painter->drawLine(rect.bottomLeft(), rect.bottomRight());
        painter->drawLine(rect.topRight(), rect.bottomRight());
        painter->setPen(pal.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        painter->drawText(rect, Qt::AlignCenter | Qt::TextSingleLine,
            QStringLiteral("%1.").arg(visualIndex(logicalIndex) + 1));
        painter->restore();
    }
};

// A QPointer, because the popup can be deleted together with the window ShowFor attaches it to.
// The slot then becomes null by itself.
QPointer<TFrmPatternFill>& WindowSlot()
{
    static QPointer<TFrmPatternFill> window;
    return window;
}

} // namespace

// Aligns the left edges, or the right edges if the popup would pass the screen's right side.
// QRect::right() and bottom() name the last pixel inside, hence the + 1. With a box at x 1700 and
// 150 wide, a popup of 300 and a screen of 1920 starting at 0, 1920 < 2000 holds, so left becomes
// 1850 - 300 = 1550.
QPoint PatternWindowPosition(const QRect& boxGlobal, int windowWidth, const QRect& screen)
{
    int left = boxGlobal.left();
    const int top = boxGlobal.bottom() + 1;
    if (screen.right() + 1 < left + windowWidth)
        left = boxGlobal.right() + 1 - windowWidth;
    return { left, top };
}

QImage ColorListGlyph(int which)
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    // A row of three swatches; append adds a plus after them, insert one between, delete
    // strikes the middle one out.
    const QColor swatches[3] = { QColor(200, 40, 40), QColor(40, 150, 40), QColor(40, 70, 200) };
    // For append the swatches start at x 1, 5 and 9, which leaves more room on the right for the
    // plus. Otherwise they start at 1, 6 and 11, so the middle one lies under the arrow or the
    // cross.
    const int step = which == 0 ? 4 : 5;
    for (int i = 0; i < 3; ++i) {
        const QRect r(1 + i * step, 9, step - 1, 6);
        p.fillRect(r, swatches[i]);
    }
    p.setPen(QPen(QColor(20, 20, 20), 2));
    switch (which) {
    case 0: // plus at the end
        p.drawLine(12, 2, 12, 9);
        p.drawLine(9, 5, 15, 5);
        break;
    case 1: // plus over the middle with an arrow down
        p.drawLine(8, 1, 8, 6);
        p.drawLine(5, 3, 11, 3);
        p.setPen(QPen(QColor(20, 20, 20), 1));
        p.drawLine(8, 6, 8, 8);
        break;
    default: // cross over the middle swatch
        p.setPen(QPen(QColor(180, 0, 0), 2));
        p.drawLine(4, 4, 12, 12);
        p.drawLine(12, 4, 4, 12);
        break;
    }
    return image;
}

namespace {

// Needs no items in the grid: colour and current column are asked from the callbacks at each
// paint, so a viewport update is enough to show a change.
class TColorDelegate : public QStyledItemDelegate {
public:
    TColorDelegate(QObject* parent, std::function<ARGB(int)> color, std::function<int()> current)
        : QStyledItemDelegate(parent)
        , m_color(std::move(color))
        , m_current(std::move(current))
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        painter->save();
        const QRect cell = option.rect;
        // Follows the list's current colour and not the view's selection, so the marked cell is
        // the one the colour box edits.
        const bool selected = index.column() == m_current();
        const QColor frame = selected ? option.palette.color(QPalette::Active, QPalette::Highlight)
                                      : QColor(0xA0, 0xA0, 0xA0);
        painter->fillRect(cell, frame);
        painter->fillRect(cell.adjusted(2, 2, -2, -2), Qt::white);
        const QRect inner = cell.adjusted(4, 4, -4, -4);
        const ARGB argb = m_color(index.column());
        // A colour with alpha below 255 is laid over the pattern so that its transparency shows;
        // an opaque one would hide the pattern completely.
        if (qAlpha(argb) < 255)
            painter->fillRect(inner, QBrush(TransparentPattern()));
        painter->fillRect(inner, QColor::fromRgba(argb));
        painter->restore();
    }

private:
    std::function<ARGB(int)> m_color;
    std::function<int()> m_current;
};

} // namespace

// parent owns the delegate, since a Qt view does not take ownership of one set on it. Whatever the
// callbacks capture must live as long as the delegate can paint.
QAbstractItemDelegate* MakeColorSwatchDelegate(
    QObject* parent, std::function<ARGB(int column)> color, std::function<int()> current)
{
    return new TColorDelegate(parent, std::move(color), std::move(current));
}

// --- TFraPatternFill ---------------------------------------------------------------------------

TFraPatternFill::TFraPatternFill(QWidget* parent)
    : TFillKindFrame(parent,
          { .Margins = QMargins(6, 0, 6, 2), .RowSpacing = 0, .HatchColourWidth = 80, .PictureRow = false })
{
    setObjectName(QStringLiteral("FraPatternFill1"));
    QGridLayout* grid = KindGrid();
    RBMehrfarbig = Radio(GBFuellung, "RBMehrfarbig", QStringLiteral("einfarbig mit wechselnden Farben:"));
    grid->addWidget(RBMehrfarbig, 4, 0, 1, 2);

    PnMehrfarbig = new TOskPanel(GBFuellung);
    PnMehrfarbig->setObjectName(QStringLiteral("PnMehrfarbig"));
    PnMehrfarbig->SetBevelOuter(bvNone);
    PnMehrfarbig->SetBevelInner(bvNone);
    grid->addWidget(PnMehrfarbig, 5, 0, 1, 2);
    // The empty row takes the spare height and keeps the rows above together.
    grid->setRowStretch(6, 1);

    auto* list = new QVBoxLayout(PnMehrfarbig);
    list->setContentsMargins(20, 2, 0, 0);
    list->setSpacing(3);
    auto* head = new QHBoxLayout;
    head->setSpacing(4);
    head->addWidget(new QLabel(QStringLiteral("Aktuell ausgewählte Farbe:"), PnMehrfarbig));
    CBCurrentColor = new TOskColorBox(PnMehrfarbig);
    CBCurrentColor->setObjectName(QStringLiteral("CBCurrentColor"));
    CBCurrentColor->setFixedSize(90, TOskColorBox::BoxHeight);
    head->addWidget(CBCurrentColor);
    head->addStretch();
    auto listButton = [this](int glyph, const char* name, const QString& hint) {
        auto* button = new TImgSpeedBtn(PnMehrfarbig);
        button->setObjectName(QLatin1String(name));
        button->setToolTip(hint);
        button->SetEnabledImages(&ColorListImages());
        button->SetEnabledIndex(glyph);
        button->setFixedSize(25, 25);
        return button;
    };
    BtnColorAppend = listButton(0, "BtnColorAppend", QStringLiteral("Hinzufügen einer weiteren Farbe"));
    BtnColorInsert = listButton(
        1, "BtnColorInsert", QStringLiteral("Fügt eine weitere Farbe\nan der aktuelle Position ein."));
    BtnColorDelete = listButton(2, "BtnColorDelete", QStringLiteral("Entfernt die aktuelle Farbe"));
    head->addWidget(BtnColorAppend);
    head->addWidget(BtnColorInsert);
    head->addWidget(BtnColorDelete);
    list->addLayout(head);

    // One row with a column per colour; SyncGrid creates the columns.
    DGColors = new QTableWidget(1, 0, PnMehrfarbig);
    DGColors->setObjectName(QStringLiteral("DGColors"));
    DGColors->setHorizontalHeader(new TColorHeader(DGColors));
    DGColors->verticalHeader()->hide();
    DGColors->setSelectionMode(QAbstractItemView::SingleSelection);
    DGColors->setSelectionBehavior(QAbstractItemView::SelectItems);
    DGColors->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DGColors->setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    DGColors->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    DGColors->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    DGColors->setShowGrid(false);
    DGColors->setItemDelegate(MakeColorSwatchDelegate(
        DGColors, [this](int column) { return m_colors.ValueAt(column, kNoListColor); },
        [this] { return CurrentColumn(); }));
    // Leaves no room for a horizontal scroll bar; ArrangeGrid takes that from the row.
    DGColors->setFixedHeight(HeaderHeight + ColorRowHeight + 2 * DGColors->frameWidth());
    list->addWidget(DGColors);

    auto* checks = new QHBoxLayout;
    CBRandom = new TMyCheckBox(QStringLiteral("Zufällig Reihenfolge"), PnMehrfarbig);
    CBRandom->setObjectName(QStringLiteral("CBRandom"));
    CBExtInfo1 = new TMyCheckBox(PnMehrfarbig);
    CBExtInfo1->setObjectName(QStringLiteral("CBExtInfo1"));
    CBExtInfo1->hide();
    CBExtInfo2 = new TMyCheckBox(PnMehrfarbig);
    CBExtInfo2->setObjectName(QStringLiteral("CBExtInfo2"));
    CBExtInfo2->hide();
    checks->addWidget(CBRandom);
    checks->addWidget(CBExtInfo1);
    checks->addWidget(CBExtInfo2);
    checks->addStretch();
    list->addLayout(checks);

    PnExtColor = new TOskPanel(PnMehrfarbig);
    PnExtColor->setObjectName(QStringLiteral("PnExtColor"));
    PnExtColor->SetBevelOuter(bvNone);
    PnExtColor->SetBevelInner(bvNone);
    auto* ext = new QHBoxLayout(PnExtColor);
    ext->setContentsMargins(0, 0, 0, 0);
    LbExtColor = new QLabel(PnExtColor);
    LbExtColor->setObjectName(QStringLiteral("LbExtColor"));
    CBExtColor = OpacityColorBox(PnExtColor, "CBExtColor", 90);
    ext->addWidget(LbExtColor);
    ext->addWidget(CBExtColor);
    ext->addStretch();
    list->addWidget(PnExtColor);
    list->addStretch();

    // Every colour dialog of the frame counts, so that the window stays while one is open.
    const TOCBBtnClick pickColour = [this](QObject*, uint32_t& color, uint8_t& alpha, bool& changed) {
        ARGB argb = ColorToARGBAlpha(alpha, color);
        changed = PickColor(argb);
        // Written only on confirmation, so a cancelled dialog leaves the box as it was. Alpha is
        // the top byte: 0x80 there comes back as 128.
        if (changed) {
            color = ARGBToColor(argb);
            alpha = uint8_t(argb >> 24);
        }
    };
    for (TOskColorBox* box : { CBVGFarbe, CBHGFarbe, CBExtColor, CBCurrentColor })
        box->OnBtnClick = pickColour;
    CBFarbe->OnColorBox1Click = pickColour;
    CBFarbe->OnColorBox2Click = pickColour;

    RBKeine->OnClick = [this](QObject*) { KindClick(pfkNone); };
    RBFarbe->OnClick = [this](QObject*) { KindClick(pfkBlend); };
    RBMuster->OnClick = [this](QObject*) { KindClick(pfkTexture); };
    RBSchraffur->OnClick = [this](QObject*) { KindClick(pfkHatch); };
    RBMehrfarbig->OnClick = [this](QObject*) { KindClick(pfkColorList); };
    CBCurrentColor->OnChanged = [this](QObject*) {
        // SelectColumn also puts a colour into this box; without the m_loading check, selecting a
        // column could count as an edit.
        if (m_loading || !m_fill)
            return;
        m_colors.SetCurrentValue(CBCurrentColor->GetARGB());
        DGColors->viewport()->update();
        DoChange();
    };
    CBRandom->OnClick = [this](QObject*) {
        if (m_loading || !m_fill)
            return;
        m_fill->Random = CBRandom->Checked();
        DoChange();
    };
    // These boxes only report a click and write nothing into the fill, so the listener has to read
    // their state. The same holds for CBExtColor below.
    for (TMyCheckBox* box : { CBExtInfo1, CBExtInfo2 })
        box->OnClick = [this](QObject*) {
            if (!m_loading)
                DoChange();
        };
    CBExtColor->OnChanged = [this](QObject*) {
        if (!m_loading)
            DoChange();
    };
    BtnColorAppend->OnClick = [this](QObject*) {
        ARGB color = 0xFF000000;
        const bool confirmed = PickColor(color);
        ColorAppend(confirmed, color);
    };
    BtnColorInsert->OnClick = [this](QObject*) {
        ARGB color = 0xFF000000;
        const bool confirmed = PickColor(color);
        ColorInsert(confirmed, color);
    };
    BtnColorDelete->OnClick = [this](QObject*) { ColorDelete(); };
    connect(DGColors, &QTableWidget::currentCellChanged, this, [this](int, int column) {
        // While SyncGrid rebuilds the columns, signals of the half-built grid must not move the
        // list's current colour. column is -1 if no cell is current.
        if (!m_movingColumn && column >= 0)
            SelectColumn(column);
    });
    connect(DGColors, &QTableWidget::cellDoubleClicked, this, [this](int, int column) {
        // Select first, because CBCurrentColor edits the list's current colour.
        SelectColumn(column);
        CBCurrentColor->Execute();
    });
    connect(DGColors->horizontalHeader(), &QHeaderView::sectionMoved, this,
        [this](int, int oldVisual, int newVisual) {
            // Moving the section back emits sectionMoved again, and the flag ends that second
            // call. Dragging column 0 to place 2 gives moveSection(2, 0) and then ColumnMoved(0,
            // 2). As the header is restored each time, visual places equal list indexes.
            if (m_movingColumn)
                return;
            // The columns stay in place; the colours move.
            m_movingColumn = true;
            DGColors->horizontalHeader()->moveSection(newVisual, oldVisual);
            m_movingColumn = false;
            ColumnMoved(oldVisual, newVisual);
        });
    DGColors->installEventFilter(this);
    UpdateEnabling(true);
}

// Only watches: the grid still gets its resize event.
bool TFraPatternFill::eventFilter(QObject* watched, QEvent* event)
{
    // Whether the scroll bar shows depends on the grid's width.
    if (watched == DGColors && event->type() == QEvent::Resize)
        ArrangeGrid();
    return QWidget::eventFilter(watched, event);
}

TFraPatternFill::~TFraPatternFill() = default;

// The list's index is the reference and the grid follows it. SyncGrid treats a value below 0 as no
// current colour.
int TFraPatternFill::CurrentColumn() const
{
    return int(m_colors.Current());
}

// Works on copies, so color changes only on confirmation. The counter must come down on both ways
// out, an exception included, or the popup would no longer hide when it loses the activation.
bool TFraPatternFill::PickColor(ARGB& color)
{
    TColor chosen = ARGBToColor(color);
    uint8_t alpha = uint8_t(color >> 24);
    ++m_colorDialogs;
    bool confirmed = false;
    try {
        confirmed = ExecuteColorOpacityDialog(chosen, alpha);
    } catch (...) {
        --m_colorDialogs;
        throw;
    }
    --m_colorDialogs;
    // The dialog took the activation: give it back, so that a later click elsewhere hides the
    // window again.
    if (window()->isVisible())
        window()->activateWindow();
    if (confirmed)
        color = ColorToARGBAlpha(alpha, chosen);
    return confirmed;
}

// fill must not be null and must outlive the binding, because the callbacks keep the plain
// pointer. m_loading stops the guarded handlers from writing back while the controls are filled.
void TFraPatternFill::LoadPatternFill(TPatternFill* fill)
{
    ++m_loading;
    m_fill = fill;
    m_colors.Bind(TValueListCore<ARGB>::TStore {
        [fill] { return qsizetype(fill->GetColorCount()); },
        [fill](qsizetype i) { return fill->GetColor(int(i)); },
        [fill](qsizetype i, const ARGB& color) { fill->SetColor(int(i), color); },
        [fill](qsizetype i, const ARGB& color) {
            // An index at the end means append: with three colours, 3 goes to AddColor and 1 to
            // InsertColor.
            if (i >= fill->GetColorCount())
                fill->AddColor(color);
            else
                fill->InsertColor(int(i), color);
        },
        [fill](qsizetype i) { fill->DeleteColor(int(i)); },
        [fill](qsizetype from, qsizetype to) { fill->MoveColor(int(from), int(to)); },
    });
    // Kind is the index here, so the order must be that of the pfk constants. A value above
    // pfkColorList selects RBKeine without changing the fill's Kind.
    TMyRadioButton* const buttons[] = { RBKeine, RBFarbe, RBMuster, RBSchraffur, RBMehrfarbig };
    TMyRadioButton* button = buttons[fill->Kind <= pfkColorList ? fill->Kind : uint8_t(pfkNone)];
    button->SetChecked(true);
    // isVisibleTo, because the popup itself may still be hidden at this point. Only a button
    // hidden inside the frame, such as RBMehrfarbig without a colour list, goes without focus.
    if (button->isVisibleTo(this))
        button->setFocus();
    UpdateEnabling(GBFuellung->Enabled());

    CBFarbe->LoadFromBlendInfo(fill->Blend);
    ReloadTextures();
    MBMuster->SelectNone();
    MBMuster->SetTexture(fill->Texture);
    LoadHatch(fill->Hatch);

    SyncGrid();
    CBRandom->SetChecked(fill->Random);
    UpdateDeleteButton();
    // Hidden on each load, so a caller that wants these boxes has to show them after loading.
    CBExtInfo1->hide();
    CBExtInfo2->hide();
    --m_loading;
}

// Takes count and current column from m_colors, so the list must be changed first. The viewports
// are updated explicitly because a changed or moved colour alters no cell data that the grid would
// notice.
void TFraPatternFill::SyncGrid()
{
    m_movingColumn = true;
    const int count = int(m_colors.Count());
    if (DGColors->columnCount() != count)
        DGColors->setColumnCount(count);
    for (int column = 0; column < count; ++column)
        DGColors->setColumnWidth(column, ColumnWidth);
    const int current = CurrentColumn();
    if (current >= 0)
        DGColors->setCurrentCell(0, current);
    m_movingColumn = false;
    CBCurrentColor->SetARGB(m_colors.CurrentValue(kNoListColor));
    ArrangeGrid();
    DGColors->viewport()->update();
    DGColors->horizontalHeader()->viewport()->update();
}

// If the columns do not fit inside the frame, the scroll bar appears and the row gives up that
// height, otherwise the swatches would be cut off below. The result depends on column count and
// grid width, so it must run again when either changes.
void TFraPatternFill::ArrangeGrid()
{
    const int count = DGColors->columnCount();
    const int room = DGColors->width() - 2 * DGColors->frameWidth();
    int row = ColorRowHeight;
    if (count * ColumnWidth > room)
        row -= style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, DGColors);
    DGColors->setRowHeight(0, row);
}

// Needed after a change in the number of colours; ColumnMoved keeps the number and skips it.
void TFraPatternFill::UpdateDeleteButton()
{
    BtnColorDelete->setEnabled(m_colors.CanDelete() && PnMehrfarbig->Enabled());
}

// The pointers lead into the bound fill itself, so anything written through them lands there
// directly. Without a fill the parts are empty.
TFillKindFrame::TFillParts TFraPatternFill::BoundParts() const
{
    if (!m_fill)
        return {};
    return { &m_fill->Blend, &m_fill->Texture, &m_fill->Hatch };
}

// Reads RBMehrfarbig, so the radio button must be switched before the call. The delete button has
// a second condition, the list's own, and is set once the panel is open.
void TFraPatternFill::UpdateEnabling(bool enabled)
{
    ++m_loading;
    TFillKindFrame::UpdateEnabling(enabled);
    PnMehrfarbig->SetEnabled(enabled && RBMehrfarbig->Checked());
    if (PnMehrfarbig->Enabled())
        UpdateDeleteButton();
    --m_loading;
}

void TFraPatternFill::KindClick(uint8_t kind)
{
    if (m_loading || !m_fill)
        return;
    m_fill->Kind = kind;
    // Takes over the texture shown in the box, so fill and display agree even if the user picks
    // none after switching.
    if (kind == pfkTexture)
        m_fill->Texture = MBMuster->GetTexture();
    UpdateEnabling(GBFuellung->Enabled());
    DoChange();
}

// confirmed is the dialog's result; a cancelled one changes nothing. DoChange comes last, when
// list, grid and delete button agree again.
void TFraPatternFill::ColorAppend(bool confirmed, ARGB color)
{
    if (!confirmed || !m_fill)
        return;
    m_colors.Append(color);
    SyncGrid();
    UpdateDeleteButton();
    DoChange();
}

void TFraPatternFill::ColorInsert(bool confirmed, ARGB color)
{
    if (!confirmed || !m_fill)
        return;
    m_colors.Insert(color);
    SyncGrid();
    UpdateDeleteButton();
    DoChange();
}

void TFraPatternFill::ColorDelete()
{
    // If the list deletes nothing, grid and listener are left alone.
    if (!m_fill || !m_colors.DeleteCurrent())
        return;
    // The current column stays, pulled back onto the new last one when the last went.
    SyncGrid();
    UpdateDeleteButton();
    DoChange();
}

// Selecting changes nothing in the fill, so there is no DoChange. The grid is compared with
// CurrentColumn() and not with column, so it follows the index the list really took.
void TFraPatternFill::SelectColumn(int column)
{
    if (!m_fill)
        return;
    m_colors.SetCurrent(column);
    ++m_loading;
    CBCurrentColor->SetARGB(m_colors.CurrentValue(kNoListColor));
    --m_loading;
    if (DGColors->currentColumn() != CurrentColumn()) {
        m_movingColumn = true;
        DGColors->setCurrentCell(0, CurrentColumn());
        m_movingColumn = false;
    }
    DGColors->viewport()->update();
}

// If the list refuses the move, nothing has to be undone here, because the header was already put
// back.
void TFraPatternFill::ColumnMoved(int from, int to)
{
    if (!m_fill || !m_colors.Move(from, to))
        return;
    SyncGrid();
    DoChange();
}

// --- TFrmPatternFill -----------------------------------------------------------------------------

TFrmPatternFill::TFrmPatternFill(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FrmPatternFill"));
    // The popup must become active when shown, since losing the activation is what hides it.
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    FraPatternFill1 = new TFraPatternFill(this);
    column->addWidget(FraPatternFill1);
    setFixedSize(ClientWidth, HeightWithoutList);
}

TFrmPatternFill::~TFrmPatternFill() = default;

// box and fill must not be null. The visibility of the colour list is settled before
// LoadPatternFill, which tests it when giving the focus, and the size before move, because the
// place depends on the width. extColorCaption counts only together with colorList.
void TFrmPatternFill::ShowFor(TExpandBox* box, TPatternFill* fill, TNotifyEvent onChange, bool colorList,
    const QString& extColorCaption)
{
    m_box = box;
    // A window of the box's window, so that a modal dialog holding the box does not block it.
    QWidget* owner = box->window();
    // Passing the flags keeps this a frameless tool window; setParent without them would make it a
    // plain child. From here on the owner also deletes it.
    if (parentWidget() != owner)
        setParent(owner, windowFlags());
    TFraPatternFill* frame = FraPatternFill1;
    frame->OnChange = std::move(onChange);

    int height = HeightWithoutList;
    frame->RBMehrfarbig->setVisible(colorList);
    frame->PnMehrfarbig->setVisible(colorList);
    if (colorList) {
        const bool ext = !extColorCaption.isEmpty();
        frame->PnExtColor->setVisible(ext);
        frame->LbExtColor->setText(extColorCaption);
        // Panel and window height change together: the extra colour row makes the panel 31 higher,
        // 155 instead of 124.
        frame->PnMehrfarbig->setFixedHeight(ext ? 155 : 124);
        height = ext ? HeightWithExtColor : HeightWithList;
    }
    setFixedSize(ClientWidth, height);
    frame->LoadPatternFill(fill);

    const QRect boxGlobal(box->mapToGlobal(QPoint(0, 0)), box->size());
    QScreen* screen = box->screen() ? box->screen() : QApplication::primaryScreen();
    move(PatternWindowPosition(boxGlobal, width(), screen->geometry()));
    show();
    activateWindow();
}

void TFrmPatternFill::FormDeactivate()
{
    hide();
    if (m_box)
        m_box->CloseUnlessHovered();
}

// A colour dialog also takes the activation, but must not close the popup it was opened from. The
// event goes on to QWidget in either case.
bool TFrmPatternFill::event(QEvent* event)
{
    if (event->type() == QEvent::WindowDeactivate && isVisible() && !FraPatternFill1->ColorDialogOpen())
        FormDeactivate();
    return QWidget::event(event);
}

void TFrmPatternFill::paintEvent(QPaintEvent*)
{
    // The thin border of the popup.
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::Dark));
    // A one-pixel outline reaches one pixel past the rectangle's width and height, so 1 is taken
    // off to keep the right and bottom lines visible.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// Creates the popup at the first call and again after it was deleted. It starts without a parent,
// so aboutToQuit takes care of one that no owner has deleted.
TFrmPatternFill& PatternFillWindow()
{
    QPointer<TFrmPatternFill>& window = WindowSlot();
    if (!window) {
        window = new TFrmPatternFill;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, window.data(), &QObject::deleteLater);
    }
    return *window;
}

// Asks the slot, because PatternFillWindow() would create a window just to answer.
bool PatternFillWindowShown()
{
    return WindowSlot() && WindowSlot()->isVisible();
}

// Does nothing if there is no window. The QPointer clears itself, so a later PatternFillWindow()
// starts with a new one.
void FreePatternFillWindow()
{
    delete WindowSlot().data();
}
