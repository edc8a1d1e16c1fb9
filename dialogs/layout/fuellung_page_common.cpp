/*
 * Builds the shared parts of the pattern pages: inputs, scrolled row lists, list rows and button
 * pictures. The makers wire each control's event to a handler passed in and skip it while the
 * page's loading counter is above zero, so a page can fill its controls without reporting changes.
 * Expand boxes lead through OpenFillWindow to one program-wide colours window, which every page
 * starts bound to. The row list base asks for more rows as its scroll bar changes, and rows pass
 * their current index to the list's handlers. Pictures are painted once, on first use, and kept in
 * static lists.
 */
#include "dialogs/layout/fuellung_page_common.h"

#include "controls/check_boxes.h"
#include "controls/color_box.h"
#include "controls/color_dialog.h"
#include "controls/expand_box.h"
#include "controls/ext_dlg.h"
#include "controls/image_buttons.h"
#include "controls/image_list.h"
#include "controls/line_style_box.h"
#include "controls/num_input.h"
#include "controls/panels.h"
#include "dialogs/layout/dlg_feld_basis.h"
#include "dialogs/layout/fra_fuellung.h"
#include "dialogs/layout/fra_pattern_fill.h"
#include "dialogs/layout/fuellung_page_core.h"
#include "fills/line_info.h"
#include "fills/pattern_element_fill.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace {

class TProgramPatternWindow : public TPatternFillWindowAccess {
public:
    bool IsShown() const override { return PatternFillWindowShown(); }
    void ShowFor(TExpandBox* box, TPatternFill* fill, std::function<void()> onChange, bool colourList,
        const QString& extraColour) override
    {
        // The window's handler carries a sender while the pages' one does not, so this wrapper
        // drops the argument. The callback is moved into the window's handler and must stay valid
        // for as long as the window may call it.
        PatternFillWindow().ShowFor(
            box, fill, [onChange = std::move(onChange)](QObject*) { onChange(); }, colourList, extraColour);
    }
    void SetLoading(bool loading) override { PatternFillWindow().SetLoading(loading); }
    TCustomCheckBox* ExtInfo(int number) override
    {
        // Any number other than 1 answers the second box.
        return number == 1 ? PatternFillWindow().ExtInfo1() : PatternFillWindow().ExtInfo2();
    }
    TOskColorBox* ExtColor() override { return PatternFillWindow().FraPatternFill1->CBExtColor; }
    QWidget* ExtColorPanel() override { return PatternFillWindow().FraPatternFill1->PnExtColor; }
};

} // namespace

TPatternFillWindowAccess& ProgramPatternWindow()
{
    // Constructed at the first call and shared by all callers, so pages may keep the pointer but
    // must not delete it.
    static TProgramPatternWindow window;
    return window;
}

TFuellungPage::TFuellungPage(QWidget* parent)
    : QWidget(parent)
    , PatternWindow(&ProgramPatternWindow())
{
    MsgRangeError = MakeRangeErrorDialog(this, QStringLiteral("Der eingegebene Wert muss"));
}

void TFuellungPage::Changed()
{
    // The loading counter is not tested here; the control handlers test it before they come this
    // far. A direct call during loading would therefore be announced.
    if (OnChange)
        OnChange(this);
}

TFloatInput* TFuellungPage::FloatInput(QWidget* parent, const char* name, double min, double max,
    std::function<void(double)> changed, int precision, double increment)
{
    auto* input = new TFloatInput(parent);
    input->setObjectName(QLatin1String(name));
    input->SetPrecision(TPrecision(precision));
    input->SetIncrement(increment);
    input->SetMin(min);
    input->SetMax(max);
    input->SetShowScrollbar(false);
    input->setFixedWidth(64);
    input->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // MsgRangeError is read when the error occurs, so a page that swaps the dialog later gets its
    // messages there. It must not be null at that moment.
    input->OnRangeError = [this](QObject*, const QString& low, const QString& high, const QString&) {
        MsgRangeError->RunFmt(low, high);
    };
    // The handler passes on the value but does not call Changed(); the function given has to write
    // the value into the pattern and announce it. The page is captured as a bare pointer, so it
    // must outlive the input, even if the input is moved to another parent.
    input->OnChangeValue = [this, input, changed = std::move(changed)](QObject*) {
        if (!Loading())
            changed(input->Value());
    };
    return input;
}

