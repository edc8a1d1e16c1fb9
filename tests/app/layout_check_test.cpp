// The layout check: every window of the program, as the program enters them (the window
// catalogue, the field-dialog registry, the message table), at the fonts the tests pin, is looked
// over on every tab for what a user would find cut off: a label, button, check box or tab text
// narrower than its text, a control narrower than its smallest size, a widget outside its
// parent, a tab row that needs scroll arrows, a number input too narrow for its smallest or
// largest value. The same walk asks the accessibility interface what a screen reader learns of
// every control a mouse can work, and presses Tab and Shift+Tab at every stop: the focus must
// go on at one press and come round; a stop is named, not by its value; a combo box has its
// label; the items of a pictured list have names of their own. A picture of every window and
// tab goes to TEST_ARTIFACTS_DIR.
#include "app/main_window_dialogs.h"

#include "app/frm_main.h"
#include "app/startup_sequence.h"
#include "app/status_windows.h"
#include "app/messages.h"
#include "app/optionen.h"
#include "base/gp_font_info.h"
#include "base/settings_storage.h"
#include "controls/color_box.h"
#include "controls/color_dialog.h"
#include "controls/ext_dlg.h"
#include "controls/image_buttons.h"
#include "controls/labels.h"
#include "controls/num_edit.h"
#include "controls/num_input.h"
#include "controls/data_combo_box.h"
#include "controls/rich_edit.h"
#include "controls/thumbnail_view.h"
#include "controls/window_catalogue.h"
#include "dialogs/layout/dlg_farben_muster.h"
#include "dialogs/layout/dlg_fuellung.h"
#include "dialogs/layout/dlg_klonen.h"
#include "dialogs/layout/dlg_rahmen_muster.h"
#include "dialogs/layout/dlg_rahmen_zeichen.h"
#include "dialogs/layout/dlg_schriften.h"
#include "dialogs/layout/feld_dialog_registry.h"
#include "document/feld_basis.h"
#include "document/felder.h"
#include "document/layout_karte.h"
#include "document/selection.h"
#include "views/layout_window.h"
#include "views/page_preview.h"
#include "fills/fill_info.h"
#include "pictures/bild_basis.h"
#include "dialogs/pictures/dlg_bilder.h"
#include "dialogs/pictures/scan_options_dialog.h"
#include "dialogs/printing/envelope_dialog.h"
#include "dialogs/printing/merge_print_mode.h"
#include "dialogs/printing/printer_info.h"
#include "dialogs/printing/quantity_print_dlg.h"
#include "dialogs/printing/text_import_dlg.h"
#include "printing/fake_printer_backend.h"
#include "printing/osk_printer.h"
#include "printing/seriendruck_info.h"
#include "tests/app/app_test_support.h"
#include "tests/document/document_test_support.h"
#include "tests/document/field_test_fakes.h"
#include "tests/line_edit_shows_whole.h"
#include "tests/test_support.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QTextEdit>
#include <QAbstractScrollArea>
#include <QtMath>
#include <QApplication>
#include <QDialog>
#include <QDirIterator>
#include <QDockWidget>
#include <QRegularExpression>
#include <QFileDialog>
#include <QHeaderView>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cxxabi.h>
#include <typeinfo>

using testsupport::SaveArtifact;

