/*
 * Gives the program's controls names, values, states and actions for screen readers.
 * InstallControlAccessibility hooks in two parts: a factory that makes accessible interfaces for
 * our own controls and some of Qt's, and an event filter that names Qt's input controls when their
 * window or tab page is shown. Both rest on the same search: an explicit buddy label, else a label
 * beside or above the control, else the caption of a surrounding group. Captions pass through
 * Spoken before they are compared with empty or read out. Events for the reader go through
 * TellReader, which also hands them to a listener if one is set.
 */
#include "controls/accessibility.h"

#include "base/colour_names.h"
#include "controls/color_box.h"
#include "controls/data_combo_box.h"
#include "controls/image_buttons.h"
#include "controls/keyboard_reach.h"
#include "controls/line_style_box.h"
#include "controls/labels.h"
#include "controls/num_edit.h"
#include "controls/num_input.h"
#include "controls/check_boxes.h"
#include "controls/panels.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

namespace {

// How far a label may stand from the control it names: left of it in the same row, or above it.
constexpr int LeftReach = 400;
constexpr int AboveReach = 24;

// A caption as said: no accelerator marks, no markup, one line, no closing colon.
QString Spoken(QString text)
{
    // Tags go first, so that the steps below see text alone.
    if (Qt::mightBeRichText(text))
        text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    // A doubled ampersand stands for a real one. It is parked as a control character while the
    // accelerator marks are removed: "Save && &Close:" becomes "Save & Close".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(u'&');
    text.replace(u'\x01', u'&');
    text = text.simplified();
    // Removing a colon can bare a space, so both are chopped in one loop: "Size :" becomes "Size".
    // A caption of nothing but a colon ends up empty, which the callers take as no caption.
    while (text.endsWith(u':') || text.endsWith(u' '))
        text.chop(1);
    return text;
}

// The shown text of a label of Qt's or of our own; empty for any other widget.
QString LabelCaption(const QWidget* widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (const auto* label = qobject_cast<const TCustomLabel*>(widget))
        return label->Caption();
    return QString();
}

// Must accept the same classes as LabelCaption; a class known here alone would have no text and be
// passed over in the search.
bool IsLabel(const QWidget* widget)
{
    return qobject_cast<const QLabel*>(widget) || qobject_cast<const TCustomLabel*>(widget);
}

// The control whose place on the form counts: a number input for its inner edit, a line-style
// box for its list.
const QWidget* PlacedControl(const QWidget* control)
{
    // Climbs from the inner widget, because its own parent is merely the composite control and
    // holds no label for it. A control outside such a composite stands for itself.
    for (const QWidget* w = control->parentWidget(); w && w != control->window(); w = w->parentWidget())
        if (qobject_cast<const TCustomInput*>(w) || qobject_cast<const TLineStyleBox*>(w))
            return w;
    return control;
}

// The rectangle of the widget in the coordinates of another, which must be one of its ancestors,
// as mapTo requires.
QRect RectIn(const QWidget* widget, const QWidget* in)
{
    return QRect(widget->mapTo(in, QPoint(0, 0)), widget->size());
}

// The widget a label search ranges over: the page or panel a few levels up, so that the label
// of one tab page is never taken for a control of another.
const QWidget* SearchScope(const QWidget* placed)
{
    // Starts at the parent and climbs up to three levels, stopping early at a window or at a page
    // of a stack. For a control in a panel on a tab page the first step leads to the page, and the
    // next round stops there. Null for a widget without a parent.
    const QWidget* scope = placed->parentWidget();
    for (int level = 0; scope && level < 3 && !scope->isWindow(); ++level) {
        if (qobject_cast<const QStackedWidget*>(scope->parentWidget()))
            break;
        scope = scope->parentWidget();
    }
    return scope;
}

// True for buttons alone. Such a button, a bare check box for instance, may have its label on the
// right, so the result also widens the search in NamingLabel.
bool CaptionLess(const QWidget* control)
{
    const auto* button = qobject_cast<const QAbstractButton*>(control);
    return button && Spoken(button->text()).isEmpty();
}

// Finds the nearest visible-by-intent label with text, or null. The second pass runs when the
// first found nothing, so a label in the same row wins over a closer one above.
const QWidget* LabelBeside(const QWidget* placed, bool alsoRight)
{
    const QWidget* scope = SearchScope(placed);
    if (!scope)
        return nullptr;
    const QRect r = RectIn(placed, scope);
    const QWidget* best = nullptr;
    int bestDistance = 0;
    const auto consider = [&](const QWidget* label, int distance) {
        // At equal distances the label found first stays.
        if (!best || distance < bestDistance) {
            best = label;
            bestDistance = distance;
        }
    };
    // Left in the row (or right, for a button without caption) first, then above.
    for (int pass = 0; pass < 2 && !best; ++pass) {
        for (const QWidget* label : scope->findChildren<QWidget*>()) {
            // isHidden is true for a label hidden itself, not for one whose window or page is not
            // on screen yet, so the search also works before the first show.
            if (!IsLabel(label) || label->isHidden() || Spoken(LabelCaption(label)).isEmpty())
                continue;
            const QRect l = RectIn(label, scope);
            // The label's vertical centre decides, with two pixels of play: for a control with top
            // 40 and bottom 63 it must lie between 38 and 65. Labels and controls of different
            // heights still meet this way.
            const bool sameRow = l.center().y() >= r.top() - 2 && l.center().y() <= r.bottom() + 2;
            if (pass == 0 && sameRow) {
                // The gap is measured between facing edges: a label ending at 92 beside a control
                // starting at 100 has distance 8. An overlap of two pixels is let through and
                // gives a negative distance, which counts as nearer.
                if (l.right() <= r.left() + 2 && r.left() - l.right() < LeftReach)
                    consider(label, r.left() - l.right());
                else if (alsoRight && l.left() >= r.right() - 2 && l.left() - r.right() < LeftReach)
                    consider(label, l.left() - r.right());
            } else if (pass == 1 && l.bottom() <= r.top() + 2 && r.top() - l.bottom() < AboveReach
                && l.left() >= r.left() - 12 && l.left() <= r.right()) {
                // For a control with left 100, right 179 and top 60, the label's left edge must
                // lie within 88 to 179 and its bottom within 37 to 62.
                consider(label, r.top() - l.bottom());
            }
        }
    }
    return best;
}

// The last resort when no label is found. It walks outwards, so the innermost container with a
// caption gives the name; the window's title is not used.
QString GroupCaption(const QWidget* placed)
{
    for (const QWidget* w = placed->parentWidget(); w && !w->isWindow(); w = w->parentWidget()) {
        // A tab page alone with its control (the text of a text field) is named by its tab.
        if (const auto* stack = qobject_cast<const QStackedWidget*>(w->parentWidget())) {
            // QTabWidget keeps its pages in a stack of its own, so a page's grandparent is the tab
            // widget. Under a plain stack, or with an empty tab text, the walk goes on outwards.
            if (const auto* tabs = qobject_cast<const QTabWidget*>(stack->parentWidget())) {
                const int index = tabs->indexOf(const_cast<QWidget*>(w));
                if (index >= 0 && !Spoken(tabs->tabText(index)).isEmpty())
                    return Spoken(tabs->tabText(index));
            }
        }
        if (const auto* group = qobject_cast<const QGroupBox*>(w); group && !Spoken(group->title()).isEmpty())
            return Spoken(group->title());
        // A check panel that has its check box ends the walk even if the box has no text, unlike
        // the other containers.
        if (const auto* panel = qobject_cast<const TOskCheckPanel*>(w); panel && panel->CheckBox())
            return Spoken(panel->CheckBox()->text());
        if (const auto* panel = qobject_cast<const TCustomOskPanel*>(w); panel && !Spoken(panel->Caption()).isEmpty())
            return Spoken(panel->Caption());
    }
    return QString();
}

// The label that names the control: the label whose buddy it is, else the one beside it.
const QWidget* NamingLabel(const QWidget* control)
{
    // The placed widget is used for geometry, but a buddy may point to either the inner control or
    // its outer widget, so both are compared below.
    const QWidget* placed = PlacedControl(control);
    if (const QWidget* window = placed->window()) {
        // Buddies are sought in the whole window, since an explicit link needs no nearness.
        // Neither visibility nor text is tested for them. Once MakeBuddyOfItsLabel has linked a
        // label, later searches end here.
        for (const QLabel* label : window->findChildren<QLabel*>())
            if (label->buddy() && (label->buddy() == control || label->buddy() == placed))
                return label;
    }
    return LabelBeside(placed, CaptionLess(control));
}

// A hint as a name: all of it, its lines joined (two buttons whose hints begin alike differ
// further on).
QString HintName(const QString& text)
{
    return Spoken(text);
}

using TRelations = QList<QPair<QAccessibleInterface*, QAccessible::Relation>>;

// The captioned group around the control when the control is the group's only stop: its
// caption then names that control alone, as a label would.
const QGroupBox* LoneGroup(const QWidget* control)
{
    const QWidget* placed = PlacedControl(control);
    for (const QWidget* w = placed->parentWidget(); w && !w->isWindow(); w = w->parentWidget()) {
        // A group outside the page surrounds the other pages too, so its caption cannot belong to
        // this control alone.
        if (qobject_cast<const QStackedWidget*>(w->parentWidget()))
            return nullptr;
        // A group without a title is passed over; the first one with a title decides.
        const auto* group = qobject_cast<const QGroupBox*>(w);
        if (!group || Spoken(group->title()).isEmpty())
            continue;
        // Another stop is a widget that takes the Tab key, is not hidden, and is neither the
        // control nor part of it nor around it. The edit and the arrows inside one number input
        // therefore do not count against each other.
        for (const QWidget* other : group->findChildren<QWidget*>())
            if ((other->focusPolicy() & Qt::TabFocus) && !other->isHidden() && other != placed
                && !placed->isAncestorOf(other) && !other->isAncestorOf(placed))
                return nullptr;
        return group;
    }
    return nullptr;
}

// Qt relates a control only to a label of its own parent; ours stand beside an outer widget (a
// number input for its inner edit) or are our own labels.
TRelations WithLabelRelation(TRelations relations, const QWidget* control, QAccessible::Relation match)
{
    // The caller asks for certain kinds of relation; without Label among them there is nothing to
    // add and the search is saved.
    if (!(match & QAccessible::Label))
        return relations;
    // A real label comes first. A group stands in for it when the control is its only stop; with
    // several stops the group's caption could still serve as a name in LabelTextFor, but not as a
    // relation.
    const QWidget* label = NamingLabel(control);
    if (!label)
        label = LoneGroup(control);
    QAccessibleInterface* iface = label ? QAccessible::queryAccessibleInterface(const_cast<QWidget*>(label)) : nullptr;
    if (!iface)
        return relations;
    // Qt may already report the same label, for instance after MakeBuddyOfItsLabel has made the
    // control its buddy. A second entry could have it read twice.
    for (const auto& relation : std::as_const(relations))
        if (relation.first == iface && (relation.second & QAccessible::Label))
            return relations;
    relations.append({ iface, QAccessible::Label });
    return relations;
}

// ---- the colour box ---------------------------------------------------------------------

QString ColourName(const TOskColorBox* box)
{
    // "No colour" is answered before the name lookup. Otherwise the opacity is added to the name
    // when it is below 255, except for clNone, where it is left out.
    const TColor colour = box->InnerColor();
    if (colour == clNoColor)
        return QStringLiteral("Transparent");
    QString name = ColorToDisplayName(colour, true);
    if (colour != clNone && box->InnerAlpha() != 255)
        name += u' ' + OpacityText(box->InnerAlpha());
    return name;
}

// The label comes from the box's own accessible name, a label on the form or group, the hint of
// the box, then the hint of its button. The colour is appended, so the name also tells the present
// choice.
QString ColourBoxName(const TOskColorBox* box)
{
    QString label = Spoken(box->accessibleName());
    if (label.isEmpty())
        label = LabelTextFor(box);
    if (label.isEmpty())
        label = HintName(box->toolTip());
    if (label.isEmpty())
        label = HintName(box->Button()->toolTip());
    const QString colour = ColourName(box);
    // Spoken has already taken the label's closing colon, so the one added here is not doubled.
    // With no label at all the colour stands alone.
    return label.isEmpty() ? colour : label + QStringLiteral(": ") + colour;
}

// A control that a press works: a speed button, a colour box.
class TPressableAccessible : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;