TIntInput* TFuellungPage::IntInput(
    QWidget* parent, const char* name, int min, int max, std::function<void(int)> changed, int increment)
{
    auto* input = new TIntInput(parent);
    input->setObjectName(QLatin1String(name));
    input->SetIncrement(increment);
    input->SetMin(min);
    input->SetMax(max);
    input->SetShowScrollbar(false);
    input->setFixedWidth(64);
    input->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    input->OnRangeError = [this](QObject*, const QString& low, const QString& high, const QString&) {
        MsgRangeError->RunFmt(low, high);
    };
    // Same contract as in FloatInput: nothing happens while loading, and the function given is
    // responsible for calling Changed().
    input->OnChangeValue = [this, input, changed = std::move(changed)](QObject*) {
        if (!Loading())
            changed(input->Value());
    };
    return input;
}

TExpandBox* TFuellungPage::FillBox(QWidget* parent, const char* name, std::function<TPatternFill*()> fill,
    std::function<void(TExpandBox*)> open)
{
    auto* box = new TExpandBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setFixedSize(150, 24);
    // The fill is asked for at each painting instead of being stored, so the face follows the page
    // when it is bound to another pattern. A null answer leaves the face unpainted.
    box->OnDraw = [fill](QObject*, QPainter& canvas, const QRect& rect) {
        if (TPatternFill* element = fill())
            element->PaintPreview(canvas, rect);
    };
    box->OnOpen = [this, box, open = std::move(open)](QObject*) {
        // There is one window for all boxes. While it is shown, opening a second box is ignored,
        // so the window is not rebound from the fill it is editing.
        if (PatternWindow && !PatternWindow->IsShown())
            open(box);
    };
    return box;
}

TLineStyleBox* TFuellungPage::LineBox(QWidget* parent, const char* name, std::function<TLineStyle*()> style)
{
    auto* box = new TLineStyleBox(parent);
    box->setObjectName(QLatin1String(name));
    // The box's own button stands a pixel lower than its list.
    box->setFixedSize(150, 26);
    box->OnBtnClick = PickColorWithOpacity;
    // Unlike the number and colour makers, this one writes the style and announces the change
    // itself, so callers must not announce it again. The style is looked up at the time of the
    // change; with a null style nothing is written or announced.
    box->OnChanged = [this, box, style = std::move(style)](QObject*) {
        if (Loading())
            return;
        if (TLineStyle* target = style()) {
            box->GetLineStyle(*target);
            Changed();
        }
    };
    return box;
}

TOskColorBox* TFuellungPage::ColorBox(QWidget* parent, const char* name, std::function<void(ARGB)> changed)
{
    auto* box = new TOskColorBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setFixedSize(90, TOskColorBox::BoxHeight);
    box->OnBtnClick = PickColorWithOpacity;
    // The new colour is only handed over; storing it and calling Changed() is left to the function
    // given.
    box->OnChanged = [this, box, changed = std::move(changed)](QObject*) {
        if (!Loading())
            changed(box->GetARGB());
    };
    return box;
}

TImgSpeedBtn* TFuellungPage::GroupButton(QWidget* parent, const char* name, TImageList* images, int index,
    int group, std::function<void()> pressed)
{
    auto* button = new TImgSpeedBtn(parent);
    button->setObjectName(QLatin1String(name));
    button->SetGroupIndex(group);
    button->SetEnabledImages(images);
    button->SetEnabledIndex(index);
    // Leaves a margin of 3 pixels on each side of the picture: a 24 x 24 picture gives a 30 x 30
    // button, a 32 x 24 one gives 38 x 30.
    button->setFixedSize(images->Width() + 6, images->Height() + 6);
    button->OnClick = [this, button, pressed = std::move(pressed)](QObject*) {
        // A click that leaves the button up, as when a group allows releasing its pressed button,
        // selects nothing and must not run the handler.
        if (!Loading() && button->Down())
            pressed();
    };
    return button;
}

