/*
 * Checks when TPromptEdit and TPromptMemo paint a prompt in place of missing text, what it looks
 * like, and how the memo handles Tab, Return and alignment. The controls are children of the host
 * window, so the focus moves among them as it would in a form, and Settle() lets pending events
 * run before a result is read. PromptVisible() answers whether the prompt should show, while
 * PaintedPrompt() answers what the last paint drew. The Painted() helper therefore forces a paint
 * first, and the table test holds the two answers against each other.
 */
#include "controls/prompt_edit.h"
#include "tests/controls/controls_test_fixture.h"

#include <QTextBlock>
#include <QTextDocument>

using namespace controlstest;

namespace {

class PromptEdit : public TControlsTest { };

// Renders the widget and answers the prompt as painted.
template <typename T> QString Painted(T* control)
{
    // Without this the answer could come from a paint that took place before the latest change of
    // text or focus.
    control->grab();
    return control->PaintedPrompt();
}

TEST_F(PromptEdit, ThePromptShowsWhileEmptyAndUnfocusedUnlessPromptFocused)
{
    // Shown is Empty && (!Focused || PromptFocused). An empty, focused control thus shows its
    // prompt only with PromptFocused set, and one with text never does.
    struct TCase {
        bool Empty;
        bool Focused;
        bool PromptFocused;
        bool Shown;
    };
    const TCase cases[] = {
        { true, false, false, true },
        { true, true, false, false },
        { true, true, true, true },
        { false, false, false, false },
        { false, true, true, false },
    };
    TPromptEdit edit(Host());
    TPromptMemo memo(Host());
    // Takes the focus in the rows where the control under test must be without it.
    auto* other = new TPromptEdit(Host());
    edit.setGeometry(10, 10, 200, 24);
    memo.setGeometry(10, 40, 200, 80);
    other->setGeometry(10, 130, 100, 24);
    for (QWidget* w :
        { static_cast<QWidget*>(&edit), static_cast<QWidget*>(&memo), static_cast<QWidget*>(other) })
        w->show();
    edit.SetPrompt(QStringLiteral("Text hier eingeben"));
    memo.SetPrompt(QStringLiteral("Text hier eingeben"));
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Empty << c.Focused << c.PromptFocused);
        edit.SetText(c.Empty ? QString() : QStringLiteral("x"));
        memo.SetText(c.Empty ? QString() : QStringLiteral("x"));
        edit.SetPromptFocused(c.PromptFocused);
        memo.SetPromptFocused(c.PromptFocused);
        (c.Focused ? static_cast<QWidget*>(&edit) : other)->setFocus();
        // Edit and memo cannot both have the focus, so each is focused, settled and checked in
        // turn.
        Settle();
        EXPECT_EQ(edit.PromptVisible(), c.Shown) << "edit";
        EXPECT_EQ(Painted(&edit).isEmpty(), !c.Shown) << "edit";
        (c.Focused ? static_cast<QWidget*>(&memo) : other)->setFocus();
        Settle();
        EXPECT_EQ(memo.PromptVisible(), c.Shown) << "memo";
        EXPECT_EQ(Painted(&memo).isEmpty(), !c.Shown) << "memo";
    }
}

TEST_F(PromptEdit, TheFirstCharacterRemovesThePromptAndDeletingTheLastBringsItBack)
{
    TPromptEdit edit(Host());
    edit.setGeometry(10, 10, 200, 24);
    edit.SetPrompt(QStringLiteral("Text hier eingeben"));
    edit.SetPromptFocused(true);
    edit.show();
    edit.setFocus();
    Settle();
    const QImage empty = edit.grab().toImage();
    EXPECT_EQ(edit.PaintedPrompt(), QStringLiteral("Text hier eingeben"));
    int changes = 0;
    int selChanges = 0;
    // The handlers are set after the prompt and the focus, so the counters see just the typed
    // character: one change of text and one of the selection.
    edit.OnChange = [&](QObject*) { ++changes; };
    edit.OnSelChanged = [&](QObject*) { ++selChanges; };
    Type(QStringLiteral("a"));
    EXPECT_EQ(Painted(&edit), QString());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(selChanges, 1);
    Key(Qt::Key_Backspace);
    EXPECT_EQ(Painted(&edit), QStringLiteral("Text hier eingeben"));
    // The whole picture must match the first one, so no trace of the typed character may remain.
    EXPECT_EQ(edit.grab().toImage(), empty);
}

