#pragma once
// Buttons that show a glyph from an image list beside their caption: the push button
// TImgButton with its predefined kinds, and the windowless speed buttons TCustomSpeedBtn /
// TImgSpeedBtn with groups, a sticky down state and auto-repeat. Both take their glyphs from
// image lists or from the built-in strips, and follow a QAction when one is set.

#include "controls/control_events.h"
#include "controls/image_list.h"

#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QWidget>

class QAction;
class QBoxLayout;
class QFontMetrics;

enum TImgButtonKind {
    bkCustom,
    bkOK,
    bkCancel,
    bkHelp,
    bkYes,
    bkNo,
    bkClose,
    bkAbort,
    bkRetry,
    bkIgnore,
    bkAll,
    bkBack,
    bkExit,
    bkDelete,
    bkErase,
    bkNew,
    bkEdit,
    bkInfo,
    bkHelpNew,
    bkColor,
    bkQuestion,
    bkChkMarkGreen,
    bkChkMarkYellow,
    bkArrowUp,
    bkArrowDown,
    bkArrowLeft,
    bkArrowRight,
    bkPrinter,
    bkPrntChoise,
    bkPrntProp,
    bkStartPrint,
    bkOptions,
    bkFont,
    bkArrowTop,
    bkArrowBottom,
    bkFileNew,
    bkFileOpen,
    bkFileSave,
    bkFileAs,
    bkUndo,
    bkCut,
    bkCopy,
    bkPaste,
    bkArrowStart,
    bkArrowEnd,
};
inline constexpr int ImgButtonKindCount = bkArrowEnd + 1;

// The kind's own caption and modal result; whether it makes a button the default or the
// cancel button.
QString KindCaption(TImgButtonKind kind);
int KindModalResult(TImgButtonKind kind);
bool KindIsDefault(TImgButtonKind kind);
bool KindIsCancel(TImgButtonKind kind);

enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

struct TButtonPlacement {
    QPoint GlyphPos;
    QRect TextRect;
};

// Places glyph and caption in the client rectangle. Margin -1 centres; spacing -1 spreads,
// -2 centres the caption. The offset moves both (1, 1 while pressed).
TButtonPlacement CalcButtonLayout(const QRect& client, QSize glyph, QSize caption, TButtonLayout layout,
    int margin, int spacing, QPoint offset = QPoint());
// The caption's size for layout: empty for no caption, else measured within the width
// (wrapping when asked).
QSize MeasureButtonCaption(const QFontMetrics& metrics, const QString& caption, int width, bool wordWrap);

// Where a button's glyph comes from, shared by both button classes.
struct TButtonGlyphs {
    TImgButtonKind Kind = bkCustom;
    bool DefaultImages = false;
    QPointer<TImageList> EnabledImages;
    QPointer<TImageList> DisabledImages;
    int EnabledIndex = -1;
    int DisabledIndex = -1;

    struct TChoice {
        const TImageList* List = nullptr;
        int Index = -1;
        bool Mask = false; // draw the glyph's shape in the disabled colour
    };
    TChoice Choose(bool enabled) const;
    // The glyph's size for layout (0 x 0 without one).
    QSize LayoutSize() const;
    // Draws the chosen glyph at the point.
    void Draw(QPainter& painter, QPoint at, bool enabled, const QPalette& palette) const;
};

// Gives a QAction the image index that buttons following it show.
void SetActionImageIndex(QAction* action, int index);
int ActionImageIndex(const QAction* action);

class TImgButton : public QPushButton {
    Q_OBJECT
public:
    explicit TImgButton(QWidget* parent = nullptr);
    // A button of a kind as placed on a form; a non-empty own caption is kept.
    TImgButton(TImgButtonKind kind, const QString& ownCaption, QWidget* parent = nullptr);

    // Reads bkCustom, and forgets the kind, once Default, Cancel or ModalResult differ
    // from what the kind set.
    TImgButtonKind Kind();
    void SetKind(TImgButtonKind kind);

    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }
    bool Cancel() const { return m_cancel; }
    void SetCancel(bool on) { m_cancel = on; }
    bool Default() const { return isDefault(); }
    void SetDefault(bool on) { setDefault(on); }
    int ModalResult() const { return m_modalResult; }
    void SetModalResult(int result) { m_modalResult = result; }

    bool DefaultImages() const { return m_glyphs.DefaultImages; }
    void SetDefaultImages(bool on);
    TImageList* EnabledImages() const { return m_glyphs.EnabledImages; }
    void SetEnabledImages(TImageList* images);
    TImageList* DisabledImages() const { return m_glyphs.DisabledImages; }
    void SetDisabledImages(TImageList* images);
    int EnabledIndex() const { return m_glyphs.EnabledIndex; }
    void SetEnabledIndex(int index);
    int DisabledIndex() const { return m_glyphs.DisabledIndex; }
    void SetDisabledIndex(int index);

    TButtonLayout Layout() const { return m_layout; }
    void SetLayout(TButtonLayout layout);
    int Margin() const { return m_margin; }
    int Spacing() const { return m_spacing; }
    bool WordWrap() const { return m_wordWrap; }

    QAction* Action() const { return m_action; }

    // The size of the glyph the button shows, for callers that lay out buttons.
    QSize GlyphSize() const;
    const TButtonGlyphs& Glyphs() const { return m_glyphs; }

    QSize sizeHint() const override;

    TNotifyEvent OnClick;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Clicked();
    void GlyphsChanged();

    TButtonGlyphs m_glyphs;
    bool m_cancel = false;
    int m_modalResult = 0;
    TButtonLayout m_layout = blGlyphLeft;
    int m_margin = -1;
    int m_spacing = 4;
    bool m_wordWrap = false;
    QPointer<QAction> m_action;
};