QLabel* TFuellungPage::AddRow(
    QGridLayout* grid, int row, const QString& caption, QWidget* control, int column)
{
    auto* label = new QLabel(caption, grid->parentWidget());
    grid->addWidget(label, row, column);
    // A pair takes two grid columns, so a second pair in the same row has to start at column 2 or
    // later.
    grid->addWidget(control, row, column + 1, Qt::AlignLeft);
    return label;
}

bool TFuellungPage::OpenFillWindow(TExpandBox* box, TPatternFill* fill, bool colourList,
    const QString& extraColour, const std::function<void()>& onWindowChange,
    const std::function<void(TPatternFillWindowAccess&)>& prepare)
{
    if (!PatternWindow || PatternWindow->IsShown() || !fill)
        return false;
    // ShowFor comes first because it binds the window to this fill; prepare then sets up the extra
    // controls of the window already bound. onWindowChange is kept by the window beyond this call,
    // whereas prepare runs before it returns.
    PatternWindow->ShowFor(box, fill, onWindowChange, colourList, extraColour);
    if (prepare) {
        PatternWindow->SetLoading(true);
        try {
            prepare(*PatternWindow);
        } catch (...) {
            // The window is shared by the whole program. If the flag stayed set after a failed
            // preparation, it would still be in loading state for the next page, so it is cleared
            // before the exception goes on.
            PatternWindow->SetLoading(false);
            throw;
        }
        PatternWindow->SetLoading(false);
    }
    return true;
}

void TFuellungPage::ShowExtInfo(
    TPatternFillWindowAccess& window, int number, const QString& caption, bool checked)
{
    if (TCustomCheckBox* box = window.ExtInfo(number)) {
        // Caption and check mark are set before the box is shown. Call this from prepare, where
        // the window's loading flag keeps the check mark from counting as a user's change.
        box->SetCaption(caption);
        box->SetChecked(checked);
        box->setEnabled(true);
        box->show();
    }
}

TImgSpeedBtn* TFuellungPage::RowButton(QWidget* parent, const char* name, int kind, const QString& hint)
{
    auto* button = new TImgSpeedBtn(parent);
    button->setObjectName(QLatin1String(name));
    button->SetKind(TImgButtonKind(kind));
    button->setToolTip(hint);
    button->setFixedSize(24, 24);
    return button;
}

TOskCheckPanel* TFuellungPage::SameValuePanel(
    QWidget* parent, const char* name, const QString& label, TFloatInput* input)
{
    auto* panel = new TOskCheckPanel(parent);
    panel->setObjectName(QLatin1String(name));
    panel->SetCaption(QStringLiteral("Alle Streifen mit ..."));
    panel->SetGroupBoxFrame(true);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(6, 18, 6, 4);
    row->addWidget(new QLabel(label, panel));
    // The input may have been made with another parent; from here on the panel owns it and deletes
    // it.
    input->setParent(panel);
    row->addWidget(input);
    row->addStretch();
    return panel;
}

QHBoxLayout* TFuellungPage::ButtonRow(QWidget* parent, QWidget*& row)
{
    // The caller's pointer is set here; buttons made afterwards need this widget as their parent
    // to be siblings and so form one group.
    row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    return layout;
}

void TFuellungPage::AddAngleButtons(QWidget* parent, QHBoxLayout* row, const QString& prefix,
    std::initializer_list<int> angles, TFloatInput* input, QList<TImgSpeedBtn*>* made)
{
    for (int angle : angles) {
        auto* button = new TImgSpeedBtn(parent);
        button->setObjectName(prefix + QString::number(angle));
        button->SetCaption(QString::number(angle) + u'°');
        button->setFixedSize(34, 22);
        button->OnClick = [input, angle](QObject*) {
            input->SetValue(angle);
            // The handler is called by hand so that the angle takes the same path as a typed
            // value, including the loading test. SetValue must come before it because the handler
            // reads the value back from the input. The input must outlive these buttons.
            if (input->OnChangeValue)
                input->OnChangeValue(input);
        };
        row->addWidget(button);
        if (made)
            made->append(button);
    }
}

