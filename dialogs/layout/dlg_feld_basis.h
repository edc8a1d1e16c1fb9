#pragma once
// The framework every field property dialog stands on.
//
// A field dialog edits the live field in place while the page view shows the result. It
// keeps a scratch copy of the field (taken when Execute begins and at every "Zuweisen") that
// "Verwerfen" and the close box put back; "Übernehmen" keeps the changes, clears the field's
// new flag, updates its tree node and marks the layout changed.
//
// Building a dialog of a new field kind:
//   - derive from TDlgFeldBasis; in the constructor set the caption and help context, add the
//     pages with AddPage (caption and help context of each tab, in tab order) and end with
//     FormCreate(scratch field of the kind, made without area and preview);
//   - implement ClassState() (one static TDlgFeldClass per dialog class, see below),
//     AssignField (the kind's own Assign) and LoadControls (fill every control under a
//     TLoadingScope);
//   - let every change handler return while Loading() is set, write the value into the
//     field and call FieldChanged(DlgAutoUpdate); typing in an input only calls
//     Buttons()->SetChanged(true);
//   - override BindFrames, BeforeShow or BeforeFinish where the kind differs from the
//     pattern;
//   - offer a static Execute(field, preview, tab) that runs Instance().Run(...), and the
//     main window's menu filler through FillTabPagesMenu (see FillFeldBildTabPagesMenu).
//
// Execute is split into Prepare (everything before the modal run), the modal run, and
// Finish (everything after it), so that tests can drive a dialog that is shown without a
// modal loop: Prepare, show, act, then Finish with the modal result the buttons set.
//
// Modal results: 6 apply ("Übernehmen"), 7 discard ("Verwerfen", also the close box).

#include "controls/form.h"

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

class QMenu;
class QTabWidget;
class QTimer;
class TDlgFeldBasis;
class TExtDialog;
class TFeldBasis;
class TFeldFlaeche;
class TFraFuellung3;
class TFraLageGroesse;
class TFraRahmen3;
class TFraSchatten;
class TImgSpeedBtn;
class TMyCheckBox;
class TPreview;

// --- Widget-free rules ---------------------------------------------------------------------

// Action codes of the button frame.
enum TDlgAction : uint8_t {
    daVorschau = 0,
    daZuweisen = 1,
    daReset = 2,
    daUebernehmen = 3,
    daVerwerfen = 4,
    daHilfe = 5,
};

// Which of the four state-dependent buttons are enabled ("Verwerfen", "Hilfe" and the corner
// buttons always are).
struct TDlgButtonStates {
    bool Vorschau = false;
    bool Zuweisen = false;
    bool Reset = false;
    bool Uebernehmen = false;
    bool operator==(const TDlgButtonStates&) const = default;
};
TDlgButtonStates DlgButtonStates(bool changed, bool autoUpdate);

// The window corners of the corner buttons.
enum TDlgCorner : uint8_t { dcTopLeft, dcTopRight, dcBottomRight, dcBottomLeft };
// Where a window of the given outer size goes for a corner of the work area.
QPoint DlgCornerPosition(TDlgCorner corner, const QRect& workArea, const QSize& formSize);

// The tab a dialog opens on: a negative request means the last one; a tab that does not exist
// or is hidden gives 0.
int ResolveStartTab(int requested, int last, const QList<bool>& tabVisible);

// Captions with an accelerator ("&") each, unique where the letters allow, keeping those the
// captions bring: how a menu recomputes its accelerator keys.
QStringList AssignAccelerators(const QStringList& captions);

// --- Program-wide state per dialog class ----------------------------------------------------

// One per dialog class, for the whole run: the single instance (made on first use), and what
// the class remembers between two Executes.
struct TDlgFeldClass {
    std::function<TDlgFeldBasis*()> Create; // makes the instance; set by the dialog class
    QPointer<TDlgFeldBasis> Instance; // a dialog freed with its owner window is forgotten
    int LastTabIndex = 0;
    int LastLeft = 0;
    int LastTop = 0;
    std::unique_ptr<QStringList> TabPageNames; // captions of all pages, hidden ones too

    // The instance, made when there is none yet.
    TDlgFeldBasis& GetInstance();
};

// Frees every dialog instance and forgets what the classes remembered. Runs by itself when
// the application object goes (before the toolkit does); tests call it for a fresh start.
void FreeFeldDialogs();