// The "OK" and "Abbrechen" buttons of a dialog, right-aligned in a row of their own added to
// layout, named BtnOK and BtnCancel for the tests and forms.
struct TOkCancelButtons {
    TImgButton* Ok;
    TImgButton* Cancel;
};
TOkCancelButtons AddOkCancelRow(QBoxLayout* layout, QWidget* owner);

using TBtnStateChanged = std::function<void(QObject* Sender, bool Clicked)>;

class TCustomSpeedBtn : public QWidget {
    Q_OBJECT
public:
    enum TState { bsUp, bsDisabled, bsDown, bsExclusive };

    explicit TCustomSpeedBtn(QWidget* parent = nullptr);
    ~TCustomSpeedBtn() override;

    bool AllowAllUp() const { return m_allowAllUp; }
    void SetAllowAllUp(bool on);
    bool AllwaysOpaque() const { return m_allwaysOpaque; }
    bool AutoRepeat() const { return m_autoRepeat; }
    void SetAutoRepeat(bool on) { m_autoRepeat = on; }
    int GroupIndex() const { return m_groupIndex; }
    void SetGroupIndex(int index);
    bool Down() const { return m_down; }
    void SetDown(bool down);
    QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption);
    bool Flat() const { return m_flat; }
    void SetFlat(bool on);
    TButtonLayout Layout() const { return m_layout; }
    void SetLayout(TButtonLayout layout);
    int Margin() const { return m_margin; }
    void SetMargin(int margin);
    int Spacing() const { return m_spacing; }
    void SetSpacing(int spacing);
    bool MouseTracking() const { return m_mouseTracking; }
    bool WordWrap() const { return m_wordWrap; }
    QAction* Action() const { return m_action; }
    void SetAction(QAction* action);

    // A speed button is reached by Tab (never by the mouse, so an input being typed keeps its
    // focus), shows the focus and clicks on Space and Return; off takes it out of the Tab chain.
    void SetTabStop(bool on);

    TState State() const { return m_state; }
    bool MouseInControl() const { return m_mouseInControl; }
    // Clicks as the mouse does: OnClick, or the action.
    void Click();

    TBtnStateChanged OnBtnDown;
    TBtnStateChanged OnBtnUp;
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;

protected:
    // The glyph: none here; TImgSpeedBtn shows one from its lists.
    virtual QSize GlyphLayoutSize() const { return { 0, 0 }; }
    virtual void DrawGlyph(QPainter&, QPoint) const { }
    virtual void ActionImageChanged(int) { }
    // Caption, layout, margin, spacing or font changed.
    virtual void ContentChanged()
    {
        updateGeometry();
        update();
    }

    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void Toggle(bool down, bool clicked);
    void UpdateExclusive();
    void GroupButtonPressed(TCustomSpeedBtn* sender);
    void RepeatTick();
    void UpdateShortcut();

    bool m_allowAllUp = false;
    bool m_allwaysOpaque = false;
    bool m_autoRepeat = false;
    int m_groupIndex = 0;
    bool m_down = false;
    QString m_caption;
    bool m_flat = false;
    TButtonLayout m_layout = blGlyphLeft;
    int m_margin = -1;
    int m_spacing = 4;
    bool m_mouseTracking = false;
    bool m_wordWrap = false;
    TState m_state = bsUp;
    bool m_mouseInControl = false;
    bool m_dragging = false;
    int m_shortcutId = 0;
    QPointer<QAction> m_action;
};

class TImgSpeedBtn : public TCustomSpeedBtn {
    Q_OBJECT
public:
    explicit TImgSpeedBtn(QWidget* parent = nullptr);

    TImgButtonKind Kind() const { return m_glyphs.Kind; }
    void SetKind(TImgButtonKind kind);
    bool DefaultImages() const { return m_glyphs.DefaultImages; }
    void SetDefaultImages(bool on);
    TImageList* EnabledImages() const { return m_glyphs.EnabledImages; }
    void SetEnabledImages(TImageList* images);
    TImageList* DisabledImages() const { return m_glyphs.DisabledImages; }
    void SetDisabledImages(TImageList* images);
    int EnabledIndex() const { return m_glyphs.EnabledIndex; }
    void SetEnabledIndex(int index);
    int DisabledIndex() const { return m_glyphs.DisabledIndex; }
    void SetDisabledIndex(int index);

    // Sizes the button to glyph and caption, spacing and twice the margin.
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool on);

    const TButtonGlyphs& Glyphs() const { return m_glyphs; }
    QSize sizeHint() const override;

protected:
    QSize GlyphLayoutSize() const override { return m_glyphs.LayoutSize(); }
    void DrawGlyph(QPainter& painter, QPoint at) const override;
    void ActionImageChanged(int index) override;
    void ContentChanged() override { GlyphsChanged(); }

private:
    void GlyphsChanged();
    void ListenTo(TImageList* images);

    TButtonGlyphs m_glyphs;
    bool m_autoSize = false;
};