namespace {

// A pixel of rounding between style metrics and fixed sizes is not a cut.
constexpr int kSlack = 1;

// Tab rows that list the user's own items (bands of a tartan) and scroll by design.
bool IsListTabRow(const QTabWidget* tabs)
{
    return tabs && tabs->objectName() == QLatin1String("PCTartanBands");
}

QString NameOf(const QWidget* widget)
{
    const QString name = widget->objectName();
    return name.isEmpty() ? QString::fromLatin1(widget->metaObject()->className()) : name;
}

QString PathOf(const QWidget* widget, const QWidget* window)
{
    QStringList parts;
    for (const QWidget* w = widget; w && w != window; w = w->parentWidget())
        if (!w->objectName().isEmpty())
            parts.prepend(w->objectName());
    // A control without a name of its own is told by its class.
    if (widget->objectName().isEmpty())
        parts.append(QString::fromLatin1(widget->metaObject()->className()));
    return parts.join(u'/');
}

// A viewport's content may be larger than the viewport: that is what the scroll bars are for.
bool IsScrolledViewport(const QWidget* parent)
{
    const auto* area = qobject_cast<const QAbstractScrollArea*>(parent ? parent->parentWidget() : nullptr);
    return area && area->viewport() == parent;
}

QString TextOf(const QWidget* widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    return QString();
}

void CheckWidget(QWidget* widget, QWidget* window, QStringList& faults)
{
    const QString where = PathOf(widget, window);
    const QString text = TextOf(widget);
    const auto* label = qobject_cast<const QLabel*>(widget);
    // Multi-line check boxes and radio buttons wrap their captions.
    const bool wrapped = (label && label->wordWrap())
        || QByteArray(widget->metaObject()->className()).startsWith("TMultiline");
    const bool textual = !text.trimmed().isEmpty() && !wrapped
        && (label
            || (qobject_cast<const QAbstractButton*>(widget) && !qobject_cast<const QToolButton*>(widget)));
    if (textual && widget->width() < widget->sizeHint().width())
        faults << QStringLiteral("%1 \"%2\": %3 px wide, its text needs %4")
                      .arg(where, text.simplified())
                      .arg(widget->width())
                      .arg(widget->sizeHint().width());
    else if (!wrapped && !qobject_cast<QAbstractScrollArea*>(widget)
        && widget->sizePolicy().horizontalPolicy() != QSizePolicy::Ignored) {
        const QSize least = widget->minimumSizeHint();
        if (least.isValid() && widget->width() + kSlack < least.width())
            faults << QStringLiteral("%1: %2 px wide, needs at least %3")
                          .arg(where)
                          .arg(widget->width())
                          .arg(least.width());
    }
    QWidget* parent = widget->parentWidget();
    if (parent && !widget->isWindow() && !IsScrolledViewport(parent)
        && !parent->rect().adjusted(-kSlack, -kSlack, kSlack, kSlack).contains(widget->geometry()))
        faults << QStringLiteral("%1 lies outside %2 (%3,%4 %5x%6 in %7x%8)")
                      .arg(where, NameOf(parent))
                      .arg(widget->x())
                      .arg(widget->y())
                      .arg(widget->width())
                      .arg(widget->height())
                      .arg(parent->width())
                      .arg(parent->height());
    // A page laid out in a scroll area must fit its width; samples and lists may scroll.
    if (auto* area = qobject_cast<QScrollArea*>(widget);
        area && area->widgetResizable() && area->horizontalScrollBar()->isVisible())
        faults << QStringLiteral("%1 scrolls sideways").arg(where);
    if (auto* bar = qobject_cast<QTabBar*>(widget)) {
        const bool scrolls = std::any_of(bar->children().begin(), bar->children().end(), [](QObject* child) {
            auto* arrow = qobject_cast<QToolButton*>(child);
            return arrow && arrow->isVisible();
        });
        if (scrolls && !IsListTabRow(qobject_cast<QTabWidget*>(bar->parentWidget())))
            faults << QStringLiteral("%1: the tabs need scroll arrows (%2 px for %3)")
                          .arg(where)
                          .arg(bar->width())
                          .arg(bar->sizeHint().width());
    }
}

// The screen the check stands for: the test's screen of GAT_TEST_SCREEN ("1280x720", or
// "1600x1000" with the larger fonts of GAT_TEST_FONT_DPI), in the windows' own pixels (scaled
// by the font resolution, as Qt does on a real display: 1067x667 at 150 %). Forms are fitted
// to that screen as they are shown. A title bar and a panel take 64 of the display's pixels
// of its height.
bool HasTestScreen()
{
    return qEnvironmentVariableIsSet("GAT_TEST_SCREEN");
}

QSize TargetScreen()
{
    return QGuiApplication::primaryScreen()->geometry().size();
}

int FrameHeight()
{
    return qCeil(64 / QGuiApplication::primaryScreen()->devicePixelRatio());
}

// A dialog larger than the screen hides its edge, and with it often its buttons. (The main
// window is checked at the sizes it is given.)
void CheckFitsScreen(QWidget* window, QStringList& faults, const QString& shown = QString())
{
    const QSize screen = TargetScreen();
    const QSize size = window->size().expandedTo(window->minimumSize());
    if (size.width() > screen.width() || size.height() > screen.height() - FrameHeight())
        faults << QStringLiteral("%1%2x%3 px does not fit a screen of %4x%5")
                      .arg(shown.isEmpty() ? QString() : QStringLiteral("with %1: ").arg(shown))
                      .arg(size.width())
                      .arg(size.height())
                      .arg(screen.width())
                      .arg(screen.height());
}

// Larger fonts than the program's own (a user's 150 %) are checked for what it takes to finish
// a dialog: the dialog on the screen and every button in reach.
bool LargeFonts()
{
    return qEnvironmentVariableIntValue("GAT_TEST_FONT_DPI") > 96;
}

bool IsButton(const QWidget* widget)
{
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const TCustomSpeedBtn*>(widget);
}

// A button whose rectangle leaves one of its parents (short of a scrolled viewport) is cut
// off or hidden.
void CheckButtonInReach(QWidget* button, QWidget* window, QStringList& faults)
{
    QRect r = button->rect();
    for (QWidget* w = button; w && w != window; w = w->parentWidget()) {
        QWidget* parent = w->parentWidget();
        r.translate(w->pos());
        if (!parent || IsScrolledViewport(parent))
            return;
        if (!parent->rect().adjusted(-kSlack, -kSlack, kSlack, kSlack).contains(r)) {
            faults << QStringLiteral("%1 \"%2\" is cut off by %3")
                          .arg(PathOf(button, window), TextOf(button).simplified(), NameOf(parent));
            return;
        }
    }
}

// A number input must show its smallest and its largest value whole.
void CheckInputShowsItsValues(TCustomInput* input, QWidget* window, QStringList& faults)
{
    TCustomNumEdit* edit = input->NumEdit();
    if (!edit || !edit->isVisible())
        return;
    const QSignalBlocker quiet(edit);
    const QString shown = edit->text();
    for (const QString& text : edit->ExtremeTexts()) {
        if (text.isEmpty())
            continue;
        if (!testsupport::LineEditShowsWhole(edit, text, kSlack))
            faults << QStringLiteral("%1: \"%2\" is cut, %3 px wide for %4 px of text")
                          .arg(PathOf(input, window), text)
                          .arg(edit->width())
                          .arg(edit->fontMetrics().horizontalAdvance(text));
    }
    edit->setText(shown);
}

// Qt's own parts of a widget (a dock's title buttons) are sized by the style, not by us.
bool IsQtPart(const QWidget* widget)
{
    return widget->objectName().startsWith(QLatin1String("qt_"));
}

// ---- what the accessibility interface and the keyboard give -------------------------------

// What a mouse can work: buttons of every kind, inputs, lists, sliders, tab rows.
bool IsInteractive(const QWidget* widget)
{
    return IsButton(widget) || qobject_cast<const QComboBox*>(widget) || qobject_cast<const QLineEdit*>(widget)
        || qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QAbstractSlider*>(widget)
        || qobject_cast<const QAbstractItemView*>(widget) || qobject_cast<const QTabBar*>(widget);
}

// Parts another way serves: scroll bars (the keys of their view), a tab row's scroll arrows
// (the arrow keys of the row), the line edit of an editable combo box (the box), a toolbar's
// buttons (the menus' commands), the arrows of a number input (its arrow keys), a table's
// headers and corner button (the table's own keys).
bool ServedOtherwise(const QWidget* widget)
{
    const QWidget* parent = widget->parentWidget();
    return IsQtPart(widget) || qobject_cast<const QHeaderView*>(widget) || widget->inherits("QTableCornerButton") || qobject_cast<const QScrollBar*>(widget) || qobject_cast<const QTabBar*>(parent)
        || qobject_cast<const QComboBox*>(parent) || qobject_cast<const QToolBar*>(parent)
        || (qobject_cast<const TCustomInput*>(parent) && !qobject_cast<const TCustomNumEdit*>(widget));
}

// Tab reaches the control, or for a radio button of a group the checked one, from which the
// arrows walk the group (Qt takes the others out of the Tab chain).
bool ReachedByTab(const QWidget* widget)
{
    const QWidget* takes = widget->focusProxy() ? widget->focusProxy() : widget;
    if (takes->focusPolicy() & Qt::TabFocus)
        return true;
    const auto* radio = qobject_cast<const QRadioButton*>(widget);
    if (!radio || !radio->autoExclusive() || !radio->parentWidget())
        return false;
    const auto group = radio->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
    return std::any_of(group.begin(), group.end(), [](const QRadioButton* other) {
        return other->autoExclusive() && other->isEnabled() && (other->focusPolicy() & Qt::TabFocus);
    });
}

bool IsPressable(const QWidget* widget)
{
    return qobject_cast<const QPushButton*>(widget) || qobject_cast<const TCustomSpeedBtn*>(widget)
        || qobject_cast<const TOskColorBox*>(widget);
}

void CheckAccessible(QWidget* scope, QWidget* window, QStringList& faults)
{
    for (QWidget* widget : scope->findChildren<QWidget*>()) {
        if (!widget->isVisible() || !widget->isEnabled() || widget->window() != window || !IsInteractive(widget)
            || ServedOtherwise(widget))
            continue;
        const QString where = PathOf(widget, window);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
        if (!iface) {
            faults << QStringLiteral("%1: no accessible interface").arg(where);
            continue;
        }
        if (iface->text(QAccessible::Name).trimmed().isEmpty())
            faults << QStringLiteral("%1 (%2): no accessible name").arg(where, TextOf(widget));
        const QAccessible::Role role = iface->role();
        if (role == QAccessible::Client || role == QAccessible::NoRole || role == QAccessible::Pane)
            faults << QStringLiteral("%1: no role of its own (%2)").arg(where, QString::fromLatin1(widget->metaObject()->className()));
        if (qobject_cast<TCustomNumEdit*>(widget)) {
            QAccessibleValueInterface* value = iface->valueInterface();
            if (role != QAccessible::SpinBox || !value || !value->minimumValue().isValid()
                || !value->maximumValue().isValid()
                || value->minimumValue().toDouble() > value->maximumValue().toDouble())
                faults << QStringLiteral("%1: a number input without its range").arg(where);
        }
        if (IsPressable(widget)) {
            QAccessibleActionInterface* actions = iface->actionInterface();
            if (!actions || !actions->actionNames().contains(QAccessibleActionInterface::pressAction()))
                faults << QStringLiteral("%1: a button without a press action").arg(where);
        }
        if (!ReachedByTab(widget))
            faults << QStringLiteral("%1: not reached by Tab").arg(where);
    }
}

// ---- what the Tab key and a reader find at every stop ------------------------------------

// The class an object is made of, as the source names it.
QString ClassOf(const QObject* object)
{
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(*object).name(), nullptr, nullptr, &status);
    const QString result = QString::fromLatin1(status == 0 && name ? name : typeid(*object).name());
    std::free(name);
    return result;
}


