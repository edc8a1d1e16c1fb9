#pragma once
// TFrmEditTextPath, the small tool window that stays on top while the path of a curved text
// is shaped with the mouse in the page view: the kind of path, the turning of the characters,
// and two toggle buttons for adding and deleting points of the free curve, which the page
// view's mouse handling reads. Apply keeps the changes, discard puts the saved copy back; both
// hide the window, whose hide event the main window handles.

#include "controls/form.h"

#include <functional>
#include <memory>

class TDataComboBox;
class TImgSpeedBtn;
class TMyCheckBox;
class TPreview;
class TTextInfo;

class TFrmEditTextPath : public TForm {
public:
    explicit TFrmEditTextPath(QWidget* parent = nullptr);
    ~TFrmEditTextPath() override;

    // Binds the window to a field's text layout (not owned), saves a copy and shows it.
    void ShowFor(TTextInfo* layout, TPreview* preview);
    // The first entry shows the free curve's number of points again.
    void RefreshPointCount();

    bool AddDown() const;
    bool DeleteDown() const;
    // Sets both toggle buttons (they exclude each other).
    void SetPointButtons(bool add, bool remove);

    TDataComboBox* CBTextPfadTyp = nullptr;
    TMyCheckBox* CBRotateChars = nullptr;
    QWidget* PnAnkerpunkte = nullptr;
    TImgSpeedBtn* BtnPointAdd = nullptr;
    TImgSpeedBtn* BtnPointDel = nullptr;
    TImgSpeedBtn* BtnUebernehmen = nullptr;
    TImgSpeedBtn* BtnVerwerfen = nullptr;
    TImgSpeedBtn* BtnHilfe = nullptr;

    // The main window's handlers: the window was hidden; a point button changed (the view
    // chooses its cursor anew).
    std::function<void()> OnHide;
    std::function<void()> OnPointButtons;

    void BtnUebernehmenClick();
    void BtnVerwerfenClick();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // Key preview: Shift and Ctrl work the point buttons whichever control has the focus.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void KeyDown(const QKeyEvent& event);
    void KeyUp(const QKeyEvent& event);
    void Changed();
    void EnablePoints();

    TTextInfo* m_layout = nullptr;
    TPreview* m_preview = nullptr;
    std::unique_ptr<TTextInfo> m_saved;
    int m_loading = 0;
};
