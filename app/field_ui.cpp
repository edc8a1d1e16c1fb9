/*
 * Joins the field commands and the mouse and key handling to the Qt main window. The object is the
 * host that Commands was built with: menu actions, view callbacks and filtered events go in
 * through Commands or Mouse, and their effects come back through the host methods, which hand them
 * on to m_frm and its view. The constructor fills Commands.Services before it wires anything,
 * because the wiring looks at which hooks are set. In the text edit modes PaintEditMode draws a
 * faded, cached picture of the layout under the field being edited, and LockMainUI keeps the rest
 * of the window out of reach.
 */
#include "app/field_ui.h"

#include "app/frm_main.h"
#include "services/layout_file.h"
#include "app/main_window_glyphs.h"
#include "base/cursors.h"
#include "base/my_graphics.h"
#include "dialogs/layout/dlg_klonen.h"
#include "dialogs/layout/edit_text_path.h"
#include "dialogs/layout/edit_text_rect.h"
#include "dialogs/layout/frm_feld_inspektor.h"
#include "document/feld_basis.h"
#include "document/feld_bild.h"
#include "document/feld_shape.h"
#include "document/feld_text_basis.h"
#include "document/felder.h"
#include "document/field_clipboard.h"
#include "document/field_tree.h"
#include "document/layout_karte.h"
#include "document/selection.h"
#include "document/undo.h"
#include "dialogs/pictures/dlg_bilder.h"
#include "document/graphicfonts/feld_grafik_text.h"
#include "document/graphicfonts/graphic_font_pool.h"
#include "platform/gdiplus/gp_matrix.h"
#include "platform/system/clipboard.h"
#include "views/layout_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>

TFieldUi::TFieldUi(TFrmMain& frm)
    : QObject(&frm)
    , Commands(*this)
    , Mouse(Commands)
    , m_frm(frm)
{
    // The hooks are filled in place inside Commands. They capture this or nothing, not the local
    // s, so they stay usable after the constructor returns.
    TFieldServices& s = Commands.Services;
    s.Clone = [](int& count, bool& horizontal, int& distance) {
        return ExecuteKlonenDlg(count, horizontal, distance);
    };
    s.GraphicFontsExist = [] { return GraphicFontsPool().GetCount() > 0; };
    // The action is looked up when the hook is called, so a window without it just does nothing.
    s.GraphicFontManager = [this] {
        if (QAction* manager = m_frm.Action(QStringLiteral("AcVerwGraphicFonts")))
            manager->trigger();
    };
    // A field that is no TFeldBild is ignored. The dialog works directly on the field's own
    // BildInfo, so changes land in the field without a copy back.
    s.PictureProperties = [](TFeldBasis* field) {
        if (auto* bild = dynamic_cast<TFeldBild*>(field))
            TDlgBilder::Execute(*bild->BildInfo, false);
    };
    s.ClipboardImage = [] { return QApplication::clipboard()->image(); };
    // Links that are not local are left out, so the answer can be empty although the clipboard
    // holds URLs.
    s.ClipboardFiles = [] {
        QStringList files;
        if (const QMimeData* data = QApplication::clipboard()->mimeData())
            for (const QUrl& url : data->urls())
                if (url.isLocalFile())
                    files << url.toLocalFile();
        return files;
    };
    // The path editor: made once, hidden until a path is edited.
    TextPathEditor = new TFrmEditTextPath(&m_frm);
    TextPathEditor->OnHide = [this] { Commands.TextEditorHidden(); };
    // A change of the point buttons comes without a mouse event, so a move with no button pressed
    // at -1, -1 is fed in to let Mouse react to the new button state.
    TextPathEditor->OnPointButtons = [this] { Mouse.MouseMove(Qt::NoButton, Qt::NoModifier, -1, -1); };
    // Two field classes carry a text layout under different members. The editor gets a plain
    // pointer to it while the field keeps ownership; for any other field, or one without a layout,
    // the editor stays hidden.
    s.ShowTextPathEditor = [this](TFeldBasis* field, TPreview* preview) {
        TTextInfo* layout = nullptr;
        if (auto* text = dynamic_cast<TFeldTextBasis*>(field))
            layout = text->Layout.get();
        else if (auto* grafik = dynamic_cast<TFeldGrafikText*>(field))
            layout = grafik->TextInfo.get();
        if (layout)
            TextPathEditor->ShowFor(layout, preview);
    };
    s.PathAddDown = [this] { return TextPathEditor->AddDown(); };
    s.PathDeleteDown = [this] { return TextPathEditor->DeleteDown(); };
    s.SetPathButtons = [this](bool add, bool remove) { TextPathEditor->SetPointButtons(add, remove); };
    s.PathPointsChanged = [this] { TextPathEditor->RefreshPointCount(); };
    // The text rectangle editor of shape fields, likewise made once.
    TextRectEditor = new TFrmEditTextRect(&m_frm);
    TextRectEditor->OnHide = [this] { Commands.TextEditorHidden(); };
    // A shape field whose Shape is still null does not open the editor.
    s.ShowTextRectEditor = [this](TFeldBasis* field, TPreview* preview) {
        if (auto* shape = dynamic_cast<TFeldShape*>(field); shape && shape->Shape)
            TextRectEditor->ShowFor(shape->Shape.get(), preview);
    };
    // Must come after the hooks above: WireActions ends in RefreshAvailability, which marks a text
    // edit action as pending while its hook is empty.
    WireActions();
    WireMenus();
    WireView();
    // The first action only selects a field from the tree. The second selects it exclusively
    // before opening the dialog, because EditFieldProperties works on the focused field.
    SetFieldTreeActions(
        { [this](TFeldBasis* field, bool exclusive) { Commands.SelectField(field, exclusive, true); },
            [this](TFeldBasis* field) {
                Commands.SelectField(field, true, true);
                Commands.EditFieldProperties(-1);
            } });
    // The field inspector, docked beside the view and holding the program-wide field tree.
    Inspector = new TFrmFeldInspektor(&m_frm);
    Inspector->TreeImages = [](int index) { return FieldTreeImage(index); };
    m_frm.addDockWidget(Qt::LeftDockWidgetArea, Inspector);
    SetFieldTree(Inspector);
    m_frm.Felder().RebuildTree();
    // On the application the filter sees the events of all objects, so eventFilter has to sort by
    // the watched object. Application filters run before an object's own, and a true answer ends
    // the delivery, so a refused close or a wheel turn is not handled a second time by the filter
    // on the object itself.
    qApp->installEventFilter(this);
    m_frm.installEventFilter(this);
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] { RefreshClipboardActions(); });
}