// The stops of the window's Tab chain within scope: shown, enabled, taking the focus by Tab.
QList<QWidget*> TabStops(QWidget* scope, QWidget* window)
{
    QList<QWidget*> stops;
    for (QWidget* widget : scope->findChildren<QWidget*>()) {
        if (widget->isVisible() && widget->isEnabled() && widget->window() == window && !widget->focusProxy()
            && (widget->focusPolicy() & Qt::TabFocus) && !IsQtPart(widget))
            stops << widget;
    }
    return stops;
}

// A text box the design lets take tabs (a rich edit with WantTabs); any other keeps Tab moving.
bool TakesTabsByDesign(const QWidget* widget)
{
    const auto* rich = dynamic_cast<const TCustomRichEdit2*>(widget);
    return rich && rich->WantTabs();
}

// What a control shows as its value, which a reader says beside its name.
QString ValueOf(const QWidget* widget)
{
    if (const auto* combo = qobject_cast<const QComboBox*>(widget))
        return combo->currentText();
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
        return edit->text();
    return QString();
}

QString Spoken(const QString& text)
{
    return QString(text).remove(u'&').simplified();
}

// A group whose only stop is the control: its caption names that control alone.
bool IsLoneGroupOf(QObject* object, QWidget* control)
{
    auto* group = qobject_cast<QGroupBox*>(object);
    if (!group || !group->isAncestorOf(control))
        return false;
    const QWidget* window = group->window();
    const QList<QWidget*> stops = TabStops(group, const_cast<QWidget*>(window));
    return std::all_of(stops.begin(), stops.end(), [control](const QWidget* stop) {
        return stop == control || control->isAncestorOf(stop) || stop->isAncestorOf(control);
    });
}

// A combo box is read with its label: a label that names it (its buddy), not the caption of a
// group that holds other controls too.
bool HasLabelRelation(QAccessibleInterface* iface, QWidget* control)
{
    const auto labels = iface->relations(QAccessible::Label);
    return std::any_of(labels.begin(), labels.end(), [control](const auto& relation) {
        QObject* object = relation.first ? relation.first->object() : nullptr;
        return object
            && (qobject_cast<QLabel*>(object) || qobject_cast<TCustomLabel*>(object) || IsLoneGroupOf(object, control))
            && !Spoken(relation.first->text(QAccessible::Name)).isEmpty();
    });
}