void TFuellungPage::ReleaseLater(QWidget* frame)
{
    frame->hide();
    frame->deleteLater();
}

// --- Row lists ----------------------------------------------------------------------------------

TFuellungRowListBase::TFuellungRowListBase(
    QWidget* parent, const char* areaName, const char* addName, std::function<void()> more)
{
    Area = new QScrollArea(parent);
    Area->setObjectName(QLatin1String(areaName));
    Area->setWidgetResizable(true);
    Area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* inner = new QWidget(Area);
    m_layout = new QVBoxLayout(inner);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // The stretch stays behind the rows, which are inserted before it, and keeps a short list at
    // the top instead of spreading its rows over the height.
    m_layout->addStretch();
    Area->setWidget(inner);
    BtnAdd = new TImgButton(parent);
    BtnAdd->setObjectName(QLatin1String(addName));
    BtnAdd->SetCaption(QStringLiteral("Weiteren Streifen hinzufügen"));
    // The range changes when rows come or the view is resized; rows made then may change it again,
    // until the view is filled. Queued, so that no row is made inside the layout pass.
    QScrollBar* bar = Area->verticalScrollBar();
    // Area as context ends the connections with the scroll area. The callback holds the address of
    // the list object, which therefore must not be copied or moved and must exist as long as Area.
    // Queuing also keeps the callback from running before the derived list has been constructed.
    QObject::connect(bar, &QScrollBar::valueChanged, Area, [more] { more(); }, Qt::QueuedConnection);
    QObject::connect(bar, &QScrollBar::rangeChanged, Area, [more] { more(); }, Qt::QueuedConnection);
}

bool TFuellungRowListBase::NearEnd() const
{
    const QScrollBar* bar = Area->verticalScrollBar();
    // True from one page before the end, so rows are made ahead of the view. With 720 pixels of
    // rows in a view of 300, the maximum is 420 and the test holds from position 120. When
    // everything fits, the maximum is 0 and it holds at once.
    return bar->value() >= bar->maximum() - bar->pageStep();
}

void TFuellungRowListBase::AddTo(QVBoxLayout* column) const
{
    column->addWidget(Area, 1);
    column->addWidget(BtnAdd, 0, Qt::AlignLeft);
}

QWidget* TFuellungRowListBase::Inner() const
{
    return Area->widget();
}

void TFuellungRowListBase::BindAdd(std::function<void()> append) const
{
    BtnAdd->OnClick = [append = std::move(append)](QObject*) { append(); };
}

void TFuellungRowListBase::Place(QWidget* row, int at) const
{
    // The list passes its number of live rows as the position. Released rows stay in the layout
    // until their deferred deletion, and inserting by position puts new rows ahead of them and of
    // the stretch.
    m_layout->insertWidget(at, row);
}

void TFuellungRowListBase::SetAddEnabled(bool enabled) const
{
    BtnAdd->setEnabled(enabled);
}

void TFuellungRowListBase::SetScrollStep(QWidget* row) const
{
    // The size hint is used because a row just made may not have its final height yet.
    Area->verticalScrollBar()->setSingleStep(row->sizeHint().height());
}

void TFuellungRowListBase::Suspend(bool suspended) const
{
    // Stops painting only; the widget stays visible. Each call with true needs one with false, or
    // the list stays unpainted.
    Inner()->setUpdatesEnabled(!suspended);
}

// --- List rows ----------------------------------------------------------------------------------

TFuellungListRow::TFuellungListRow(QWidget* parent)
    : TFuellungPage(parent)
{
}

QHBoxLayout* TFuellungListRow::RowPanel(const char* name, TOskPanel*& panel)
{
    // This becomes the layout of the row widget itself, and a widget takes only one, so call
    // RowPanel once per row.
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    panel = new TOskPanel(this);
    panel->setObjectName(QLatin1String(name));
    outer->addWidget(panel);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(4, 3, 4, 3);
    return row;
}

