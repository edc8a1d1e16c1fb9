/*
 * Exercises a combo box whose entries pair a text with a pointer-sized value, so that the
 * selection can be set and read by value, by index or by text. The fixture fills a box with the
 * values 10, 20 and 30 at indexes 0 to 2, and the tests change its selection from code or by key
 * presses. Event handlers write to the shared log, which shows the order of events as well as
 * their number. Drawing is judged by the pixels of the grabbed, closed box.
 */
#include "controls/data_combo_box.h"
#include "tests/controls/controls_test_fixture.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QPainter>

using namespace controlstest;

namespace {

class DataComboBox : public TControlsTest {
protected:
    // Entries as the dialogs fill them: text and a small number.
    TDataComboBox* MakeBox()
    {
        auto* box = new TDataComboBox(Host());
        // The log prints this name in brackets, as in "OnChange(Box)".
        box->setObjectName("Box");
        box->Items().AddObject(QStringLiteral("durchgezogen"), 10);
        box->Items().AddObject(QStringLiteral("gestrichelt"), 20);
        box->Items().AddObject(QStringLiteral("gepunktet"), 30);
        box->resize(160, box->sizeHint().height());
        box->show();
        return box;
    }
};

// Dark pixels of the text in the closed box: their mean grey value, 255 when none.
int MeanTextGrey(QWidget* box)
{
    const QImage image = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
    long sum = 0;
    int count = 0;
    // The margins keep the frame out of the count, and stopping at half the width leaves out the
    // drop-down arrow.
    for (int y = 3; y < image.height() - 3; ++y)
        for (int x = 4; x < image.width() / 2; ++x) {
            const int grey = qGray(image.pixel(x, y));
            // Only dark pixels enter the mean, so the light background cannot dilute it: greys of
            // 40, 60 and 255 give 50.
            if (grey < 200) {
                sum += grey;
                ++count;
            }
        }
    // A mean of counted pixels is at most 199, so 255 can only mean that no text was found; it
    // also avoids a division by zero.
    return count ? int(sum / count) : 255;
}

} // namespace

TEST_F(DataComboBox, ValueSelectsAndReadsBackWithTheDefault)
{
    TDataComboBox* box = MakeBox();
    EXPECT_EQ(box->Style(), csOwnerDrawFixed);
    box->OnChange = Log.Notify("OnChange");

    struct TCase {
        qintptr Default;
        qintptr Set;
        int Index;
        qintptr Read;
    };
    const TCase cases[] = {
        { 0, 20, 1, 20 }, { 0, 99, -1, 0 }, // no entry, no default: no selection
        { 30, 99, 2, 30 }, // no entry: the default's entry
        { 30, 10, 0, 10 }, { 77, 99, -1, 77 }, // a default no entry has: none selected, the default read
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Set);
        // Every case starts from the same selected entry, so an expected -1 shows that SetValue
        // cleared the selection.
        box->SetItemIndex(1);
        // The box is shared by the cases, so the default is set anew before the value. With
        // default 30 and value 99, no entry holds 99, so index 2 with its 30 is selected and read
        // back.
        box->DefaultValue = c.Default;
        box->SetValue(c.Set);
        EXPECT_EQ(box->ItemIndex(), c.Index);
        EXPECT_EQ(box->GetValue(), c.Read);
    }
    EXPECT_TRUE(Log.Entries().isEmpty()) << "selecting from code fires nothing";
}

TEST_F(DataComboBox, EntriesKeepTheSelectionAndReportBadIndexes)
{
    TDataComboBox* box = MakeBox();
    box->SetValue(20);
    box->Items().Put(1, QStringLiteral("lang gestrichelt"));
    EXPECT_EQ(box->ItemIndex(), 1) << "replacing the selected entry keeps it selected";
    EXPECT_EQ(box->Text(), "lang gestrichelt");
    EXPECT_EQ(box->GetValue(), 20);

    // Reading a text at a bad index gives an empty string, while reading an object or replacing an
    // entry there throws.
    EXPECT_EQ(box->Items().Get(7), "");
    // Three entries make 0 to 2 valid; these are the nearest bad indexes on either side.
    for (int bad : { -1, 3 }) {
        try {
            box->Items().GetObject(bad);
            ADD_FAILURE() << "no error for " << bad;
        } catch (const EListError& error) {
            EXPECT_EQ(error.Message(), QStringLiteral("Listenindex überschreitet das Maximum (%1)").arg(bad));
        }
    }
    EXPECT_THROW(box->Items().Put(5, QStringLiteral("x")), EListError);

    // Objects ride along as pointer-sized values.
    int anchor = 0;
    // The address of a local variable is a value that none of the small numbers equals, and
    // qintptr is wide enough to hold it.
    const qintptr object = reinterpret_cast<qintptr>(&anchor);
    box->Items().InsertObject(0, QStringLiteral("Objekt"), object);
    EXPECT_EQ(box->Items().GetObject(0), object);
    box->SetValue(object);
    EXPECT_EQ(box->ItemIndex(), 0);

    // A sorted box puts new entries in place, regardless of case.
    TMyComboBox sorted(Host());
    sorted.SetStyle(csDropDownList);
    for (const char* text : { "Zeder", "ahorn", "Buche" })
        sorted.Items().AddObject(QString::fromUtf8(text), 1);
    // "Zeder" is at index 0 now and at 2 after sorting, so the selection has to follow the entry,
    // not the index.
    sorted.SetItemIndex(0);
    sorted.SetSorted(true);
    // A case-sensitive order would put "ahorn" last, because capitals come before small letters.
    EXPECT_EQ(sorted.Items().Strings(), QStringList({ "ahorn", "Buche", "Zeder" }));
    EXPECT_EQ(sorted.Text(), "Zeder") << "the selected entry stays selected";
    // Add returns the place where the entry landed: after "ahorn" and "Buche", so 2.
    EXPECT_EQ(sorted.Items().Add(QStringLiteral("Eiche")), 2);
}