// The names a reader hears for the items of a list that shows pictures: every one said, and no
// two alike (a list of hatches all called "X" tells nothing).
void CheckItemNames(const QStringList& names, const QString& where, QStringList& faults)
{
    QSet<QString> heard;
    for (int i = 0; i < names.size(); ++i) {
        const QString name = Spoken(names[i]);
        if (name.isEmpty()) {
            faults << QStringLiteral("%1: item %2 has no name").arg(where).arg(i);
            return;
        }
        if (heard.contains(name)) {
            faults << QStringLiteral("%1: two items named \"%2\"").arg(where, name);
            return;
        }
        heard.insert(name);
    }
}

// The name a reader hears for a model's item: its accessible text, else its display text.
QString ItemName(const QModelIndex& index)
{
    const QString text = index.data(Qt::AccessibleTextRole).toString();
    return text.isEmpty() ? index.data(Qt::DisplayRole).toString() : text;
}

// An item shows a picture where it has one, or a colour and no text of its own.
bool IsPictured(const QModelIndex& index)
{
    return index.data(Qt::DecorationRole).isValid()
        || (index.data(Qt::BackgroundRole).isValid() && index.data(Qt::DisplayRole).toString().isEmpty());
}

void CheckPicturedItems(QWidget* widget, QAccessibleInterface* iface, const QString& where, QStringList& faults)
{
    QStringList names;
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        const auto* own = dynamic_cast<TMyComboBox*>(widget);
        const bool drawn = own && own->IsOwnerDrawn();
        for (int i = 0; i < combo->count(); ++i) {
            const QModelIndex index = combo->model()->index(i, combo->modelColumn());
            if (drawn || IsPictured(index))
                names << ItemName(index);
        }
    } else if (auto* view = qobject_cast<QAbstractItemView*>(widget); view && view->model()) {
        // A delegate of our own draws what the items show (thumbnails, swatches).
        const QString delegate = view->itemDelegate() ? ClassOf(view->itemDelegate()) : QString();
        const bool drawn = !delegate.isEmpty() && delegate != QLatin1String("QStyledItemDelegate")
            && delegate != QLatin1String("QItemDelegate");
        const QAbstractItemModel* model = view->model();
        for (int row = 0; row < std::min(model->rowCount(view->rootIndex()), 400); ++row)
            for (int column = 0; column < model->columnCount(view->rootIndex()); ++column)
                if (const QModelIndex index = model->index(row, column, view->rootIndex()); drawn || IsPictured(index))
                    names << ItemName(index);
    } else if (iface->role() == QAccessible::Table || iface->role() == QAccessible::List) {
        // An empty picture view has no items to name (its scroll bar is none of them).
        if (const auto* pictures = dynamic_cast<const TPictureView*>(widget); pictures && pictures->Count() == 0)
            return;
        // A grid of our own drawing: its cells must be there for a reader to walk.
        if (iface->childCount() == 0) {
            faults << QStringLiteral("%1: a %2 without items a reader can walk")
                          .arg(where, iface->role() == QAccessible::Table ? "table" : "list");
            return;
        }
        for (int i = 0; i < iface->childCount(); ++i)
            if (QAccessibleInterface* child = iface->child(i); child && child->role() != QAccessible::ColumnHeader
                && child->role() != QAccessible::RowHeader)
                names << child->text(QAccessible::Name);
    }
    CheckItemNames(names, where, faults);
}

// Every stop of the window: Tab and Shift+Tab move the focus to another control of the window
// at one press (a control that keeps Tab traps a keyboard user); a reader hears a name that is
// not the control's value, a combo box's label with it, the names of pictured items.
void CheckTabStops(QWidget* scope, QWidget* window, QStringList& faults)
{
    // A window of one stop (a lone OK) keeps the focus on it, rightly.
    const bool alone = TabStops(window, window).size() < 2;
    for (QWidget* stop : TabStops(scope, window)) {
        const QString where = PathOf(stop, window);
        stop->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        if (QApplication::focusWidget() != stop || !stop->isVisible())
            continue; // it passes the focus on itself (a radio button of a group, a page)
        // An editable combo box's line edit stands for its box.
        QWidget* control = qobject_cast<QComboBox*>(stop->parentWidget()) ? stop->parentWidget() : stop;
        if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(control)) {
            const QString name = Spoken(iface->text(QAccessible::Name));
            const QString value = Spoken(ValueOf(control));
            if (name.isEmpty())
                faults << QStringLiteral("%1: a Tab stop without a name").arg(where);
            // Qt on Linux names a combo box by its value; a reader hears its label through the
            // label relation, which is asked for below.
            else if (!value.isEmpty() && name == value && !qobject_cast<QComboBox*>(control))
                faults << QStringLiteral("%1: named by its value \"%2\"").arg(where, value);
            if (qobject_cast<QComboBox*>(control) && !HasLabelRelation(iface, control))
                faults << QStringLiteral("%1 (\"%2\"): no label relation to the label naming it").arg(where, name);
            CheckPicturedItems(control, iface, where, faults);
        }
        if (alone || TakesTabsByDesign(stop))
            continue;
        for (const bool back : { false, true }) {
            stop->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
            if (QApplication::focusWidget() != stop)
                break;
            QTest::keyClick(stop, back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
            QApplication::processEvents();
            QWidget* now = QApplication::focusWidget();
            if (!now || now == stop || now->window() != window) {
                faults << QStringLiteral("%1: %2 %3").arg(where, back ? "Shift+Tab" : "Tab",
                              !now || now->window() != window ? "leaves the window" : "keeps the focus");
                break;
            }
        }
    }
}