TFieldUi::~TFieldUi()
{
    // The document is gone by now; the editor's hide must not reach it.
    TextPathEditor->OnHide = nullptr;
    TextPathEditor->OnPointButtons = nullptr;
    TextRectEditor->OnHide = nullptr;
    qApp->removeEventFilter(this);
    // The tree actions are held outside this object and capture this, so they are replaced by
    // empty ones before it is gone.
    SetFieldTreeActions({});
}

// ---- host ---------------------------------------------------------------------------------

TLayoutKarte& TFieldUi::Sheet()
{
    return m_frm.Karte();
}

TFelder& TFieldUi::Fields()
{
    return m_frm.Felder();
}

TUndoList& TFieldUi::UndoList()
{
    return m_frm.Undo();
}

TSelection& TFieldUi::Sel()
{
    return m_frm.Selection();
}

TPreview* TFieldUi::Preview()
{
    return m_frm.LWPreview->Preview();
}

const TViewInfo& TFieldUi::View() const
{
    return m_frm.View();
}

bool TFieldUi::Loading() const
{
    return m_frm.LayoutFile().Loading;
}

void TFieldUi::Repaint()
{
    m_frm.RepaintLayout();
}

void TFieldUi::RefreshStatus()
{
    m_frm.UpdateSelectionStatus();
}

// The undo action follows the number of steps on the undo list. The clipboard check runs last, so
// its answer for the two paste actions stands whatever UpdateEditActions set before.
void TFieldUi::RefreshEditActions()
{
    m_frm.UpdateEditActions();
    if (QAction* undo = m_frm.Action(QStringLiteral("AcEditUndo")))
        undo->setEnabled(m_frm.Undo().Count() > 0);
    RefreshClipboardActions();
}