    // Press is put ahead of the actions Qt offers for the widget.
    QStringList actionNames() const override
    {
        return QStringList { pressAction() } + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override
    {
        // A press on a disabled control is dropped here and not passed on to Qt's handling.
        if (action == pressAction()) {
            if (widget()->isEnabled())
                Press();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

protected:
    // Called from doAction while the widget is enabled, so overrides need not test that again.
    virtual void Press() = 0;
};

// Names a button that often shows just a picture. The sources are tried from the most deliberate
// to the vaguest, and the first that yields text wins.
class TSpeedBtnAccessible final : public TPressableAccessible {
public:
    explicit TSpeedBtnAccessible(TCustomSpeedBtn* button)
        : TPressableAccessible(button, QAccessible::Button)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        const TCustomSpeedBtn* button = Button();
        if (QString name = Spoken(button->accessibleName()); !name.isEmpty())
            return name;
        if (QString name = Spoken(button->Caption()); !name.isEmpty())
            return name;
        // The button inside a colour box speaks for the box, colour included. ColourBoxName reads
        // the button's hint directly and not through this interface, so the two do not call each
        // other in a circle.
        if (const auto* box = qobject_cast<const TOskColorBox*>(button->parentWidget()))
            return ColourBoxName(box);
        if (QAction* action = button->Action()) {
            if (QString name = Spoken(action->text()); !name.isEmpty())
                return name;
            if (QString name = HintName(action->toolTip()); !name.isEmpty())
                return name;
        }
        if (QString name = HintName(button->toolTip()); !name.isEmpty())
            return name;
        return LabelTextFor(button);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        // A group index other than 0 marks a button that can stay down, so Down is reported as
        // checked. Without a group, Down is merely the moment of pressing.
        if (Button()->GroupIndex() != 0) {
            state.checkable = true;
            state.checked = Button()->Down();
        } else {
            state.pressed = Button()->Down();
        }
        return state;
    }

protected:
    void Press() override { Button()->Click(); }

private:
    // The cast holds because the constructor accepts no other class; the same goes for the like
    // accessors in the classes below.
    TCustomSpeedBtn* Button() const { return static_cast<TCustomSpeedBtn*>(widget()); }
};

class TColorBoxAccessible final : public TPressableAccessible {
public:
    explicit TColorBoxAccessible(TOskColorBox* box)
        : TPressableAccessible(box, QAccessible::Button)
    {
    }

    // The name holds label and colour together, the value the colour alone.
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return ColourBoxName(Box());
        if (t == QAccessible::Value)
            return ColourName(Box());
        return QAccessibleWidget::text(t);
    }

    TRelations relations(QAccessible::Relation match) const override
    {
        return WithLabelRelation(QAccessibleWidget::relations(match), widget(), match);
    }

protected:
    void Press() override { Box()->Execute(); }

private:
    TOskColorBox* Box() const { return static_cast<TOskColorBox*>(widget()); }
};

// ---- the number edit ----------------------------------------------------------------------

TCustomInput* InputOf(const QWidget* edit)
{
    for (QWidget* w = edit->parentWidget(); w && !w->isWindow(); w = w->parentWidget())
        if (auto* input = qobject_cast<TCustomInput*>(w))
            return input;
    return nullptr;
}

// Presents the inner edit of a number input, or a free-standing number edit, as a spin box with
// value, range and step.
class TNumEditAccessible final : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit TNumEditAccessible(TCustomNumEdit* edit)
        : QAccessibleWidget(edit, QAccessible::SpinBox)
    {
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The result travels as void*, so it must point to the value part of this object. With two
        // base classes that part has an address of its own, and a plain this would be misread by
        // the caller.
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name: {
            if (QString name = Spoken(widget()->accessibleName()); !name.isEmpty())
                return name;
            const TCustomInput* input = InputOf(widget());
            // The maker may have named the outer input and not its inner edit, so that name is
            // tried before any label on the form.
            if (input && !Spoken(input->accessibleName()).isEmpty())
                return Spoken(input->accessibleName());
            return LabelTextFor(widget());
        }
        case QAccessible::Value:
            return Edit()->text();
        case QAccessible::Description: {
            QString hint = widget()->toolTip();
            // The hint of the outer input serves when the edit has none of its own.
            if (const TCustomInput* input = InputOf(widget()); hint.isEmpty() && input)
                hint = input->toolTip();
            return hint;
        }
        default:
            return QAccessibleWidget::text(t);
        }
    }

    TRelations relations(QAccessible::Relation match) const override
    {
        return WithLabelRelation(QAccessibleWidget::relations(match), widget(), match);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = !Edit()->isReadOnly();
        state.readOnly = Edit()->isReadOnly();
        return state;
    }

    QStringList actionNames() const override
    {
        return QStringList { increaseAction(), decreaseAction() } + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override
    {
        if (action == increaseAction() || action == decreaseAction()) {
            // Neither stepping nor setting a value may get round a disabled or read-only edit;
            // setCurrentValue makes the same test.
            if (!widget()->isEnabled() || Edit()->isReadOnly())
                return;
            const bool up = action == increaseAction();
            // With an input the step goes through the handler of its arrows. A free-standing edit
            // is stepped by hand: from 7, a decrease gives 7 + (-1) * 1 = 6.
            if (TCustomInput* input = InputOf(widget()))
                input->UpDownClick(input, up ? btNext : btPrev);
            else
                setCurrentValue(currentValue().toDouble() + (up ? 1 : -1) * minimumStepSize().toDouble());
            return;
        }
        QAccessibleWidget::doAction(action);
    }

    // The outer input is asked before the edit, and whole-number classes before fractional ones;
    // the setter and the range methods follow the same order. An edit of none of the four classes
    // gives an invalid variant.
    QVariant currentValue() const override
    {
        if (const auto* input = qobject_cast<const TIntInput*>(InputOf(widget())))
            return input->Value();
        if (const auto* input = qobject_cast<const TFloatInput*>(InputOf(widget())))
            return input->Value();
        if (const auto* edit = qobject_cast<const TNumEdit*>(widget()))
            return edit->Value();
        if (const auto* edit = qobject_cast<const TFloatEdit*>(widget()))
            return edit->Value();
        return QVariant();
    }
    void setCurrentValue(const QVariant& value) override
    {
        if (!widget()->isEnabled() || Edit()->isReadOnly())
            return;
        // An input's value is held within its range before it is set: with limits 0 and 100, 250
        // becomes 100. qBound needs Min not above Max. The free-standing edits below get the value
        // without a bound applied here.
        if (auto* input = qobject_cast<TIntInput*>(InputOf(widget())))
            input->SetValue(qBound(input->Min(), value.toInt(), input->Max()));
        else if (auto* input = qobject_cast<TFloatInput*>(InputOf(widget())))
            input->SetValue(qBound(input->Min(), value.toDouble(), input->Max()));
        else if (auto* edit = qobject_cast<TNumEdit*>(widget()))
            edit->SetValue(value.toInt());
        else if (auto* edit = qobject_cast<TFloatEdit*>(widget()))
            edit->SetValue(value.toDouble());
    }
    QVariant maximumValue() const override
    {
        if (const auto* input = qobject_cast<const TIntInput*>(InputOf(widget())))
            return input->Max();
        if (const auto* input = qobject_cast<const TFloatInput*>(InputOf(widget())))
            return input->Max();
        if (const auto* edit = qobject_cast<const TNumEdit*>(widget()))
            return edit->MaxValue();
        if (const auto* edit = qobject_cast<const TFloatEdit*>(widget()))
            return edit->MaxValue();
        return QVariant();
    }
    QVariant minimumValue() const override
    {
        if (const auto* input = qobject_cast<const TIntInput*>(InputOf(widget())))
            return input->Min();
        if (const auto* input = qobject_cast<const TFloatInput*>(InputOf(widget())))
            return input->Min();
        if (const auto* edit = qobject_cast<const TNumEdit*>(widget()))
            return edit->MinValue();
        if (const auto* edit = qobject_cast<const TFloatEdit*>(widget()))
            return edit->MinValue();
        return QVariant();
    }
    // A free-standing edit has no arrows to take a step from, so its step is 1, which doAction
    // relies on.
    QVariant minimumStepSize() const override
    {
        if (const auto* input = qobject_cast<const TIntInput*>(InputOf(widget())))
            return input->UpDown()->Increment();
        if (const auto* input = qobject_cast<const TFloatInput*>(InputOf(widget())))
            return input->UpDown()->Increment();
        return 1;
    }

private:
    TCustomNumEdit* Edit() const { return static_cast<TCustomNumEdit*>(widget()); }
};

