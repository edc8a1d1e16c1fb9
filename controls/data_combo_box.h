#pragma once
// The drop-down lists of the dialogs. TMyComboBox keeps the selection when an entry is
// replaced, selects an entry by its text, can open a list wider than the box and draws its
// entries itself (grey while disabled) in the owner-drawn styles. TDataComboBox maps each
// entry to a data value, a pointer-sized integer (0 = none) that may also stand for an
// object, and is read and written by that value.

#include "controls/control_events.h"

#include <QComboBox>
#include <QStringList>

class TMyComboBox;

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };

// The state of an entry being drawn, combined with |.
enum TOwnerDrawStateFlag : unsigned {
    odSelected = 1,
    odDisabled = 4,
    odFocused = 16,
    odComboBoxEdit = 4096, // the entry shown in the closed box
};
using TOwnerDrawState = unsigned;

using TDrawItemEvent = std::function<void(
    QObject* Sender, QPainter& Painter, int Index, const QRect& Rect, TOwnerDrawState State)>;
using TMeasureItemEvent = std::function<void(QObject* Sender, int Index, int& Height)>;

// The entries of a TMyComboBox with their data values.
class TMyComboBoxStrings {
public:
    explicit TMyComboBoxStrings(TMyComboBox* combo)
        : m_combo(combo)
    {
    }

    int Count() const;
    // Empty outside the list.
    QString Get(int index) const;
    QString operator[](int index) const { return Get(index); }
    // Raises EListError outside the list.
    qintptr GetObject(int index) const;
    // Replaces the text; the data value and the box's selection stay.
    void Put(int index, const QString& text);
    // Appends (in a sorted box: inserts in order) and answers the new index.
    int Add(const QString& text) { return AddObject(text, 0); }
    int AddObject(const QString& text, qintptr value);
    // Appends an entry the owner paints as a picture: its text is a placeholder, and a reader
    // hears `spoken`, what the picture shows.
    int AddPictured(const QString& spoken, qintptr value);
    void Insert(int index, const QString& text) { InsertObject(index, text, 0); }
    void InsertObject(int index, const QString& text, qintptr value);
    void Clear();
    // Compared without regard to case; -1 when absent.
    int IndexOf(const QString& text) const;
    int IndexOfObject(qintptr value) const;
    QStringList Strings() const;

private:
    TMyComboBox* m_combo;
};

class TMyComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TMyComboBox(QWidget* parent = nullptr);
    ~TMyComboBox() override;

    TMyComboBoxStrings& Items() { return m_items; }
    const TMyComboBoxStrings& Items() const { return m_items; }

    TComboBoxStyle Style() const { return m_style; }
    void SetStyle(TComboBoxStyle style);
    // -1: none. Setting it fires no event.
    int ItemIndex() const { return currentIndex(); }
    void SetItemIndex(int index);
    // The selected entry's text; without one the edit part's text, or empty for a list style.
    QString Text() const;
    // Selects the entry with the text; a text not in the list clears the selection and, in
    // an editable box, stands in the edit part.
    void SetText(const QString& text);
    // The opened list is at least this wide (pixels; 0: as wide as the box).
    int DropDownWidth() const { return m_dropDownWidth; }
    void SetDropDownWidth(int width);
    int DropDownCount() const { return maxVisibleItems(); }
    void SetDropDownCount(int count) { setMaxVisibleItems(count); }
    // The height of an owner-drawn entry; 0 follows the font.
    int ItemHeight() const;
    void SetItemHeight(int height);
    int MaxLength() const { return m_maxLength; }
    bool Sorted() const { return m_sorted; }
    void SetSorted(bool on);

    // Draws an entry of an owner-drawn style: OnDrawItem, or the text on the selection or
    // window colour, grey while the box is disabled.
    virtual void DrawItem(QPainter& painter, int index, const QRect& rect, TOwnerDrawState state);
    bool IsOwnerDrawn() const { return m_style == csOwnerDrawFixed || m_style == csOwnerDrawVariable; }

    void showPopup() override;
    void hidePopup() override;

    TNotifyEvent OnChange;
    TNotifyEvent OnClick;
    TNotifyEvent OnSelect;
    TNotifyEvent OnDropDown;
    TNotifyEvent OnCloseUp;
    TDrawItemEvent OnDrawItem;
    TMeasureItemEvent OnMeasureItem;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class TMyComboBoxStrings;
    void UserSelected();
    void ConnectEdit();

    TMyComboBoxStrings m_items { this };
    TComboBoxStyle m_style = csDropDown;
    int m_dropDownWidth = 0;
    int m_itemHeight = 0;
    int m_maxLength = 0;
    bool m_sorted = false;
};

class TDataComboBox : public TMyComboBox {
    Q_OBJECT
public:
    explicit TDataComboBox(QWidget* parent = nullptr);

    // The value read when no entry is selected, and selected when SetValue finds none.
    qintptr DefaultValue = 0;

    // The selected entry's data value; DefaultValue without a selection.
    qintptr GetValue() const;
    qintptr GetSelectedData() const { return GetValue(); }
    // Selects the first entry with the value, else the one with DefaultValue, else none.
    void SetValue(qintptr value);
    void SelectData(qintptr value) { SetValue(value); }
};