void TFieldUi::RefreshClipboardActions()
{
    // The paste commands follow what the clipboard holds.
    const QMimeData* data = QApplication::clipboard()->mimeData();
    // Without a card, or during a text edit mode, both paste actions are off whatever the
    // clipboard holds.
    const bool card = m_frm.Karte().CardKind != 0 && Commands.TextEditMode() == temNone;
    bool picture = false;
    bool fields = false;
    if (data) {
        picture = data->hasImage();
        // One local file is enough to count as a picture; its type is not examined here. Without a
        // local file the answer of hasImage stands.
        for (const QUrl& url : data->urls())
            picture = picture || url.isLocalFile();
        // Either of the two field formats is enough to offer pasting fields.
        fields = data->hasFormat(ClipboardFormatMimeType(GdwFieldFormat))
            || data->hasFormat(ClipboardFormatMimeType(GatFieldFormat));
    }
    m_frm.Action(QStringLiteral("AcEditPasteBild"))->setEnabled(card && picture);
    m_frm.Action(QStringLiteral("AcEditClipPaste"))->setEnabled(card && fields);
}

void TFieldUi::RefreshMoveToPage()
{
    m_frm.UpdateMoveToPageActions();
}

void TFieldUi::ShowPageTab(int position)
{
    m_frm.ShowPageTab(position);
}

// Keeps the number as given and turns it into a Qt cursor. The program's own numbers are tested
// first, since they would also pass the test for zero and above. For example -14 gives the
// horizontal size cursor and 0 the arrow; another negative number leaves the default QCursor,
// which is the arrow too.
void TFieldUi::SetCursor(int cursor)
{
    m_cursor = cursor;
    QCursor shape;
    if (cursor >= CR_HANDZU)
        shape = ScreenCursor(cursor);
    else if (cursor == -14)
        shape = QCursor(Qt::SizeHorCursor);
    else if (cursor == -15)
        shape = QCursor(Qt::SizeVerCursor);
    else if (cursor >= 0)
        shape = QCursor(Qt::CursorShape(cursor));
    m_frm.LWPreview->Preview()->setCursor(shape);
}

// Checks the action of the active kind and unchecks the others; kind 0 checks the arrow action
// instead. setChecked does not emit triggered, the signal Connect listens to, so this update
// cannot start another change of mode.
void TFieldUi::CreateModeChanged(int kind)
{
    m_frm.CreateKind = kind;
    for (const TFieldKindInfo& info : FieldKindTable())
        if (QAction* action = m_frm.Action(QString::fromLatin1(info.NewAction)))
            action->setChecked(info.Kind == kind);
    if (QAction* pfeil = m_frm.Action(QStringLiteral("AcFelderPfeil")))
        pfeil->setChecked(kind == 0);
}

// m_locked is also what eventFilter asks before it lets the window close. The top menu entries and
// the four named bars are switched together, and a bar that is not found is skipped.
void TFieldUi::LockMainUI(bool lock)
{
    m_locked = lock;
    for (QAction* item : m_frm.menuBar()->actions())
        item->setEnabled(!lock);
    for (const char* name : { "TBLayout", "GBFelder", "GBPosition", "GBAusrichten" })
        if (QWidget* bar = m_frm.findChild<QWidget*>(QString::fromLatin1(name)))
            bar->setEnabled(!lock);
}

