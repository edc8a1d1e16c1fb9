#pragma once
// The main window's wiring of the field commands and the layout window's gestures: actions,
// the view's mouse events and dropped files, the field menu, the application-wide key hook
// (active only while the main window is), cursors, the lock of the text edit modes and the
// grey picture of those modes. Made once by the main window.

#include "app/field_commands.h"
#include "app/layout_mouse.h"

#include <QImage>
#include <QList>
#include <QObject>

class QAction;
class QMenu;
class TFrmEditTextPath;
class TFrmEditTextRect;
class TFrmFeldInspektor;
class TFrmMain;
class TMyGraphics;

class TFieldUi : public QObject, public TFieldHost {
public:
    explicit TFieldUi(TFrmMain& frm);
    ~TFieldUi() override;

    TFieldCommands Commands;
    TLayoutMouse Mouse;

    // Actions whose command depends on a service or dialog follow what is installed now.
    // `apply`: the enablement follows at once (not while the window is being made).
    void RefreshAvailability(bool apply = true);
    // The field menu before it shows.
    void PMTxtFeldPopup();
    // Paints the view in a text edit mode; false when no mode is on.
    bool PaintEditMode(TMyGraphics& graphics);
    bool Locked() const { return m_locked; }
    void RefreshClipboardActions();

    // TFieldHost.
    TLayoutKarte& Sheet() override;
    TFelder& Fields() override;
    TUndoList& UndoList() override;
    TSelection& Sel() override;
    TPreview* Preview() override;
    const TViewInfo& View() const override;
    bool Loading() const override;
    void Repaint() override;
    void RefreshStatus() override;
    void RefreshEditActions() override;
    void RefreshMoveToPage() override;
    void ShowPageTab(int position) override;
    void SetCursor(int cursor) override;
    int Cursor() const override { return m_cursor; }
    void CreateModeChanged(int kind) override;
    void LockMainUI(bool lock) override;
    void ProcessMessages() override;
    void DrawTrackingRect(const QRect& sheet) override;
    QRect PageRect() const override;
    void ShowMousePosition(const QString& x, const QString& y) override;
    void SetPopupForField(bool field) override { m_fieldMenu = field; }
    bool ShiftHeld() const override;
    void DropEditOverlay() override;

    TFrmEditTextPath* TextPathEditor = nullptr;
    TFrmEditTextRect* TextRectEditor = nullptr;
    TFrmFeldInspektor* Inspector = nullptr;
    QMenu* PMEigenschaften = nullptr;
    QAction* MIEigenDefault = nullptr;
    QAction* MITxtLinks = nullptr;
    QAction* MITxtMitte = nullptr;
    QAction* MITxtRechts = nullptr;
    QAction* MIBildEigenschaften = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void WireActions();
    void WireView();
    void WireMenus();
    void Connect(const QString& name, std::function<void()> handler);

    TFrmMain& m_frm;
    int m_cursor = 0;
    bool m_fieldMenu = false;
    bool m_locked = false;
    bool m_nextDownDouble = false;
    QImage m_overlay; // the grey layout of the text edit modes
    QList<int> m_overlayKey; // scroll, zoom and size it was made for
};
