#pragma once
// The pattern colours frame and its window. TFraPatternFill edits one element fill of a
// generated pattern (TPatternFill: none, blend, texture, hatch or a list of colours handed out
// in turn or at random) in place and announces every change through OnChange.
//
// TFrmPatternFill is the one window of the program that shows the frame, made on first use:
// a frameless stay-on-top tool window that drops down below the expand box it was opened for,
// like a combo box's list, and hides itself when it loses the activation, except while its
// own colour dialog is open. The owner's callback repaints its preview and expand box and
// reads the extra options (ExtInfo1, ExtInfo2, CBExtColor).

#include "controls/control_events.h"
#include "dialogs/layout/fill_kind_frame.h"
#include "dialogs/layout/value_list_core.h"
#include "platform/gdiplus/gp_types.h"

#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <cstdint>
#include <functional>

class QAbstractItemDelegate;
class QLabel;
class QTableWidget;
class TExpandBox;
class TImgSpeedBtn;
class TMyCheckBox;
class TMyRadioButton;
class TOskColorBox;
class TOskPanel;
class TPatternFill;

// Where the window goes for a box (global rectangle): below its bottom left corner, or aligned
// with its right edge when it would reach past the right edge of the screen.
QPoint PatternWindowPosition(const QRect& boxGlobal, int windowWidth, const QRect& screen);

// The glyphs of the colour list's buttons, 16 by 16: 0 append, 1 insert, 2 delete.
QImage ColorListGlyph(int which);

// The swatch cells of a colour list grid, one column a colour: a 2-pixel frame (highlight on
// the current column, else grid colour), a 2-pixel white frame inside it, and the colour inside
// that, over a checkerboard where the colour lets it through.
QAbstractItemDelegate* MakeColorSwatchDelegate(
    QObject* parent, std::function<ARGB(int column)> color, std::function<int()> current);

class TFraPatternFill : public TFillKindFrame {
    Q_OBJECT
public:
    static constexpr int ColumnWidth = 36;
    static constexpr int HeaderHeight = 16;
    static constexpr int ColorRowHeight = 32;

    explicit TFraPatternFill(QWidget* parent = nullptr);
    ~TFraPatternFill() override;

    // Binds the frame to an element fill (never freed here) and fills the controls.
    void LoadPatternFill(TPatternFill* fill);
    TPatternFill* PatternFill() const { return m_fill; }

    void SetLoading(bool on) { m_loading += on ? 1 : -1; }
    bool Loading() const { return m_loading > 0; }
    // True while one of the frame's colour dialogs is open.
    bool ColorDialogOpen() const { return m_colorDialogs > 0; }
    // The current colour column; -1 without colours.
    int CurrentColumn() const;

    // Besides the kinds of TFillKindFrame (whose "Bild:" and its button stay hidden):
    TMyRadioButton* RBMehrfarbig = nullptr;
    TOskPanel* PnMehrfarbig = nullptr;
    TOskColorBox* CBCurrentColor = nullptr;
    TImgSpeedBtn* BtnColorAppend = nullptr;
    TImgSpeedBtn* BtnColorInsert = nullptr;
    TImgSpeedBtn* BtnColorDelete = nullptr;
    QTableWidget* DGColors = nullptr;
    TMyCheckBox* CBRandom = nullptr;
    TMyCheckBox* CBExtInfo1 = nullptr;
    TMyCheckBox* CBExtInfo2 = nullptr;
    TOskPanel* PnExtColor = nullptr;
    QLabel* LbExtColor = nullptr;
    TOskColorBox* CBExtColor = nullptr;

    // The handlers, also for tests that act as the user would. The list buttons take the
    // colour the dialog would give (false: cancelled).
    void KindClick(uint8_t kind);
    void ColorAppend(bool confirmed, ARGB color);
    void ColorInsert(bool confirmed, ARGB color);
    void ColorDelete();
    void SelectColumn(int column);
    // A swatch column dragged from one place to another.
    void ColumnMoved(int from, int to);
    // Runs the colour dialog with opacity; true when confirmed.
    bool PickColor(ARGB& color);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    TFillParts BoundParts() const override;
    void UpdateEnabling(bool enabled) override;

private:
    void UpdateDeleteButton();
    void ArrangeGrid();
    void SyncGrid();

    TPatternFill* m_fill = nullptr;
    TValueListCore<ARGB> m_colors { 2 };
    int m_colorDialogs = 0;
    bool m_movingColumn = false;
};

class TFrmPatternFill : public QWidget {
    Q_OBJECT
public:
    static constexpr int ClientWidth = 449;
    static constexpr int HeightWithExtColor = 306;
    static constexpr int HeightWithList = 275;
    static constexpr int HeightWithoutList = 136;

    explicit TFrmPatternFill(QWidget* parent = nullptr);
    ~TFrmPatternFill() override;

    // Places the window below the box, binds the frame to the element fill with the owner's
    // callback, offers the colour list or not (with an extra colour when its caption is not
    // empty) and shows the window without making it modal.
    void ShowFor(TExpandBox* box, TPatternFill* fill, TNotifyEvent onChange, bool colorList,
        const QString& extColorCaption);

    TMyCheckBox* ExtInfo1() const { return FraPatternFill1->CBExtInfo1; }
    TMyCheckBox* ExtInfo2() const { return FraPatternFill1->CBExtInfo2; }
    void SetLoading(bool on) { FraPatternFill1->SetLoading(on); }

    // Hides the window; the box shows itself closed unless the pointer lies over it (the click
    // that took the activation away by hitting the box must not open it again).
    void FormDeactivate();

    TFraPatternFill* FraPatternFill1 = nullptr;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<TExpandBox> m_box;
};

// The program's one pattern colours window, made on first use and freed with the application.
TFrmPatternFill& PatternFillWindow();
// Whether it has been made (and is shown).
bool PatternFillWindowShown();
// Deletes the window: tests start each case with a new one.
void FreePatternFillWindow();
