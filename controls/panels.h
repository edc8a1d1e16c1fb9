#pragma once
// The panels most dialogs and several controls are built from: TCustomOskPanel / TOskPanel,
// the group box TOskGroupBox, the check panel TOskCheckPanel headed by a check box that
// switches its contents, and the file-drop panel TDropFilesPanel.
//
// Their Enabled is a flag of their own: setting it enables or disables every contained
// control (recursively, and through the own writer of nested panels of this family), while
// the panel itself stays usable and still gets the mouse. So never call QWidget::setEnabled on
// them. A disabled panel draws its caption embossed.

#include "controls/control_events.h"
#include "controls/control_types.h"

#include <QGroupBox>
#include <QStringList>
#include <QWidget>

class QStyleOptionGroupBox;
class TMyCheckBox;

// Bevel edges, combined with |.
enum TBevelEdge : unsigned { beLeft = 1, beTop = 2, beRight = 4, beBottom = 8 };
using TBevelEdges = unsigned;
inline constexpr TBevelEdges beAllEdges = beLeft | beTop | beRight | beBottom;

// The look of bevels drawn on fewer than four edges.
enum TBevelKind { bkNone, bkTile, bkSoft, bkFlat };

// Sets Enabled of every child of the widget, recursively; panels of the family take the
// state through their own writer.
void SetChildrenEnabled(QWidget* parent, bool enabled);

class TCustomOskPanel : public QWidget {
    Q_OBJECT
public:
    explicit TCustomOskPanel(QWidget* parent = nullptr);

    // The own enabled flag (see the head of this file).
    bool Enabled() const { return m_enabled; }
    virtual void SetEnabled(bool enabled);

    QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption);
    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment alignment);
    TBevelEdges BevelEdges() const { return m_bevelEdges; }
    void SetBevelEdges(TBevelEdges edges);
    TBevelCut BevelInner() const { return m_bevelInner; }
    void SetBevelInner(TBevelCut cut);
    TBevelCut BevelOuter() const { return m_bevelOuter; }
    void SetBevelOuter(TBevelCut cut);
    TBevelKind BevelKind() const { return m_bevelKind; }
    int BevelWidth() const { return m_bevelWidth; }
    void SetBevelWidth(int width);
    int BorderWidth() const { return m_borderWidth; }
    void SetBorderWidth(int width);
    // Kept for the designs that set it; under the desktop's style a panel draws no window
    // border of its own.
    TBorderStyle BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(TBorderStyle style) { m_borderStyle = style; }
    // Space between the frame and the children laid out in the panel.
    int ClientIndent() const { return m_clientIndent; }
    void SetClientIndent(int indent);
    // Off: edges of fewer than four sides are drawn in one colour.
    bool CtlThreeD() const { return m_ctl3D; }
    bool Flat() const { return m_flat; }
    virtual void SetFlat(bool on);
    // On: the parent's background shows through; no fill.
    bool ParentBackground() const { return m_parentBackground; }
    void SetParentBackground(bool on);
    bool Transparent() const { return m_transparent; }
    // The panel colour; the palette's window colour unless set.
    QColor Color() const;
    void SetColor(const QColor& color);

    // The rectangle inside the frame, as computed by the last DrawFrame.
    QRect InnerRect() const { return m_innerRect; }

    TNotifyEvent OnChange;
    TPaintEvent OnPaint;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;

protected:
    // Frame, background and caption, then OnPaint.
    virtual void Paint(QPainter& painter);
    virtual void DrawFrame(QPainter& painter);
    virtual void DrawBackground(QPainter& painter);
    virtual QRect GetFrameRect() const { return rect(); }
    virtual void MouseEnterHook() { }
    virtual void MouseLeaveHook() { }
    // Draws the caption with the painter's pen.
    virtual void DrawCaptionText(QPainter& painter, const QRect& rect, int flags);
    virtual void CaptionChanged() { update(); }
    // The margins children are laid out within: frame, border and client indent.
    virtual QMargins ClientMargins() const;
    void UpdateClientMargins();
    // Draws the caption in a rectangle: plain, or embossed while disabled.
    void DrawCaption(QPainter& painter, const QRect& rect, int flags);

    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

    QRect m_innerRect;

private:
    bool m_enabled = true;
    QString m_caption;
    TAlignment m_alignment = taCenter;
    TBevelEdges m_bevelEdges = beAllEdges;
    TBevelCut m_bevelInner = bvNone;
    TBevelCut m_bevelOuter = bvRaised;
    TBevelKind m_bevelKind = bkNone;
    int m_bevelWidth = 1;
    int m_borderWidth = 0;
    TBorderStyle m_borderStyle = TBorderStyle::bsNone;
    int m_clientIndent = 0;
    bool m_ctl3D = true;
    bool m_flat = false;
    bool m_parentBackground = false;
    bool m_transparent = false;
    QColor m_color;
};

class TOskPanel : public TCustomOskPanel {
    Q_OBJECT
public:
    explicit TOskPanel(QWidget* parent = nullptr);
};

// The style's group box with the own enabled flag.
class TOskGroupBox : public QGroupBox {
    Q_OBJECT
public:
    explicit TOskGroupBox(QWidget* parent = nullptr);
    explicit TOskGroupBox(const QString& caption, QWidget* parent = nullptr);

    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    QString Caption() const { return title(); }
    void SetCaption(const QString& caption) { setTitle(caption); }
    bool ParentBackground() const { return m_parentBackground; }

    TNotifyEvent OnChange;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_enabled = true;
    bool m_parentBackground = true;
};

// A panel headed by a check box (at the left Indent, initially checked, showing the panel's
// caption) whose state enables or disables the contents; the check box stays usable unless
// the panel is disabled from outside.
class TOskCheckPanel : public TCustomOskPanel {
    Q_OBJECT
public:
    explicit TOskCheckPanel(QWidget* parent = nullptr);

    // Setting it acts as a click on the check box: contents follow, OnChecked fires.
    bool Checked() const;
    void SetChecked(bool checked);
    void SetEnabled(bool enabled) override;
    // True: the style's group-box frame; false: the panel's bevels.
    bool GroupBoxFrame() const { return m_groupBoxFrame; }
    void SetGroupBoxFrame(bool on);
    int Indent() const { return m_indent; }
    void SetIndent(int indent);
    TMyCheckBox* CheckBox() const { return m_checkBox; }

    TNotifyEvent OnChecked;

protected:
    void Paint(QPainter& painter) override;
    QRect GetFrameRect() const override;
    void CaptionChanged() override;
    QMargins ClientMargins() const override;
    void changeEvent(QEvent* event) override;

private:
    void CheckBoxClick();
    void SizeCheckBox();
    QStyleOptionGroupBox GroupBoxOption() const;

    TMyCheckBox* m_checkBox;
    bool m_groupBoxFrame = false;
    int m_indent = 8;
    bool m_guard = false;
};

// Accepts local files dropped on it; AllowedFileExt filters them by extension.
class TDropFilesPanel : public TOskPanel {
    Q_OBJECT
public:
    explicit TDropFilesPanel(QWidget* parent = nullptr);

    // Lower case, each with its leading "."; empty: every file passes.
    const QStringList& AllowedFileExt() const { return m_allowedFileExt; }
    void SetAllowedFileExt(const QStringList& extensions);
    // The files the last drop accepted, in drop order.
    QStringList DroppedFiles;

    TNotifyEvent OnDropFiles;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QStringList m_allowedFileExt;
};
