/*
 * Extends Qt's combo box with a string-list view of its entries, optional sorting, drawing by the
 * owner and std::function events. TMyComboBoxStrings keeps no entries itself; it reads and writes
 * those of the box, each a text with an integer value as item data. The delegate paints the opened
 * list and paintEvent the closed field, and both go through DrawItem when the box is owner-drawn.
 * TDataComboBox builds on this to select and report entries by their value instead of their index.
 */
#include "controls/data_combo_box.h"

#include "base/formatting.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStylePainter>
#include <QStyledItemDelegate>

namespace {

// Used by GetObject and Put, which treat a bad index as an error; Get returns an empty string
// instead.
[[noreturn]] void RaiseIndexError(int index)
{
    throw EListError(Format(QStringLiteral("Listenindex überschreitet das Maximum (%d)"), index));
}

// Lets the box draw the entries of its opened list.
class TComboItemDelegate : public QStyledItemDelegate {
public:
    // The combo box is passed as parent and so deletes the delegate, which keeps m_combo valid for
    // the delegate's lifetime.
    explicit TComboItemDelegate(TMyComboBox* combo)
        : QStyledItemDelegate(combo)
        , m_combo(combo)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The style is asked on each call, so SetStyle can switch owner drawing on or off without
        // replacing the delegate.
        if (!m_combo->IsOwnerDrawn()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        TOwnerDrawState state = 0;
        if (option.state & QStyle::State_Selected)
            state |= odSelected | odFocused;
        if (!(option.state & QStyle::State_Enabled))
            state |= odDisabled;
        // The handler may change pen, font or clipping; save and restore keep that from reaching
        // the next entry.
        painter->save();
        m_combo->DrawItem(*painter, index.row(), option.rect, state);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (!m_combo->IsOwnerDrawn())
            return QStyledItemDelegate::sizeHint(option, index);
        // ItemHeight() is the starting height; only the variable style lets OnMeasureItem have a
        // say for the single entry.
        int height = m_combo->ItemHeight();
        if (m_combo->Style() == csOwnerDrawVariable && m_combo->OnMeasureItem)
            m_combo->OnMeasureItem(m_combo, index.row(), height);
        return { option.rect.width(), height };
    }

private:
    TMyComboBox* m_combo;
};

} // namespace

// ---- TMyComboBoxStrings ----

int TMyComboBoxStrings::Count() const
{
    return m_combo->count();
}

QString TMyComboBoxStrings::Get(int index) const
{
    return index >= 0 && index < Count() ? m_combo->itemText(index) : QString();
}

qintptr TMyComboBoxStrings::GetObject(int index) const
{
    if (index < 0 || index >= Count())
        RaiseIndexError(index);
    return m_combo->itemData(index).value<qintptr>();
}

void TMyComboBoxStrings::Put(int index, const QString& text)
{
    if (index < 0 || index >= Count())
        RaiseIndexError(index);
    // The selection is noted before the text changes and set again afterwards, so renaming an
    // entry leaves the same index selected.
    const int selected = m_combo->currentIndex();
    m_combo->setItemText(index, text);
    m_combo->setCurrentIndex(selected);
}

// The entry's text is just "X", so IndexOf cannot tell such entries apart; the value or the
// returned index identifies them. The index must come from AddObject, since in a sorted box the
// entry need not be the last.
int TMyComboBoxStrings::AddPictured(const QString& spoken, qintptr value)
{
    const int index = AddObject(QStringLiteral("X"), value);
    m_combo->setItemData(index, spoken, Qt::AccessibleTextRole);
    return index;
}

int TMyComboBoxStrings::AddObject(const QString& text, qintptr value)
{
    int index = Count();
    if (m_combo->Sorted()) {
        // After the last entry that does not sort behind the text.
        int low = 0;
        int high = Count();
        // Entries before low sort no later than the text, those from high on sort behind it.
        // Adding "b" to "a", "B", "b", "C" tests index 2, then 3, and ends at 3, after its equals.
        // This needs a list that is already in order.
        while (low < high) {
            const int mid = (low + high) / 2;
            if (QString::compare(m_combo->itemText(mid), text, Qt::CaseInsensitive) <= 0)
                low = mid + 1;
            else
                high = mid;
        }
        index = low;
    }
    m_combo->insertItem(index, text, QVariant::fromValue(value));
    return index;
}

