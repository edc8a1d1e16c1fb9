/*
 * Runs forms modally and checks what ends them, with which result, and what may keep them open.
 * ShowModal blocks until the form ends, so each test that shows one hands its actions to
 * WhenModalShown or OnShow beforehand, and these must end the form themselves. Key presses,
 * clicks, closing and SetModalResult all lead to the result that ShowModal returns. Further tests
 * cover help contexts, the key preview, the position and an end that comes while the form is still
 * being shown.
 */
#include "controls/form.h"
#include "controls/image_buttons.h"
#include "controls/num_edit.h"
#include "controls/num_input.h"
#include "controls/up_down.h"
#include "tests/controls/controls_test_fixture.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>
#include <QEventLoop>

using namespace controlstest;

namespace {

class Form : public TControlsTest { };

// A form with an edit, an OK (default), an own button (result 20) and optionally a Cancel
// button.
struct TSampleForm {
    // The form is the parent of all the controls and deletes them with itself; the pointers only
    // give the tests access.
    explicit TSampleForm(bool withCancel)
    {
        form.resize(300, 120);
        edit = new QLineEdit(&form);
        edit->setGeometry(10, 10, 200, 24);
        ok = new TImgButton(bkOK, QString(), &form);
        ok->setGeometry(10, 50, 80, 25);
        own = new TImgButton(&form);
        own->SetCaption("Weiter");
        own->SetModalResult(20);
        own->setGeometry(100, 50, 80, 25);
        if (withCancel) {
            cancel = new TImgButton(bkCancel, QString(), &form);
            cancel->setGeometry(190, 50, 80, 25);
        }
        // Key tests start in the edit unless they move the focus themselves.
        edit->setFocus();
    }
    TForm form;
    QLineEdit* edit = nullptr;
    TImgButton* ok = nullptr;
    TImgButton* own = nullptr;
    // Stays null without a Cancel button, so only cases with WithCancel set may use it.
    TImgButton* cancel = nullptr;
};

} // namespace

TEST_F(Form, KeysAndCloseEndTheFormByItsRules)
{
    struct TCase {
        const char* Name;
        bool WithCancel;
        bool CloseBox;
        // Runs while ShowModal is blocking. Where the action under test is meant to be ignored, a
        // click on a button has to follow, or ShowModal would not return.
        std::function<void(TSampleForm&)> Act;
        int Result;
    };
    const TCase cases[] = {
        { "Escape clicks Cancel", true, true, [](TSampleForm&) { Key(Qt::Key_Escape); }, mrCancel },
        { "Escape without Cancel is ignored", false, true,
            [](TSampleForm& s) {
                Key(Qt::Key_Escape);
                EXPECT_TRUE(s.form.isVisible());
                // Ends the form with a result that Escape could not have given, so 20 shows that
                // the key did nothing.
                Click(s.own);
            },
            20 },
        { "Enter in an edit clicks the default button", true, true, [](TSampleForm&) { Key(Qt::Key_Return); },
            mrOk },
        { "Enter clicks the focused button", true, true,
            [](TSampleForm& s) {
                s.own->setFocus();
                // Enter on the keypad counts like Return. The result is 20 and not mrOk because
                // the focused button goes before the default one.
                Key(Qt::Key_Enter, Qt::KeypadModifier);
            },
            20 },
        { "Enter with the default button disabled does nothing", false, true,
            [](TSampleForm& s) {
                // Enter must not fall through to another button when the default one is disabled.
                s.ok->setEnabled(false);
                Key(Qt::Key_Return);
                EXPECT_TRUE(s.form.isVisible());
                Click(s.own);
            },
            20 },
        { "A letter on a button presses the button it marks", true, true,
            [](TSampleForm& s) {
                s.own->SetCaption("&Weiter");
                // The focus has to leave the edit, which would take the letter as text.
                s.ok->setFocus();
                Key(Qt::Key_W);
            },
            20 },
        { "A letter in an edit is text, and marks nothing else", true, true,
            [](TSampleForm& s) {
                s.own->SetCaption("&Weiter");
                // The edit has the focus, so the W is typed although a button marks that letter.
                Key(Qt::Key_W);
                s.ok->setFocus();
                // On a button again, but no caption marks an X: neither the form nor the edit may
                // react.
                Key(Qt::Key_X);
                EXPECT_EQ(s.edit->text(), "w");
                EXPECT_TRUE(s.form.isVisible());
                Click(s.ok);
            },
            mrOk },
        { "Closing ends with 2", false, true, [](TSampleForm& s) { s.form.close(); }, mrCancel },
        { "Closing without close box clicks Cancel", true, false,
            [](TSampleForm& s) {
                // A result other than the usual one proves that closing goes through the button
                // and is not simply answered with mrCancel.
                s.cancel->SetModalResult(mrNo);
                s.form.close();
            },
            mrNo },
        { "Closing without close box and Cancel is ignored", false, false,
            [](TSampleForm& s) {
                s.form.close();
                // The end of a form is queued, so pending events have to run before its still
                // being visible means anything.
                Settle();
                EXPECT_TRUE(s.form.isVisible());
                Click(s.ok);
            },
            mrOk },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new form for each case, since the cases change captions, results and the enabled
        // state.
        TSampleForm sample(c.WithCancel);
        sample.form.SetCloseBox(c.CloseBox);
        // Must come before ShowModal, which does not return until the action has ended the form.
        WhenModalShown([&](QWidget*) { c.Act(sample); });
        EXPECT_EQ(sample.form.ShowModal(), c.Result);
        EXPECT_FALSE(sample.form.isVisible());
    }
}

