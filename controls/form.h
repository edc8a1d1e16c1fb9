#pragma once
// The base of every dialog of the program: a QDialog with modal results, default and cancel
// buttons, help contexts and a "being shown" state.
//
// Keys: Escape clicks the form's cancel button (ignored without one); Enter clicks the
// focused button or else the enabled default button; F1 opens the help context found from
// the focused control up through its parents. Closing from the window manager ends the form
// with mrCancel; a form without close box instead clicks its cancel button, or ignores the
// close without one.
//
// A form never ends with a value the user is still typing: before a result that takes the
// values (anything but a discarding one) ends the form, the focused number input is checked
// and committed (CheckInputOnExit); a refused value keeps the form open, the input reports
// its range and keeps the focus. A mouse click on a button first moves the focus, so the
// input's own exit refuses it, and the focus coming back releases the button unclicked.

#include "controls/control_events.h"
#include "controls/form_helpers.h"
#include "controls/modal_results.h"

#include <QDialog>

#include <functional>

class QAbstractButton;
class QPushButton;
class TImgButton;

class TForm : public QDialog {
    Q_OBJECT
public:
    // The modes of CenterFormOn.
    enum TPosition { poDesigned, poScreenCenter, poMainFormCenter, poOwnerFormCenter, poActiveFormCenter };

    explicit TForm(QWidget* parent = nullptr);
    ~TForm() override;

    // Shows the form modally and answers the modal result that closed it.
    int ShowModal();
    int ModalResult() const { return m_modalResult; }
    // A result other than mrNone ends a modal show, when OnCloseQuery allows it. A result that
    // takes the values first checks and commits the focused input; false when it refused.
    bool SetModalResult(int result);
    // Cancel, No, Abort and the cancel button's result end the form without its values.
    bool Discards(int result) const;
    // Checks and commits the focused number input (CheckInputOnExit); false keeps the form
    // open while the input reports its range. Buttons run it before their handlers, so that
    // a handler that reads the values sees the committed ones.
    bool CommitFocusedInput();
    // Closes as the window manager's close box would, but also on a form without one.
    void Close();

    // True while the form is being shown, that is while OnShow runs.
    bool IsShowing() const { return m_showing; }

    TPosition Position() const { return m_position; }
    void SetPosition(TPosition position) { m_position = position; }

    // The form sees key presses before its controls (OnKeyDown, OnKeyPress).
    bool KeyPreview() const { return m_keyPreview; }
    void SetKeyPreview(bool on);

    int HelpContext() const;
    void SetHelpContext(int context);

    bool HasCloseBox() const { return m_closeBox; }
    void SetCloseBox(bool on);

    // The enabled, visible button that Escape clicks; nullptr without one.
    TImgButton* CancelButton() const;
    // What Escape does in a form whose cancelling control is no TImgButton (the field dialogs'
    // frame of speed buttons); the cancel button, where there is one, comes first.
    void SetCancelAction(std::function<void()> action) { m_cancelAction = std::move(action); }
    // Escape cancels this form.
    bool HasCancel() const { return CancelButton() || m_cancelAction; }
    // The enabled, visible default button; nullptr without one.
    QPushButton* DefaultButton() const;
    // What Return does in a form without a default button (the field dialogs' "Übernehmen").
    void SetDefaultAction(std::function<void()> action) { m_defaultAction = std::move(action); }
    // Return confirms this form: a default button or a default action takes it.
    bool HasDefault() const { return DefaultButton() || m_defaultAction; }

    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TCloseQueryEvent OnCloseQuery;
    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;
    TPaintEvent OnPaint;

    int exec() override; // as ShowModal
    void done(int result) override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Clicks the cancel button, else runs the cancel action.
    void PressCancel();
    // A letter typed on a button or check box presses the button whose caption marks that
    // letter, without Alt, as in message boxes: "J" answers "&Ja".
    bool PressMarkedButton(const QKeyEvent& event);
    bool CloseQuery();
    void EndModal();
    void UpdatePreviewFilter();

    int m_modalResult = mrNone;
    TPosition m_position = poDesigned;
    bool m_showing = false;
    bool m_keyPreview = false;
    bool m_closeBox = true;
    std::function<void()> m_cancelAction;
    std::function<void()> m_defaultAction;
    bool m_inModal = false;
    bool m_filtering = false;
    bool m_endPending = false;
    bool m_inputCommitted = false;
};

// The TForm a widget lies on, or nullptr.
TForm* ParentTForm(QWidget* widget);
// The input has somewhere to cancel to: its own cancel button or its form's. Escape then
// belongs to the form.
bool FormHasCancel(QWidget* input, const QWidget* ownCancelButton);

// Help contexts of controls (0 = none). A control without one uses the nearest parent's.
void SetHelpContext(QWidget* widget, int context);
int OwnHelpContext(const QWidget* widget);
int FindHelpContext(const QWidget* widget);
// Opens the help page of a context through the program's help viewer.
bool ShowHelpContext(int context);