// A negative index or one past the end appends. The position is taken as given, without regard to
// sorting.
void TMyComboBoxStrings::InsertObject(int index, const QString& text, qintptr value)
{
    m_combo->insertItem(index < 0 ? Count() : std::min(index, Count()), text, QVariant::fromValue(value));
}

void TMyComboBoxStrings::Clear()
{
    m_combo->clear();
}

int TMyComboBoxStrings::IndexOf(const QString& text) const
{
    for (int i = 0; i < Count(); ++i)
        if (QString::compare(m_combo->itemText(i), text, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TMyComboBoxStrings::IndexOfObject(qintptr value) const
{
    // The first match wins. An entry whose data holds no integer reads as 0 and is therefore found
    // when searching for 0.
    for (int i = 0; i < Count(); ++i)
        if (m_combo->itemData(i).value<qintptr>() == value)
            return i;
    return -1;
}

QStringList TMyComboBoxStrings::Strings() const
{
    QStringList list;
    list.reserve(Count());
    for (int i = 0; i < Count(); ++i)
        list.append(m_combo->itemText(i));
    return list;
}

// ---- TMyComboBox ----

TMyComboBox::TMyComboBox(QWidget* parent)
    : QComboBox(parent)
{
    setItemDelegate(new TComboItemDelegate(this));
    // Must precede ConnectEdit, because lineEdit() is null until the box is editable.
    setEditable(true);
    ConnectEdit();
    // Qt emits activated only for a choice by the user, so setCurrentIndex from code does not
    // trigger the click and selection events.
    connect(this, &QComboBox::activated, this, [this](int) { UserSelected(); });
}

TMyComboBox::~TMyComboBox() = default;

void TMyComboBox::SetStyle(TComboBoxStyle style)
{
    if (style == m_style)
        return;
    m_style = style;
    const bool editable = style == csDropDown || style == csSimple;
    // Qt deletes the line edit when editing is turned off and creates a new one when it is turned
    // on, so length limit and connection must be set up again. If editability stays the same,
    // reconnecting would make OnChange fire twice.
    if (editable != isEditable()) {
        setEditable(editable);
        if (editable)
            ConnectEdit();
    }
    update();
}

void TMyComboBox::ConnectEdit()
{
    QLineEdit* edit = lineEdit();
    if (!edit)
        return;
    // A limit of 0 or less means none was set; 32767 is Qt's own default.
    edit->setMaxLength(m_maxLength > 0 ? m_maxLength : 32767);
    connect(edit, &QLineEdit::textEdited, this, [this] {
        if (OnChange)
            OnChange(this);
    });
}

void TMyComboBox::SetItemIndex(int index)
{
    setCurrentIndex(index >= 0 && index < count() ? index : -1);
}

QString TMyComboBox::Text() const
{
    if (currentIndex() >= 0)
        return itemText(currentIndex());
    if (isEditable())
        return lineEdit()->text();
    return QString();
}

void TMyComboBox::SetText(const QString& text)
{
    const int index = m_items.IndexOf(text);
    // A match ignores case, so the entry's spelling replaces the one passed in. A box that is not
    // editable cannot show foreign text and loses its selection when nothing matches.
    if (!isEditable() || index >= 0) {
        setCurrentIndex(index);
        return;
    }
    // Deselecting empties the edit field, so it has to happen before the text is set.
    setCurrentIndex(-1);
    setEditText(text);
}

void TMyComboBox::SetDropDownWidth(int width)
{
    m_dropDownWidth = width;
    view()->setMinimumWidth(std::max(0, width));
}

int TMyComboBox::ItemHeight() const
{
    // 0 stands for automatic: the font's height plus 2, but at least 16.
    return m_itemHeight > 0 ? m_itemHeight : std::max(16, fontMetrics().height() + 2);
}

void TMyComboBox::SetItemHeight(int height)
{
    m_itemHeight = std::max(0, height);
    update();
}

void TMyComboBox::SetSorted(bool on)
{
    if (on == m_sorted)
        return;
    m_sorted = on;
    if (!on || count() < 2)
        return;
    struct TEntry {
        QString Text;
        QVariant Data;
        bool Selected;
    };
    QList<TEntry> entries;
    for (int i = 0; i < count(); ++i)
        entries.append({ itemText(i), itemData(i), i == currentIndex() });
    // A stable sort keeps equal texts in their former order, in line with AddObject, which inserts
    // behind equals.
    std::stable_sort(entries.begin(), entries.end(), [](const TEntry& a, const TEntry& b) {
        return QString::compare(a.Text, b.Text, Qt::CaseInsensitive) < 0;
    });
    // Clearing and refilling moves the current index several times; blocking the signals hides
    // these steps from listeners.
    const QSignalBlocker blocker(this);
    clear();
    int selected = -1;
    for (const TEntry& entry : std::as_const(entries)) {
        // The count before adding is the index this entry is about to get. With "b" selected in
        // "b", "a", the selection moves from 0 to 1.
        if (entry.Selected)
            selected = count();
        addItem(entry.Text, entry.Data);
    }
    setCurrentIndex(selected);
}

void TMyComboBox::UserSelected()
{
    // As the system reports a selection: a click, then the selection or, without a
    // handler for it, a change.
    if (OnClick)
        OnClick(this);
    if (OnSelect)
        OnSelect(this);
    else if (OnChange)
        OnChange(this);
}

void TMyComboBox::showPopup()
{
    // Called before the list opens, so a handler can still fill or change the entries that will be
    // shown.
    if (OnDropDown)
        OnDropDown(this);
    QComboBox::showPopup();
}

void TMyComboBox::hidePopup()
{
    QComboBox::hidePopup();
    if (OnCloseUp)
        OnCloseUp(this);
}

void TMyComboBox::DrawItem(QPainter& painter, int index, const QRect& rect, TOwnerDrawState state)
{
    // A handler takes over the whole entry, background included; nothing is painted for it
    // beforehand.
    if (OnDrawItem) {
        OnDrawItem(this, painter, index, rect, state);
        return;
    }
    const QPalette pal = palette();
    const bool selected = state & odSelected;
    painter.fillRect(rect, pal.color(selected ? QPalette::Highlight : QPalette::Base));
    if (index < 0)
        return;
    QColor colour = isEnabled() ? pal.color(QPalette::Active, QPalette::Text)
                                : pal.color(QPalette::Disabled, QPalette::Text);
    if (selected && isEnabled())
        colour = pal.color(QPalette::Active, QPalette::HighlightedText);
    painter.setPen(colour);
    painter.setFont(font());
    painter.drawText(rect.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        m_items.Get(index));
}

void TMyComboBox::paintEvent(QPaintEvent* event)
{
    if (!IsOwnerDrawn() || isEditable()) {
        QComboBox::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // Text and icon are emptied so that the style contributes only frame and arrow; the entry
    // itself comes from DrawItem.
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field
        = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    TOwnerDrawState state = odComboBoxEdit;
    if (hasFocus() && currentIndex() >= 0)
        state |= odSelected | odFocused;
    if (!isEnabled())
        state |= odDisabled;
    painter.save();
    // Clipping to the edit field keeps a handler from painting over frame and arrow.
    painter.setClipRect(field);
    // Without a selected entry the field is only cleared: the owner draws entries, not gaps.
    if (currentIndex() < 0)
        painter.fillRect(field, palette().color(QPalette::Base));
    else
        DrawItem(painter, currentIndex(), field, state);
    painter.restore();
}

void TMyComboBox::changeEvent(QEvent* event)
{
    QComboBox::changeEvent(event);
    // The entries' colour follows the enabled state.
    if (event->type() == QEvent::EnabledChange)
        update();
}

// ---- TDataComboBox ----

TDataComboBox::TDataComboBox(QWidget* parent)
    : TMyComboBox(parent)
{
    SetStyle(csOwnerDrawFixed);
}

qintptr TDataComboBox::GetValue() const
{
    const int index = currentIndex();
    return index < 0 ? DefaultValue : Items().GetObject(index);
}

void TDataComboBox::SetValue(qintptr value)
{
    // An unknown value falls back to the entry of DefaultValue, unless that is 0. With values 1,
    // 2, 5 and DefaultValue 2, setting 7 selects index 1. If neither is found nothing is selected,
    // and GetValue returns DefaultValue.
    setCurrentIndex(Items().IndexOfObject(value));
    if (currentIndex() < 0 && DefaultValue != 0)
        setCurrentIndex(Items().IndexOfObject(DefaultValue));
    update();
}