// ---- labels of our own ------------------------------------------------------------------

class TLabelAccessible final : public QAccessibleWidget {
public:
    explicit TLabelAccessible(TCustomLabel* label)
        : QAccessibleWidget(label, QAccessible::StaticText)
    {
    }
    // Goes through Spoken and so loses its closing colon, whereas a text label of Qt's keeps it
    // below.
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return Spoken(static_cast<TCustomLabel*>(widget())->Caption());
        return QAccessibleWidget::text(t);
    }
};

// A label of Qt's that shows text: named by its text alone. Qt's own names an empty one (a value
// not yet filled in) by the caption of the group it stands in, which a reader then hears twice.
class TTextLabelAccessible final : public QAccessibleWidget {
public:
    explicit TTextLabelAccessible(QLabel* label)
        : QAccessibleWidget(label, QAccessible::StaticText)
    {
    }
    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        // A name set on purpose is passed on unchanged, markup and marks included.
        if (QString name = widget()->accessibleName(); !name.isEmpty())
            return name;
        // As shown, colon included; no markup, no accelerator marks.
        QString text = static_cast<QLabel*>(widget())->text();
        if (Qt::mightBeRichText(text))
            text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
        text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
        text.remove(u'&');
        text.replace(u'\x01', u'&');
        return text.simplified();
    }
    TRelations relations(QAccessible::Relation match) const override
    {
        TRelations relations = QAccessibleWidget::relations(match);
        // This interface stands in for Qt's own for a QLabel, so the link from label to buddy has
        // to be supplied here. It is the counterpart of the Label relation that the control itself
        // reports.
        if (QWidget* buddy = static_cast<QLabel*>(widget())->buddy(); buddy && (match & QAccessible::Labelled))
            if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(buddy))
                relations.append({ iface, QAccessible::Labelled });
        return relations;
    }
};