void TFuellungListRow::AddRowButtons(QHBoxLayout* row, bool hideMoves)
{
    // The layout must already be installed on its panel, as the one from RowPanel is; the buttons
    // become children of that panel.
    QWidget* panel = row->parentWidget();
    m_hideMoves = hideMoves;
    BtnMoveUp = RowButton(
        panel, "BtnMoveUp", bkArrowUp, QStringLiteral("Verschiebt den Streifen\neine Position höher"));
    BtnMoveDown = RowButton(
        panel, "BtnMoveDown", bkArrowDown, QStringLiteral("Verschiebt den Streifen\neine Position tiefer"));
    BtnDelete = RowButton(panel, "BtnDelete", bkDelete, QStringLiteral("Entfernt den Streifen"));
    row->addStretch();
    if (hideMoves) {
        for (TImgSpeedBtn* button : { BtnMoveUp, BtnMoveDown }) {
            QSizePolicy policy = button->sizePolicy();
            // Without this a hidden button would give up its space, and in the first and last row
            // the remaining buttons would slide out of line with those of the other rows.
            policy.setRetainSizeWhenHidden(true);
            button->setSizePolicy(policy);
        }
    }
    for (TImgSpeedBtn* button : { BtnMoveUp, BtnMoveDown, BtnDelete })
        row->addWidget(button);
    // The index is read at the click, not captured, so after a move or deletion the button acts on
    // the item the row is bound to by then.
    BtnMoveUp->OnClick = [this](QObject*) {
        if (OnMoveUp)
            OnMoveUp(this, m_index);
    };
    BtnMoveDown->OnClick = [this](QObject*) {
        if (OnMoveDown)
            OnMoveDown(this, m_index);
    };
    BtnDelete->OnClick = [this](QObject*) {
        if (OnDelete)
            OnDelete(this, m_index);
    };
}

void TFuellungListRow::BindListEvents(
    std::function<void(int index)> remove, std::function<void(int from, int to)> exchange)
{
    OnDelete = [remove = std::move(remove)](QObject*, int at) { remove(at); };
    // Row 3 moving down asks for exchange(3, 4), moving up for exchange(3, 2). Row 0 moving up
    // would ask for exchange(0, -1), which TFuellungRowList::Exchange ignores.
    OnMoveDown = [exchange](QObject*, int at) { exchange(at, at + 1); };
    OnMoveUp = [exchange](QObject*, int at) { exchange(at, at - 1); };
}

void TFuellungListRow::SetPlace(int index, int count)
{
    // The buttons are used below without a null test, so AddRowButtons must have run before the
    // row is first given its place.
    m_index = index;
    const fuellung::TRowButtons buttons = fuellung::RowButtons(index, count);
    if (m_hideMoves) {
        BtnMoveUp->setVisible(buttons.Earlier);
        BtnMoveDown->setVisible(buttons.Later);
    } else {
        BtnMoveUp->setEnabled(buttons.Earlier);
        BtnMoveDown->setEnabled(buttons.Later);
    }
    BtnDelete->setEnabled(buttons.Delete);
}

// --- Pictures -----------------------------------------------------------------------------------

