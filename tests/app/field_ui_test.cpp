// The field gestures on the real main window offscreen: a text field drawn with the mouse,
// moved with Ctrl+arrows, a picture dropped from a file manager, the text-path mode entered
// and left; pictures of each step under TEST_ARTIFACTS_DIR.
#include "app/field_ui.h"
#include "app/frm_main.h"

#include "app/main_window_dialogs.h"
#include "app/optionen.h"
#include "app/startup_sequence.h"
#include "base/program_state.h"
#include "base/settings_storage.h"
#include "dialogs/layout/edit_text_rect.h"
#include "dialogs/layout/feld_dialog_registry.h"
#include "dialogs/layout/frm_feld_inspektor.h"
#include "document/feld_shape.h"
#include "document/feld_text.h"
#include "document/felder.h"
#include "document/layout_karte.h"
#include "document/selection.h"
#include "document/text_info.h"
#include "document/undo.h"
#include "views/layout_window.h"
#include "tests/app/app_test_support.h"
#include "tests/document/document_test_support.h"
#include "tests/test_support.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>
#include <gtest/gtest.h>

#include <algorithm>

using testsupport::SaveArtifact;

namespace {

// Runs the program's main window offscreen with scripted answers in place of its dialogs, feeds it
// mouse, key and drop events, and reads the outcome back from the fields, the selection, the undo
// captions and the state of the actions. The constructor fills the process-wide dialog table and
// the options first, because the start-up of the window draws on both, and then turns the event
// loop until the window is up. The destructor goes the other way: the window goes first, then the
// tables its callbacks came from.
class FieldUiWindow : public ::testing::Test {
protected:
    // The member initializer copies the dialog table before the body overwrites it; the destructor
    // puts that copy back.
    FieldUiWindow()
        : m_saved(MainDialogs())
    {
        doctest::InstallFakePrinter();
        MarkLayoutSaved();
        TMainDialogs& d = MainDialogs();
        d = TMainDialogs();
        d.LayoutKarte = [](QWidget*, TLayoutKarte& sheet, TFelder&, bool) {
            sheet.SetCardType(1);
            return true;
        };
        // Reads m_root when it is called, not now, so it may be installed before the path is put
        // together below.
        d.DataFolder = [this](QString& folder) {
            folder = m_root;
            return true;
        };
        d.Welcome = [](QWidget*, const QString&, int& choice) {
            choice = 2; // a new layout
            return true;
        };
        m_root = m_dir.path() + QStringLiteral("Daten/");
        // The options outlive one test in the same process: a later test finds the file open and
        // just points the root path to its own folder, in memory and in the file alike.
        if (!OptionsFile())
            OpenProgramOptions(nullptr);
        Options().RootPath = m_root;
        OptionsFile()->WriteString(QStringLiteral("Main"), QStringLiteral("RootPath"), m_root);
        RegisterFeldDialog(fkText,
            { [this](TFeldBasis* field, TPreview*, int tab) {
                 Tabs.append(tab);
                 field->IsNew = false;
                 return true;
             },
                {} });
        Frm = std::make_unique<TFrmMain>();
        Frm->resize(1024, 720);
        TFrmMain* raw = Frm.get();
        // Ending the program becomes a flag on the window, so a start-up that gives up stops the
        // loop below and not the test run.
        Frm->Terminate = [raw] { raw->Terminated = true; };
        Frm->Switches = TStartSwitches();
        Frm->FieldUi->RefreshAvailability(false);
        Frm->StartIdleSteps();
        // At most 100 rounds, so a start-up that never shows the window ends in a failed check
        // instead of a hang.
        for (int i = 0; i < 100 && !Frm->MainShown && !Frm->Terminated; ++i)
            QCoreApplication::processEvents();
        Frm->activateWindow();
        // EXPECT and not ASSERT: a fatal check returns from its function, which a constructor does
        // not allow.
        EXPECT_TRUE(QTest::qWaitForWindowActive(Frm.get(), 2000));
        MarkLayoutSaved();
    }
    ~FieldUiWindow() override
    {
        // The window goes while the dialog table and the folder still exist. The registered field
        // dialogs hold this fixture's pointer, so they must be cleared before the next test.
        Frm.reset();
        ClearFeldDialogs();
        MainDialogs() = m_saved;
        MarkLayoutSaved();
    }

