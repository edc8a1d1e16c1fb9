// The keyboard road through a window, as the program's windows are built: nested page rows,
// radio groups, small glyph buttons, a line-style box beside its label. Keys only (QTest key
// events on the control that has the focus).
#include "base/gdip_stuff.h"
#include "blends/hatch_blend_info.h"
#include "controls/accessibility.h"
#include "controls/data_combo_box.h"
#include "controls/form.h"
#include "controls/hatch_box.h"
#include "controls/image_buttons.h"
#include "controls/keyboard_reach.h"
#include "controls/line_style_box.h"
#include "controls/num_edit.h"
#include "controls/num_input.h"
#include "tests/controls/controls_test_fixture.h"

#include <QAccessible>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace controlstest;

namespace {

class KeyboardReach : public TControlsTest {
protected:
    void SetUp() override
    {
        TControlsTest::SetUp();
        InstallControlAccessibility();
    }
};

void ShowActive(QWidget* window)
{
    window->show();
    ASSERT_TRUE(WaitActive(window));
    Settle();
}

// A dialog page row of three pages whose middle page holds a row of its own, as the field
// dialogs' font-effect and text pages do.
struct TNestedPages {
    TForm Form;
    QTabWidget* Outer = new QTabWidget(&Form);
    QTabWidget* Inner = new QTabWidget;
    QLineEdit* InnerEdit = new QLineEdit;
    QLineEdit* OuterEdit = new QLineEdit;