namespace fuellungglyphs {
namespace {

const QColor Ink(0, 0, 128);
const QColor Tile(222, 184, 135);
const QColor Joint(120, 120, 120);

QImage Blank(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels; without the fill, whatever the painter leaves
    // uncovered would show garbage.
    image.fill(Qt::transparent);
    return image;
}

TImageList* MakeList(int w, int h, int count, const std::function<void(QPainter&, int)>& paint)
{
    auto* list = new TImageList(w, h);
    for (int i = 0; i < count; ++i) {
        QImage image = Blank(w, h);
        // A fresh painter for each picture keeps the translation, rotation or mirroring of one
        // from carrying over to the next. It is ended before the image is added, so the list
        // receives a finished picture that is no longer being painted on.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        paint(p, i);
        p.end();
        list->Add(image);
    }
    return list;
}

QPolygonF RegularPolygon(QPointF centre, double radius, int corners, double startDegrees)
{
    QPolygonF polygon;
    for (int i = 0; i < corners; ++i) {
        const double a = (startDegrees + 360.0 * i / corners) * M_PI / 180.0;
        // The sine is subtracted because y grows downwards, which makes angles run anticlockwise
        // on screen. Around (16, 16) with radius 13, the first corner is at (29, 16) for a start
        // of 0 degrees and at (16, 3) for 90.
        polygon << QPointF(centre.x() + radius * std::cos(a), centre.y() - radius * std::sin(a));
    }
    return polygon;
}

void Stone(QPainter& p, const QRectF& rect, const QColor& color)
{
    p.setPen(QPen(Joint, 1));
    p.setBrush(color);
    p.drawRect(rect);
}

} // namespace

TImageList* StripeDirections()
{
    static TImageList* list = MakeList(24, 24, 8, [](QPainter& p, int i) {
        // Three parallel stripes at the button's angle through the centre.
        const double angle = ::fuellung::StripeDirections[size_t(i)];
        p.translate(12, 12);
        // Qt turns clockwise for positive angles, hence the minus sign. The origin is moved to the
        // centre first, so the stripes turn about the middle of the picture.
        p.rotate(-angle);
        p.setPen(Qt::NoPen);
        p.setBrush(Ink);
        for (int k = -1; k <= 1; ++k)
            p.drawRect(QRectF(-14, k * 7 - 1.5, 28, 3));
    });
    return list;
}

TImageList* RowOffsets()
{
    static TImageList* list = MakeList(32, 24, 4, [](QPainter& p, int i) {
        // Three rows of bricks 12 wide, each row shifted by a quarter brick more.
        for (int row = 0; row < 3; ++row) {
            // The remainder keeps the shift below one brick. The three rows are shifted left by 0,
            // 3, 6 for picture 1, by 0, 6, 0 for picture 2 and by 0, 9, 6 for picture 3.
            const double shift = -std::fmod(row * i * 3.0, 12.0);
            for (double x = shift - 12; x < 32; x += 12)
                Stone(p, QRectF(x + 0.5, row * 8 + 0.5, 12, 7), Tile);
        }
    });
    return list;
}

TImageList* HexagonBases()
{
    static TImageList* list = MakeList(32, 32, 2, [](QPainter& p, int i) {
        p.setPen(QPen(Ink, 1.5));
        p.setBrush(Tile);
        // On a side: a corner points right (0 degrees); on a corner: one points up.
        p.drawPolygon(RegularPolygon(QPointF(16, 16), 13, 6, i == 0 ? 0 : 90));
    });
    return list;
}

TImageList* OctagonArrangements()
{
    static TImageList* list = MakeList(32, 32, 2, [](QPainter& p, int i) {
        p.setPen(QPen(Ink, 1));
        p.setBrush(Tile);
        const double r = 7.5;
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 2; ++col)
                p.drawPolygon(RegularPolygon(QPointF(8 + col * 16, 8 + row * 16), r, 8, 22.5));
        // The small square between four octagons: a rhombus or upright.
        p.setBrush(QColor(70, 130, 180));
        // Starting at 0 degrees, the four corners point right, up, left and down, which gives the
        // rhombus.
        if (i == 0)
            p.drawPolygon(RegularPolygon(QPointF(16, 16), 4.2, 4, 0));
        else
            p.drawRect(QRectF(13, 13, 6, 6));
    });
    return list;
}

TImageList* ElbowArrangements()
{
    static TImageList* list = MakeList(32, 32, 2, [](QPainter& p, int i) {
        // Stones meeting at right angles, steps going down to the right (or left when mirrored).
        if (i == 1) {
            // Both calls together map x to 32 - x. The scaling alone would throw the drawing to
            // the left of the picture, where nothing is visible.
            p.translate(32, 0);
            p.scale(-1, 1);
        }
        for (int k = 0; k < 3; ++k) {
            // Each step lies 8 pixels further right and down. At the last step, o = 16, the
            // upright stone starts at x = 32.5 and falls outside the picture.
            const double o = k * 8;
            Stone(p, QRectF(o + 0.5, o + 0.5, 16, 8), Tile);
            Stone(p, QRectF(o + 16.5, o + 0.5, 8, 16), QColor(205, 133, 63));
        }
    });
    return list;
}

