// The character format dialog: what it writes back into uniform and mixed selections, the
// style list of a family and its selection by value, typing a face name, the empty size.
#include "dialogs/layout/dlg_rich_edit_font.h"

#include "base/gp_font_info.h"
#include "controls/image_buttons.h"
#include "controls/num_input.h"
#include "controls/rich_edit.h"
#include "tests/dialogs/layout/dlg_feld_test_support.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>

using namespace dlgtest;

namespace {

// A nine-character rich edit and the dialog's shared instance are driven together, and the outcome
// is read back from the edit's own attributes. Apply runs the full round: select everything, load
// the dialog, let the test set controls, then write face and size through WriteBack and the style
// bits through ApplyExtStyle. Each of these steps works on the current selection, so a check that
// reads another range has to select it first. The fixture also replaces the source of font facts,
// so the style lists do not depend on installed fonts.
class DlgRichEditFontTest : public ::testing::Test {
public:
    void SetUp() override
    {
        controlstest::PrepareControlsEnvironment();
        // The four flags stand for regular, bold, italic and bold italic, in that order. The
        // values of the style list number them differently: 1 is italic and 2 is bold. "Nur Fett"
        // with { true, true, false, false } therefore yields the values 0 and 2.
        SetFontFactsReader([](const QString& name) {
            TFontFamilyFacts facts;
            if (name == QLatin1String("Nur Fett"))
                facts.Styles = { true, true, false, false };
            else if (name == QLatin1String("Nur Kursiv"))
                facts.Styles = { true, false, true, false };
            else
                facts.Styles = { true, true, true, true };
            return facts;
        });
        Edit = std::make_unique<TMyRichEdit>();
        Edit->SetText(QStringLiteral("aaaa bbbb"));
    }
    void TearDown() override
    {
        // The dialog is reached through a static accessor, so without this call its state would
        // carry over into the next test.
        TDlgRichEditFont::FreeInstance();
        Edit.reset();
        SetFontFactsReader({});
    }

    // Selects [start, start + length) and answers its attributes.
    TTextAttributes2& Select(int start, int length)
    {
        Edit->SetSelStart(start);
        Edit->SetSelLength(length);
        return Edit->SelAttributes();
    }
    // Both conditions are needed: the style bit alone does not tell whether the whole range has
    // it. The call moves the selection to the range it examines.
    bool Underlined(int start, int length)
    {
        TTextAttributes2& attributes = Select(start, length);
        return (attributes.Style() & esUnderline) && (attributes.ConsistentAttributes() & caUnderline);
    }
    // Loads the dialog on the whole text, lets `act` set its controls, applies as the caller does.
    void Apply(const std::function<void(TDlgRichEditFont&)>& act)
    {
        TDlgRichEditFont& dialog = TDlgRichEditFont::Instance();
        TTextAttributes2& attributes = Select(0, 9);
        dialog.Load(attributes, Edit->SelText(), Faces);
        act(dialog);
        dialog.WriteBack(Edit->SelAttributes());
        // The mask names the bits to change and the style gives their new values. A bit outside
        // the mask stays as each character has it, which is what lets a greyed box preserve a
        // mixed selection.
        ApplyExtStyle(*Edit, dialog.ResultStyle(), dialog.ResultMask());
    }

    std::unique_ptr<TMyRichEdit> Edit;
    QStringList Faces { QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
        QStringLiteral("Liberation Serif"), QStringLiteral("Nur Fett"), QStringLiteral("Nur Kursiv"),
        QStringLiteral("Times New Roman") };
};

} // namespace