// A tool bar's button: a split button (its command beside the drop-down of its choices) offers
// its command as Press and its list as ShowMenu; Qt's own offers only the list.
class TToolBarButtonAccessible final : public QAccessibleWidget {
public:
    explicit TToolBarButtonAccessible(QToolButton* button)
        : QAccessibleWidget(button, QAccessible::Button)
    {
    }
    QAccessible::Role role() const override
    {
        // Worked out at each call, since a menu can be attached to the button after this interface
        // was made.
        return Button()->menu() ? QAccessible::ButtonDropDown : QAccessible::Button;
    }
    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        if (QString name = Spoken(Button()->accessibleName()); !name.isEmpty())
            return name;
        if (QString name = Spoken(Button()->text()); !name.isEmpty())
            return name;
        return HintName(Button()->toolTip());
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = Button()->isCheckable();
        state.checked = Button()->isChecked();
        state.pressed = Button()->isDown();
        state.hasPopup = Button()->menu() != nullptr;
        return state;
    }
    QStringList actionNames() const override
    {
        QStringList names;
        if (!Button()->isEnabled())
            return names;
        // With InstantPopup and a menu, a click merely opens the menu, so Press would repeat
        // ShowMenu and is left out. In the other modes the command is offered, as Toggle for a
        // checkable button, and a menu adds ShowMenu.
        if (Button()->popupMode() != QToolButton::InstantPopup || !Button()->menu())
            names << (Button()->isCheckable() ? toggleAction() : pressAction());
        if (Button()->menu())
            names << showMenuAction();
        return names;
    }
    // Press and Toggle both end in a click, so the button's own signals fire as for the mouse.
    // showMenu does not return until the menu is closed.
    void doAction(const QString& action) override
    {
        if (!Button()->isEnabled())
            return;
        if (action == pressAction() || action == toggleAction())
            Button()->click();
        else if (action == showMenuAction())
            Button()->showMenu();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QToolButton* Button() const { return static_cast<QToolButton*>(widget()); }
};