TImageList* ParkettArrangements()
{
    static TImageList* list = MakeList(32, 32, 2, [](QPainter& p, int i) {
        // One block: two horizontal stones, then two vertical (or the reverse).
        const QColor h = Tile;
        const QColor v(205, 133, 63);
        // The two halves of the block swap sides: the lying pair starts at 0.5 and the upright
        // pair at 16.5 for picture 0, the reverse for picture 1. Both pairs are 15 wide, the
        // upright one as 7 + 1 + 7.
        const double x0 = i == 0 ? 0.5 : 16.5;
        const double x1 = i == 0 ? 16.5 : 0.5;
        Stone(p, QRectF(x0, 8.5, 15, 7), h);
        Stone(p, QRectF(x0, 16.5, 15, 7), h);
        Stone(p, QRectF(x1, 8.5, 7, 15), v);
        Stone(p, QRectF(x1 + 8, 8.5, 7, 15), v);
    });
    return list;
}

TImageList* ParkettOffsets()
{
    static TImageList* list = MakeList(32, 32, 5, [](QPainter& p, int i) {
        // Four blocks; the second row (or column) moved by half a block in the direction.
        const QPointF shifts[5] = { { 0, 0 }, { 7, 0 }, { -7, 0 }, { 0, 7 }, { 0, -7 } };
        const QPointF s = shifts[i];
        // Pictures 0 to 2 move the second row sideways, by 0, 7 or -7; pictures 3 and 4 move the
        // second column down or up by 7, half of a 14 pixel block.
        const bool alongRows = i < 3;
        for (int a = 0; a < 2; ++a)
            for (int b = 0; b < 2; ++b) {
                QPointF origin(2 + b * 14, 2 + a * 14);
                if (alongRows && a == 1)
                    origin += s;
                if (!alongRows && b == 1)
                    origin += s;
                Stone(p, QRectF(origin, QSizeF(14, 6.5)), Tile);
                Stone(p, QRectF(origin + QPointF(0, 7), QSizeF(14, 6.5)), QColor(205, 133, 63));
            }
    });
    return list;
}

TImageList* ParkettStones()
{
    static TImageList* list = MakeList(24, 24, 4, [](QPainter& p, int i) {
        // The order of the rectangles is the meaning of the picture index: the two lying stones
        // first, then the two upright ones.
        const QRectF stones[4] = { { 1.5, 2.5, 10, 4.5 }, { 1.5, 7.5, 10, 4.5 }, { 12.5, 2.5, 4.5, 10 },
            { 17.5, 2.5, 4.5, 10 } };
        for (int k = 0; k < 4; ++k)
            Stone(p, stones[k], k == i ? QColor(220, 20, 60) : QColor(230, 230, 230));
    });
    return list;
}

TImageList* WeaveStyles()
{
    static TImageList* list = MakeList(24, 24, 6, [](QPainter& p, int i) {
        const Qt::BrushStyle styles[6] = { Qt::SolidPattern, Qt::Dense4Pattern, Qt::FDiagPattern,
            Qt::BDiagPattern, Qt::VerPattern, Qt::HorPattern };
        // MakeList switches smoothing on; it is switched off here so that the frame falls on whole
        // pixels.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.fillRect(QRect(2, 2, 20, 20), Qt::white);
        p.fillRect(QRect(2, 2, 20, 20), QBrush(QColor(0, 100, 0), styles[i]));
        p.setPen(Joint);
        // A one pixel pen draws one pixel beyond the given width and height, so 19 puts the frame
        // exactly on the edge of the 20 x 20 area filled above.
        p.drawRect(QRect(2, 2, 19, 19));
    });
    return list;
}

} // namespace fuellungglyphs