TEST_F(Form, CloseQueryAndClickHandlersCanKeepTheFormOpen)
{
    TSampleForm sample(true);
    int queries = 0;
    sample.form.OnCloseQuery = [&](QObject* sender, bool& canClose) {
        EXPECT_EQ(sender, &sample.form);
        // Refuses the first query and allows the second.
        canClose = ++queries > 1;
    };
    // A click handler runs before the form ends and may take the result back.
    int clicks = 0;
    sample.own->OnClick = [&](QObject*) {
        // Clears the result that the button has just set, so the first click on it ends nothing.
        if (++clicks == 1)
            sample.form.SetModalResult(mrNone);
    };
    WhenModalShown([&](QWidget*) {
        Click(sample.own);
        EXPECT_TRUE(sample.form.isVisible()) << "the click handler took the result back";
        Click(sample.ok);
        EXPECT_TRUE(sample.form.isVisible()) << "the close query refused";
        // A refused close also clears the result; a leftover mrOk would still be waiting to end
        // the form.
        EXPECT_EQ(sample.form.ModalResult(), mrNone);
        Click(sample.own);
    });
    EXPECT_EQ(sample.form.ShowModal(), 20);
    // Three clicks but two queries: the first click was taken back before the form asked at all,
    // the second was refused, the third allowed.
    EXPECT_EQ(queries, 2);
}

TEST_F(Form, EscapeInANumberFieldIsTheFormsWhereItHasACancelButton)
{
    // Both kinds of number field; with a Cancel button Escape ends the form at the first
    // press, without one it takes the field back to its committed value.
    for (const bool withCancel : { true, false }) {
        for (const bool upDown : { false, true }) {
            SCOPED_TRACE(withCancel ? "with Cancel" : "without Cancel");
            SCOPED_TRACE(upDown ? "TNumUpDown" : "TIntInput");
            TSampleForm sample(withCancel);
            QWidget* field = nullptr;
            // The two fields are handled through QWidget, which has no Value(), so each kind
            // supplies its own way to read it.
            std::function<int()> value;
            if (upDown) {
                auto* input = new TNumUpDown(&sample.form);
                input->SetValue(5);
                field = input;
                value = [input] { return input->Value(); };
            } else {
                auto* input = new TIntInput(&sample.form);
                input->SetValue(5);
                field = input;
                value = [input] { return input->Value(); };
            }
            field->setGeometry(10, 85, 70, 24);
            WhenModalShown([&](QWidget*) {
                // The sample form starts with the focus in its edit.
                field->setFocus();
                Settle();
                // Typed but not committed: the committed value is still 5, and Escape has to bring
                // it back.
                Type("7");
                Key(Qt::Key_Escape);
                if (!withCancel) {
                    EXPECT_TRUE(sample.form.isVisible());
                    EXPECT_EQ(value(), 5) << "taken back";
                    // Escape was used up by the field, so the form still needs an end of its own.
                    Click(sample.own);
                }
            });
            // With Cancel one Escape is enough; if the field kept it, ShowModal would go on
            // waiting.
            EXPECT_EQ(sample.form.ShowModal(), withCancel ? mrCancel : 20);
        }
    }
}

