#pragma once
// The main window: menus, tool bars and tool panels driven by one list of actions, the page
// tabs with the layout window, the card-kind picture and the field panel. It owns the document
// (the layout card, the field list, the undo list and the selection) for the whole run, runs
// the start-up in two idle steps and asks before changes are lost.

#include "app/app_settings.h"
#include "app/main_window_core.h"

#include <QHash>
#include <QMainWindow>
#include <QStringList>

#include <functional>
#include <memory>

class QAction;
class QActionGroup;
class QClipboard;
class QLabel;
class QListWidget;
class QMenu;
class QStackedWidget;
class QToolBar;
class QToolButton;
class QGroupBox;
class TDocument;
class TFelder;
class TFieldUi;
class TGPGraphics;
class TLayoutFile;
class TLayoutKarte;
class TLayoutWindow;
class TMyGraphics;
class TOskCustomTabControl;
class TSelection;
struct TRecoveryCopy;
class TUndoList;
class TZoomTrackBar;

// What a session manager offers the program at logout (QSessionManager in the program).
class TLogoutRequest {
public:
    virtual ~TLogoutRequest() = default;
    // Whether the program may ask the user now; asking for it holds the logout meanwhile.
    virtual bool AllowsInteraction() = 0;
    // The question is over: the logout goes on unless cancelled.
    virtual void Release() = 0;
    virtual void Cancel() = 0;
};

class TFrmMain : public QMainWindow {
public:
    // The form's creation: options and placement, printer defaults, document, actions, menus.
    explicit TFrmMain(QWidget* parent = nullptr);
    ~TFrmMain() override;

    QAction* Action(const QString& name) const { return m_actions.value(name); }
    const QHash<QString, QAction*>& Actions() const { return m_actions; }

    // Start-up: the two idle steps run from the message loop as zero-time timers that are
    // disarmed before they do anything, so a nested loop cannot run them twice.
    void StartIdleSteps();
    void StartupFirstIdle();
    void StartupSecondIdle();
    TStartSwitches Switches; // read from the command line at creation
    // Ends the program before or after the window was shown (default: quit the event loop).
    std::function<void()> Terminate;
    // Hooks of later parts: the update check starts once the window shows and never holds the
    // start; the automatic backup runs in mode 2 at start and 4 at close.
    std::function<void()> UpdateCheck;
    std::function<void(int mode)> AutomaticBackup;
    bool Terminated = false;

    // Document.
    TDocument& Document() { return *m_document; }
    TLayoutKarte& Karte() { return *m_karte; }
    TFelder& Felder() { return *m_felder; }
    TUndoList& Undo() { return *m_undo; }
    TSelection& Selection() { return *m_selection; }
    TLayoutFile& LayoutFile() { return *m_file; }

    bool QuerySaveChanges();
    bool QueryOwnSourceChanges();
    void AddRecentFile(const QString& path);
    void RebuildRecentMenu();
    void OpenRecentFile(int tag);
    bool OpenLayout(const QString& name = QString());
    // After a restore of the data: a document whose file the restore replaced is read again.
    void ReloadRestoredDocument();
    // Another run of the user asks for this window's layout: the window comes to the front
    // when it holds that file. True then.
    bool BringForwardFor(const QString& layoutPath);
    // Ended from outside (SIGTERM, SIGHUP, a logout without questions): unsaved changes go
    // into the recovery copy, then the event loop ends.
    void EndedFromOutside();
    // The session manager's request at logout: the unsaved-changes question, and "Abbrechen"
    // cancels the logout; without a question possible, the recovery copy.
    void CommitDataAtLogout(TLogoutRequest& request);
    // The start's offer of the copies runs ended from outside left; true when one became the
    // document.
    bool OfferRecoveryCopy();
    // Saves the document (asking for a name with saveAs); its recovery copies go once saved.
    bool SaveDocument(bool saveAs);

    void RefreshLayoutView();
    void UpdateEditActions();
    void UpdateMoveToPageActions();
    void RefreshCaption();
    // The undo command: enabled with a step, its hint naming the newest one.
    void RefreshUndoAction();
    TMainState CurrentState() const;

    // View.
    void TCPreviewChange();
    void ShowPageTab(int position);
    int ViewCode() const { return m_view.Code; }
    const TViewInfo& View() const { return m_view; }
    void PaintLayoutView(TGPGraphics& graphics);
    void RefreshScrollRanges();
    void ScrollToField();
    // The track bar's end of drag: zoom, ranges, and the focused field kept in sight.
    void ZoomTo(int percent);
    void UpdateSelectionStatus();
    void RepaintLayout();