// Tab from the first stop comes round to it again: the chain is one ring through the window.
void CheckTabRing(QWidget* window, QStringList& faults)
{
    const QList<QWidget*> stops = TabStops(window, window);
    auto first = std::find_if(stops.begin(), stops.end(), [](QWidget* w) { return !TakesTabsByDesign(w); });
    if (first == stops.end())
        return;
    (*first)->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    QWidget* start = QApplication::focusWidget();
    if (!start || start->window() != window)
        return;
    for (int press = 0; press <= 2 * stops.size() + 2; ++press) {
        QWidget* at = QApplication::focusWidget();
        if (!at || at->window() != window || TakesTabsByDesign(at))
            return; // told at the stop itself
        QTest::keyClick(at, Qt::Key_Tab);
        QApplication::processEvents();
        if (QApplication::focusWidget() == start)
            return;
    }
    faults << QStringLiteral("Tab from %1 never comes round to it").arg(PathOf(start, window));
}

// The keyboard walk asks no more of larger fonts than of the program's own: it runs once.
bool WalksKeys()
{
    return !LargeFonts();
}

void CheckShown(QWidget* scope, QWidget* window, QStringList& faults)
{
    CheckAccessible(scope, window, faults);
    if (WalksKeys()) {
        QWidget* focused = QApplication::focusWidget();
        CheckTabStops(scope, window, faults);
        CheckTabRing(window, faults);
        if (focused && focused->window() == window)
            focused->setFocus();
    }
    for (QWidget* widget : scope->findChildren<QWidget*>()) {
        if (!widget->isVisible() || widget->isWindow() || widget->window() != window || IsQtPart(widget))
            continue;
        if (!LargeFonts())
            CheckWidget(widget, window, faults);
        else if (IsButton(widget))
            CheckButtonInReach(widget, window, faults);
        if (auto* input = qobject_cast<TCustomInput*>(widget))
            CheckInputShowsItsValues(input, window, faults);
    }
}

// The tab widgets directly under scope (none of their own pages counted).
QList<QTabWidget*> OuterTabWidgets(QWidget* scope)
{
    QList<QTabWidget*> outer;
    for (QTabWidget* tabs : scope->findChildren<QTabWidget*>()) {
        bool nested = false;
        for (QWidget* w = tabs->parentWidget(); w && w != scope; w = w->parentWidget())
            nested = nested || qobject_cast<QTabWidget*>(w);
        if (!nested && !IsListTabRow(tabs))
            outer << tabs;
    }
    return outer;
}

void CheckTabs(QWidget* scope, QWidget* window, const QString& name, QStringList& faults)
{
    for (QTabWidget* tabs : OuterTabWidgets(scope)) {
        if (!tabs->isVisible())
            continue;
        const int shown = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            if (!tabs->isTabVisible(i) || !tabs->isTabEnabled(i) || i == shown)
                continue;
            tabs->setCurrentIndex(i);
            QApplication::processEvents();
            const QString page = name + u'_' + tabs->tabText(i).remove(u'&').simplified().replace(u' ', u'_');
            // A page made when first shown may widen the window: it must still fit.
            if (qobject_cast<QDialog*>(window))
                CheckFitsScreen(window, faults, page);
            CheckShown(tabs->widget(i), window, faults);
            SaveArtifact(window->grab().toImage(), page);
            CheckTabs(tabs->widget(i), window, page, faults);
        }
        tabs->setCurrentIndex(shown);
        QApplication::processEvents();
    }
}

// Ends a modal window at once, past any question its own cancel would ask.
void CloseNow(QDialog* dialog)
{
    dialog->QDialog::done(QDialog::Rejected);
}

// Looks the window over as shown, then on every tab. A window that a tab opens by itself is
// closed again (and named): the check goes on.
QStringList CheckWindow(QWidget* window, const QString& name)
{
    QApplication::processEvents();
    QStringList faults;
    QStringList opened;
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [window, &opened] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<QDialog*>(modal); dialog && dialog != window) {
            opened << dialog->windowTitle();
            CloseNow(dialog);
        }
    });
    closer.start();
    // A reader names the window first, before any control of it.
    if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(window);
        !iface || Spoken(iface->text(QAccessible::Name)).isEmpty())
        faults << QStringLiteral("the window has no name");
    if (qobject_cast<QDialog*>(window))
        CheckFitsScreen(window, faults);
    CheckShown(window, window, faults);
    SaveArtifact(window->grab().toImage(), name);
    CheckTabs(window, window, name, faults);
    closer.stop();
    if (!opened.isEmpty())
        qInfo("%s: tabs opened %s", qPrintable(name), qPrintable(opened.join(QStringLiteral(", "))));
    for (QString& fault : faults)
        fault.prepend(name + QStringLiteral(": "));
    return faults;
}

// The window classes of the source tree: every class that stands on TForm or QDockWidget,
// directly or through another, and that no class stands on in turn (a shared base such as the
// property dialogs' is walked through the dialogs made of it).
QStringList WindowClassesOfTheTree()
{
    static const QRegularExpression declaration(
        QStringLiteral(R"(\bclass\s+(\w+)\s*(?:final\s*)?:\s*([^{;]*)\{)"));
    static const QRegularExpression base(QStringLiteral(R"((?:public|protected|private)\s+([\w:]+))"));
    QMultiHash<QString, QString> derived; // base -> class
    QSet<QString> bases;
    for (const char* folder : { "app", "controls", "views", "dialogs" }) {
        QDirIterator files(QStringLiteral(GAT_SOURCE_DIR "/") + QLatin1String(folder),
            { QStringLiteral("*.h"), QStringLiteral("*.cpp") }, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(file.readAll());
            for (auto match = declaration.globalMatch(text); match.hasNext();) {
                const auto found = match.next();
                for (auto of = base.globalMatch(found.captured(2)); of.hasNext();) {
                    const QString name = of.next().captured(1);
                    derived.insert(name, found.captured(1));
                    bases.insert(name);
                }
            }
        }
    }
    QStringList windows;
    QStringList open { QStringLiteral("TForm"), QStringLiteral("QDockWidget") };
    QSet<QString> met;
    while (!open.isEmpty()) {
        for (const QString& child : derived.values(open.takeFirst())) {
            if (met.contains(child))
                continue;
            met.insert(child);
            open << child;
            if (!bases.contains(child))
                windows << child;
        }
    }
    windows.sort();
    return windows;
}