// Labels with a picture or a film are left to Qt's own interface.
bool ShowsText(const QLabel* label)
{
    return label->pixmap().isNull() && !label->movie();
}

// ---- a list of pictures --------------------------------------------------------------------

// A drop-down list whose owner paints its items (hatches, dash styles, paper formats): Qt names
// it by its placeholder text; here it is named by its label and its value is what the chosen
// picture shows. Its one child is the list of items, as with Qt's own boxes.
class TPicturedComboAccessible final : public QAccessibleWidget {
public:
    explicit TPicturedComboAccessible(TMyComboBox* combo)
        : QAccessibleWidget(combo, QAccessible::ComboBox)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            if (QString name = Spoken(widget()->accessibleName()); !name.isEmpty())
                return name;
            return LabelTextFor(widget());
        case QAccessible::Value: {
            // With nothing chosen the current index is -1, the model index is invalid and its data
            // is empty; the value then falls back to currentText.
            const QModelIndex current = Combo()->model()->index(Combo()->currentIndex(), Combo()->modelColumn());
            const QString spoken = current.data(Qt::AccessibleTextRole).toString();
            return spoken.isEmpty() ? Combo()->currentText() : spoken;
        }
        default:
            return QAccessibleWidget::text(t);
        }
    }

    // The count, child and indexOfChild must agree on the single child, the list view, or a reader
    // walking the tree loses its way.
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override
    {
        return index == 0 ? QAccessible::queryAccessibleInterface(Combo()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // Comparing pointers works because Qt keeps one interface per object and hands out the
        // same one again.
        return child && child == QAccessible::queryAccessibleInterface(Combo()->view()) ? 0 : -1;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = Combo()->view()->isVisible();
        state.collapsed = !state.expanded;
        return state;
    }

    QStringList actionNames() const override
    {
        return QStringList { showMenuAction(), pressAction() } + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override
    {
        if (action == showMenuAction() || action == pressAction()) {
            // Either action toggles the list. An open list can be closed even if the box has been
            // disabled meanwhile; opening needs an enabled box.
            if (Combo()->view()->isVisible())
                Combo()->hidePopup();
            else if (Combo()->isEnabled())
                Combo()->showPopup();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

    TRelations relations(QAccessible::Relation match) const override
    {
        return WithLabelRelation(QAccessibleWidget::relations(match), widget(), match);
    }

private:
    TMyComboBox* Combo() const { return static_cast<TMyComboBox*>(widget()); }
};

// The dynamic property through which SetAccessibleRole passes a role to the factory.
const char* const RoleProperty = "gatAccessibleRole";

// A widget of a role set by its maker, named by its label.
class TRoleAccessible final : public QAccessibleWidget {
public:
    TRoleAccessible(QWidget* widget, QAccessible::Role role)
        : QAccessibleWidget(widget, role)
    {
    }
    // The hint is tried last here, after the label and the group caption.
    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        if (QString name = Spoken(widget()->accessibleName()); !name.isEmpty())
            return name;
        if (QString name = LabelTextFor(widget()); !name.isEmpty())
            return name;
        return HintName(widget()->toolTip());
    }
    TRelations relations(QAccessible::Relation match) const override
    {
        return WithLabelRelation(QAccessibleWidget::relations(match), widget(), match);
    }
};

// Returns a new interface, which Qt then keeps and deletes, or null to leave the object to Qt's
// own factories. The class name is not needed, because qobject_cast also accepts derived classes.
QAccessibleInterface* ControlAccessibleFactory(const QString&, QObject* object)
{
    if (object && object->isWidgetType()) {
        // A role set by hand comes before the class tests, so it overrides even the special
        // interfaces below. The widget test above makes the cast valid.
        if (const QVariant role = object->property(RoleProperty); role.isValid())
            return new TRoleAccessible(static_cast<QWidget*>(object), QAccessible::Role(role.toInt()));
    }
    if (auto* button = qobject_cast<TCustomSpeedBtn*>(object))
        return new TSpeedBtnAccessible(button);
    if (auto* box = qobject_cast<TOskColorBox*>(object))
        return new TColorBoxAccessible(box);
    if (auto* edit = qobject_cast<TCustomNumEdit*>(object))
        return new TNumEditAccessible(edit);
    if (auto* label = qobject_cast<TCustomLabel*>(object))
        return new TLabelAccessible(label);
    if (auto* label = qobject_cast<QLabel*>(object); label && ShowsText(label))
        return new TTextLabelAccessible(label);
    if (auto* button = qobject_cast<QToolButton*>(object); button && qobject_cast<QToolBar*>(button->parent()))
        return new TToolBarButtonAccessible(button);
    // An editable box, or one that draws plain text itself, stays with Qt's interface.
    if (auto* combo = qobject_cast<TMyComboBox*>(object); combo && combo->IsOwnerDrawn() && !combo->isEditable())
        return new TPicturedComboAccessible(combo);
    return nullptr;
}

// Controls of Qt's kinds that Qt names by nothing or by their value.
bool NeedsLabelName(const QWidget* widget)
{
    if (qobject_cast<const TCustomNumEdit*>(widget))
        return false; // named by the factory's interface
    return qobject_cast<const QComboBox*>(widget) || qobject_cast<const QLineEdit*>(widget)
        || qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget)
        || qobject_cast<const QAbstractSlider*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget)
        || qobject_cast<const QAbstractItemView*>(widget) || CaptionLess(widget);
}