TEST_F(Form, IsShowingHoldsDuringOnShow)
{
    TForm form;
    form.resize(100, 50);
    QList<bool> seen;
    // Recorded twice: true inside OnShow, false once the form is up and the modal loop runs.
    form.OnShow = [&](QObject*) { seen.append(form.IsShowing()); };
    EXPECT_FALSE(form.IsShowing());
    WhenModalShown([&](QWidget*) {
        seen.append(form.IsShowing());
        form.SetModalResult(mrOk);
    });
    EXPECT_EQ(form.ShowModal(), mrOk);
    EXPECT_EQ(seen, QList<bool>({ true, false }));
}

TEST_F(Form, F1OpensTheHelpContextFoundUpTheParents)
{
    TSampleForm sample(true);
    // Only the form has a context. F1 is pressed in the edit, so the search has to climb to the
    // parent.
    sample.form.SetHelpContext(HelpTestContext);
    WhenModalShown([&](QWidget*) {
        Key(Qt::Key_F1);
        EXPECT_TRUE(sample.form.isVisible());
        Key(Qt::Key_Escape);
    });
    sample.form.ShowModal();
    EXPECT_EQ(OpenedHelp, QStringList({ "kontext.htm" }));

    // The control's own context wins over the form's; none anywhere opens nothing.
    SetHelpContext(sample.edit, 99);
    // The lookup needs no visible form; this one has already ended.
    EXPECT_EQ(FindHelpContext(sample.edit), 99);
    EXPECT_EQ(FindHelpContext(sample.ok), HelpTestContext);
    TForm bare;
    EXPECT_EQ(FindHelpContext(&bare), 0);
}

TEST_F(Form, KeyPreviewSeesKeysBeforeTheControls)
{
    TSampleForm sample(true);
    sample.form.SetKeyPreview(true);
    sample.form.OnKeyDown = [&](QObject*, int& key, TShiftState shift) {
        Log.Add(QStringLiteral("OnKeyDown(%1, %2)").arg(key).arg(int(shift)));
        // The key is passed by reference, and setting it to 0 keeps it from the focused control.
        // That is why the edit ends up with "a" alone.
        if (key == Qt::Key_X)
            key = 0; // swallowed
    };
    WhenModalShown([&](QWidget*) {
        Type("ax");
        Key(Qt::Key_Escape);
    });
    sample.form.ShowModal();
    EXPECT_EQ(sample.edit->text(), "a");
    // Escape passes the preview too, and as it is left unchanged it still reaches Cancel and ends
    // the form.
    EXPECT_EQ(Log.Entries(),
        QStringList({ QStringLiteral("OnKeyDown(%1, 0)").arg(Qt::Key_A),
            QStringLiteral("OnKeyDown(%1, 0)").arg(Qt::Key_X),
            QStringLiteral("OnKeyDown(%1, 0)").arg(Qt::Key_Escape) }));
}

TEST_F(Form, PositionCentresTheForm)
{
    TForm form;
    form.resize(200, 100);
    form.SetPosition(TForm::poScreenCenter);
    QPoint shownAt;
    WhenModalShown([&](QWidget*) {
        // Read while the form is up and checked after it has ended.
        shownAt = form.frameGeometry().center();
        form.SetModalResult(mrOk);
    });
    form.ShowModal();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Horizontal and vertical distance together may come to 8 pixels.
    EXPECT_LE((shownAt - screen.center()).manhattanLength(), 8);
}

// A form whose showing runs a loop of its own (a download with its progress window) can be
// ended inside that loop, before the modal loop exists: ShowModal returns the result instead
// of waiting for ever on a hidden window.
TEST_F(Form, EndedWhileItIsStillBeingShownReturnsItsResult)
{
    for (const bool byCancel : { true, false }) {
        TSampleForm sample(true);
        sample.form.OnShow = [&](QObject*) {
            QEventLoop transfer;
            // Due at once, but it fires only when the inner loop turns, which is still within
            // OnShow.
            QTimer::singleShot(0, &transfer, [&] {
                if (byCancel)
                    sample.cancel->click();
                else
                    sample.form.SetModalResult(20);
            });
            // The form's end is queued: it comes while this loop still turns.
            QTimer::singleShot(20, &transfer, &QEventLoop::quit);
            transfer.exec();
        };
        // Both ways have to work: through the button, and by setting the result directly.
        EXPECT_EQ(sample.form.ShowModal(), byCancel ? mrCancel : 20);
        EXPECT_FALSE(sample.form.isVisible());
    }
}