class LayoutCheck : public ::testing::Test {
protected:
    LayoutCheck()
        : m_saved(MainDialogs())
    {
        if (!OptionsFile())
            OpenProgramOptions(nullptr);
        InstallProgramDialogs();
    }

    void SetUp() override
    {
        if (!HasTestScreen())
            GTEST_SKIP() << "runs as layout_check and layout_check_large_fonts, on a screen of their own";
    }
    ~LayoutCheck() override
    {
        MainDialogs() = m_saved;
        ClearFeldDialogs();
    }

    // Runs a modal window; it is checked once shown, then closed. A window left open 1,000
    // turns of the poll (10 s on an idle machine; turns, not the clock, so that a busy machine
    // cannot fail a window that is only slow) fails the case, not the program.
    // Each step acts on the window (a wizard's "Weiter"), which is then checked again.
    void CheckModal(const QString& name, const std::function<void()>& run,
        const QList<std::function<void(QDialog*)>>& steps = {})
    {
        SCOPED_TRACE(name.toStdString());
        bool seen = false;
        QList<QDialog*> checked;
        QTimer poll;
        poll.setInterval(10);
        int turns = 0;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog && dialog->isVisible() && !checked.contains(dialog)) {
                // A new field may first ask for its file: the chooser is Qt's, not checked.
                checked << dialog;
                if (!qobject_cast<QFileDialog*>(dialog)) {
                    seen = true;
                    SeenClasses << ClassOf(dialog);
                    for (QDockWidget* dock : dialog->findChildren<QDockWidget*>())
                        SeenClasses << ClassOf(dock);
                    Faults << CheckWindow(dialog, name);
                    for (int i = 0; i < steps.size(); ++i) {
                        steps[i](dialog);
                        QApplication::processEvents();
                        Faults << CheckWindow(dialog, name + QStringLiteral("_step%1").arg(i + 1));
                    }
                }
                CloseNow(dialog);
            } else if (dialog && ++turns > 1000) {
                ADD_FAILURE() << "left open: " << dialog->windowTitle().toStdString();
                CloseNow(dialog);
            }
        });
        poll.start();
        run();
        poll.stop();
        QApplication::processEvents();
        EXPECT_TRUE(seen) << "no window: " << name.toStdString();
    }

    void ExpectNoFaults()
    {
        EXPECT_TRUE(Faults.isEmpty()) << Faults.join(u'\n').toStdString();
    }

    fieldtest::TSheetFixture Sheet;
    fieldtest::TFakePreview Preview { 0.2 };
    TShippedFillPictures FillPictures;
    QStringList Faults;
    QSet<QString> SeenClasses;

private:
    TMainDialogs m_saved;
};

// Every window of the program, as the program enters them: the catalogue of its windows, the
// property dialog of every field kind of the dialog registry, a message of the message table.
// The form classes met must be all the source tree holds, so a new window cannot go unwalked.
TEST_F(LayoutCheck, EveryWindowOfTheProgram)
{
    QStringList walked;
    for (const TWindowEntry& entry : RegisteredWindows()) {
        CheckModal(QStringLiteral("layout_") + entry.Name, entry.Open);
        walked << entry.Name;
    }
    for (int kind = 0; kind <= 255; ++kind) {
        const TFeldDialogEntry* entry = FeldDialogFor(kind);
        if (!entry)
            continue;
        std::unique_ptr<TFeldBasis> field = CreateNewField(kind, Sheet.Area, &Preview, 200, 200);
        ASSERT_NE(field, nullptr) << kind;
        const QString name = QStringLiteral("field_") + field->GetKindName().replace(u' ', u'_');
        CheckModal(QStringLiteral("layout_") + name, [&] { entry->Execute(field.get(), &Preview, 0); });
        walked << name;
    }
    const QString message = MessageEntryNames().first();
    CheckModal(QStringLiteral("layout_message_") + message, [message] { RunMessage(message, {}); });
    walked << QStringLiteral("message");
    qInfo("%lld windows walked: %s", qlonglong(walked.size()), qPrintable(walked.join(QStringLiteral(", "))));

    QStringList unwalked;
    for (const QString& form : WindowClassesOfTheTree())
        if (!SeenClasses.contains(form))
            unwalked << form;
    EXPECT_TRUE(unwalked.isEmpty()) << "windows of the program the walk never met (enter them into the "
                                       "window catalogue beside their code): "
                                    << unwalked.join(QStringLiteral(", ")).toStdString();
    ExpectNoFaults();
}

// Messages paint their text: a screen reader finds it as the dialog's description.
TEST_F(LayoutCheck, MessagesAndQuestions)
{
    // Every message and question of the program's table, its placeholders filled with a long name.
    for (const QString& name : MessageEntryNames()) {
        const QStringList values(8, QStringLiteral("/home/anna/Karten/Layouts/Einladung zum Sommerfest.gal"));
        const QString first = FormatMessageLines(MessageEntry(name).Info, values).section(u'\n', 0, 0).trimmed();
        const auto saysItsText = [first, name](QDialog* dialog) {
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(dialog);
            ASSERT_NE(iface, nullptr);
            EXPECT_TRUE(iface->text(QAccessible::Description).contains(first))
                << name.toStdString() << ": \"" << iface->text(QAccessible::Description).toStdString() << "\"";
        };
        CheckModal(QStringLiteral("layout_message_") + name, [name, values] { RunMessage(name, values); },
            { saysItsText });
    }
    ExpectNoFaults();
}

