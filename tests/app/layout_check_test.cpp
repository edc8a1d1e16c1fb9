// The layout check: every dialog and window, made through the program's own dialog table,
// field-dialog registry and factories at the fonts the tests pin, is looked over on every tab
// for what a user would find cut off: a label, button, check box or tab text narrower than its
// text, a control narrower than its smallest size, a widget outside its parent, a tab row that
// needs scroll arrows, a number input too narrow for its smallest or largest value. The same
// walk asks the accessibility interface what a screen reader learns of every control a mouse
// can work, and whether the Tab key reaches it. A picture of every window and tab goes to
// TEST_ARTIFACTS_DIR.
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
#include "controls/num_edit.h"
#include "controls/num_input.h"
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
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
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
    return parts.isEmpty() ? NameOf(widget) : parts.join(u'/');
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

void CheckShown(QWidget* scope, QWidget* window, QStringList& faults)
{
    CheckAccessible(scope, window, faults);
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

    void ExpectNoFaults() { EXPECT_TRUE(Faults.isEmpty()) << Faults.join(u'\n').toStdString(); }

    fieldtest::TSheetFixture Sheet;
    fieldtest::TFakePreview Preview { 0.2 };
    QStringList Faults;

private:
    TMainDialogs m_saved;
};

TEST_F(LayoutCheck, FieldDialogsOnEveryTab)
{
    struct TKind {
        int Kind;
        const char* Name;
    };
    const TKind kinds[]
        = { { fkText, "text" }, { fkPicture, "picture" }, { fkArea, "area" }, { fkForm, "form" },
              { fkLine, "line" }, { fkGraphic, "graphic" }, { fkObject, "object" }, { fkFrame, "frame" },
              { fkQuantityText, "quantity_text" }, { fkShape, "shape" }, { fkGraphicText, "graphic_text" } };
    for (const TKind& kind : kinds) {
        const TFeldDialogEntry* entry = FeldDialogFor(kind.Kind);
        ASSERT_NE(entry, nullptr) << kind.Name;
        std::unique_ptr<TFeldBasis> field = CreateNewField(kind.Kind, Sheet.Area, &Preview, 200, 200);
        ASSERT_NE(field, nullptr) << kind.Name;
        CheckModal(QStringLiteral("layout_field_") + QLatin1String(kind.Name),
            [&] { entry->Execute(field.get(), &Preview, 0); });
    }
    ExpectNoFaults();
}

TEST_F(LayoutCheck, FillDialogOnEveryPatternPage)
{
    auto fill = TFillInfo::CreateWithBlend(4, 0xFFFFE080, 0xFF2060C0, true, fvsInRecord);
    CheckModal(QStringLiteral("layout_fill_dialog"), [&] { TDlgFuellung::Execute(fill.get(), nullptr, nullptr); });
    TDlgFuellung::FreeInstance();
    ExpectNoFaults();
}

TEST_F(LayoutCheck, SheetPageAndSmallDialogs)
{
    TMainDialogs& d = MainDialogs();
    TFelder fields(&Preview);
    CheckModal(
        QStringLiteral("layout_sheet_dialog"), [&] { d.LayoutKarte(nullptr, Sheet.Sheet, fields, false); });
    CheckModal(QStringLiteral("layout_page_dialog"),
        [&] { d.LayoutSeite(nullptr, Sheet.Sheet, *Sheet.Sheet.GetSeite(0)); });
    CheckModal(QStringLiteral("layout_area_dialog"), [&] {
        bool allSides = false;
        d.LayoutBereich(nullptr, *Sheet.Area,
            { QStringLiteral("Vorderseite"), QStringLiteral("wie Seite"), QStringLiteral("wie Seite") },
            allSides);
    });
    CheckModal(QStringLiteral("layout_about"), [&] { d.About(nullptr); });
    CheckModal(QStringLiteral("layout_welcome"), [&] {
        int choice = 0;
        d.Welcome(nullptr, QString(), choice);
    });
    CheckModal(QStringLiteral("layout_update_settings"), [&] { d.ProgramUpdateSettings(nullptr); });
    CheckModal(QStringLiteral("layout_font_dialog"), [] {
        TGPFontInfo font;
        TDlgSchriften::Execute(QStringLiteral("Schriftart"), font, QStringLiteral("Beispiel"));
    });
    CheckModal(QStringLiteral("layout_colour_dialog"), [] {
        TColor colour = 0;
        uint8_t alpha = 255;
        ExecuteColorOpacityDialog(colour, alpha);
    });
    CheckModal(QStringLiteral("layout_clone_dialog"), [] {
        int count = 2;
        bool horizontal = true;
        int distance = 10;
        ExecuteKlonenDlg(count, horizontal, distance);
    });
    CheckModal(QStringLiteral("layout_quantity_print"), [] {
        int copies = 1;
        bool sorted = false;
        ExecuteMengenDruckDlg(true, false, copies, sorted);
    });
    CheckModal(QStringLiteral("layout_merge_print_mode"), [] {
        int mode = 0;
        ExecuteSeriendruckDlg(true, 4, mode);
    });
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

TEST_F(LayoutCheck, PictureEnvelopeAndPrinterDialogs)
{
    doctest::InstallFakePrinter();
    CheckModal(QStringLiteral("layout_picture_dialog"), [] {
        TBildBasis picture;
        QImage image(120, 80, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        picture.LoadFromBitmap(image);
        TDlgBilder::Execute(picture, true);
    });
    CheckModal(QStringLiteral("layout_envelope_dialog"), [] {
        TSeriendruckInfo info;
        info.AddFieldName(QStringLiteral("Name"));
        info.AddFieldName(QStringLiteral("Ort"));
        info.RecipientText = QStringLiteral("Herrn \u00BBName\u00AB\r\nin \u00BBOrt\u00AB");
        info.SenderText = QStringLiteral("Eva Sender, Postfach 7");
        ExecuteUmschlaegeDlg(info);
    });
    CheckModal(QStringLiteral("layout_printer_info"), [] { ExecutePrinterInfoDlg(); });
    CheckModal(QStringLiteral("layout_printer_setup"), [] { MainDialogs().PrinterSetup(nullptr); });
    CheckModal(QStringLiteral("layout_scan_options"), [] {
        TSaneScanChoices choices;
        choices.HasResolution = true;
        choices.ResolutionMin = 50;
        choices.ResolutionMax = 1200;
        choices.Modes = { QStringLiteral("Gray"), QStringLiteral("Color") };
        choices.HasArea = true;
        choices.MaxArea = choices.Area = QRectF(0, 0, 215.9, 297.2);
        TSaneScanSettings settings { 1200, QStringLiteral("Color"), choices.Area };
        ExecuteScanOptionsDialog(QStringLiteral("Noname Frontend-tester (test:0)"), choices, settings);
    });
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