// A label of Qt's beside a control becomes its buddy: a reader then hears the label with the
// control's value (Qt names a combo box by its value and gives a reader its label through the
// buddy relation), and the label's accelerator reaches the control.
void MakeBuddyOfItsLabel(QWidget* widget)
{
    // Null when no label was found or when it is one of our own labels, which are no QLabel; those
    // are linked through WithLabelRelation instead.
    auto* label = qobject_cast<QLabel*>(const_cast<QWidget*>(NamingLabel(widget)));
    // A label that already has a buddy keeps it. If two controls share one label, the first to be
    // named becomes the buddy, and the second can still take its text as a name.
    if (label && !label->buddy())
        label->setBuddy(widget);
}

void NameControl(QWidget* widget)
{
    // The line edit inside an editable combo box is named with its box.
    if (qobject_cast<QComboBox*>(widget->parentWidget()))
        return;
    // Our number edits get the buddy link but no stored name, because TNumEditAccessible looks the
    // name up whenever it is asked.
    const bool ownNumber = qobject_cast<const TCustomNumEdit*>(widget) != nullptr;
    if (ownNumber || NeedsLabelName(widget))
        MakeBuddyOfItsLabel(widget);
    // An existing accessible name is left alone. That protects names set by the maker and makes a
    // repeated call harmless, but a name stored once does not follow a later change of the label.
    if (ownNumber || !NeedsLabelName(widget) || !widget->accessibleName().isEmpty())
        return;
    QString name = LabelTextFor(widget);
    if (name.isEmpty())
        name = HintName(widget->toolTip());
    if (!name.isEmpty())
        widget->setAccessibleName(name);
}