TEST_F(LayoutCheck, TextImportWizard)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("adressen.csv"));
    testsupport::WriteFile(file, "Name;Ort\nAnna;Bonn\nBernd;Celle\n");
    TSeriendruckInfo info;
    // Every step of the wizard: the separators ("Tab(ulator)", "Anführungszeichen (\")") on the
    // second, the columns on the third.
    const auto next = [](QDialog* dialog) {
        auto* wizard = static_cast<TFrmTextImport*>(dialog);
        ASSERT_TRUE(testsupport::WaitUntil([&] { return wizard->BtnWeiter->isEnabled(); }, 5000));
        wizard->BtnWeiter->click();
    };
    CheckModal(QStringLiteral("layout_text_import"), [&] { ExecuteTextImport(nullptr, file, info); },
        { next, next });
    ExpectNoFaults();
}

// A program start with its data in `folder` into a new empty layout of the card kind `kind`
// holds when the sheet dialog asks (a test may change it between new layouts).
void PrepareStartIntoNewLayout(const QString& folder, const int& kind)
{
    TMainDialogs& d = MainDialogs();
    d.ProgramUpdateCheck = nullptr;
    d.DataFolder = [folder](QString& chosen) {
        chosen = folder;
        return true;
    };
    d.Welcome = [](QWidget*, const QString&, int& choice) {
        choice = 2; // a new empty layout
        return true;
    };
    d.LayoutKarte = [&kind](QWidget*, TLayoutKarte& sheet, TFelder&, bool) {
        sheet.SetCardType(kind);
        return true;
    };
    Options().RootPath = folder;
    OptionsFile()->WriteString(QStringLiteral("Main"), QStringLiteral("RootPath"), folder);
    OptionsFile()->WriteInteger(QStringLiteral("Main"), QStringLiteral("NewFunc"), 3);
}

// The page view tells a reader the fields of the shown page, in painting order: each a child
// named by its kind and, where it shows one, its text; selected and focused as the selection
// has them; placed over the field as the main window scrolls to it.
QStringList CheckPageViewFields(TFrmMain& frm)
{
    QStringList faults;
    TPagePreview* view = frm.LWPreview->Preview();
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(view);
    if (!iface)
        return { QStringLiteral("the page view: no accessible interface") };
    if (iface->text(QAccessible::Name).isEmpty() || iface->role() == QAccessible::Client)
        faults << QStringLiteral("the page view: no name or no role of its own");
    QList<TFeldBasis*> shown;
    for (int i = 0; i < frm.Felder().GetCount(); ++i) {
        TFeldBasis* field = frm.Felder().Items(i);
        if (field->Bereich && (frm.View().ShownPositions & (1u << field->Bereich->PositionCode)))
            shown << field;
    }
    if (iface->childCount() != shown.size())
        faults << QStringLiteral("the page view: %1 children for %2 fields").arg(iface->childCount()).arg(shown.size());
    const QPoint corner = view->Geometry().PageRect.topLeft() - QPoint(view->ScrollX(), view->ScrollY());
    for (int i = 0; i < std::min<int>(iface->childCount(), shown.size()); ++i) {
        const TFeldBasis* field = shown[i];
        QAccessibleInterface* child = iface->child(i);
        const QString name = child ? child->text(QAccessible::Name) : QString();
        const QString caption = field->GetTreeCaption().section(u'\n', 0, 0).simplified();
        const QString expected = caption.isEmpty() || caption == field->GetKindName()
            ? field->GetKindName()
            : field->GetKindName() + QStringLiteral(": ") + caption;
        if (!child || name != expected) {
            faults << QStringLiteral("page view child %1: \"%2\" for \"%3\"").arg(i).arg(name, expected);
            continue;
        }
        if (iface->indexOfChild(child) != i || child->parent() != iface)
            faults << QStringLiteral("page view child %1 (%2): not its parent's child %1").arg(i).arg(name);
        const bool focused = field == frm.Selection().FocusedField;
        const QAccessible::State state = child->state();
        if (state.selected != frm.Selection().IsSelected(field) || state.active != focused
            || (view->isActiveWindow() && state.focused != focused))
            faults << QStringLiteral("page view child %1 (%2): selected %3, focused %4").arg(i).arg(name).arg(state.selected).arg(state.active);
        if (focused && iface->focusChild() != child)
            faults << QStringLiteral("the page view's focus child is not %1").arg(name);
        const TGPRectF& r = field->FieldRect;
        const QRect pixels = view->SheetRectToPixels(QRect(int(r.X), int(r.Y), int(r.Width), int(r.Height)));
        const QPoint centre = view->mapToGlobal(pixels.translated(corner).center());
        if (!child->rect().contains(centre))
            faults << QStringLiteral("page view child %1 (%2): placed at %3,%4 %5x%6, the field's centre at %7,%8")
                          .arg(i).arg(name).arg(child->rect().x()).arg(child->rect().y()).arg(child->rect().width())
                          .arg(child->rect().height()).arg(centre.x()).arg(centre.y());
    }
    return faults;
}