// Collects the captions of every page of the tab widget into the class's TabPageNames.
void CollectTabPageNames(TDlgFeldClass& cls, const QTabWidget* pages);
// The main window's tab submenu of a field's context menu: keeps the first item (the main
// window's "Zuletzt ausgewählte &Eigenschaft", data -1), then one item per page caption with
// the page index as data. A dialog that was never opened is made silently to read its tabs.
// Every item is a QAction of the menu, so the main window handles them all through
// QMenu::triggered and opens the field's dialog on the tab in QAction::data().
void FillTabPagesMenu(TDlgFeldClass& cls, QMenu* menu);

// --- The button frame ---------------------------------------------------------------------

// The column of buttons at the right edge of every field dialog: four corner buttons that
// move the window into a corner of the work area, then "Vorschau", "Zuweisen", "Zurücksetzen",
// "Übernehmen", "Verwerfen" and "Hilfe". The mouse leaves the focus where it is, so an input
// being typed in keeps it while a button is pressed; Tab reaches the six buttons of the column.
class TFraDlgButtons : public QWidget {
    Q_OBJECT
public:
    explicit TFraDlgButtons(QWidget* parent = nullptr);

    // Enables "Zuweisen", "Zurücksetzen" and "Übernehmen" exactly when changed, and
    // "Vorschau" when changed without automatic update.
    void SetChanged(bool changed);
    bool Changed() const { return m_changed; }
    // Fires OnAction with the code.
    void DoAction(uint8_t code);

    TImgSpeedBtn* BtnTopLeft = nullptr;
    TImgSpeedBtn* BtnTopRight = nullptr;
    TImgSpeedBtn* BtnButtonRight = nullptr;
    TImgSpeedBtn* BtnButtomLeft = nullptr;
    TImgSpeedBtn* BtnVorschau = nullptr;
    TImgSpeedBtn* BtnZuweisen = nullptr;
    TImgSpeedBtn* BtnReset = nullptr;
    TImgSpeedBtn* BtnUebernehmen = nullptr;
    TImgSpeedBtn* BtnVerwerfen = nullptr;
    TImgSpeedBtn* BtnHilfe = nullptr;

    std::function<void(QObject* Sender, uint8_t Code)> OnAction;

private:
    void MoveToCorner(TDlgCorner corner);
    void EndWith(int modalResult, uint8_t code);

    bool m_changed = false;
};

// The diagonal arrows of the corner buttons, 16 by 16, in the order of TDlgCorner.
QImage CornerArrowGlyph(TDlgCorner corner, qreal ratio = 1);

// --- The dialog base ----------------------------------------------------------------------

// Lays a frame over a whole tab page (the shadow and position tabs of every field dialog).
void FillPageWithFrame(QWidget* page, QWidget* frame);

// The "Rahmen + Füllung" tab of the field dialogs: the check box "CBMitDrehen" (hidden where the
// field kind gives no choice), the compact fill frame and the border frame below it.
struct TFillBorderPage {
    TMyCheckBox* MitDrehen;
    TFraFuellung3* Fuellung;
    TFraRahmen3* Rahmen;
};
TFillBorderPage LayFillBorderPage(QWidget* page, bool rotateShown = true,
    const QString& rotateCaption = QStringLiteral("Rahmen und Füllung mit dem Feld drehen"));

// The last three tabs of the text, quantity-text and graphic-text dialogs: "Rahmen + Füllung",
// "Feldschatten" and "Lage + Größe des Feldes" with their frames (see TDlgFeldBasis::AddAreaPages).
struct TAreaPages {
    QWidget* TSRahmenFuellung = nullptr;
    QWidget* TSSchatten = nullptr;
    QWidget* TSLageGroesse = nullptr;
    TMyCheckBox* MitDrehen = nullptr;
    TFraFuellung3* Fuellung = nullptr;
    TFraRahmen3* Rahmen = nullptr;
    TFraSchatten* Schatten = nullptr;
    TFraLageGroesse* LageGroesse = nullptr;

    // Shows the field's border, fill, shadow and turning with the field (not its position).
    void Load(TFeldFlaeche& field) const;
    // Lets go of the field's border, fill and shadow: nothing arriving later reaches them.
    void Release() const;
};

class TDlgFeldBasis : public TForm {
    Q_OBJECT
public:
    ~TDlgFeldBasis() override;

    // The whole run: Prepare, the modal show, Finish. True when closed with "Übernehmen" or
    // when the field keeps assigned changes.
    bool Run(TFeldBasis* field, TPreview* preview, int tabIndex);

    // Everything before the modal show: placement, tab names, the scratch copy, the frames'
    // events, the controls, the button state and the start tab.
    void Prepare(TFeldBasis* field, TPreview* preview, int tabIndex);
    // Everything after it, for the modal result that closed the dialog; answers whether the
    // field was changed: closed with 6, or "Zuweisen" was used (discarding goes back to the
    // assigned state, so the caller's undo step must stay). Afterwards the dialog holds no
    // reference to the field.
    bool Finish(int modalResult);