// User input is held back during the call, so no click or key can start another command in the
// middle of the running one. Qt keeps such events and delivers them later.
void TFieldUi::ProcessMessages()
{
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// The drawing is exclusive-or, so drawing the same rectangle a second time removes it again.
void TFieldUi::DrawTrackingRect(const QRect& sheet)
{
    // A pending repaint first, or it would swallow one half of a pair of drawings.
    m_frm.LWPreview->Preview()->UpdateScreenImage();
    m_frm.LWPreview->DrawTrackingRect(sheet);
}

QRect TFieldUi::PageRect() const
{
    return m_frm.LWPreview->Preview()->GetPageRectInSheetUnits();
}

void TFieldUi::ShowMousePosition(const QString& x, const QString& y)
{
    m_frm.TxtPosX->setText(x);
    m_frm.TxtPosY->setText(y);
}

bool TFieldUi::ShiftHeld() const
{
    return QApplication::keyboardModifiers() & Qt::ShiftModifier;
}

// ---- wiring -------------------------------------------------------------------------------

void TFieldUi::Connect(const QString& name, std::function<void()> handler)
{
    // A name the main window does not know is skipped, so the callers need not check for it.
    QAction* action = m_frm.Action(name);
    if (!action)
        return;
    // Clears the mark for an action that now has a handler. RefreshAvailability may set it again,
    // so it has to run after the connections are made.
    action->setProperty("pending", false);
    connect(action, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
}

void TFieldUi::WireActions()
{
    // Capturing the reference c by reference binds the handlers to the member Commands, not to
    // this local name, so they remain valid after the function returns. Loop values such as i and
    // kind are captured by value because they change or end with each pass.
    TFieldCommands& c = Commands;
    for (const TFieldKindInfo& info : FieldKindTable()) {
        const int kind = info.Kind;
        const QString name = QString::fromLatin1(info.NewAction);
        Connect(name, [this, kind, name] {
            // The last of the three kinds of the drop-down button stands on it.
            if (kind == fkArea || kind == fkLine || kind == fkObject)
                if (auto* more = m_frm.findChild<QToolButton*>(QStringLiteral("TBFeldWeitere")))
                    more->setDefaultAction(m_frm.Action(name));
            Commands.EnterCreateMode(kind);
        });
    }
    Connect(QStringLiteral("AcFelderPfeil"), [&c] { c.LeaveCreateMode(); });
    // The dialog comes first and the create mode ends afterwards, also when the dialog was
    // cancelled.
    Connect(QStringLiteral("AcFelderEigenschaft"), [&c] {
        c.EditFieldProperties(-1);
        c.LeaveCreateMode();
    });
    Connect(QStringLiteral("AcEditCut"), [&c] { c.Cut(); });
    Connect(QStringLiteral("AcEditCopy"), [&c] { c.Copy(); });
    Connect(QStringLiteral("AcEditPaste"), [&c] { c.Paste(); });
    Connect(QStringLiteral("AcEditDelete"), [&c] { c.Delete(); });
    Connect(QStringLiteral("AcEditDuplicate"), [&c] { c.Duplicate(); });
    Connect(QStringLiteral("AcEditClone"), [&c] { c.Clone(); });
    Connect(QStringLiteral("AcEditClipCopy"), [&c] { c.ClipCopy(); });
    Connect(QStringLiteral("AcEditClipPaste"), [&c] { c.ClipPaste(); });
    Connect(QStringLiteral("AcEditPasteBild"), [this] {
        // From the sheet menu the picture goes where the menu was opened.
        const bool fromMenu = m_frm.PMBlatt && m_frm.PMBlatt->isVisible();
        Commands.PastePicture(fromMenu, QPoint(Mouse.LastDownX, Mouse.LastDownY));
    });
    Connect(QStringLiteral("AcGruppeGruppiert"), [&c] { c.ToggleGroup(); });
    // In this loop and the three below, the position of a name in its list is the code passed to
    // the command. The fourth stacking name, with i = 3, calls Stack(3), which moves one back, so
    // reordering a list changes what its actions do.
    for (int i = 0; i < AlignmentActionNames().size(); ++i)
        Connect(AlignmentActionNames()[i], [&c, i] { c.Align(i); });
    for (int i = 0; i < AreaPositionActionNames().size(); ++i)
        Connect(AreaPositionActionNames()[i], [&c, i] { c.PositionInArea(i); });
    for (int i = 0; i < MoveToPageActionNames().size(); ++i)
        Connect(MoveToPageActionNames()[i], [&c, i] { c.MoveToPage(i); });
    for (int i = 0; i < StackingActionNames().size(); ++i)
        Connect(StackingActionNames()[i], [&c, i] { c.Stack(i); });
    Connect(QStringLiteral("AcEditTextPath"), [&c] { c.ToggleTextEditMode(temPath); });
    Connect(QStringLiteral("AcEditTextRect"), [&c] { c.ToggleTextEditMode(temRect); });
    // False because the constructor is still running: only the marks are set, and the view is not
    // refreshed yet.
    RefreshAvailability(false);
}

// Sets the pending mark of the new-field and text edit actions from what is available now. With
// apply the view and the edit actions are refreshed as well; use that when dialogs or hooks change
// after construction.
void TFieldUi::RefreshAvailability(bool apply)
{
    // A kind without its dialog is not offered: its new field could not be finished.
    for (const TFieldKindInfo& info : FieldKindTable())
        if (QAction* action = m_frm.Action(QString::fromLatin1(info.NewAction))) {
            const bool available = TFieldCommands::HasDialog(info.Kind);
            action->setProperty("pending", !available);
            // Only switching off happens here. An available kind just loses its mark, and its
            // action is not enabled by this loop.
            if (!available)
                action->setEnabled(false);
        }
    // An empty std::function tests as false, so an action whose hook is not filled is marked
    // pending.
    const TFieldServices& s = Commands.Services;
    m_frm.Action(QStringLiteral("AcEditTextPath"))->setProperty("pending", !s.ShowTextPathEditor);
    m_frm.Action(QStringLiteral("AcEditTextRect"))->setProperty("pending", !s.ShowTextRectEditor);
    if (!apply)
        return;
    m_frm.RefreshLayoutView();
    m_frm.UpdateEditActions();
}

void TFieldUi::WireMenus()
{
    QMenu* menu = m_frm.PMTxtFeld;
    // Each new entry is inserted before the entry that was first, so the order of the calls below
    // is the order in the menu from the top. In an empty menu first is null and Qt appends
    // instead, which gives the same order.
    QAction* first = menu->actions().value(0);
    MITxtLinks = new QAction(QStringLiteral("Text linksbündig"), menu);
    MITxtMitte = new QAction(QStringLiteral("Text zentriert"), menu);
    MITxtRechts = new QAction(QStringLiteral("Text rechtsbündig"), menu);
    const QList<QAction*> align { MITxtLinks, MITxtMitte, MITxtRechts };
    for (int i = 0; i < 3; ++i) {
        align[i]->setCheckable(true);
        align[i]->setObjectName(QStringList { "MITxtLinks", "MITxtMitte", "MITxtRechts" }[i]);
        connect(align[i], &QAction::triggered, this, [this, i] { Commands.SetTextAlignment(i); });
    }
    menu->insertActions(first, align);
    QAction* separator = menu->insertSeparator(first);
    // The separator gets a name because PMTxtFeldPopup finds it by that name to hide it together
    // with the alignment entries.
    separator->setObjectName(QStringLiteral("MITxtLine"));
    MIBildEigenschaften = new QAction(QStringLiteral("&Bild-Eigenschaften"), menu);
    MIBildEigenschaften->setObjectName(QStringLiteral("MIBildEigenschaften"));
    connect(MIBildEigenschaften, &QAction::triggered, this, [this] { Commands.PictureProperties(); });
    menu->insertAction(first, MIBildEigenschaften);
    PMEigenschaften = new QMenu(QStringLiteral("&Eigenschaften"), menu);
    PMEigenschaften->setObjectName(QStringLiteral("PMEigenschaften"));
    MIEigenDefault = PMEigenschaften->addAction(QStringLiteral("Zuletzt ausgewählte &Eigenschaft"));
    MIEigenDefault->setObjectName(QStringLiteral("MIEigenDefault"));
    MIEigenDefault->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    // -1 asks for no particular tab; the properties action and the field tree pass the same value.
    MIEigenDefault->setData(-1);
    // Connected to the submenu and not to its entries, so entries added later work without a
    // connection of their own. Each must carry its tab number as data, since missing data reads as
    // 0.
    connect(PMEigenschaften, &QMenu::triggered, this,
        [this](QAction* item) { Commands.EditFieldProperties(item->data().toInt()); });
    menu->insertMenu(first, PMEigenschaften);
    menu->insertSeparator(first);
    connect(menu, &QMenu::aboutToShow, this, [this] { PMTxtFeldPopup(); });

    // The drop-down of the further field kinds hides the one on the button.
    connect(m_frm.PMFelder, &QMenu::aboutToShow, this, [this] {
        auto* more = m_frm.findChild<QToolButton*>(QStringLiteral("TBFeldWeitere"));
        for (QAction* item : m_frm.PMFelder->actions())
            item->setVisible(!more || item != more->defaultAction());
    });
}

// Fits the field menu to the focused field each time it opens. For a picture field TextAlignment
// answers -1, so the three alignment entries and their line vanish and the picture entry shows;
// for a centred text it answers 1, and only MITxtMitte is checked. Without a focused field the
// picture entry and the submenu are hidden too.
void TFieldUi::PMTxtFeldPopup()
{
    const TFeldBasis* field = Sel().FocusedField;
    const int alignment = Commands.TextAlignment();
    const bool text = alignment >= 0;
    for (QAction* item : { MITxtLinks, MITxtMitte, MITxtRechts })
        item->setVisible(text);
    if (QAction* line = m_frm.PMTxtFeld->findChild<QAction*>(QStringLiteral("MITxtLine")))
        line->setVisible(text);
    MITxtLinks->setChecked(alignment == 0);
    MITxtMitte->setChecked(alignment == 1);
    MITxtRechts->setChecked(alignment == 2);
    MIBildEigenschaften->setVisible(field && field->Kind == fkPicture);
    const bool dialog = field && TFieldCommands::HasDialog(field->Kind);
    // The submenu's entry in the parent menu is its menuAction, so that is what gets hidden, not
    // the QMenu itself.
    PMEigenschaften->menuAction()->setVisible(dialog);
    if (dialog)
        Commands.FillTabSubmenu(PMEigenschaften);
}

void TFieldUi::WireView()
{
    TLayoutWindow* lw = m_frm.LWPreview;
    lw->SetAcceptFiles(true);
    lw->OnLayoutMouseDown
        = [this](QObject*, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
              // Reads the double-click flag and clears it in one step. OnLayoutDblClick sets it,
              // the next mouse down is passed on as double, and the one after that is a single
              // press again.
              Mouse.MouseDown(button, shift, x, y, std::exchange(m_nextDownDouble, false));
          };
    lw->OnLayoutMouseMove = [this](QObject*, Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, int x,
                                int y) { Mouse.MouseMove(buttons, shift, x, y); };
    lw->OnLayoutMouseUp = [this](
                              QObject*, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
        // Mouse handles the release before the menu is chosen, so m_fieldMenu and the selection
        // are up to date when the menu opens.
        Mouse.MouseUp(button, shift, x, y);
        // No context menu appears in a text edit mode or without a card.
        if (button == Qt::RightButton && Commands.TextEditMode() == temNone && m_frm.Karte().CardKind != 0) {
            QMenu* menu = m_fieldMenu ? m_frm.PMTxtFeld : m_frm.PMBlatt;
            if (menu)
                menu->popup(QCursor::pos());
        }
    };
    lw->OnLayoutDblClick = [this](QObject*) {
        m_nextDownDouble = true;
        Mouse.DblClick();
    };
    lw->OnLayoutMouseLeaving = [this](QObject*) { Mouse.MouseLeaving(); };
    lw->OnAcceptFiles
        = [this](QObject*, const QStringList&, bool& accept) { accept = Commands.AcceptsDrop(); };
    lw->OnDropFiles
        = [this](QObject*, const QStringList& files, const QPoint& at) { Commands.DropFiles(files, at); };
    lw->Preview()->installEventFilter(this);
}

// ---- events -------------------------------------------------------------------------------

bool TFieldUi::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == &m_frm && type == QEvent::Close && m_locked) {
        // Closing is refused while a text edit mode locks the window.
        event->ignore();
        return true;
    }
    if (type == QEvent::Wheel && watched == m_frm.LWPreview->Preview()) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        const bool down = wheel->angleDelta().y() < 0;
        const Qt::KeyboardModifiers mods = wheel->modifiers();
        // With Ctrl or Shift the wheel scrolls, and whether Shift is held is passed along. Without
        // them it zooms in steps of 50 by the direction alone: from 200, a turn down asks for 150
        // and a turn up for 250.
        if (mods & (Qt::ControlModifier | Qt::ShiftModifier)) {
            if (down)
                m_frm.LWPreview->ScrollForward(mods & Qt::ShiftModifier);
            else
                m_frm.LWPreview->ScrollBack(mods & Qt::ShiftModifier);
        } else if (m_frm.Karte().CardKind != 0) {
            m_frm.ZoomTo(m_frm.LWPreview->Zoom() + (down ? -50 : 50));
        }
        // The wheel event is consumed even when nothing was done, so the preview's own wheel
        // handling does not run as well.
        return true;
    }
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return false;
    // Keys count only while the main window is the active one and has no modal dialog over it.
    if (QApplication::activeWindow() != &m_frm || QApplication::activeModalWidget())
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // A key event reaches the filter once for each object it passes; the window's is the first.
    if (watched != m_frm.windowHandle())
        return false;
    if (type == QEvent::KeyPress) {
        // KeyHook gets the key first, and when it answers true the focused widget never sees it.
        // Otherwise KeyDown is told and the event still travels on, so ordinary typing keeps
        // working.
        if (Mouse.KeyHook(key->key(), key->modifiers()))
            return true;
        Mouse.KeyDown(key->key(), key->modifiers());
        return false;
    }
    // A held key produces repeated releases as well, so the repeat flag is passed on to tell them
    // from the real one.
    Mouse.KeyUp(key->key(), key->modifiers(), key->isAutoRepeat());
    return false;
}