// Names the controls of a window or a tab page as it is first shown.
class TNamingFilter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The filter sits on the application and sees the events of its objects, so the cheap test
        // of the event type comes first.
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            // Children shown along with their window or page are covered by the one call for it. A
            // page that is first shown later gets its turn with its own show event; showing it
            // again finds the names in place.
            if (widget->isWindow() || qobject_cast<QStackedWidget*>(widget->parentWidget()))
                NameControlsByLabels(widget);
        }
        // The event is merely observed and goes on to its receiver.
        return false;
    }
};

} // namespace

// A label that was found decides, even if its text is empty; the group caption is used when there
// is no label.
QString LabelTextFor(const QWidget* control)
{
    if (const QWidget* label = NamingLabel(control))
        return Spoken(LabelCaption(label));
    return GroupCaption(PlacedControl(control));
}

// Covers the scope and its descendants at every depth. Their order settles which control gets a
// shared label as its buddy.
void NameControlsByLabels(QWidget* scope)
{
    NameControl(scope);
    for (QWidget* widget : scope->findChildren<QWidget*>())
        NameControl(widget);
}

// Asks through Qt's accessibility layer, so the result is the name a reader would get, whether it
// comes from the factory or from Qt. Empty if there is no interface.
QString AccessibleNameOf(QWidget* control)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(control);
    return iface ? iface->text(QAccessible::Name) : QString();
}