    // Fills every control from the live field (under a TLoadingScope).
    virtual void LoadControls() = 0;
    // After every change written into the live field: repaints the page view when asked,
    // marks the dialog changed in any case.
    void FieldChanged(bool repaint);
    // The handler of the button frame's actions.
    virtual void ButtonAction(QObject* Sender, uint8_t Code);

    // The tab-row popup: items for the pages whose tabs show, made once; before each show
    // their visibility follows the tabs.
    void BuildTabSheetMenu();
    void SyncTabSheetMenu();
    void TabSheetMenuClick(QAction* item);
    // The form's help context follows the active tab.
    void PageControl1Change();

    TFeldBasis* Field() const { return m_field; }
    TPreview* Preview() const { return m_preview; }
    TFeldBasis* Scratch() const { return m_scratch.get(); }
    bool Loading() const { return m_loading > 0; }
    TFraDlgButtons* Buttons() const { return FraDlgButtons; }

    QTabWidget* PageControl1 = nullptr;
    QMenu* PMTabSheets = nullptr;
    TFraDlgButtons* FraDlgButtons = nullptr;
    // "Fehlerhafter Wert!" with the range in its two "%s".
    TExtDialog* MsgRangeError = nullptr;

    // Sets the dialog's loading flag for its lifetime.
    class TLoadingScope {
    public:
        explicit TLoadingScope(TDlgFeldBasis& dialog)
            : m_dialog(dialog)
        {
            ++m_dialog.m_loading;
        }
        ~TLoadingScope() { --m_dialog.m_loading; }
        TLoadingScope(const TLoadingScope&) = delete;
        TLoadingScope& operator=(const TLoadingScope&) = delete;

    private:
        TDlgFeldBasis& m_dialog;
    };

protected:
    explicit TDlgFeldBasis(QWidget* parent = nullptr);

    // The program-wide state of the dialog's class.
    virtual TDlgFeldClass& ClassState() const = 0;
    // Makes target equal to source with the kind's own Assign.
    virtual void AssignField(TFeldBasis& target, const TFeldBasis& source) = 0;
    // Binds the frames' events and configures them for the field; tabs the field does not
    // have are hidden here. Runs in Prepare before LoadControls.
    virtual void BindFrames() { }
    // Runs at the end of Prepare, before the dialog is shown.
    virtual void BeforeShow() { }
    // Runs first in Finish, before the scratch copy is taken back or the changes kept.
    virtual void BeforeFinish(int /*modalResult*/) { }

    // The usual binding of the position and size frame: another area -> SetBereich, a rotation
    // -> SetAngle, a size -> StoreAll, a position -> StorePosition, each then FieldChanged with
    // the automatic update option; typing marks the dialog changed. Call it in BindFrames for
    // a field with an area; the text distance (OnAbstandChange) is the dialog's own.
    void BindPositionFrame(TFraLageGroesse* frame);
    // A page of PageControl1 with its help context; call in tab order before FormCreate.
    QWidget* AddPage(const QString& caption, int helpContext);
    // The three tabs of TAreaPages, laid out, the tick turning border and fill with the field
    // bound; call in tab order before FormCreate.
    TAreaPages AddAreaPages();
    // BindPositionFrame for a field with a text distance, with the anchor lists of the page.
    void BindAreaPositionFrame(TFraLageGroesse* frame);
    // The layout after a pause in typing: `step` runs half a second after the timer's last
    // start. A step still waiting runs at once for "Vorschau" and "Zuweisen" and when the
    // changes are kept; otherwise the dialog's end drops it, since the caller may free a
    // cancelled new field next. The step stops the timer first.
    QTimer* AddTypingTimer(std::function<void()> step);
    // The end of the derived constructor: tab popup, scratch field, first tab, button frame.
    void FormCreate(std::unique_ptr<TFeldBasis> scratch);
    // Shows the range message with the minimum and maximum.
    void RangeError(const QString& minValue, const QString& maxValue);

    void closeEvent(QCloseEvent* event) override;

private:
    void TabRowMouseUp(const QPoint& pos);
    // Puts the values of the opening or of the last "Zuweisen" back into the field.
    void RestoreFromScratch();

    TFeldBasis* m_field = nullptr;
    TPreview* m_preview = nullptr;
    std::unique_ptr<TFeldBasis> m_scratch;
    QList<int> m_pageHelp;
    QTimer* m_typingTimer = nullptr;
    std::function<void()> m_typingStep;
    int m_loading = 0;
    bool m_assigned = false;
};