    TPagePreview* Preview() const { return Frm->LWPreview->Preview(); }
    // Sheet units to whole preview pixels. The rounding loses a fraction of a pixel, so sizes
    // drawn with the mouse are compared with a tolerance.
    QPoint Pixel(REAL x, REAL y) const { return Preview()->SheetMapping().map(QPointF(x, y)).toPoint(); }
    // The first button is the one that changed, the second set those held after the event: a drag
    // is NoButton with LeftButton held, a release is LeftButton with none held. The event is
    // delivered at once, so its effect can be checked on return.
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent event(
            type, QPointF(at), QPointF(Preview()->mapToGlobal(at)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(Preview(), &event);
    }
    void Shot(const QString& name)
    {
        // Lets waiting repaints and layout changes happen before the picture is grabbed.
        QCoreApplication::processEvents();
        SaveArtifact(Frm->grab().toImage(), name);
    }

    std::unique_ptr<TFrmMain> Frm;
    // The tab index of each opening of the text field's dialog, in order.
    QList<int> Tabs;
    TMessageRecorder Messages;

private:
    TMainDialogs m_saved;
    testsupport::TempDir m_dir;
    QString m_root;
};

// One long session in which each step needs the one before: the drawn field is the one moved,
// banded together with the picture and finally put on a path.
TEST_F(FieldUiWindow, DrawMoveDropAndTheTextPathMode)
{
    ASSERT_EQ(Frm->Karte().CardKind, 1);
    TLayoutBereich* area = Frm->Karte().GetBereichByPosition(0);
    ASSERT_TRUE(area);
    QAction* newText = Frm->Action(QStringLiteral("AcFelderText"));
    ASSERT_TRUE(newText->isEnabled());
    EXPECT_FALSE(Frm->Action(QStringLiteral("AcFelderRahmen"))->isEnabled()) << "no dialog, no new field";

    // Draw a text field.
    newText->trigger();
    EXPECT_TRUE(newText->isChecked());
    // Counted from the area's work rectangle, so the field lies inside it wherever the area sits
    // on the sheet.
    const REAL x0 = area->WorkRect.X + 300;
    const REAL y0 = area->WorkRect.Y + 400;
    const QPoint start = Pixel(x0, y0);
    const QPoint end = Pixel(x0 + 800, y0 + 300);
    // The pointer arrives without a button, presses, passes the midpoint and only then reaches the
    // end, as a hand would move it.
    Mouse(QEvent::MouseMove, start, Qt::NoButton, Qt::NoButton);
    Mouse(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, (start + end) / 2, Qt::NoButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, end, Qt::NoButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(Frm->Felder().GetCount(), 1);
    auto* text = dynamic_cast<TFeldText*>(Frm->Felder().Items(0));
    ASSERT_TRUE(text);
    EXPECT_EQ(Tabs, QList<int> { 0 }) << "a new field's dialog opens on its first tab";
    EXPECT_NEAR(text->Width, 800, 8);
    EXPECT_NEAR(text->Height, 300, 8);
    EXPECT_EQ(Frm->Undo().NewestCaption(), QStringLiteral("Neues Textfeld"));
    EXPECT_FALSE(newText->isChecked());
    EXPECT_TRUE(Frm->Action(QStringLiteral("AcFelderPfeil"))->isChecked());
    text->SetText(QStringLiteral("Herzlichen Glückwunsch"));
    Frm->Selection().SelectField(text, true);
    Frm->Selection().FocusedField = text;
    Frm->RepaintLayout();
    Shot(QStringLiteral("field_ui_1_drawn_text_field"));

    // Ctrl+arrows through the window, as the keyboard sends them.
    const REAL left = text->FieldRect.X;
    // Sent to the native window and not to a widget, so the keys pass through the shortcut
    // handling. Each step is 10 units: three to the right make 30, and the one down leaves X
    // alone.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(Frm->windowHandle(), Qt::Key_Right, Qt::ControlModifier);
    QTest::keyClick(Frm->windowHandle(), Qt::Key_Down, Qt::ControlModifier);
    EXPECT_FLOAT_EQ(text->FieldRect.X, left + 30);
    EXPECT_EQ(Frm->Undo().NewestCaption(), QStringLiteral("Änderung der Position"));

    // A picture from a file manager.
    testsupport::TempDir dir;
    const QString png = dir.path() + QStringLiteral("blume.png");
    QImage picture(120, 90, QImage::Format_RGB32);
    picture.fill(QColor(230, 120, 40));
    ASSERT_TRUE(picture.save(png));
    // The drag events do not take ownership of the data, so it must live until the drop is handled
    // and is deleted here afterwards.
    auto* data = new QMimeData;
    data->setUrls({ QUrl::fromLocalFile(png) });
    // Below the text field, which was drawn from 400 to 700, so the drop lands beside it and not
    // on it.
    const QPoint dropAt = Pixel(area->WorkRect.X + 300, area->WorkRect.Y + 1200);
    QDragEnterEvent enter(dropAt, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Preview(), &enter);
    QDropEvent drop(QPointF(dropAt), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Preview(), &drop);
    delete data;
    ASSERT_EQ(Frm->Felder().GetCount(), 2);
    EXPECT_EQ(Frm->Felder().Items(1)->Kind, fkPicture);
    EXPECT_EQ(Frm->Selection().FocusedField, Frm->Felder().Items(1));
    Shot(QStringLiteral("field_ui_2_moved_and_dropped"));

    // A rubber band over both.
    const QPoint bandStart = Pixel(area->WorkRect.X + 100, area->WorkRect.Y + 200);
    const QPoint bandEnd = Pixel(area->WorkRect.X + 1400, area->WorkRect.Y + 1800);
    Mouse(QEvent::MouseMove, bandStart, Qt::NoButton, Qt::NoButton);
    Mouse(QEvent::MouseButtonPress, bandStart, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, bandEnd, Qt::NoButton, Qt::LeftButton);
    // Taken with the button still held, while the band is being drawn.
    Shot(QStringLiteral("field_ui_3_rubber_band"));
    Mouse(QEvent::MouseButtonRelease, bandEnd, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(Frm->Selection().Selection.size(), 2u);

    // The text-path mode: the window locks and the layout turns grey; closing is refused.
    text->Layout->Orientation = toCurved;
    text->Layout->PathKind = kFreeCurvePath;
    text->ResetCache();
    TFieldServices& services = Frm->FieldUi->Commands.Services;
    int shown = 0;
    // Counts the calls instead of opening an editor. It is set before the availability is worked
    // out again, and the path action is checked after that.
    services.ShowTextPathEditor = [&](TFeldBasis*, TPreview*) { ++shown; };
    Frm->FieldUi->RefreshAvailability();
    Frm->Selection().SelectField(text, true);
    Frm->Selection().FocusedField = text;
    Frm->UpdateEditActions();
    QAction* path = Frm->Action(QStringLiteral("AcEditTextPath"));
    ASSERT_TRUE(path->isEnabled());
    path->trigger();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(Frm->FieldUi->Commands.TextEditMode(), temPath);
    EXPECT_FALSE(Frm->menuBar()->actions().front()->isEnabled());
    Frm->RepaintLayout();
    Shot(QStringLiteral("field_ui_4_text_path_mode"));
    // close() returns false when the window refuses the close event.
    EXPECT_FALSE(Frm->close());
    EXPECT_TRUE(Frm->isVisible());
    Frm->FieldUi->Commands.TextEditorHidden();
    EXPECT_EQ(Frm->FieldUi->Commands.TextEditMode(), temNone);
    EXPECT_TRUE(Frm->menuBar()->actions().front()->isEnabled());
    Shot(QStringLiteral("field_ui_5_text_path_left"));
    // Marked before the fixture destroys the window, so no changed layout is pending at that
    // moment.
    MarkLayoutSaved();
}

TEST_F(FieldUiWindow, InspectorListsTheShapeAndTheTextRectangleModeLeavesOnDiscard)
{
    TLayoutBereich* area = Frm->Karte().GetBereichByPosition(0);
    ASSERT_TRUE(area);
    // Built in code and not drawn, since the fixture registers no dialog for shapes.
    auto made = std::make_unique<TFeldShape>(area, Preview(), area->WorkRect.X + 200, area->WorkRect.Y + 200);
    made->IsNew = false;
    made->Width = 600;
    made->Height = 400;
    // Width and height were assigned directly; the geometry is worked out again before the field
    // is used.
    made->Recalc();
    // The list takes over the field in Add, so the plain pointer is kept for the checks that
    // follow.
    TFeldShape* shape = made.get();
    Frm->Felder().Add(std::move(made));
    ASSERT_TRUE(shape->HasTextRect());
    // The docked inspector is the program's field tree: it lists the field under its kind.
    Frm->Felder().RebuildTree();
    TFrmFeldInspektor* inspector = Frm->FieldUi->Inspector;
    EXPECT_TRUE(inspector->isVisible());
    // Recursive, because the fields sit below the items of their kinds.
    const auto items = inspector->TVFelder->findItems(QString(), Qt::MatchContains | Qt::MatchRecursive);
    EXPECT_TRUE(std::any_of(items.begin(), items.end(),
        [&](QTreeWidgetItem* item) { return TFrmFeldInspektor::FieldOf(item) == shape; }));
    Frm->FieldUi->RefreshAvailability();
    Frm->Selection().SelectField(shape, true);
    Frm->Selection().FocusedField = shape;
    Frm->UpdateEditActions();

    QAction* rect = Frm->Action(QStringLiteral("AcEditTextRect"));
    ASSERT_TRUE(rect->isEnabled());
    rect->trigger();
    TFrmEditTextRect* editor = Frm->FieldUi->TextRectEditor;
    EXPECT_EQ(Frm->FieldUi->Commands.TextEditMode(), temRect);
    EXPECT_TRUE(editor->isVisible());
    // The same object, not an equal one: the editor works on the field's own shape.
    EXPECT_EQ(editor->Shape(), shape->Shape.get());

    editor->BtnVerwerfenClick(); // hides the window, which ends the mode
    QCoreApplication::processEvents();
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(Frm->FieldUi->Commands.TextEditMode(), temNone);
    MarkLayoutSaved();
}

} // namespace
