#pragma once
// What the pattern pages of the fill dialog share: the page base (a frame bound to a working
// pattern that reports every change through OnChange, after which the dialog repaints its
// preview), the access to the pattern colours window that the pages' expand boxes open, the
// makers of the pages' inputs, and the pictures of their picture buttons, drawn here.

#include "controls/control_events.h"
#include "platform/gdiplus/gp_types.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <QList>

#include <algorithm>
#include <functional>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class TCustomCheckBox;
class TExpandBox;
class TExtDialog;
class TFloatInput;
class TImageList;
class TImgButton;
class TImgSpeedBtn;
class TIntInput;
class TLineStyle;
class TLineStyleBox;
class TOskCheckPanel;
class TOskColorBox;
class TOskPanel;
class TPatternBasic;
class TPatternFill;

// The pattern colours window as the pages use it. The fill dialog hands the pages an
// implementation over the program's one window.
class TPatternFillWindowAccess {
public:
    virtual ~TPatternFillWindowAccess() = default;
    virtual bool IsShown() const = 0;
    // Binds the window to the element fill, drops it down below the box and shows it; onChange
    // runs after every change made in the window.
    virtual void ShowFor(TExpandBox* box, TPatternFill* fill, std::function<void()> onChange, bool colourList,
        const QString& extraColour)
        = 0;
    // While set, preparing the extra options fires no change.
    virtual void SetLoading(bool loading) = 0;
    // The extra check boxes 1 and 2, the extra colour and its panel.
    virtual TCustomCheckBox* ExtInfo(int number) = 0;
    virtual TOskColorBox* ExtColor() = 0;
    virtual QWidget* ExtColorPanel() = 0;
};

// The program's pattern colours window as the pages use it; every page starts bound to it.
TPatternFillWindowAccess& ProgramPatternWindow();

// The frame of one pattern page (or of one tile shape).
class TFuellungPage : public QWidget {
    Q_OBJECT
public:
    explicit TFuellungPage(QWidget* parent = nullptr);

    // The window the expand boxes open; not owned.
    TPatternFillWindowAccess* PatternWindow;
    // After every change, already written into the working pattern.
    TNotifyEvent OnChange;
    // Where the page's range messages go.
    TExtDialog* MsgRangeError = nullptr;

    bool Loading() const { return m_loading > 0; }
    // The working pattern the page is bound to; none for rows and tile shapes.
    virtual const TPatternBasic* Pattern() const { return nullptr; }

    class TLoadingScope {
    public:
        explicit TLoadingScope(TFuellungPage& page)
            : m_page(page)
        {
            ++m_page.m_loading;
        }
        ~TLoadingScope() { --m_page.m_loading; }
        TLoadingScope(const TLoadingScope&) = delete;
        TLoadingScope& operator=(const TLoadingScope&) = delete;

    private:
        TFuellungPage& m_page;
    };

    // Announces a change through OnChange.
    void Changed();

    // Input makers: named, ranged, range errors to MsgRangeError, and the handler called with
    // the new value unless the page is loading.
    TFloatInput* FloatInput(QWidget* parent, const char* name, double min, double max,
        std::function<void(double)> changed, int precision = 1, double increment = 1);
    TIntInput* IntInput(QWidget* parent, const char* name, int min, int max, std::function<void(int)> changed,
        int increment = 1);
    // A box whose face shows the element fill; opening it calls open unless the window is shown.
    TExpandBox* FillBox(QWidget* parent, const char* name, std::function<TPatternFill*()> fill,
        std::function<void(TExpandBox*)> open);
    // The line style box; a change is copied into the style the getter answers.
    TLineStyleBox* LineBox(QWidget* parent, const char* name, std::function<TLineStyle*()> style);
    // A colour box whose button runs the colour dialog with opacity; changed after a confirmed
    // choice.
    TOskColorBox* ColorBox(QWidget* parent, const char* name, std::function<void(ARGB)> changed);
    // A picture speed button of a group; pressed runs when the user presses it down.
    TImgSpeedBtn* GroupButton(QWidget* parent, const char* name, TImageList* images, int index, int group,
        std::function<void()> pressed);
    // A move or delete button of a row.
    static TImgSpeedBtn* RowButton(QWidget* parent, const char* name, int kind, const QString& hint);
    // A check panel "Alle Streifen mit ..." holding one labelled input.
    static TOskCheckPanel* SameValuePanel(
        QWidget* parent, const char* name, const QString& label, TFloatInput* input);
    // A label and a control in a grid row; the label is returned.
    static QLabel* AddRow(
        QGridLayout* grid, int row, const QString& caption, QWidget* control, int column = 0);
    // A row of buttons of one picture-button group (the buttons of a group must be siblings);
    // the buttons go into the layout returned.
    static QHBoxLayout* ButtonRow(QWidget* parent, QWidget*& row);
    // Buttons "-90°" ... that put their angle into the input as if the user had typed it, named
    // prefix + angle; they go into the row.
    static void AddAngleButtons(QWidget* parent, QHBoxLayout* row, const QString& prefix,
        std::initializer_list<int> angles, TFloatInput* input, QList<TImgSpeedBtn*>* made = nullptr);
    // Hides a row or frame now and frees it once the event that asked for it is over: the
    // pressed button may be one of its own.
    static void ReleaseLater(QWidget* frame);