    TNestedPages()
    {
        auto* layout = new QVBoxLayout(&Form);
        layout->addWidget(Outer);
        auto* first = new QWidget;
        (new QVBoxLayout(first))->addWidget(OuterEdit);
        Outer->addTab(first, QStringLiteral("Eins"));
        auto* innerPage = new QWidget;
        (new QVBoxLayout(innerPage))->addWidget(InnerEdit);
        Inner->addTab(innerPage, QStringLiteral("Innen A"));
        Inner->addTab(new QWidget, QStringLiteral("Innen B"));
        Outer->addTab(Inner, QStringLiteral("Zwei"));
        Outer->addTab(new QWidget, QStringLiteral("Drei"));
        Outer->setCurrentIndex(1);
    }
};

TEST_F(KeyboardReach, CtrlTabStepsTheOutermostPagesWhereverTheFocusIs)
{
    struct TCase {
        const char* Where;
        std::function<QWidget*(TNestedPages&)> Focus;
    };
    const TCase cases[] = {
        { "the inner page's edit", [](TNestedPages& p) -> QWidget* { return p.InnerEdit; } },
        { "the inner tab bar", [](TNestedPages& p) -> QWidget* { return p.Inner->tabBar(); } },
        { "the outer tab bar", [](TNestedPages& p) -> QWidget* { return p.Outer->tabBar(); } },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Where);
        TNestedPages pages;
        ShowActive(&pages.Form);
        c.Focus(pages)->setFocus(Qt::TabFocusReason);
        Settle();
        Key(Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(pages.Outer->currentIndex(), 2);
        EXPECT_EQ(pages.Inner->currentIndex(), 0);
        pages.Outer->setCurrentIndex(1);
        c.Focus(pages)->setFocus(Qt::TabFocusReason);
        Settle();
        Key(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(pages.Outer->currentIndex(), 0);
        EXPECT_EQ(pages.Inner->currentIndex(), 0);
    }
}

// The window's one page row is stepped by Ctrl+Tab from any control in it or beside it.
TEST_F(KeyboardReach, ARowAloneIsSteppedFromAnyControl)
{
    struct TCase {
        const char* Kind;
        std::function<QWidget*()> Make;
        bool Beside; // left of the row instead of on its page
    };
    const auto combo = []() -> QWidget* {
        auto* box = new QComboBox;
        box->addItems({ QStringLiteral("A"), QStringLiteral("B") });
        return box;
    };
    const TCase cases[] = {
        { "line edit", [] { return static_cast<QWidget*>(new QLineEdit); }, false },
        { "combo box", combo, false }, // it took the key to search its items
        { "grid", [] { return static_cast<QWidget*>(new QTableWidget(2, 2)); }, false },
        { "grid beside the row", [] { return static_cast<QWidget*>(new QTableWidget(2, 2)); }, true },
        { "combo box beside the row", combo, true },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Kind);
        TForm form;
        auto* tabs = new QTabWidget(&form);
        auto* layout = new QHBoxLayout(&form);
        auto* page = new QWidget;
        auto* pageLayout = new QVBoxLayout(page);
        pageLayout->addWidget(new QLineEdit);
        QWidget* control = c.Make();
        (c.Beside ? static_cast<QBoxLayout*>(layout) : pageLayout)->addWidget(control);
        layout->addWidget(tabs);
        tabs->addTab(page, QStringLiteral("Eins"));
        tabs->addTab(new QWidget, QStringLiteral("Zwei"));
        ShowActive(&form);
        control->setFocus(Qt::TabFocusReason);
        Key(Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(tabs->currentIndex(), 1);
        if (auto* box = qobject_cast<QComboBox*>(control)) {
            EXPECT_EQ(box->currentIndex(), 0);
        }
    }
}

// Every kind of item view between two edits: Tab and Shift+Tab pass it in one press each way,
// the arrows walk its cells.
TEST_F(KeyboardReach, TabLeavesEveryGridAndListWhileTheArrowsWalkIt)
{
    struct TCase {
        const char* Kind;
        std::function<QAbstractItemView*()> Make;
        const char* RightOfFirst;
    };
    const TCase cases[] = {
        { "table, as Qt makes it",
            [] {
                auto* grid = new QTableWidget(1, 3);
                for (int column = 0; column < 3; ++column)
                    grid->setItem(0, column, new QTableWidgetItem(QString::number(column)));
                return static_cast<QAbstractItemView*>(grid);
            },
            "1" },
        { "list made to step by Tab",
            [] {
                auto* list = new QListWidget;
                list->addItems({ QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") });
                list->setFlow(QListView::LeftToRight);
                list->setTabKeyNavigation(true);
                return static_cast<QAbstractItemView*>(list);
            },
            "b" },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Kind);
        TForm form;
        auto* before = new QLineEdit(&form);
        QAbstractItemView* view = c.Make();
        view->setParent(&form); // in the Tab chain between the two
        auto* after = new QLineEdit(&form);
        auto* layout = new QVBoxLayout(&form);
        layout->addWidget(before);
        layout->addWidget(view);
        layout->addWidget(after);
        view->setCurrentIndex(view->model()->index(0, 0));
        ShowActive(&form);
        before->setFocus(Qt::TabFocusReason);
        Key(Qt::Key_Tab);
        ASSERT_TRUE(view->hasFocus());
        Key(Qt::Key_Right);
        EXPECT_EQ(view->currentIndex().data().toString(), QString::fromUtf8(c.RightOfFirst));
        Key(Qt::Key_Tab);
        EXPECT_TRUE(after->hasFocus());
        Key(Qt::Key_Backtab);
        Key(Qt::Key_Backtab);
        EXPECT_TRUE(before->hasFocus());
    }
}

// A line edit, a group of three radio buttons of which the third is chosen, a button; each
// way in lands on the chosen one.
struct TRadioForm {
    TForm Form;
    QLineEdit* Before = new QLineEdit(&Form);
    QWidget* Group = new QWidget(&Form);
    QRadioButton* Radios[3];
    QPushButton* After = new QPushButton(QStringLiteral("Weiter"), &Form);

    explicit TRadioForm(bool buttonGroup, bool editFirst)
    {
        auto* layout = new QVBoxLayout(&Form);
        auto* column = new QVBoxLayout(Group);
        auto* group = buttonGroup ? new QButtonGroup(&Form) : nullptr;
        for (int i = 0; i < 3; ++i) {
            Radios[i] = new QRadioButton(QStringLiteral("Wahl %1").arg(i + 1), Group);
            column->addWidget(Radios[i]);
            if (group)
                group->addButton(Radios[i]);
        }
        Radios[2]->setChecked(true);
        if (editFirst)
            layout->addWidget(Before);
        else
            Before->hide();
        layout->addWidget(Group);
        layout->addWidget(After);
        // The Tab chain in the order of the rows.
        QWidget::setTabOrder(Before, Radios[0]);
        QWidget::setTabOrder(Radios[0], Radios[1]);
        QWidget::setTabOrder(Radios[1], Radios[2]);
        QWidget::setTabOrder(Radios[2], After);
    }
};

TEST_F(KeyboardReach, ARadioGroupIsEnteredAtItsChosenButton)
{
    for (const bool buttonGroup : { false, true }) {
        SCOPED_TRACE(buttonGroup ? "a button group" : "auto-exclusive buttons");
        {
            SCOPED_TRACE("the form starting in the group");
            TRadioForm radios(buttonGroup, false);
            ShowActive(&radios.Form);
            EXPECT_EQ(QApplication::focusWidget(), radios.Radios[2]);
        }
        {
            SCOPED_TRACE("Tab from the edit before it");
            TRadioForm radios(buttonGroup, true);
            ShowActive(&radios.Form);
            radios.Before->setFocus(Qt::TabFocusReason);
            Settle();
            Key(Qt::Key_Tab);
            Settle();
            EXPECT_EQ(QApplication::focusWidget(), radios.Radios[2]);
            EXPECT_TRUE(radios.Radios[2]->isChecked());
            // The arrows then walk the group and choose as they go; the focus stays where they
            // put it.
            Key(Qt::Key_Up);
            Settle();
            EXPECT_EQ(QApplication::focusWidget(), radios.Radios[1]);
            EXPECT_TRUE(radios.Radios[1]->isChecked());
        }
        {
            SCOPED_TRACE("Shift+Tab from the button after it");
            TRadioForm radios(buttonGroup, true);
            ShowActive(&radios.Form);
            radios.Radios[0]->setFocus(Qt::TabFocusReason);
            Settle();
            EXPECT_EQ(QApplication::focusWidget(), radios.Radios[2]);
            radios.After->setFocus(Qt::TabFocusReason);
            Key(Qt::Key_Backtab, Qt::ShiftModifier);
            Settle();
            EXPECT_EQ(QApplication::focusWidget(), radios.Radios[2]);
            EXPECT_FALSE(radios.Radios[0]->isChecked());
        }
    }
}

TEST_F(KeyboardReach, NoChosenButtonKeepsTheFocusWhereItCame)
{
    TRadioForm radios(false, true);
    radios.Radios[2]->setChecked(false);
    radios.Radios[2]->setAutoExclusive(false);
    radios.Radios[2]->setChecked(false);
    radios.Radios[2]->setAutoExclusive(true);
    ShowActive(&radios.Form);
    radios.Before->setFocus(Qt::TabFocusReason);
    Key(Qt::Key_Tab);
    Settle();
    EXPECT_EQ(QApplication::focusWidget(), radios.Radios[0]);
}

// How many pixels of the window's highlight colour the button shows.
int HighlightPixels(QWidget* button)
{
    const QImage image = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb highlight = button->palette().color(QPalette::Active, QPalette::Highlight).rgb();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += (image.pixel(x, y) & 0xFFFFFF) == (highlight & 0xFFFFFF);
    return count;
}

TEST_F(KeyboardReach, FocusIsSeenFromTheWindowsFirstMomentOnEveryButtonSize)
{
    struct TCase {
        int Size;
        int Margin;
        bool Flat;
    };
    // The field dialogs' corner arrows, a palette button, the bucket, a frame button.
    const TCase cases[] = { { 17, 0, false }, { 25, -1, false }, { 25, -1, true }, { 34, -1, false } };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Size << " px" << (c.Flat ? ", flat" : ""));
        TForm form;
        auto* other = new TImgSpeedBtn(&form);
        auto* button = new TImgSpeedBtn(&form);
        for (TImgSpeedBtn* b : { other, button }) {
            b->SetTabStop(true);
            b->SetDefaultImages(true);
            b->SetEnabledIndex(18);
            b->setFixedSize(c.Size, c.Size);
            b->SetMargin(c.Margin);
            b->SetFlat(c.Flat);
        }
        auto* row = new QHBoxLayout(&form);
        row->addWidget(other);
        row->addWidget(button);
        ShowActive(&form);
        EXPECT_TRUE(form.testAttribute(Qt::WA_KeyboardFocusChange)) << "before any key";
        button->setFocus(Qt::TabFocusReason);
        Settle();
        ASSERT_TRUE(button->hasFocus());
        const int focused = HighlightPixels(button);
        const int unfocused = HighlightPixels(other);
        // A closed frame of the highlight colour round the face: at least its four sides.
        EXPECT_GE(focused - unfocused, 4 * (c.Size - 6));
    }
}

// The name the program gives the list is its label's; Qt's own bridge on Linux says the list's
// value instead.
TEST_F(KeyboardReach, ALineStyleBoxIsNamedByTheLabelBesideIt)
{
    TForm form;
    auto* grid = new QGridLayout(&form);
    auto* label = new QLabel(QStringLiteral("Umrahmung:"), &form);
    auto* box = new TLineStyleBox(&form);
    grid->addWidget(new QLabel(QStringLiteral("Füllung:"), &form), 0, 0);
    grid->addWidget(new QLineEdit(&form), 0, 1);
    grid->addWidget(label, 1, 0);
    grid->addWidget(box, 1, 1, Qt::AlignLeft);
    ShowActive(&form);
    EXPECT_EQ(box->ComboBox()->accessibleName(), QStringLiteral("Umrahmung"));
}

// A reader hears the label beside a control with its value: the label is the control's buddy
// and the first label it is related to, ahead of the caption of the group around both.
TEST_F(KeyboardReach, ControlsAreLabelledByTheLabelBesideThemNotByTheirGroup)
{
    TForm form;
    auto* group = new QGroupBox(QStringLiteral("Druckausgabe:"), &form);
    (new QVBoxLayout(&form))->addWidget(group);
    auto* grid = new QGridLayout(group);
    auto* combo = new QComboBox(group);
    combo->addItem(QStringLiteral("PDF-Datei"));
    auto* number = new TIntInput(group);
    auto* edit = new QLineEdit(group);
    const struct {
        const char* Label;
        QWidget* Control;
        QWidget* Related; // what a reader asks, and the label's buddy
    } rows[] = {
        { "Bevorzugter Drucker:", combo, combo },
        { "Kopien:", number, number->Edit() },
        { "Name:", edit, edit },
    };
    QList<QLabel*> labels;
    for (int row = 0; row < int(std::size(rows)); ++row) {
        labels.append(new QLabel(QString::fromUtf8(rows[row].Label), group));
        grid->addWidget(labels.last(), row, 0);
        grid->addWidget(rows[row].Control, row, 1);
    }
    ShowActive(&form);
    for (int row = 0; row < int(std::size(rows)); ++row) {
        SCOPED_TRACE(rows[row].Label);
        EXPECT_EQ(labels.at(row)->buddy(), rows[row].Related);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(rows[row].Related);
        ASSERT_TRUE(iface);
        const auto related = iface->relations(QAccessible::Label);
        ASSERT_FALSE(related.isEmpty());
        EXPECT_EQ(related.first().first->text(QAccessible::Name), QString::fromUtf8(rows[row].Label));
    }
}

// Lists whose items are pictures: the list is named by its label, its value is what the chosen
// picture shows, and every item of its drop-down carries such a name; a list of texts keeps them.
TEST_F(KeyboardReach, PicturedListsAreHeardByWhatTheyShow)
{
    TForm form;
    auto* grid = new QGridLayout(&form);
    auto* hatch = new TGPHatchStyleBox(&form);
    hatch->SetHatchStyle(5);
    auto* line = new TLineStyleBox(&form);
    auto* paper = new TDataComboBox(&form);
    paper->Items().AddObject(QStringLiteral("DIN A4"), 1);
    paper->Items().AddObject(QStringLiteral("DIN A5"), 2);
    paper->SetItemIndex(1);
    const struct {
        const char* Label;
        QWidget* Placed;
        QComboBox* Combo;
        int Items;
        QString Value;
    } rows[] = {
        { "Schraffur:", hatch, hatch, TGPHatchStyleBox::StyleCount, HatchStyleName(5) },
        { "Umrahmung:", line, line->ComboBox(), TGPExtPen::kMaxDashKind + 2, QStringLiteral("Keine") },
        { "Papierformat:", paper, paper, 2, QStringLiteral("DIN A5") },
    };
    for (int row = 0; row < int(std::size(rows)); ++row) {
        grid->addWidget(new QLabel(QString::fromUtf8(rows[row].Label), &form), row, 0);
        grid->addWidget(rows[row].Placed, row, 1);
    }
    ShowActive(&form);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Label);
        QAccessibleInterface* box = QAccessible::queryAccessibleInterface(row.Combo);
        ASSERT_TRUE(box);
        EXPECT_EQ(box->role(), QAccessible::ComboBox);
        EXPECT_EQ(box->text(QAccessible::Name) + u':', QString::fromUtf8(row.Label));
        EXPECT_EQ(box->text(QAccessible::Value), row.Value);
        QAccessibleInterface* list = box->child(0);
        ASSERT_TRUE(list);
        ASSERT_EQ(list->childCount(), row.Items);
        QSet<QString> names;
        for (int i = 0; i < list->childCount(); ++i)
            names.insert(list->child(i)->text(QAccessible::Name));
        EXPECT_EQ(names.size(), row.Items) << "each item by a name of its own";
        EXPECT_FALSE(names.contains(QStringLiteral("X")));
        EXPECT_FALSE(names.contains(QString()));
    }
}

// A scroll area that carries controls leaves its Tab stop to them; one that shows only a picture
// keeps it, for its keys to scroll.
TEST_F(KeyboardReach, AScrollAreaOfControlsIsNoTabStopOfItsOwn)
{
    TForm form;
    auto* layout = new QVBoxLayout(&form);
    auto* controls = new QScrollArea(&form);
    auto* page = new QWidget;
    (new QVBoxLayout(page))->addWidget(new QLineEdit(page));
    controls->setWidget(page);
    auto* picture = new QScrollArea(&form);
    picture->setWidget(new QLabel(QStringLiteral("Bild")));
    layout->addWidget(controls);
    layout->addWidget(picture);
    ShowActive(&form);
    EXPECT_FALSE(controls->focusPolicy() & Qt::TabFocus);
    EXPECT_TRUE(picture->focusPolicy() & Qt::TabFocus);
    form.close();
}

} // namespace