    bool PrinterPresent = false;
    bool StartupRunning = false;
    bool MainShown = false;
    int StartChoice = 0;
    int CreateKind = 0;
    int PrintCopies = 1;
    bool PrintCollate = false;

    // Widgets the tests and the later parts reach.
    TLayoutWindow* LWPreview = nullptr;
    TOskCustomTabControl* TCPreview = nullptr;
    TZoomTrackBar* ZTBZoom = nullptr;
    QLabel* TxtZoom = nullptr;
    QWidget* PBLayout = nullptr;
    QToolBar* TBLayout = nullptr;
    QToolButton* BtnOeffnen = nullptr;
    QMenu* PMHistory = nullptr;
    QList<QAction*> MIHistory; // tags 1..4
    QMenu* PMDrucken = nullptr;
    QMenu* PMBlatt = nullptr;
    QMenu* PMTxtFeld = nullptr;
    QMenu* PMFelder = nullptr;
    QAction* MIDateiJPEG = nullptr;
    QAction* MIAnzAutoUpdate = nullptr;
    QAction* MIHilfeDruckerInfo = nullptr;
    QStackedWidget* NBAuswahl = nullptr;
    QGroupBox* GBAuswahl = nullptr;
    QListWidget* LBAuswahl = nullptr;
    QLabel* TxtFeldArt = nullptr;
    QLabel* TxtFeldSeite = nullptr;
    QLabel* TxtFeldBereich = nullptr;
    QLabel* TxtFeldPosition = nullptr;
    QLabel* TxtFeldGroesse = nullptr;
    QLabel* LbFeldBereich = nullptr;
    QLabel* TxtPosX = nullptr;
    QLabel* TxtPosY = nullptr;
    // The field commands and the view's gestures (owned as a child object).
    TFieldUi* FieldUi = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateActions();
    QAction* AddAction(const QString& name, const QString& caption, const QString& hint,
        const QKeySequence& shortcut, void (TFrmMain::*handler)());
    void CreateMenus();
    void CreateToolBars();
    void CreateCentralArea();
    QWidget* CreateFieldPanel();
    void ApplyRules(const TActionRules& rules);
    void ApplyDisplayActions();
    void DocumentReplaced();
    void SelectCardPrinter(bool fallBackToDefault);
    void ClipboardChanged();
    void LWPreviewPaint(TMyGraphics& graphics);
    void PaintNoCardHint(TMyGraphics& graphics);
    void PBLayoutPaint(QPainter& painter);
    // Repaints the card-kind picture and tells a reader the kind it shows.
    void ShowCardKindPicture();
    void FillPageTabs();
    void InitDataFolders();
    void GuardUnsavedWork();
    bool RestoreRecoveryCopy(const TRecoveryCopy& copy);

    // Handlers.
    void AcDateiNeuExecute();
    void AcDateiOeffnenExecute();
    void AcDateiSpeichernExecute();
    void AcDateiSpeichernUnterExecute();
    void AcDateiBeendenExecute();
    void AcDateiVorlagenExecute();
    void AcDruckerEinrichtenExecute();
    void AcLayoutBlattExecute();
    void AcLayoutSeiteExecute();
    void AcLayoutBereichExecute();
    void AcEditUndoExecute();
    void AcAnzeigeVorschauExecute();
    void AcAnzeigeEntwurfExecute();
    void AcAnzeigeMarkBExecute();
    void AcAnzeigeMarkIExecute();
    void AcAnzeigeAnschnitteExecute();
    void AcAnzeigeTrennerExecute();
    void AcAnzeigeFeldExecute();
    void AcAnzeigeAktualisierenExecute();
    void MIAnzAutoUpdateClick();
    void MIHilfeDirektClick();
    void MIHilfeInhaltClick();
    void MIHilfeInfoClick();
    void MIHilfeDruckerInfoClick();
    void AcVerwGraphicFontsExecute();

    // The document the window shows; the three handles lead into it.
    std::unique_ptr<TDocument> m_document;
    TLayoutKarte* m_karte = nullptr;
    TFelder* m_felder = nullptr;
    TUndoList* m_undo = nullptr;
    std::unique_ptr<TSelection> m_selection;
    std::unique_ptr<TLayoutFile> m_file;
    QHash<QString, QAction*> m_actions;
    QHash<QString, QMenu*> m_menus;
    TViewInfo m_view;
    QList<int> m_tabCodes;
    bool m_newFuncShown = false;
    bool m_zooming = false;
};

// The main block: the application's start-up steps, the main window made hidden, the idle
// steps, the message loop and the end. Answers the process's exit code.
int RunMainBlock(int argc, char** argv);