// ---- text edit modes ----------------------------------------------------------------------

void TFieldUi::DropEditOverlay()
{
    // A null image makes the next PaintEditMode build the picture anew. This call does not repaint
    // by itself.
    m_overlay = QImage();
}

// Outside the text edit modes it draws nothing and answers false; true means that the view's
// content has been painted here.
bool TFieldUi::PaintEditMode(TMyGraphics& graphics)
{
    if (Commands.TextEditMode() == temNone)
        return false;
    TPagePreview* preview = m_frm.LWPreview->Preview();
    const QImage& screen = preview->ScreenImage();
    // The picture fits only this scroll position, zoom and screen size. Changes to the layout
    // itself do not show in the key, so they need DropEditOverlay.
    const QList<int> key { preview->ScrollX(), preview->ScrollY(), m_frm.LWPreview->Zoom(), screen.width(),
        screen.height() };
    if (m_overlay.isNull() || key != m_overlayKey) {
        // The layout once, grey and at most half opaque; dragging then only copies it.
        QImage overlay(screen.size(), QImage::Format_ARGB32);
        // A new QImage has undefined pixels, so it is filled before the layout is painted on it.
        overlay.fill(Qt::white);
        {
            // The inner block ends the drawing on the image before its pixels are rewritten below.
            // The transform maps sheet units to screen pixels, as PaintLayoutView needs for this
            // image.
            TMyGraphics layout(&overlay, false, true);
            const TGPMatrix mapping(preview->SheetMapping());
            layout.SetTransform(&mapping);
            m_frm.PaintLayoutView(layout);
        }
        for (int y = 0; y < overlay.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(overlay.scanLine(y));
            for (int x = 0; x < overlay.width(); ++x) {
                const QRgb p = line[x];
                // Weighted grey, rounded by adding 0.5: pure green (0, 255, 0) gives 150.45 + 0.5
                // and so 150. Opacity 255 is cut to 128, while a lower one stays. The format keeps
                // colours unmultiplied by alpha, so the grey value needs no scaling.
                const int grey = int(0.3 * qRed(p) + 0.59 * qGreen(p) + 0.11 * qBlue(p) + 0.5);
                line[x] = qRgba(grey, grey, grey, std::min(qAlpha(p), 128));
            }
        }
        m_overlay = overlay;
        m_overlayKey = key;
    }
    if (QPainter* painter = graphics.Painter()) {
        painter->save();
        // The cached picture is in screen pixels, so the incoming transform is switched off for
        // the copy and restored for the field's overlay drawn afterwards.
        painter->resetTransform();
        painter->drawImage(0, 0, m_overlay);
        painter->restore();
    }
    if (TFeldBasis* field = Sel().FocusedField) {
        // The zoom is a percentage, so 150 becomes a factor of 1.5.
        const REAL zoom = REAL(m_frm.LWPreview->Zoom()) / 100;
        // Both overlays get false while the left button is down, so a field can draw itself
        // differently during a drag. The zoom factor goes only to the path overlay.
        if (Commands.TextEditMode() == temPath)
            field->PaintEditOverlay(graphics, !Mouse.LeftDown, zoom);
        else
            field->PaintShapeOverlay(graphics, !Mouse.LeftDown);
    }
    return true;
}
