// The length rule of the rich edit: typing, pasting and dropping beyond it are refused with a
// message and change nothing; a stored text beyond it is kept whole, never cut by an edit.

#include "base/rtf_reader.h"
#include "controls/rich_edit.h"
#include "tests/controls/controls_test_fixture.h"

#include <QClipboard>
#include <QDialog>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>

namespace {

using controlstest::Settle;
using controlstest::TControlsTest;

// Lines of 79 characters, so that the edit lays them out quickly.
QString LongText(int length, QChar c = u'x')
{
    QString text;
    text.reserve(length);
    while (text.size() < length)
        text += text.size() % 80 == 79 ? QChar(u'\n') : c;
    return text;
}

// An edit whose drop handler a test can call as a finished drag would.
class TDropTargetEdit : public TMyRichEdit {
public:
    using TMyRichEdit::TMyRichEdit;
    void Drop(const QMimeData& data)
    {
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        dropEvent(&drop);
    }
};

class TRichEditLengthTest : public TControlsTest {
protected:
    TDropTargetEdit* MakeEdit()
    {
        auto* edit = new TDropTargetEdit(Host());
        edit->resize(380, 260);
        edit->show();
        edit->setFocus();
        Settle();
        return edit;
    }

    // Runs the action and answers the title of the message it showed (closed at once),
    // empty when it showed none. A message put off to after a drop is waited for.
    static QString MessageOf(const std::function<void()>& action)
    {
        QString title;
        QTimer watch;
        watch.setInterval(5);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            EXPECT_TRUE(title.isEmpty()) << "a second message: " << dialog->windowTitle().toStdString();
            title = dialog->windowTitle();
            dialog->done(1);
        });
        watch.start();
        action();
        QTest::qWait(50);
        return title;
    }

    static void Paste(TCustomRichEdit2* edit, QMimeData* data)
    {
        QGuiApplication::clipboard()->setMimeData(data);
        edit->PasteFromClipboard();
    }

};

} // namespace

TEST_F(TRichEditLengthTest, PastingBeyondTheLengthRuleIsRefusedWhole)
{
    auto* edit = MakeEdit();
    edit->SetSelText(QStringLiteral("Anfang"));
    auto* plain = new QMimeData;
    plain->setText(LongText(300'000));
    EXPECT_EQ(MessageOf([&] { Paste(edit, plain); }), "Text zu lang");
    EXPECT_EQ(edit->Text(), "Anfang");

    auto* rich = new QMimeData;
    rich->setData(QStringLiteral("text/rtf"), "{\\rtf1 " + LongText(300'000).toLatin1() + "}");
    EXPECT_EQ(MessageOf([&] { Paste(edit, rich); }), "Text zu lang");
    EXPECT_EQ(edit->Text(), "Anfang");

    // Up to the rule everything is taken; one typed character more is refused.
    auto* fitting = new QMimeData;
    fitting->setText(LongText(TRtfLimits::kMaxText - 6));
    EXPECT_EQ(MessageOf([&] { Paste(edit, fitting); }), "");
    ASSERT_EQ(edit->TextLength(), TRtfLimits::kMaxText);
    EXPECT_EQ(MessageOf([&] { QTest::keyClicks(edit, QStringLiteral("z")); }), "Text zu lang");
    EXPECT_EQ(edit->TextLength(), TRtfLimits::kMaxText);
    EXPECT_FALSE(edit->Text().contains(u'z'));
}

TEST_F(TRichEditLengthTest, AStoredTextBeyondTheRuleIsKeptWholeThroughAnEdit)
{
    auto* edit = MakeEdit();
    const QString stored = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard\\f0\\fs20 "
        + LongText(300'000).replace(u'\n', QStringLiteral("\\par ")) + "\\par}";
    EXPECT_EQ(MessageOf([&] { edit->SetRTF(stored); }), "Text zu lang");
    EXPECT_TRUE(edit->HoldsOverlongText());
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_EQ(edit->GetRTF(), stored);

    // No edit reaches it: typing, inserting, formatting.
    edit->SetSelStart(0);
    QTest::keyClicks(edit, QStringLiteral("neu"));
    edit->SetSelText(QStringLiteral("eingefügt"));
    edit->SelectAllText();
    edit->SelAttributes().SetStyle(esBold);
    QTest::keyClick(edit, Qt::Key_Delete);
    Settle();
    EXPECT_EQ(edit->GetRTF(), stored);

    // A text within the rule is editable again.
    edit->SetRTF(QStringLiteral("{\\rtf1 kurz\\par}"));
    EXPECT_FALSE(edit->HoldsOverlongText());
    EXPECT_FALSE(edit->isReadOnly());
    edit->SetSelStart(4);
    QTest::keyClicks(edit, QStringLiteral("!"));
    EXPECT_EQ(edit->Text(), "kurz!");
}

TEST_F(TRichEditLengthTest, RtfPasteAndDropHonourMaxLength)
{
    auto* edit = MakeEdit();
    edit->SetMaxLength(10);
    const QByteArray tooLong = "{\\rtf1 \\b vierundzwanzig Zeichen\\b0  lang}"; // 24 characters
    auto* rich = new QMimeData;
    rich->setData(QStringLiteral("text/rtf"), tooLong);
    rich->setText(QStringLiteral("kurz"));
    EXPECT_EQ(MessageOf([&] { Paste(edit, rich); }), "Text zu lang");
    EXPECT_EQ(edit->Text(), "");

    auto* fits = new QMimeData;
    fits->setData(QStringLiteral("text/rtf"), "{\\rtf1 \\b acht\\b0  Z.}");
    EXPECT_EQ(MessageOf([&] { Paste(edit, fits); }), "");
    EXPECT_EQ(edit->Text(), "acht Z.");

    QMimeData dropped;
    dropped.setData(QStringLiteral("text/rtf"), "{\\rtf1 noch mehr}");
    EXPECT_EQ(MessageOf([&] { edit->Drop(dropped); }), "Text zu lang");
    EXPECT_EQ(edit->Text(), "acht Z.");

    // A key typed past MaxLength only beeps, as in any edit field.
    edit->SetSelStart(7);
    Sounds.clear();
    EXPECT_EQ(MessageOf([&] { QTest::keyClicks(edit, QStringLiteral("1234")); }), "");
    EXPECT_EQ(edit->Text(), "acht Z.123");
    EXPECT_EQ(Sounds, QList<TSystemSound> { TSystemSound::Beep });
}
