#pragma once
// Shared pieces of the field dialog tests: the program environment (fills and picture pool),
// a small sheet with a picture field, a fake page view and field tree, counted renders and
// picture-dialog runs, a watcher that answers the message dialogs (range errors) a test
// provokes, and helpers that act on controls as the user would.

#include "base/program_state.h"
#include "controls/data_combo_box.h"
#include "controls/form.h"
#include "controls/image_buttons.h"
#include "controls/num_edit.h"
#include "controls/num_input.h"
#include "dialogs/layout/dlg_feld_basis.h"
#include "dialogs/layout/fra_bild.h"
#include "document/feld_bild.h"
#include "document/feld_flaeche.h"
#include "document/field_tree.h"
#include "platform/filer/filer.h"
#include "tests/controls/controls_test_fixture.h"
#include "tests/document/field_test_fakes.h"
#include "tests/fills/fills_test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QTimer>

#include <memory>

namespace dlgtest {

// One environment for the whole test program.
inline ::testing::Environment* const Environment = ::testing::AddGlobalTestEnvironment(new TFillsEnvironment);

// A photo-like picture: a gradient with a dark block, 120 by 80 pixels.
inline QImage SmallPicture()
{
    QImage image(120, 80, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(40 + x * 2 / 3, 90 + y, 200 - x));
    for (int y = 20; y < 50; ++y)
        for (int x = 30; x < 70; ++x)
            image.setPixel(x, y, qRgb(30, 30, 60));
    return image;
}

// The value-stream bytes of a field record.
inline QByteArray FieldBytes(TFeldBasis& field)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        TWriter writer(&buffer);
        field.WriteToWriter(writer);
    }
    return buffer.data();
}

// Sets a combo box's entry as a user's choice does (OnChange fires).
inline void Choose(QComboBox* box, int index)
{
    box->setCurrentIndex(index);
    Q_EMIT box->activated(index);
    controlstest::Settle();
}

// Types a value into an input and leaves it with Tab, as the user does.
inline void TypeInto(TCustomInput* input, const QString& text)
{
    QWidget* edit = static_cast<QWidget*>(input->NumEdit());
    edit->setFocus(Qt::TabFocusReason);
    controlstest::Settle();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
    controlstest::Settle();
}

inline void Leave(TCustomInput* input)
{
    QTest::keyClick(static_cast<QWidget*>(input->NumEdit()), Qt::Key_Tab);
    controlstest::Settle();
}

// Types a value and leaves the input, once its window is active again: the offscreen platform
// gives the keyboard back to no window after a modal dialog.
inline void Enter(TCustomInput* input, const QString& text)
{
    controlstest::WaitActive(input->window());
    TypeInto(input, text);
    Leave(input);
}

// One press of an input's up arrow key, as a step.
inline void StepUp(TCustomInput* input)
{
    QWidget* edit = static_cast<QWidget*>(input->NumEdit());
    edit->setFocus(Qt::TabFocusReason);
    controlstest::Settle();
    QTest::keyClick(edit, Qt::Key_Up);
    controlstest::Settle();
}

class TDlgFeldTest : public ::testing::Test {
public:
    void SetUp() override
    {
        controlstest::PrepareControlsEnvironment();
        HelpViewer().SetHelpFolder(controlstest::PrepareHelpPages());
        HelpViewer().SetOpener([this](const QUrl& url) {
            OpenedHelp.append(url.fileName());
            return true;
        });
        FreeFeldDialogs();
        DlgAutoUpdate = true;
        MarkLayoutSaved();
        SetFieldTree(&Tree);
        SetPictureRenderer([this](TBildBasis& picture) {
            ++Renders;
            picture.UpdateBitmap();
        });
        SetPictureDialogRunner([this](TBildBasis&, bool frameSettings) {
            PictureDialogRuns.append(frameSettings);
            return PictureDialogAnswer;
        });
        m_messages.setInterval(5);
        QObject::connect(&m_messages, &QTimer::timeout, [this] { AnswerMessage(); });
        m_messages.start();
    }

    void TearDown() override
    {
        m_messages.stop();
        FreeFeldDialogs();
        SetPictureRenderer({});
        SetPictureDialogRunner({});
        SetFieldTree(nullptr);
        HelpViewer().SetOpener([](const QUrl&) { return true; });
        DlgAutoUpdate = true;
        controlstest::Settle();
    }

    // A picture field of 60 by 40 mm at 30 / 40 mm from the area's corner, absolute anchors,
    // not new, with a node in the fake tree.
    std::unique_ptr<TFeldBild> MakePictureField(bool withArea = true)
    {
        auto field = std::make_unique<TFeldBild>(
            withArea ? Sheet.Area : nullptr, withArea ? &Preview : nullptr, 300, 400, SmallPicture());
        field->Width = 600;
        field->Height = 400;
        field->PosX = 300;
        field->PosY = 400;
        field->FitWidth = field->FitHeight = false;
        field->IsNew = false;
        field->Dirty = false;
        field->ResizePending = false;
        field->Recalc();
        field->TreeNode = Tree.AddNode(nullptr, field.get(), nullptr);
        return field;
    }

    // An area field of 50 by 30 mm at 20 / 25 mm from the area's corner, with a visible
    // border and fill, not new, with a node in the fake tree.
    std::unique_ptr<TFeldFlaeche> MakeAreaField()
    {
        auto field = std::make_unique<TFeldFlaeche>(Sheet.Area, &Preview, 200, 250);
        field->Width = 500;
        field->Height = 300;
        field->PosX = 200;
        field->PosY = 250;
        field->BorderVisible = true;
        field->Line->Width = 20;
        field->IsNew = false;
        field->Dirty = false;
        field->ResizePending = false;
        field->Recalc();
        field->TreeNode = Tree.AddNode(nullptr, field.get(), nullptr);
        return field;
    }

    // Shows the prepared dialog without a modal loop and makes it active. The offscreen
    // platform activates a dialog only on its first show: tests that type into a dialog shown
    // before call FreeFeldDialogs first.
    void Show(TDlgFeldBasis& dialog)
    {
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        controlstest::WaitActive(&dialog);
        controlstest::Settle();
    }

    // Ends a dialog shown by Show as its modal loop would: hide, then Finish.
    bool Close(TDlgFeldBasis& dialog)
    {
        dialog.hide();
        controlstest::Settle();
        return dialog.Finish(dialog.ModalResult());
    }

    // Answers the next message dialog (any modal window but `Under`) with its first button.
    void AnswerMessage()
    {
        QWidget* modal = QApplication::activeModalWidget();
        auto* dialog = qobject_cast<QDialog*>(modal);
        if (!dialog || dialog == Under || !dialog->isVisible())
            return;
        Messages.append(dialog->windowTitle());
        dialog->QDialog::done(mrOk);
        // A desktop gives the keyboard back to the window below; the offscreen platform does not.
        if (Under && Under->isVisible())
            Under->activateWindow();
    }

    fieldtest::TSheetFixture Sheet;
    fieldtest::TFakePreview Preview { 0.2 };
    fieldtest::TFakeTree Tree;
    int Renders = 0;
    QList<bool> PictureDialogRuns;
    bool PictureDialogAnswer = false;
    QStringList Messages; // titles of the message dialogs answered
    QStringList OpenedHelp;
    QDialog* Under = nullptr; // the dialog under test while it runs modally

private:
    QTimer m_messages;
};

} // namespace dlgtest
