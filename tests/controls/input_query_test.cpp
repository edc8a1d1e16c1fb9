/*
 * Drives the modal question box of ExtInputQuery from inside. The call returns only once the box
 * is closed, so each test first registers a callback with WhenModalShown that types, clicks or
 * measures and ends by closing the box. Afterwards the test checks the return value, the caller's
 * string or the sizes taken meanwhile.
 */
#include "controls/ext_dlg.h"
#include "tests/controls/controls_test_fixture.h"

#include <QLabel>
#include <QLineEdit>

using namespace controlstest;

namespace {

class InputQuery : public TControlsTest { };

// The cast gives null for any other kind of dialog, which is recorded as a failure right here.
TDlgForm* Shown(QWidget* modal)
{
    auto* form = qobject_cast<TDlgForm*>(modal);
    EXPECT_NE(form, nullptr);
    return form;
}

} // namespace

TEST_F(InputQuery, BlankTextDisablesOkAndEnterUntilSomethingIsTyped)
{
    // Blanks alone count as no text, so OK starts disabled even though the string is not empty.
    QString value = "   ";
    WhenModalShown([&](QWidget* modal) {
        TDlgForm* form = Shown(modal);
        EXPECT_FALSE(form->BtnOK->isEnabled());
        EXPECT_TRUE(form->Edit->hasFocus());
        Key(Qt::Key_Return);
        EXPECT_TRUE(form->isVisible()) << "Enter does nothing while OK is disabled";
        // End drops any selection and moves behind the blanks, so typing adds to them instead of
        // replacing them.
        Key(Qt::Key_End);
        Type("Neu ");
        EXPECT_TRUE(form->BtnOK->isEnabled());
        SaveGrab(form, "input_query");
        Key(Qt::Key_Return);
    });
    EXPECT_TRUE(ExtInputQuery("Neues Dateiverzeichnis", "Name des Verzeichnisses:", value, 220, 255));
    EXPECT_EQ(value, "   Neu ") << "returned as typed, blanks and all";
}

TEST_F(InputQuery, EscapeAndCancelKeepTheValue)
{
    for (const bool byKey : { true, false }) {
        QString value = "Briefe";
        WhenModalShown([&](QWidget* modal) {
            TDlgForm* form = Shown(modal);
            // The starting value comes up selected, so the typing below replaces it and the box
            // really holds a changed text when it is cancelled.
            EXPECT_EQ(form->Edit->selectedText(), "Briefe");
            Type("Karten");
            if (byKey)
                Key(Qt::Key_Escape);
            else
                Click(form->findChildren<TImgButton*>().last());
        });
        EXPECT_FALSE(ExtInputQuery("Ordner", "Name:", value, 220, 255));
        EXPECT_EQ(value, "Briefe");
    }
}

TEST_F(InputQuery, WidthFollowsCaptionAndPrompt)
{
    struct TCase {
        const char* Name;
        QString Caption;
        QString Prompt;
        int MinWidth;
    };
    const TCase cases[] = {
        { "minimum", "Neu", "Name:", 220 },
        { "caption", "Ein sehr langer Fenstertitel für einen neuen Ordner", "Name:", 220 },
        { "prompt lines", "Neu", "Erste Zeile\r\nEine deutlich längere zweite Zeile der Aufforderung", 100 },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QString value = "x";
        // Sizes and font are copied out while the box is open, because the checks on them run
        // after it has closed.
        int width = 0;
        int labelWidth = 0;
        int buttonWidth = 0;
        QFont font;
        WhenModalShown([&](QWidget* modal) {
            TDlgForm* form = Shown(modal);
            width = form->width();
            labelWidth = form->Label->width();
            font = form->font();
            const QRect ok = form->BtnOK->geometry();
            // 100 px, or as wide as the wider caption needs; both buttons alike, centred.
            buttonWidth = ok.width();
            EXPECT_EQ(ok.height(), 25);
            EXPECT_EQ(buttonWidth, std::max(100, form->BtnOK->sizeHint().width()));
            // The 8 is the gap between the buttons: at a width of 224 with 100 px buttons the left
            // one starts at (224 - 200 - 8) / 2 = 8.
            EXPECT_EQ(ok.left(), (width - 2 * buttonWidth - 8) / 2);
            // QRect::bottom is the last row inside the button, so 1 is added before the margin of
            // 8.
            EXPECT_EQ(form->height(), ok.bottom() + 1 + 8);
            Key(Qt::Key_Escape);
        });
        ExtInputQuery(c.Caption, c.Prompt, value, c.MinWidth, 255);
        EXPECT_EQ(font.family(), "Arial");
        const QFontMetrics metrics(font);
        // In the prompt with two lines the last is the longer one, so it alone is measured.
        const int longestLine = c.Prompt.contains(u'\r')
            ? metrics.boundingRect(QRect(0, 0, 10000, 0), 0, c.Prompt.section("\r\n", -1)).width()
            : metrics.horizontalAdvance(c.Prompt);
        // The widest of four demands wins: the given minimum, the caption plus 50, the longest
        // prompt line plus 20, or both buttons plus 24.
        EXPECT_EQ(
            width, std::max({ c.MinWidth, metrics.horizontalAdvance(c.Caption) + 50, longestLine + 20,
                       2 * buttonWidth + 24 }));
        EXPECT_LE(labelWidth, width - 16);
    }
}

TEST_F(InputQuery, MaximumLengthLimitsTyping)
{
    QString value;
    WhenModalShown([&](QWidget*) {
        Type("abcdefgh");
        Key(Qt::Key_Return);
    });
    EXPECT_TRUE(ExtInputQuery("Neu", "Name:", value, 220, 5));
    EXPECT_EQ(value, "abcde");
}

TEST_F(InputQuery, AStartingValueLongerThanTheMaximumIsKeptWhole)
{
    // Sixteen characters against a maximum of 5: the value is not cut, but the typed X is refused.
    QString value = QStringLiteral("Geburtstagskarte");
    WhenModalShown([&](QWidget*) {
        Key(Qt::Key_End);
        Type("X"); // the limit still holds for typing
        Key(Qt::Key_Return);
    });
    EXPECT_TRUE(ExtInputQuery("Neu", "Name:", value, 220, 5));
    EXPECT_EQ(value, "Geburtstagskarte");
}
