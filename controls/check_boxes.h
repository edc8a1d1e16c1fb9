#pragma once
// The check boxes, radio buttons and radio groups of the dialogs. They follow the toolkit's
// click rules: OnClick fires whenever a check box's state changes (by the user or by code) and
// whenever a radio button becomes checked. Besides, the dialog can supply the tool-tip text at
// the moment it is shown (OnGetHintStr), the multi-line variants wrap their caption, a
// TMyRadioButton cannot be switched on while its form is being shown, and a
// TMultilineCheckBox can be made immune to clicks.

#include "controls/control_events.h"
#include "controls/control_types.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QList>
#include <QRadioButton>
#include <QStringList>

class QStyleOptionButton;

// Asked for the tool-tip text about to be shown; an empty text shows none.
using TOnGetHintStr = std::function<void(QObject* Sender, QString& HintStr)>;

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

class TCustomCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit TCustomCheckBox(QWidget* parent = nullptr);

    QString Caption() const { return text(); }
    void SetCaption(const QString& caption);
    bool Checked() const { return checkState() == Qt::Checked; }
    virtual void SetChecked(bool checked);
    TCheckBoxState State() const;
    void SetState(TCheckBoxState state);
    // Lets a click run through the grey state (unchecked, grey, checked).
    bool AllowGrayed() const { return isTristate(); }
    void SetAllowGrayed(bool on) { setTristate(on); }

    TNotifyEvent OnClick;
    TOnGetHintStr OnGetHintStr;

protected:
    bool event(QEvent* event) override;

    // While positive, state changes fire no OnClick.
    int m_clicksDisabled = 0;

private:
    void StateChanged();
};

class TMyCheckBox : public TCustomCheckBox {
    Q_OBJECT
public:
    explicit TMyCheckBox(QWidget* parent = nullptr);
    TMyCheckBox(const QString& caption, QWidget* parent = nullptr);
};

// Wraps its caption at its width and honours line breaks. Setting Checked from code fires no
// OnClick; with DontUncheck the user cannot change the state, code still can.
class TMultilineCheckBox : public TCustomCheckBox {
    Q_OBJECT
public:
    explicit TMultilineCheckBox(QWidget* parent = nullptr);
    TMultilineCheckBox(const QString& caption, QWidget* parent = nullptr);

    void SetChecked(bool checked) override;
    bool DontUncheck() const { return m_dontUncheck; }
    void SetDontUncheck(bool on) { m_dontUncheck = on; }
    // taRightJustify: the caption right of the box (default); taLeftJustify: left of it.
    TLeftRight Alignment() const { return m_alignment; }
    void SetAlignment(TLeftRight alignment);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void nextCheckState() override;
    bool hitButton(const QPoint& pos) const override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_dontUncheck = false;
    TLeftRight m_alignment = taRightJustify;
};

class TCustomRadioButton : public QRadioButton {
    Q_OBJECT
public:
    explicit TCustomRadioButton(QWidget* parent = nullptr);

    QString Caption() const { return text(); }
    void SetCaption(const QString& caption);
    bool Checked() const { return isChecked(); }
    // Checking unchecks the siblings; unchecking leaves a group with none checked.
    virtual void SetChecked(bool checked);

    TNotifyEvent OnClick;
    TOnGetHintStr OnGetHintStr;

protected:
    bool event(QEvent* event) override;
};

// Ignores SetChecked while its form is being shown (its OnShow), so that showing a dialog
// never switches an option on as a side effect.
class TMyRadioButton : public TCustomRadioButton {
    Q_OBJECT
public:
    explicit TMyRadioButton(QWidget* parent = nullptr);
    TMyRadioButton(const QString& caption, QWidget* parent = nullptr);

    void SetChecked(bool checked) override;
};

// Wraps its caption at its width and honours line breaks.
class TMultilineRadioButton : public TCustomRadioButton {
    Q_OBJECT
public:
    explicit TMultilineRadioButton(QWidget* parent = nullptr);
    TMultilineRadioButton(const QString& caption, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    bool hitButton(const QPoint& pos) const override;
    void paintEvent(QPaintEvent* event) override;
};

// A group box of radio buttons, one per item, arranged in columns (filled top to bottom).
// OnClick fires when an item becomes the selected one, by the user or by ItemIndex.
class TMyRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit TMyRadioGroup(QWidget* parent = nullptr);

    QString Caption() const { return title(); }
    void SetCaption(const QString& caption) { setTitle(caption); }
    const QStringList& Items() const { return m_items; }
    void SetItems(const QStringList& items);
    // -1: none; values outside the items are pulled to -1 .. count - 1.
    int ItemIndex() const { return m_itemIndex; }
    void SetItemIndex(int index);
    // 1 .. 16.
    int Columns() const { return m_columns; }
    void SetColumns(int columns);
    QRadioButton* Button(int index) const;

    TNotifyEvent OnClick;

private:
    void RebuildButtons();
    void ArrangeButtons();
    void ButtonToggled(int index, bool checked);

    QStringList m_items;
    QList<QRadioButton*> m_buttons;
    int m_itemIndex = -1;
    int m_columns = 1;
    bool m_updating = false;
};