TEST_F(DataComboBox, TextSelectsByEntry)
{
    struct TCase {
        TComboBoxStyle Style;
        const char* Text;
        int Index;
        const char* Read;
    };
    const TCase cases[] = {
        { csDropDownList, "Mitte", 1, "Mitte" },
        { csDropDownList, "MITTE", 1, "Mitte" }, // case does not matter
        { csDropDownList, "Nirgends", -1, "" }, // a list style clears
        { csOwnerDrawFixed, "Nirgends", -1, "" }, { csDropDown, "rechts", 2, "rechts" },
        { csDropDown, "Nirgends", -1, "Nirgends" }, // an editable one shows it
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        // A new box for each case keeps style, entries and typed text from carrying over.
        TMyComboBox box(Host());
        box.SetStyle(c.Style);
        box.Items().Add(QStringLiteral("links"));
        box.Items().Add(QStringLiteral("Mitte"));
        box.Items().Add(QStringLiteral("rechts"));
        box.SetItemIndex(0);
        box.SetText(QString::fromUtf8(c.Text));
        EXPECT_EQ(box.ItemIndex(), c.Index);
        EXPECT_EQ(box.Text(), QString::fromUtf8(c.Read));
        EXPECT_EQ(box.isEditable(), c.Style == csDropDown);
    }
}

TEST_F(DataComboBox, UserSelectionReportsAndTheListMayBeWider)
{
    TDataComboBox* box = MakeBox();
    box->OnClick = Log.Notify("OnClick");
    box->OnChange = Log.Notify("OnChange");
    box->SetValue(10);
    box->setFocus();
    // Down moves from index 0 to index 1, whose value is 20. The SetValue before it logged
    // nothing, so both logged events come from the key.
    Key(Qt::Key_Down);
    EXPECT_EQ(box->GetValue(), 20);
    EXPECT_EQ(Log.Entries(), QStringList({ "OnClick(Box)", "OnChange(Box)" }));
    Log.Clear();
    box->OnSelect = Log.Notify("OnSelect");
    Key(Qt::Key_Down);
    EXPECT_EQ(Log.Entries(), QStringList({ "OnClick(Box)", "OnSelect(Box)" }))
        << "OnSelect takes OnChange's place";

    Log.Clear();
    box->OnDropDown = Log.Notify("OnDropDown");
    box->OnCloseUp = Log.Notify("OnCloseUp");
    // The box itself is 160 wide, so a list of 320 cannot come from the box's own width.
    box->SetDropDownWidth(320);
    box->showPopup();
    Settle();
    EXPECT_GE(box->view()->width(), 320);
    SaveGrab(box->view(), "data_combo_list");
    box->hidePopup();
    Settle();
    EXPECT_EQ(Log.Entries(), QStringList({ "OnDropDown(Box)", "OnCloseUp(Box)" }));
}

TEST_F(DataComboBox, EntriesDrawnGreyWhileDisabled)
{
    TDataComboBox* box = MakeBox();
    box->SetValue(30);
    Host()->setFocus(); // the closed box shows its entry unselected
    Settle();
    const int enabled = MeanTextGrey(box);
    SaveGrab(box, "data_combo_enabled");
    box->setEnabled(false);
    Settle();
    const int disabled = MeanTextGrey(box);
    SaveGrab(box, "data_combo_disabled");
    EXPECT_LT(enabled, 100) << "dark text";
    // The grey text must be clearly lighter, not just different: with an enabled mean of 60, the
    // disabled one has to be above 100 and below 255.
    EXPECT_GT(disabled, enabled + 40) << "grey text";
    EXPECT_LT(disabled, 255) << "still drawn";

    // An own drawing handler replaces the default drawing.
    QList<int> drawn;
    box->OnDrawItem = [&](QObject*, QPainter& painter, int index, const QRect& rect, TOwnerDrawState state) {
        drawn.append(index);
        EXPECT_TRUE(state & odComboBoxEdit);
        painter.fillRect(rect, Qt::red);
    };
    // The grab paints the box at once, so the handler has run before the checks below.
    const QImage own = box->grab().toImage();
    // One call with index 2, the entry of value 30: only the closed box is drawn, not the list.
    EXPECT_EQ(drawn, QList<int>({ 2 }));
    // The mask drops the alpha byte, so only the colour is compared.
    EXPECT_EQ(own.pixel(6, own.height() / 2) & 0xFFFFFF, 0xFF0000u);
}
