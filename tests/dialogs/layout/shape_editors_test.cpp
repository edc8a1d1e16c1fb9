// The two tool windows of the text edit modes (path and text rectangle), the clone dialog and
// the field inspector, driven offscreen; pictures of the windows under TEST_ARTIFACTS_DIR.

#include "base/program_state.h"
#include "controls/check_boxes.h"
#include "controls/data_combo_box.h"
#include "controls/image_buttons.h"
#include "controls/num_input.h"
#include "dialogs/layout/dlg_klonen.h"
#include "dialogs/layout/edit_text_path.h"
#include "dialogs/layout/edit_text_rect.h"
#include "dialogs/layout/frm_feld_inspektor.h"
#include "document/text_info.h"
#include "shapes/ext_polygons.h"
#include "tests/dialogs/layout/dialogs_test_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QMainWindow>
#include <QTreeWidget>

#include <memory>

using namespace controlstest;

namespace {

// Drives four editing windows as a user would and checks what they leave in the data behind them.
// The path and rectangle editors write straight into the layout or shape handed to ShowFor, so a
// test changes a control and then reads that object; discard must bring back the old values, apply
// keeps them and marks the layout as modified. The clone dialog hands its results back through
// reference parameters, and the inspector reports clicks through callbacks. Modified flag, locale,
// design mode and field tree actions are program-wide, so the tests that change them set them back
// before they end.
class ShapeEditors : public dialogstest::TDialogsTest { };

// Starts on path kind 5, a Bézier form, while the free curve is kind 4. A test that picks the free
// curve therefore sees a real change of kind, and the four curve points give the number shown in
// the first entry of the combo box.
TTextInfo FreeCurveLayout()
{
    TTextInfo layout;
    layout.PathKind = 5;
    layout.RotateChars = true;
    layout.FreeCurvePoints
        = { TGPPointF(0, 0.5f), TGPPointF(0.3f, 0.2f), TGPPointF(0.7f, 0.8f), TGPPointF(1, 0.5f) };
    // Not used by the free curve, but filled so that the discard test has a second point list to
    // compare.
    layout.Bezier1Points = { TGPPointF(0, 1), TGPPointF(0.5f, 0), TGPPointF(1, 1) };
    return layout;
}

TEST_F(ShapeEditors, PathEditorPointButtonsFollowKindKeysAndEachOther)
{
    // The callbacks are set before ShowFor, so that the counters also catch calls made while the
    // window opens.
    TFrmEditTextPath editor(Host());
    int hides = 0;
    int buttonChanges = 0;
    editor.OnHide = [&hides] { ++hides; };
    editor.OnPointButtons = [&buttonChanges] { ++buttonChanges; };
    TTextInfo layout = FreeCurveLayout();
    editor.ShowFor(&layout, nullptr);
    Settle();
    EXPECT_TRUE(editor.isVisible());
    EXPECT_TRUE(editor.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(editor.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(editor.PnAnkerpunkte->isEnabled()) << "a Bézier path has no points to add";
    EXPECT_EQ(editor.CBTextPfadTyp->Items().Count(), 5);
    EXPECT_EQ(editor.CBTextPfadTyp->Items()[0], QStringLiteral("Eine Kurve mit 4 Verlaufspunkten"));

    // The user picks the free curve.
    editor.CBTextPfadTyp->SetItemIndex(0);
    // The test calls the change handler itself after setting the index. Entry 0 stands for path
    // kind 4, as the next check shows, so index and kind are not the same number.
    editor.CBTextPfadTyp->OnChange(editor.CBTextPfadTyp);
    EXPECT_EQ(layout.PathKind, 4);
    EXPECT_TRUE(editor.PnAnkerpunkte->isEnabled());
    SaveGrab(&editor, QStringLiteral("text_path_editor"));

    // Shift on whichever control has the focus works the add button (key preview).
    editor.CBRotateChars->setFocus();
    // The key goes to the check box and not to the window, so the add button can only react if the
    // editor sees keys meant for its child controls. Add stays down just as long as Shift is held.
    QTest::keyPress(editor.CBRotateChars, Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_TRUE(editor.AddDown());
    EXPECT_FALSE(editor.DeleteDown());
    QTest::keyRelease(editor.CBRotateChars, Qt::Key_Shift);
    EXPECT_FALSE(editor.AddDown());
    // One change for the press and one for the release give at least two; more calls are allowed.
    EXPECT_GE(buttonChanges, 2) << "the view chooses its cursor on every change";

    Click(editor.BtnPointAdd);
    EXPECT_TRUE(editor.AddDown());
    Click(editor.BtnPointDel);
    EXPECT_TRUE(editor.DeleteDown());
    EXPECT_FALSE(editor.AddDown()) << "the two modes exclude each other";

    // Back to a Bézier form releases both.
    editor.CBTextPfadTyp->SetItemIndex(1);
    // Delete is still down from the click before, so this shows that a change of kind releases a
    // pressed mode as well as disabling the panel.
    editor.CBTextPfadTyp->OnChange(editor.CBTextPfadTyp);
    EXPECT_FALSE(editor.DeleteDown());
    EXPECT_FALSE(editor.PnAnkerpunkte->isEnabled());
    // Changing kinds and modes must not close the window.
    EXPECT_EQ(hides, 0);
}

TEST_F(ShapeEditors, PathEditorDiscardRestoresApplyKeeps)
{
    TFrmEditTextPath editor(Host());
    int hides = 0;
    editor.OnHide = [&hides] { ++hides; };
    TTextInfo layout = FreeCurveLayout();
    // A separate copy is needed because the editor changes the layout itself through the pointer.
    const TTextInfo original = layout;
    editor.ShowFor(&layout, nullptr);
    editor.CBTextPfadTyp->SetItemIndex(0);
    editor.CBTextPfadTyp->OnChange(editor.CBTextPfadTyp);
    Click(editor.CBRotateChars);
    EXPECT_FALSE(layout.RotateChars);
    // The mouse in the view moves and adds points.
    layout.FreeCurvePoints[1] = TGPPointF(0.9f, 0.9f);
    // The points are changed behind the editor's back, from four to five. RefreshPointCount brings
    // the caption up to date, and discard must still restore the old list, so it cannot rely on
    // having seen each edit.
    layout.FreeCurvePoints.push_back(TGPPointF(0.5f, 0.5f));
    editor.RefreshPointCount();
    EXPECT_EQ(editor.CBTextPfadTyp->Items()[0], QStringLiteral("Eine Kurve mit 5 Verlaufspunkten"));
    Click(editor.BtnVerwerfen);
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(hides, 1);
    EXPECT_EQ(layout.PathKind, original.PathKind);
    EXPECT_EQ(layout.RotateChars, original.RotateChars);
    EXPECT_EQ(layout.FreeCurvePoints, original.FreeCurvePoints);
    EXPECT_EQ(layout.Bezier1Points, original.Bezier1Points);

    // Clears the modified flag, so that the check after apply can only be met by this second
    // session. It also shows that the same editor can be opened again after a discard.
    MarkLayoutSaved();
    editor.ShowFor(&layout, nullptr);
    editor.CBTextPfadTyp->SetItemIndex(0);
    editor.CBTextPfadTyp->OnChange(editor.CBTextPfadTyp);
    Click(editor.BtnUebernehmen);
    EXPECT_EQ(layout.PathKind, 4);
    EXPECT_TRUE(IsLayoutModified());
    EXPECT_EQ(hides, 2);
    MarkLayoutSaved();
}

// Shape 2 of the catalogue with a text rectangle of its own.
std::unique_ptr<TGPExtPolygons> ShapeWithRect(const TGPRectF& rect)
{
    // CreateShape returns a raw pointer, which the unique_ptr takes over at once. The flag is
    // cleared along with setting the rectangle, so that the shape counts as having its own one.
    std::unique_ptr<TGPExtPolygons> shape(TGPExtPolygons::CreateShape(2));
    shape->TextRect = rect;
    shape->StandardTextRect = false;
    return shape;
}

// Compares with a tolerance because the expected values come from float arithmetic, where 0.3 +
// 0.2 or 0.5 - standard.X need not match to the last bit.
bool Near(const TGPRectF& a, const TGPRectF& b)
{
    return std::abs(a.X - b.X) < 1e-4f && std::abs(a.Y - b.Y) < 1e-4f && std::abs(a.Width - b.Width) < 1e-4f
        && std::abs(a.Height - b.Height) < 1e-4f;
}

TEST_F(ShapeEditors, RectEditorButtonsAndTheStandardFlag)
{
    TFrmEditTextRect editor(Host());
    auto shape = ShapeWithRect(TGPRectF(0.3f, 0.3f, 0.2f, 0.2f));
    // The expected results are worked out from the shape's own standard rectangle, so the table
    // does not depend on the figures of shape 2.
    const TGPRectF standard = shape->GetStandardTextRect();
    editor.ShowFor(shape.get(), nullptr);
    Settle();
    EXPECT_TRUE(editor.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(editor.BtnCopy->isVisible()) << "only in shape design mode";
    SaveGrab(&editor, QStringLiteral("text_rect_editor"));

    struct TStep {
        TImgSpeedBtn* Button;
        TGPRectF Expected;
    };
    const TGPRectF start(0.3f, 0.3f, 0.2f, 0.2f);
    // A move button pulls one edge out to the standard rectangle and leaves the opposite edge
    // where it is. The start runs from 0.3 to 0.5, so moving left gives X = standard.X and width
    // 0.5 - standard.X. The centre buttons keep the size and put the middle on the middle of the
    // standard rectangle, hence the 0.1, half of 0.2. The last button takes the whole unit box.
    const TStep steps[] = {
        { editor.BtnMoveLeft, TGPRectF(standard.X, 0.3f, 0.5f - standard.X, 0.2f) },
        { editor.BtnMoveUp, TGPRectF(0.3f, standard.Y, 0.2f, 0.5f - standard.Y) },
        { editor.BtnMoveRight, TGPRectF(0.3f, 0.3f, standard.GetRight() - 0.3f, 0.2f) },
        { editor.BtnMoveDown, TGPRectF(0.3f, 0.3f, 0.2f, standard.GetBottom() - 0.3f) },
        { editor.BtnCenter,
            TGPRectF(standard.X + standard.Width / 2 - 0.1f, standard.Y + standard.Height / 2 - 0.1f, 0.2f,
                0.2f) },
        { editor.BtnHCenter, TGPRectF(standard.X + standard.Width / 2 - 0.1f, 0.3f, 0.2f, 0.2f) },
        { editor.BtnVCenter, TGPRectF(0.3f, standard.Y + standard.Height / 2 - 0.1f, 0.2f, 0.2f) },
        { editor.BtnFeldRand, TGPRectF(0, 0, 1, 1) },
    };
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.Button->objectName().toStdString());
        // Rectangle and flag are reset in each round, so the steps do not build on each other and
        // the flag has to be cleared by the button under test.
        shape->TextRect = start;
        shape->StandardTextRect = true;
        Click(step.Button);
        EXPECT_TRUE(Near(shape->TextRect, step.Expected));
        EXPECT_FALSE(shape->StandardTextRect) << "every action but the standard one clears the flag";
    }
    // The loop leaves the flag false, so the standard button must set it as well as the rectangle.
    shape->TextRect = start;
    Click(editor.BtnStandard);
    EXPECT_TRUE(Near(shape->TextRect, standard));
    EXPECT_TRUE(shape->StandardTextRect);

    // The whole box stays whole when centred.
    Click(editor.BtnFeldRand);
    // With width and height 1 the only position inside the box is 0, wherever the middle of the
    // standard rectangle lies.
    Click(editor.BtnCenter);
    EXPECT_TRUE(Near(shape->TextRect, TGPRectF(0, 0, 1, 1)));
}

TEST_F(ShapeEditors, RectEditorCentringKeepsTheRectangleInTheBox)
{
    // An off-centre standard rectangle (right half) would put a wide rectangle past the
    // right border.
    auto shape = ShapeWithRect(TGPRectF(0, 0, 0.9f, 0.9f));
    // The standard rectangle comes from the first outline, not from the shape's own TextRect. Its
    // middle is now 0.8 both ways. A width of 0.9 would start at 0.8 - 0.45 = 0.35 and end at
    // 1.25, so it is pushed back to 1 - 0.9 = 0.1.
    shape->Outline(0)->TextRect = TGPRectF(0.6f, 0.6f, 0.4f, 0.4f);
    TFrmEditTextRect editor(Host());
    editor.ShowFor(shape.get(), nullptr);
    Click(editor.BtnCenter);
    EXPECT_TRUE(Near(shape->TextRect, TGPRectF(0.1f, 0.1f, 0.9f, 0.9f)));
    shape->TextRect = TGPRectF(0, 0, 0.5f, 0.5f);
    // Half the box would start at 0.8 - 0.25 = 0.55 and end at 1.05, so X becomes 0.5. Y stays 0
    // because only the horizontal position is centred.
    Click(editor.BtnHCenter);
    EXPECT_TRUE(Near(shape->TextRect, TGPRectF(0.5f, 0, 0.5f, 0.5f)));
}

TEST_F(ShapeEditors, RectEditorDiscardApplyAndCopy)
{
    auto shape = ShapeWithRect(TGPRectF(0.1f, 0.2f, 0.8f, 0.6f));
    // The flag is set although the rectangle is given by hand, so that discard has to restore both
    // after the button has changed them.
    shape->StandardTextRect = true;
    TFrmEditTextRect editor(Host());
    int hides = 0;
    editor.OnHide = [&hides] { ++hides; };
    editor.ShowFor(shape.get(), nullptr);
    Click(editor.BtnFeldRand);
    // Works on the shape directly and not through the editor, as the view does, so discard must
    // also cover changes the editor did not make.
    shape->DragTextRectEdge(TGPRectF(0, 0, 100, 100), 50, 0);
    Click(editor.BtnVerwerfen);
    EXPECT_EQ(hides, 1);
    EXPECT_FALSE(editor.isVisible());
    EXPECT_TRUE(Near(shape->TextRect, TGPRectF(0.1f, 0.2f, 0.8f, 0.6f)));
    EXPECT_TRUE(shape->StandardTextRect);

    // The design aid: a point as separator under a German locale too.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Set before ShowFor, since the copy button is expected to be visible once the window is open.
    ShapeDesignMode = true;
    editor.ShowFor(shape.get(), nullptr);
    Settle();
    EXPECT_TRUE(editor.BtnCopy->isVisible());
    Click(editor.BtnCopy);
    // The copied figures are those brought back by the discard above, with three decimals each.
    // With the German locale's decimal comma they would run into the commas between the arguments.
    EXPECT_EQ(QApplication::clipboard()->text(),
        QStringLiteral("FInnerRect := MakeRectF(0.100,0.200,0.800,0.600);\n"));
    ShapeDesignMode = false;
    QLocale::setDefault(previous);

    MarkLayoutSaved();
    Click(editor.BtnFeldRand);
    Click(editor.BtnUebernehmen);
    EXPECT_TRUE(Near(shape->TextRect, TGPRectF(0, 0, 1, 1)));
    EXPECT_TRUE(IsLayoutModified());
    EXPECT_EQ(hides, 2);
    MarkLayoutSaved();
}

TEST_F(ShapeEditors, CloneDialogStoresTenthsAndCancelKeepsResults)
{
    int count = 0;
    bool horizontal = true;
    int distance = 0;
    // The handler has to be in place before ExecuteKlonenDlg, which does not return until the
    // modal dialog is closed. The checks and clicks inside it run while that call is waiting.
    WhenModalShown([](QWidget* modal) {
        auto& dialog = KlonenDlg();
        EXPECT_EQ(modal, &dialog);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Klonen ..."));
        dialog.IIKopien->SetValue(3);
        dialog.FIAbstand->SetValue(12.5);
        Click(dialog.RBVertikal);
        SaveGrab(&dialog, QStringLiteral("clone_dialog"));
        Click(dialog.BtnOK);
    });
    ASSERT_TRUE(ExecuteKlonenDlg(count, horizontal, distance));
    EXPECT_EQ(count, 3);
    EXPECT_FALSE(horizontal);
    // The input shows 12.5 and the result counts tenths, so 12.5 becomes 125.
    EXPECT_EQ(distance, 125);

    WhenModalShown([](QWidget*) {
        auto& dialog = KlonenDlg();
        EXPECT_EQ(dialog.IIKopien->Value(), 3) << "the controls keep their values";
        // The 7 stays in the control only. After cancel, neither the caller's variable nor the
        // dialog's stored Count may take it over; both remain 3.
        dialog.IIKopien->SetValue(7);
        Click(dialog.BtnCancel);
    });
    EXPECT_FALSE(ExecuteKlonenDlg(count, horizontal, distance));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(KlonenDlg().Count, 3);
    EXPECT_EQ(KlonenDlg().Distance, 125);
}

TEST_F(ShapeEditors, InspectorClicksSelectDoubleClickOpensAndCloseDocksBack)
{
    QMainWindow window;
    window.resize(500, 400);
    auto* inspector = new TFrmFeldInspektor(&window);
    window.addDockWidget(Qt::LeftDockWidgetArea, inspector);
    window.show();
    // The later clicks need real item positions, so the test stops here if the window does not
    // appear.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    SetFieldTree(inspector);
    inspector->TreeImages = [](int index) {
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(index == SelectedFieldImageIndex ? Qt::red : Qt::blue);
        return image;
    };
    // Fields are only compared by address here.
    auto* first = reinterpret_cast<TFeldBasis*>(0x1000);
    auto* second = reinterpret_cast<TFeldBasis*>(0x2000);
    TFieldTreeNode* texts = inspector->AddNode(nullptr, nullptr, nullptr);
    inspector->SetCaption(texts, QStringLiteral("Textfelder"));
    TFieldTreeNode* pictures = inspector->AddNode(nullptr, nullptr, nullptr);
    inspector->SetCaption(pictures, QStringLiteral("Bildfelder"));
    // The third argument names the sibling to insert before. The top level thus reads Textfelder,
    // Formfelder, Bildfelder, although Formfelder was added last.
    TFieldTreeNode* shapes = inspector->AddNode(nullptr, nullptr, pictures);
    inspector->SetCaption(shapes, QStringLiteral("Formfelder"));
    TFieldTreeNode* a = inspector->AddNode(texts, first, nullptr);
    inspector->SetCaption(a, QStringLiteral("Hallo"));
    TFieldTreeNode* b = inspector->AddNode(texts, second, nullptr);
    inspector->SetCaption(b, QStringLiteral("Welt"));
    inspector->SetImageIndex(b, SelectedFieldImageIndex);
    inspector->SetSelected(b, true);
    QTreeWidget* tree = inspector->TVFelder;
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    EXPECT_EQ(tree->topLevelItem(1)->text(0), QStringLiteral("Formfelder")) << "inserted before its sibling";
    EXPECT_TRUE(inspector->ItemOf(b)->isSelected());
    EXPECT_FALSE(inspector->ItemOf(b)->icon(0).isNull());
    Settle();
    SaveGrab(&window, QStringLiteral("field_inspector"));

    QStringList log;
    // The log is captured by reference, so these actions must be removed before it goes out of
    // scope. The second figure of a select entry is the exclusive flag: 1 for a plain click, 0
    // with Shift.
    SetFieldTreeActions({ [&log, first](TFeldBasis* field, bool exclusive) {
                             log << QStringLiteral("select %1 %2").arg(field == first ? 1 : 2).arg(exclusive);
                         },
        [&log, first](TFeldBasis* field) { log << QStringLiteral("open %1").arg(field == first ? 1 : 2); } });
    // Works out the position anew at each call, in the viewport's coordinates, which is why the
    // clicks go to the viewport and not to the tree itself.
    const auto centre = [tree, inspector](TFieldTreeNode* node) {
        return tree->visualItemRect(inspector->ItemOf(node)).center();
    };
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, centre(texts));
    EXPECT_TRUE(log.isEmpty()) << "a kind node does nothing";
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, centre(a));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::ShiftModifier, centre(b));
    // The release that ends a double click selects nothing of its own.
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, centre(b));
    EXPECT_EQ(log,
        QStringList(
            { QStringLiteral("select 1 1"), QStringLiteral("select 2 0"), QStringLiteral("open 2") }));

    inspector->RemoveNode(a);
    EXPECT_EQ(tree->topLevelItem(0)->childCount(), 1);

    // Closing while floating docks back; a docked one is not closed either.
    inspector->setFloating(true);
    Settle();
    // Closing is turned into docking: the window must end up both docked and visible, not hidden.
    inspector->close();
    Settle();
    EXPECT_FALSE(inspector->isFloating());
    EXPECT_TRUE(inspector->isVisible());
    inspector->close();
    EXPECT_TRUE(inspector->isVisible());

    SetFieldTreeActions({});
    // Deleted by hand while the main window still lives, which takes it out of its parent's
    // children and so avoids a second delete. Afterwards no field tree may remain registered, or
    // later callers would reach a dead object.
    delete inspector;
    EXPECT_EQ(GetFieldTree(), nullptr);
}

} // namespace