// Call this before the widget's interface is first asked for: Qt keeps the interface it made, and
// the factory reads the property just once, when making it.
void SetAccessibleRole(QWidget* widget, QAccessible::Role role)
{
    widget->setProperty(RoleProperty, int(role));
}

namespace {

// Held inside a function so that it is constructed at first use, whatever the order in which
// global objects start up.
std::function<void(QAccessibleEvent*)>& ReaderListener()
{
    static std::function<void(QAccessibleEvent*)> listener;
    return listener;
}

} // namespace

// The listener hears the event before Qt passes it on. It is tested first, since calling an empty
// std::function throws.
void TellReader(QAccessibleEvent* event)
{
    if (ReaderListener())
        ReaderListener()(event);
    QAccessible::updateAccessibility(event);
}

// There is one listener at a time: a new one replaces the old, and an empty function ends the
// listening.
void ListenAsReader(std::function<void(QAccessibleEvent*)> listener)
{
    ReaderListener() = std::move(listener);
}

void InstallControlAccessibility()
{
    static bool installed = false;
    // A second call must not add a second filter. A call made before the application object exists
    // does nothing and leaves the flag unset, so a later call can still install.
    if (installed || !qApp)
        return;
    installed = true;
    QAccessible::installFactory(ControlAccessibleFactory);
    // The filter is a child of the application object and is deleted with it.
    qApp->installEventFilter(new TNamingFilter(qApp));
    InstallKeyboardReach();
}