TEST_F(DlgRichEditFontTest, UnderlineWriteBackKeepsWhatIsLeftGreyed)
{
    const struct {
        const char* Name;
        bool Mixed;
        Qt::CheckState Box;
        bool First, Second; // underlined afterwards
    } cases[] = {
        { "uniform, ticked", false, Qt::Checked, true, true },
        { "uniform, unticked", false, Qt::Unchecked, false, false },
        { "mixed, ticked", true, Qt::Checked, true, true },
        { "mixed, unticked", true, Qt::Unchecked, false, false },
        { "mixed, greyed", true, Qt::PartiallyChecked, true, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Select(0, 9);
        // The edit is kept across the cases, so the underline left by the previous one is cleared
        // over all nine characters first.
        ApplyExtStyle(*Edit, 0, esUnderline);
        if (c.Mixed) {
            // Only characters 0 to 3 become underlined. The space and the second word stay plain,
            // so the whole text loads as mixed.
            Select(0, 4);
            ApplyExtStyle(*Edit, esUnderline, esUnderline);
        }
        Apply([&](TDlgRichEditFont& dialog) {
            EXPECT_EQ(dialog.CBUnderline->checkState() == Qt::PartiallyChecked, c.Mixed);
            EXPECT_EQ(dialog.CBDotted->checkState() == Qt::PartiallyChecked, c.Mixed);
            // In the greyed case the box is left exactly as loading set it. The first word then
            // stays underlined and the second stays plain, whereas ticking or unticking would make
            // both alike.
            if (c.Box != Qt::PartiallyChecked)
                dialog.CBUnderline->setCheckState(c.Box);
        });
        EXPECT_EQ(Underlined(0, 4), c.First);
        EXPECT_EQ(Underlined(5, 4), c.Second);
    }
}

TEST_F(DlgRichEditFontTest, MixedFacesAndSizesStayUnlessChosen)
{
    Select(0, 4).SetName(QStringLiteral("Liberation Serif"));
    Select(0, 4).SetSize(20);
    Select(5, 4).SetName(QStringLiteral("Arial"));
    Select(5, 4).SetSize(12);
    Apply([](TDlgRichEditFont& dialog) {
        EXPECT_TRUE(dialog.EdtArt->text().isEmpty());
        EXPECT_TRUE(dialog.IIGrad->Edit()->text().isEmpty());
        EXPECT_EQ(dialog.PreviewSize(), 10) << "the preview of an empty size";
        // An empty face is acceptable here because it stands for a mixed selection, so applying
        // stays possible and leaves the faces and sizes alone.
        EXPECT_TRUE(dialog.BtnUebernehmen->isEnabled());
    });
    EXPECT_EQ(Select(0, 4).Name(), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(Select(0, 4).Size(), 20);
    EXPECT_EQ(Select(5, 4).Name(), QStringLiteral("Arial"));
    EXPECT_EQ(Select(5, 4).Size(), 12);

    Apply([](TDlgRichEditFont& dialog) {
        dialog.EdtArt->setText(QStringLiteral("Times New Roman"));
        // Setting the text from code does not emit textEdited as typing does, so the test calls
        // the change handler itself.
        dialog.EdtArtChange();
        dialog.IIGrad->SetText(QStringLiteral("14"));
    });
    EXPECT_EQ(Select(0, 9).Name(), QStringLiteral("Times New Roman"));
    EXPECT_EQ(Select(0, 9).Size(), 14);
}

TEST_F(DlgRichEditFontTest, StyleListHoldsTheFamilysStylesByValue)
{
    const auto values = [](const QString& face) {
        QList<int> list;
        for (const TRichFontStyleItem& item : RichFontFamilyStyles(face))
            list.append(item.Value);
        return list;
    };
    EXPECT_EQ(values(QStringLiteral("Nur Fett")), QList<int>({ 0, 2 }));
    EXPECT_EQ(values(QStringLiteral("Nur Kursiv")), QList<int>({ 0, 1 }));
    EXPECT_EQ(values(QStringLiteral("Arial")), QList<int>({ 0, 1, 2, 3 }));
    EXPECT_EQ(StyleBitsOfItemValue(2), esBold);
    EXPECT_EQ(StyleBitsOfItemValue(3), esBold | esItalic);

    // The selection's style selects the entry of its value, and applying writes the bits back.
    const struct {
        const char* Face;
        TExtStyles Style;
        int Value;
    } cases[] = {
        { "Nur Fett", esBold, 2 },
        { "Nur Kursiv", esItalic, 1 },
        { "Arial", esBold | esItalic, 3 },
        { "Arial", esItalic, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Face) + " " + std::to_string(c.Style));
        Select(0, 9).SetName(QString::fromUtf8(c.Face));
        ApplyExtStyle(*Edit, c.Style, esBold | esItalic);
        Apply([&](TDlgRichEditFont& dialog) {
            ASSERT_TRUE(dialog.LBSchnitt->currentItem());
            // The value sits in the item's user data and is not the row number. For "Nur Fett" the
            // bold entry is in row 1 but carries the value 2.
            EXPECT_EQ(dialog.LBSchnitt->currentItem()->data(Qt::UserRole).toInt(), c.Value);
            EXPECT_EQ(dialog.EdtSchnitt->text(), dialog.LBSchnitt->currentItem()->text());
            EXPECT_EQ(dialog.PreviewStyle() & (esBold | esItalic), c.Style);
            // Regular chosen: both bits go.
            dialog.LBSchnitt->setCurrentRow(0);
            // Changing the row from code is not a click, so the click handler is called by hand.
            // Value 0 must clear bold and italic together, whichever of them the case had set.
            dialog.LBSchnittClick();
        });
        EXPECT_EQ(Select(0, 9).Style() & (esBold | esItalic), 0);
    }
}

TEST_F(DlgRichEditFontTest, TypingTheBeginningOfANameOnlyScrolls)
{
    // The names "Zfuell 00" to "Zfuell 39" make the list long enough to scroll, with enough
    // entries after "Zfuell 20" for it to reach the top. They must be added before Load, which
    // receives the list.
    for (int i = 0; i < 40; ++i)
        Faces.append(QStringLiteral("Zfuell %1").arg(i, 2, 10, QLatin1Char('0')));
    TDlgRichEditFont& dialog = TDlgRichEditFont::Instance();
    Select(0, 9).SetName(QStringLiteral("Arial"));
    dialog.Load(Select(0, 9), QString(), Faces);
    dialog.resize(600, 420);
    dialog.show();
    controlstest::Settle();
    ASSERT_EQ(dialog.LBArt->currentItem()->text(), QStringLiteral("Arial"));
    const int selected = dialog.LBArt->currentRow();

    dialog.EdtArt->setFocus();
    // Ctrl+A selects the old name so that the typed text replaces it instead of being added to it.
    QTest::keyClick(dialog.EdtArt, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(dialog.EdtArt, QStringLiteral("zfuell 2"));
    controlstest::Settle();
    // A point just inside the corner of the viewport finds the topmost visible entry. This needs
    // the dialog shown and laid out. "zfuell 2" matches regardless of case, and "Zfuell 20" is the
    // first name that begins with it.
    const int top = dialog.LBArt->indexAt(QPoint(2, 2)).row();
    EXPECT_EQ(dialog.LBArt->item(top)->text(), QStringLiteral("Zfuell 20"));
    EXPECT_EQ(dialog.LBArt->currentRow(), selected) << "nothing selected by a beginning";
    EXPECT_TRUE(dialog.BtnUebernehmen->isEnabled()) << "the apply button stays as it was";

    QTest::keyClick(dialog.EdtArt, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(dialog.EdtArt, QStringLiteral("Nur Kursiv"));
    controlstest::Settle();
    ASSERT_TRUE(dialog.LBArt->currentItem());
    EXPECT_EQ(dialog.LBArt->currentItem()->text(), QStringLiteral("Nur Kursiv"));
    EXPECT_EQ(dialog.PreviewFace(), QStringLiteral("Nur Kursiv"));

    // The text is now "Nur Kursivx", which is neither a face nor the beginning of one. The earlier
    // "zfuell 2" was at least a beginning and so left the button alone.
    QTest::keyClicks(dialog.EdtArt, QStringLiteral("x"));
    controlstest::Settle();
    EXPECT_FALSE(dialog.BtnUebernehmen->isEnabled()) << "a name that is no face cannot be applied";
    controlstest::SaveGrab(&dialog, QStringLiteral("dlg_rich_edit_font"));
    dialog.hide();
}