    // Shows the window for the element fill, then prepare(window) runs under the window's
    // loading flag. False when there is no window or it is already shown.
    bool OpenFillWindow(TExpandBox* box, TPatternFill* fill, bool colourList, const QString& extraColour,
        const std::function<void()>& onWindowChange,
        const std::function<void(TPatternFillWindowAccess&)>& prepare = {});
    // Captions, checks, enables and shows extra box `number` of the window.
    static void ShowExtInfo(
        TPatternFillWindowAccess& window, int number, const QString& caption, bool checked);

private:
    int m_loading = 0;
};

using TRowIndexEvent = std::function<void(QObject* Sender, int Index)>;

// A row of a stripe list: a panel holding the row's inputs, ended by the buttons that move the
// row up or down and delete it. The list's owner answers the events with the row's index.
class TFuellungListRow : public TFuellungPage {
    Q_OBJECT
public:
    int Index() const { return m_index; }
    // Moves go to the neighbour above or below; the owner checks the bounds.
    void BindListEvents(
        std::function<void(int index)> remove, std::function<void(int from, int to)> exchange);

    TImgSpeedBtn* BtnMoveUp = nullptr;
    TImgSpeedBtn* BtnMoveDown = nullptr;
    TImgSpeedBtn* BtnDelete = nullptr;

    TRowIndexEvent OnDelete;
    TRowIndexEvent OnMoveDown;
    TRowIndexEvent OnMoveUp;

protected:
    explicit TFuellungListRow(QWidget* parent);
    // The named panel over the whole row; the inputs go into the layout returned.
    QHBoxLayout* RowPanel(const char* name, TOskPanel*& panel);
    // A stretch, then the three buttons. Hidden moves keep their places when hideMoves is set;
    // otherwise they are disabled where they cannot move.
    void AddRowButtons(QHBoxLayout* row, bool hideMoves);
    // The row's place in a list of count rows: index and buttons.
    void SetPlace(int index, int count);

private:
    int m_index = -1;
    bool m_hideMoves = false;
};

// What a row list shares whatever its rows: the scroll area, the rows' layout and the button
// that appends an item.
class TFuellungRowListBase {
public:
    QScrollArea* Area;
    TImgButton* BtnAdd;
    // The area, stretching, then the add button under it.
    void AddTo(QVBoxLayout* column) const;

protected:
    // Rows are made in batches of this many, the next batch when the view reaches the last rows
    // made (or is not filled by them): a long list opens at the speed of a short one.
    static constexpr int RowBatch = 24;

    // The area and button carry the names given; `more` runs when the view is scrolled or
    // resized, to make the rows that came into view.
    TFuellungRowListBase(
        QWidget* parent, const char* areaName, const char* addName, std::function<void()> more);
    // The view shows the last rows made, or has room for more.
    bool NearEnd() const;
    QWidget* Inner() const;
    void BindAdd(std::function<void()> append) const;
    void Place(QWidget* row, int at) const;
    // One click on the scroll bar's arrows moves by one row.
    void SetScrollStep(QWidget* row) const;
    void SetAddEnabled(bool enabled) const;
    // Hides the inner widget while many rows go in, so that the layout settles once.
    void Suspend(bool suspended) const;

private:
    QVBoxLayout* m_layout = nullptr;
};

