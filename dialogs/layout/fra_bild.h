#pragma once
// TFraBild, the tab "Eigenschaften des Bildes" of the picture field dialog: opens the picture
// dialog on the picture, and edits the picture's vignette (on or off, shape, fade widths,
// fade target, transparency and opacity) directly in the picture object.
//
// Rendering a vignette is slow: a step with an input's arrows renders at once, a typed value
// 500 ms after the last one arrived (Timer1 restarts with every value). The owning dialog
// must call FlushPendingRender before it keeps the picture (apply, assign) and
// StopPendingRender when it closes otherwise, so that no render reaches a picture that is
// gone.

#include "controls/control_events.h"

#include <QImage>
#include <QSize>
#include <QWidget>

#include <array>
#include <functional>

class QLabel;
class QTimer;
class TBildBasis;
class TDataComboBox;
class TExtDialog;
class TImgButton;
class TIntInput;
class TMultilineRadioButton;
class TMyCheckBox;
class TMyRadioButton;
class TOskColorBox;
class TOskGroupBox;
class TOskPanel;

// The picture dialog on a picture object, with its frame settings enabled or not; true when
// the user confirmed. The application installs the real dialog; without one nothing opens.
using TPictureDialogRunner = std::function<bool(TBildBasis& Picture, bool FrameSettings)>;
void SetPictureDialogRunner(TPictureDialogRunner runner);
bool RunPictureDialog(TBildBasis& picture, bool frameSettings);

// Re-renders a picture after a settings change (TBildBasis::UpdateBitmap unless replaced;
// tests count the renders through it).
using TPictureRenderer = std::function<void(TBildBasis& Picture)>;
void SetPictureRenderer(TPictureRenderer renderer);
void RenderPicture(TBildBasis& picture);

// The vignette shapes of CBVerlauf: blend kinds 2 to 30 in the pickers' order.
const std::array<uint8_t, 29>& VignetteShapeKinds();
// Whether the fade widths apply to a shape (squares, rectangles, circle, ellipse, rounded
// rectangle, oval).
bool VignetteShapeHasWidths(int kind);

// The program-wide samples of the shape list: one picture per blend kind at the size of the
// item being drawn, white fading to grey, painted on first need and kept for the run.
class TVignetteSamples {
public:
    const QImage& Sample(int kind, QSize size);
    int PaintCount() const { return m_paints; }

private:
    std::array<QImage, 31> m_samples;
    int m_paints = 0;
};
TVignetteSamples& VignetteSamples();

class TFraBild : public QWidget {
    Q_OBJECT
public:
    explicit TFraBild(QWidget* parent = nullptr);

    // Binds the frame to a picture object and fills it; a pending render is dropped.
    void LoadBild(TBildBasis* picture);
    TBildBasis* Bild() const { return m_bild; }

    // Renders when asked, then fires OnChange.
    void PictureChanged(bool render);
    void FlushPendingRender();
    void StopPendingRender();
    bool RenderPending() const;

    TOskPanel* PnTop = nullptr;
    TImgButton* BtnBild = nullptr;
    TMyCheckBox* CBVignette = nullptr;
    TOskPanel* PnVignette = nullptr;
    TMyRadioButton* RBWeiss = nullptr;
    TMyRadioButton* RBSchwarz = nullptr;
    TMyRadioButton* RBFarbe = nullptr;
    TMyRadioButton* RBHintergrund = nullptr;
    TOskColorBox* CBFarbe = nullptr;
    TDataComboBox* CBVerlauf = nullptr;
    TIntInput* IITransparenz = nullptr;
    TIntInput* IIDeckung = nullptr;
    TOskGroupBox* GBVerlauf = nullptr;
    TMyRadioButton* RBVerlGleich = nullptr;
    TMultilineRadioButton* RBVerlAnders = nullptr;
    TOskPanel* PnVerlGleich = nullptr;
    TIntInput* IIVerlGleich = nullptr;
    TOskPanel* PnVerlAnders = nullptr;
    TIntInput* IIVerlHorz = nullptr;
    TIntInput* IIVerlVert = nullptr;
    TExtDialog* MsgRangeError = nullptr;
    QTimer* Timer1 = nullptr;

    // The picture or its settings changed (the dialog calls FieldChanged).
    TNotifyEvent OnChange;
    // Text typed in one of the inputs (the dialog marks itself changed).
    TNotifyEvent OnTextChange;

    // The handlers, also for tests that act as the user would.
    void BtnBildClick();
    void CBVignetteClick();
    void RBTargetClick(uint8_t target);
    void CBFarbeBtnClick(uint32_t& Color, uint8_t& Alpha, bool& Changed);
    void CBFarbeChanged();
    void CBVerlaufChange();
    void RBVerlClick(bool different);
    void InputValueChanged(TIntInput* input);
    void InputAfterChanging(TIntInput* input);
    void Timer1Timer();

private:
    void StoreInput(TIntInput* input);
    void UpdateEnabling();
    void DrawShapeItem(QPainter& painter, int index, const QRect& rect, unsigned state);

    TBildBasis* m_bild = nullptr;
    int m_loading = 0;
    // Inputs with text typed since their last commit: their commit waits for the timer.
    std::array<TIntInput*, 5> m_inputs {};
    std::array<bool, 5> m_typed {};
};