// The main window as a person sees it: every field kind in turn the current field (its kind,
// page, area, position and size in the field panel), in the areas with the longest names (a
// sheet in thirds, a folded card), the mouse over the page; on a large screen and a small one.
TEST_F(LayoutCheck, MainWindowWithEveryKindOfCurrentField)
{
    testsupport::TempDir dir;
    int kind = 4;
    PrepareStartIntoNewLayout(dir.path(), kind);
    TMessageRecorder messages;

    TFrmMain frm;
    RunMainWindowStart(frm);
    ASSERT_TRUE(frm.MainShown);

    // "Bereich Rechts (3)" of a landscape sheet in thirds; page 1 of a folded card, on
    // "Außenseite (4 + 1)".
    const std::pair<int, int> places[] = { { 4, 2 }, { 7, 0 } };
    for (const auto& [cardKind, position] : places) {
        kind = cardKind;
        MarkLayoutSaved();
        frm.Action(QStringLiteral("AcDateiNeu"))->trigger();
        ASSERT_EQ(frm.Karte().CardKind, cardKind);
        TLayoutBereich* area = frm.Karte().GetBereichByPosition(position);
        ASSERT_NE(area, nullptr);
        const int kinds[] = { fkText, fkPicture, fkArea, fkForm, fkLine, fkGraphic, fkObject, fkFrame,
            fkQuantityText, fkShape, fkGraphicText };
        QList<TFeldBasis*> fields;
        for (const int fieldKind : kinds) {
            std::unique_ptr<TFeldBasis> field = CreateNewField(
                fieldKind, area, frm.LWPreview->Preview(), area->WorkRect.X + 100, area->WorkRect.Y + 100);
            ASSERT_NE(field, nullptr) << fieldKind;
            field->IsNew = false;
            field->Width = 1234;
            field->Height = 567;
            fields << field.get();
            frm.Felder().Add(std::move(field));
        }
        frm.Felder().RebuildTree();

        for (const QSize size : { QSize(1600, 1000), QSize(1024, 700) }) {
            frm.resize(size);
            QApplication::processEvents();
            const QString name
                = QStringLiteral("layout_main_window_%1_%2x%3").arg(cardKind).arg(size.width()).arg(size.height());
            for (TFeldBasis* field : fields) {
                frm.Selection().SelectField(field, true);
                frm.Selection().FocusedField = field;
                frm.UpdateSelectionStatus();
                EXPECT_FALSE(frm.TxtFeldArt->text().isEmpty());
                QTest::mouseMove(frm.LWPreview, frm.LWPreview->rect().center());
                QApplication::processEvents();
                Faults << CheckWindow(&frm, name + u'_' + field->GetKindName().replace(u' ', u'_'));
                Faults << CheckPageViewFields(frm);
            }
        }
        frm.Selection().DeselectAll();
    }
    MarkLayoutSaved();
    ExpectNoFaults();
}

// The main window as a new user first sees it (no stored place): on the screen with its title
// bar, its menus, toolbar and status bar within the screen's free area.
TEST_F(LayoutCheck, MainWindowStartsWithinTheScreen)
{
    testsupport::TempDir dir;
    const int kind = 4;
    PrepareStartIntoNewLayout(dir.path(), kind);
    OptionsFile()->EraseSection(QStringLiteral("FrmMain")); // no place an earlier window left
    TMessageRecorder messages;

    TFrmMain frm;
    RunMainWindowStart(frm);
    ASSERT_TRUE(frm.MainShown);
    QApplication::processEvents();

    // A window that is not maximised needs room for the title bar a window manager adds.
    const QRect free = frm.screen()->availableGeometry();
    const QRect room = frm.isMaximized() ? free : free.adjusted(0, FrameHeight(), 0, 0);
    const QRect frame = frm.frameGeometry();
    EXPECT_TRUE(room.contains(frame)) << QStringLiteral("%1,%2 %3x%4 (%5) on a screen of %6x%7")
                                             .arg(frame.x())
                                             .arg(frame.y())
                                             .arg(frame.width())
                                             .arg(frame.height())
                                             .arg(frm.isMaximized() ? "maximised" : "normal")
                                             .arg(free.width())
                                             .arg(free.height())
                                             .toStdString();
    QList<QWidget*> bars { frm.menuBar(), frm.statusBar() };
    for (QToolBar* toolBar : frm.findChildren<QToolBar*>())
        bars << toolBar;
    for (QWidget* bar : bars) {
        const QRect shown(bar->mapToGlobal(QPoint(0, 0)), bar->size());
        EXPECT_TRUE(bar->isVisible() && free.contains(shown)) << NameOf(bar).toStdString();
    }
    Faults << CheckWindow(&frm, QStringLiteral("layout_main_window_first_start"));
    MarkLayoutSaved();
    ExpectNoFaults();
}

// The printer set-up while the printing service does not answer: its notice above the choices.
TEST_F(LayoutCheck, PrinterSetupWithThePrintingServiceDown)
{
    const doctest::TOtherPrinter usualAfterwards(doctest::FakePrinterMargins);
    TFakePrinter laser;
    laser.Name = QStringLiteral("Laserdrucker im Arbeitszimmer (Duplex)");
    laser.Duplex = true;
    TFakePrinter pdf;
    pdf.Name = QStringLiteral("PDF-Datei");
    pdf.WritesPdf = true;
    TFakePrinterBackend& down = UseFakePrinters({ laser, pdf });
    OskPrinter().SetPrinterByName(laser.Name);
    down.ServiceDown = true;
    OskPrinter().RefreshPrinterList();
    CheckModal(QStringLiteral("layout_printer_setup_service_down"), [] { MainDialogs().PrinterSetup(nullptr); });
    ExpectNoFaults();
}

// The status window with the longest texts the program gives it, with and without its button.
TEST_F(LayoutCheck, StatusWindow)
{
    TFrmStatus status;
    const QString name = QStringLiteral("\"Einladung zum 80. Geburtstag von Oma Hildegard\" wird gespeichert ...");
    status.ShowProgress(name, 10);
    status.SetProgress(4);
    Faults << CheckWindow(&status, QStringLiteral("layout_status_window"));
    status.SetCancelHandler([] {});
    status.ShowText(QStringLiteral("Druck der Rückseite von Karte 1000 ..."), false);
    Faults << CheckWindow(&status, QStringLiteral("layout_status_window_cancel"));
    status.SetCancelHandler({});
    status.HideStatus(true);
    ExpectNoFaults();
}

} // namespace