// One list of rows in a scroll area, a row per item of a pattern's list (the stripes of the
// stripes page, of a gingham direction, of a tartan band), with the moves, deletions and
// additions the rows' buttons and the add button ask for. Rows only ever go from the end, so no
// row moves in the layout: after a move or a deletion the rows are bound again to the items now
// at their places. Rows are made for the first items only, further ones as they scroll into
// view: Rows() may be shorter than the list, never longer.
template <class TRow> class TFuellungRowList : public TFuellungRowListBase {
public:
    struct TItems {
        std::function<int()> Count;
        // Makes the row of item `index` (its name and change handler), not yet bound.
        std::function<TRow*(QWidget* parent, int index)> Make;
        // Binds the row to item `index` of `count`.
        std::function<void(TRow* row, int index, int count)> Load;
        std::function<void(int index)> Delete;
        std::function<void(int first, int second)> Exchange;
        // Appends a copy of the last item.
        std::function<void()> AppendCopy;
        // Runs on the row of a new item before the list announces the change (a colour to pick).
        std::function<void(TRow* row)> Appended;
        // After every change of the list made through it.
        std::function<void()> Changed;
    };

    // The list holds at most maxCount items (what a file can carry): the add button is off there.
    TFuellungRowList(QWidget* parent, const char* areaName, const char* addName, int maxCount, TItems items)
        : TFuellungRowListBase(parent, areaName, addName, [this] { MakeRowsInView(); })
        , m_items(std::move(items))
        , m_maxCount(maxCount)
    {
        BindAdd([this] { Append(); });
    }

    const QList<TRow*>& Rows() const { return m_rows; }

    // Rows for the first items, the former rows released.
    void Build()
    {
        for (TRow* row : std::as_const(m_rows))
            TFuellungPage::ReleaseLater(row);
        m_rows.clear();
        MakeRows(RowBatch);
        EnableAdd();
    }

    // Binds every row to the item at its place.
    void Refresh()
    {
        const int count = m_items.Count();
        for (int i = 0; i < m_rows.size() && i < count; ++i)
            m_items.Load(m_rows[i], i, count);
    }

    // Makes the rows of the next items when the view has come to the last row made.
    void MakeRowsInView()
    {
        if (m_rows.size() < m_items.Count() && NearEnd())
            MakeRows(int(m_rows.size()) + RowBatch);
    }

    // The sole item stays.
    void Delete(int index)
    {
        const int count = m_items.Count();
        if (count <= 1 || index < 0 || index >= count)
            return;
        m_items.Delete(index);
        // The last row goes if it has no item left; the pressed row may be that one.
        if (m_rows.size() > m_items.Count())
            TFuellungPage::ReleaseLater(m_rows.takeLast());
        Done();
    }

    void Exchange(int first, int second)
    {
        if (second < 0 || second >= m_items.Count())
            return;
        m_items.Exchange(first, second);
        Done();
    }

    void Append()
    {
        if (m_items.Count() == 0 || m_items.Count() >= m_maxCount)
            return;
        m_items.AppendCopy();
        // The new item's row is the last: every row before it is made too.
        MakeRows(m_items.Count());
        if (m_items.Appended)
            m_items.Appended(m_rows.last());
        Done();
    }

private:
    // Rows up to the item `upTo` (or the last), in one layout pass.
    void MakeRows(int upTo)
    {
        const int count = m_items.Count();
        const int end = std::min(upTo, count);
        if (m_rows.size() >= end)
            return;
        Suspend(true);
        m_rows.reserve(end);
        for (int i = int(m_rows.size()); i < end; ++i)
            AddRow(i, count);
        Suspend(false);
        SetScrollStep(m_rows.first());
    }

    TRow* AddRow(int index, int count)
    {
        TRow* row = m_items.Make(Inner(), index);
        row->BindListEvents([this](int at) { Delete(at); }, [this](int from, int to) { Exchange(from, to); });
        m_items.Load(row, index, count);
        Place(row, int(m_rows.size()));
        m_rows.append(row);
        return row;
    }

    void EnableAdd() const { SetAddEnabled(m_items.Count() < m_maxCount); }

    void Done()
    {
        Refresh();
        EnableAdd();
        if (m_items.Changed)
            m_items.Changed();
    }

    TItems m_items;
    int m_maxCount;
    QList<TRow*> m_rows;
};

// The pictures of the picture buttons, drawn by us.
namespace fuellungglyphs {
// The eight stripe directions (90 .. -67.5 degrees), 24 x 24.
TImageList* StripeDirections();
// The row offsets 0, 25, 50 and 75 % of rectangle tiles, 32 x 24.
TImageList* RowOffsets();
// Hexagon standing on a side, on a corner; octagons in rhombus and square arrangement; elbow
// bond normal and mirrored; parquet two horizontal then two vertical and the reverse. 32 x 32.
TImageList* HexagonBases();
TImageList* OctagonArrangements();
TImageList* ElbowArrangements();
TImageList* ParkettArrangements();
// The parquet offsets none, right, left, down, up, 32 x 32.
TImageList* ParkettOffsets();
// The stones H1, H2, V1, V2 of a parquet block, the one of the index marked, 24 x 24.
TImageList* ParkettStones();
// The six weave styles in button order, 24 x 24.
TImageList* WeaveStyles();
} // namespace fuellungglyphs