TEST_F(PromptEdit, ALongPromptEndsWithAnEllipsisAndIsGreyItalic)
{
    TPromptEdit edit(Host());
    edit.setGeometry(10, 10, 120, 24);
    edit.SetPrompt(QStringLiteral("Bitte geben Sie hier den Text des Feldes ein"));
    edit.show();
    // An edit that had received the focus would hide its prompt, as PromptFocused is not set here.
    Host()->setFocus();
    const QString painted = Painted(&edit);
    // The ellipsis is the single character U+2026, not three full stops.
    EXPECT_TRUE(painted.endsWith(QChar(0x2026))) << painted.toStdString();
    EXPECT_TRUE(PromptFont().italic());
    const QImage image = edit.grab().toImage();
    bool grey = false;
    for (int x = 0; x < image.width() && !grey; ++x)
        for (int y = 0; y < image.height() && !grey; ++y) {
            const QColor c = image.pixelColor(x, y);
            // Equal channels between 101 and 169 rule out black text, the white background and any
            // coloured frame.
            grey = c.red() == c.green() && c.green() == c.blue() && c.red() > 100 && c.red() < 170;
        }
    EXPECT_TRUE(grey);
    SaveGrab(&edit, QStringLiteral("prompt_edit"));
}

TEST_F(PromptEdit, TabLeavesTheMemoAndTypesNothingWhileReturnStartsALine)
{
    // Qt's default tab order is the order of creation, so creating them as before, memo, after
    // decides where Tab and Backtab lead.
    auto* before = new TPromptEdit(Host());
    auto* memo = new TPromptMemo(Host());
    auto* after = new TPromptEdit(Host());
    before->setGeometry(10, 10, 200, 24);
    memo->setGeometry(10, 40, 200, 80);
    after->setGeometry(10, 130, 200, 24);
    for (QWidget* w : { static_cast<QWidget*>(before), static_cast<QWidget*>(memo), static_cast<QWidget*>(after) })
        w->show();
    // Until its window is active no child has the keyboard focus, and the hasFocus checks below
    // would fail.
    ASSERT_TRUE(WaitActive(Host()));
    memo->setFocus();
    Type(QStringLiteral("Alles"));
    Key(Qt::Key_Return);
    Type(QStringLiteral("Gute"));
    Key(Qt::Key_Tab);
    EXPECT_TRUE(after->hasFocus());
    memo->setFocus();
    Key(Qt::Key_Backtab);
    EXPECT_TRUE(before->hasFocus());
    EXPECT_EQ(memo->Text(), QStringLiteral("Alles\nGute"));

    memo->SetWantTabs(true); // a memo that asks for tabs keeps them
    memo->setFocus();
    Key(Qt::Key_Tab);
    EXPECT_TRUE(memo->hasFocus());
    EXPECT_TRUE(memo->Text().contains(u'\t'));
}

TEST_F(PromptEdit, TheMemosLinesFollowItsAlignment)
{
    TPromptMemo memo(Host());
    memo.setGeometry(10, 10, 240, 80);
    memo.show();
    memo.SetText(QStringLiteral("ab\ncd"));
    const int width = memo.viewport()->width();
    // The bounds leave room for the document margin and the width of "cd": a centred line starts
    // up to 20 px left of the middle, a right-aligned one within 30 px of the edge.
    const struct {
        TAlignment Alignment;
        int From, To; // where the second line starts, in viewport pixels
    } rows[] = { { taLeftJustify, 0, 10 }, { taCenter, width / 2 - 20, width / 2 },
        { taRightJustify, width - 30, width } };
    for (const auto& row : rows) {
        memo.SetAlignment(row.Alignment);
        // Block 1 is the second line, which shows that the alignment is not limited to the first
        // paragraph.
        QTextCursor cursor(memo.document()->findBlockByNumber(1));
        const int x = memo.cursorRect(cursor).x();
        EXPECT_GE(x, row.From) << row.Alignment;
        EXPECT_LE(x, row.To) << row.Alignment;
    }
    // The loop ended with taRightJustify. SetText replaces the content, and the alignment must
    // outlast it.
    memo.SetText(QStringLiteral("neu"));
    EXPECT_EQ(memo.document()->defaultTextOption().alignment(), Qt::AlignRight) << "new text keeps it";
}

} // namespace
