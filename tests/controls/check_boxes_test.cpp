/*
 * Checks when the check boxes, radio buttons and radio group report OnClick, and how they wrap
 * captions, answer hint requests and arrange their items. The tests drive the controls both from
 * code and with simulated input, because the classes differ in which of the two they report.
 * Handlers write to a shared log as "OnClick(Name)", so object names are set first and the log is
 * cleared between steps.
 */
#include "controls/check_boxes.h"
#include "controls/form.h"
#include "tests/controls/controls_test_fixture.h"

#include <QHelpEvent>
#include <QStyle>
#include <QToolTip>
#include <QVBoxLayout>

using namespace controlstest;

namespace {

class CheckBoxes : public TControlsTest { };

// Rows of the picture that hold dark (text) pixels, counted in runs separated by blank rows.
int TextLineCount(const QImage& picture, int fromX)
{
    // The scan starts at fromX to keep the indicator out of the count. A new line counts only
    // where a dark row follows a blank one, so a line of text many pixels high adds one.
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    int lines = 0;
    bool inLine = false;
    for (int y = 0; y < image.height(); ++y) {
        bool dark = false;
        for (int x = fromX; x < image.width() && !dark; ++x)
            dark = qGray(image.pixel(x, y)) < 100;
        if (dark && !inLine)
            ++lines;
        inLine = dark;
    }
    return lines;
}

} // namespace

TEST_F(CheckBoxes, CheckBoxClickRulesPerClass)
{
    auto* plain = new TMyCheckBox(QStringLiteral("Rahmen"), Host());
    plain->setObjectName("Plain");
    plain->OnClick = Log.Notify("OnClick");
    auto* multi = new TMultilineCheckBox(QStringLiteral("Rahmen"), Host());
    multi->setObjectName("Multi");
    multi->OnClick = Log.Notify("OnClick");
    multi->move(0, 40);
    multi->resize(150, 30);
    plain->show();
    multi->show();

    // Code: the plain box reports each real change, the multi-line box none.
    plain->SetChecked(true);
    // This second call changes nothing and must stay silent, which is why the log below holds one
    // entry for three calls.
    plain->SetChecked(true);
    multi->SetChecked(true);
    EXPECT_TRUE(multi->Checked());
    EXPECT_EQ(Log.Entries(), QStringList({ "OnClick(Plain)" }));
    Log.Clear();

    // The user: both report.
    Click(plain);
    Click(multi);
    EXPECT_FALSE(plain->Checked());
    EXPECT_FALSE(multi->Checked());
    EXPECT_EQ(Log.Entries(), QStringList({ "OnClick(Plain)", "OnClick(Multi)" }));
    Log.Clear();

    // DontUncheck: mouse and keyboard leave the state; code still sets it, silently.
    multi->SetChecked(true);
    multi->SetDontUncheck(true);
    Click(multi);
    // Key names no target, so the box needs the focus for the space bar to reach it.
    multi->setFocus();
    Key(Qt::Key_Space);
    EXPECT_TRUE(multi->Checked());
    multi->SetChecked(false);
    EXPECT_FALSE(multi->Checked());
    EXPECT_TRUE(Log.Entries().isEmpty()) << Log.Entries().join(u'|').toStdString();

    // Grey runs unchecked -> grey -> checked when allowed.
    plain->SetAllowGrayed(true);
    plain->SetState(cbUnchecked);
    // The setup from code may report too; clearing here leaves exactly the two user clicks to be
    // counted.
    Log.Clear();
    Click(plain);
    EXPECT_EQ(plain->State(), cbGrayed);
    Click(plain);
    EXPECT_EQ(plain->State(), cbChecked);
    EXPECT_EQ(Log.Entries().size(), 2);
}

TEST_F(CheckBoxes, RadioButtonClickRulesPerClass)
{
    auto* a = new TMyRadioButton(QStringLiteral("Hoch"), Host());
    auto* b = new TMultilineRadioButton(QStringLiteral("Quer"), Host());
    a->setObjectName("A");
    b->setObjectName("B");
    b->move(0, 30);
    b->resize(120, 24);
    a->OnClick = Log.Notify("OnClick");
    b->OnClick = Log.Notify("OnClick");
    a->show();
    b->show();

    // Code: checking reports and unchecks the sibling; unchecking reports nothing.
    a->SetChecked(true);
    // Checking B unchecks A without a report of its own, so the log gets one entry per checked
    // button and none for the button that lost its mark.
    b->SetChecked(true);
    EXPECT_FALSE(a->Checked());
    b->SetChecked(false);
    EXPECT_FALSE(a->Checked());
    EXPECT_FALSE(b->Checked()) << "code may leave a set with none checked";
    EXPECT_EQ(Log.Entries(), QStringList({ "OnClick(A)", "OnClick(B)" }));
    Log.Clear();

    // The user: a click on an unchecked button reports, on the checked one nothing.
    Click(a);
    // A is already checked, so this click is the one missing from the log: three clicks, two
    // entries.
    Click(a);
    Click(b);
    EXPECT_TRUE(b->Checked());
    EXPECT_FALSE(a->Checked());
    EXPECT_EQ(Log.Entries(), QStringList({ "OnClick(A)", "OnClick(B)" }));
}

TEST_F(CheckBoxes, RadioButtonSetWhileItsFormShowsStaysAsItWas)
{
    TForm form(Host());
    auto* layout = new QVBoxLayout(&form);
    auto* a = new TMyRadioButton(QStringLiteral("Einseitig"), &form);
    auto* b = new TMyRadioButton(QStringLiteral("Doppelseitig"), &form);
    auto* multi = new TMultilineRadioButton(QStringLiteral("Gefaltet"), &form);
    layout->addWidget(a);
    layout->addWidget(b);
    layout->addWidget(multi);
    b->SetChecked(true); // before the show: takes effect
    // The handler runs in the middle of the show. A ignores the call, so the choice made
    // beforehand, B, survives.
    form.OnShow = [&](QObject*) { a->SetChecked(true); };
    form.show();
    Settle();
    EXPECT_FALSE(a->Checked());
    EXPECT_TRUE(b->Checked());

    // Only TMyRadioButton guards itself.
    form.hide();
    form.OnShow = [&](QObject*) { multi->SetChecked(true); };
    form.show();
    Settle();
    EXPECT_TRUE(multi->Checked());

    a->SetChecked(true); // after the show: takes effect
    EXPECT_TRUE(a->Checked());
    // The two radio classes exclude each other when they share a parent: checking the plain one
    // clears the multi-line one.
    EXPECT_FALSE(multi->Checked());
}

TEST_F(CheckBoxes, HintHandlerSuppliesTheToolTip)
{
    auto* box = new TMyCheckBox(QStringLiteral("Schatten"), Host());
    auto* radio = new TMultilineRadioButton(QStringLiteral("Kreis"), Host());
    radio->move(0, 40);
    const QList<QWidget*> controls { box, radio };
    for (QWidget* control : controls) {
        control->setToolTip(QStringLiteral("Vorgabe"));
        control->show();
    }
    QString answer;
    QString asked;
    // The handler receives the control's own tool tip as the proposal and replaces it with the
    // current answer. Both strings are captured by reference, so each step below only changes
    // answer and asks again.
    const TOnGetHintStr handler = [&](QObject*, QString& hint) {
        asked = hint;
        hint = answer;
    };
    box->OnGetHintStr = handler;
    radio->OnGetHintStr = handler;

    for (QWidget* control : controls) {
        SCOPED_TRACE(control->metaObject()->className());
        auto askTip = [&] {
            // A tip hides with a delay; wait for it so that a new one is seen.
            QToolTip::hideText();
            for (int i = 0; i < 100 && QToolTip::isVisible(); ++i)
                QTest::qWait(10);
            // The event is sent directly, so no real hovering or waiting for the tip is needed. It
            // carries the same point in control and in screen coordinates.
            QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), control->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(control, &help);
            Settle();
        };
        answer = QStringLiteral("Zeichnet einen Schatten");
        askTip();
        EXPECT_EQ(asked, "Vorgabe");
        EXPECT_TRUE(QToolTip::isVisible());
        EXPECT_EQ(QToolTip::text(), answer);

        answer.clear();
        // askTip first waits up to 100 * 10 ms for the old tip to go, so a tip seen afterwards
        // would have to come from this request.
        askTip();
        EXPECT_FALSE(QToolTip::isVisible()) << "an empty answer shows no hint";
    }
    // The tool tip is shared by the whole application and would otherwise reach into the next
    // test.
    QToolTip::hideText();
}

TEST_F(CheckBoxes, MultilineCaptionWraps)
{
    const QString caption = QStringLiteral("Beim Drucken die Rückseite spiegeln und Ränder beachten");
    auto* box = new TMultilineCheckBox(caption, Host());
    auto* radio = new TMultilineRadioButton(caption, Host());
    auto* right = new TMultilineCheckBox(caption, Host());
    right->SetAlignment(taLeftJustify);
    right->SetChecked(true);
    const QList<QAbstractButton*> buttons { box, radio, right };
    int y = 0;
    for (QAbstractButton* button : buttons) {
        // The height depends on the width: at 130 pixels the caption needs two lines or more, at
        // 1000 fewer than two. The button then gets exactly the height it asked for, so the
        // wrapped text has room.
        const int height = button->heightForWidth(130);
        EXPECT_GE(height, 2 * button->fontMetrics().height()) << "the caption takes more than one line";
        EXPECT_LT(button->heightForWidth(1000), 2 * button->fontMetrics().height());
        button->setGeometry(0, y, 130, height);
        button->show();
        y += height + 4;
    }
    Settle();
    // Text is looked for only to the right of the indicator. The third button, with its other
    // alignment, is not counted but does appear in the saved picture.
    const int indicator = box->style()->pixelMetric(QStyle::PM_IndicatorWidth) + 2;
    EXPECT_GE(TextLineCount(box->grab().toImage(), indicator), 2);
    EXPECT_GE(TextLineCount(radio->grab().toImage(), indicator), 2);
    SaveGrab(Host(), "multiline_buttons");

    // The whole face takes clicks, also beside a wrapped line.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(120, box->height() - 2));
    EXPECT_TRUE(box->Checked());
}

TEST_F(CheckBoxes, RadioGroupItemsIndexAndColumns)
{
    auto* group = new TMyRadioGroup(Host());
    group->setObjectName("Gruppe");
    group->SetCaption(QStringLiteral("Ausrichtung"));
    group->SetItems({ "links", "mittig", "rechts", "Blocksatz", "verteilt" });
    // Five items in two columns need three rows, so item 3 opens the second column at the height
    // of item 0.
    group->SetColumns(2);
    group->resize(260, 120);
    group->show();
    group->OnClick = Log.Notify("OnClick");
    Settle();

    // Columns fill top to bottom: three in the first, two in the second.
    const int x0 = group->Button(0)->x();
    EXPECT_EQ(group->Button(1)->x(), x0);
    EXPECT_EQ(group->Button(2)->x(), x0);
    EXPECT_GT(group->Button(3)->x(), x0);
    EXPECT_EQ(group->Button(3)->y(), group->Button(0)->y());

    // ItemIndex from code reports like a click; -1 and out-of-range values are pulled in.
    group->SetItemIndex(2);
    EXPECT_TRUE(group->Button(2)->isChecked());
    group->SetItemIndex(2);
    // The step from 2 to 4 reports; the repeated 2 before it and the fall to -1 after it do not,
    // hence two entries for four calls.
    group->SetItemIndex(99);
    EXPECT_EQ(group->ItemIndex(), 4);
    group->SetItemIndex(-5);
    EXPECT_EQ(group->ItemIndex(), -1);
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(group->Button(i)->isChecked());
    EXPECT_EQ(Log.Entries(), QStringList({ "OnClick(Gruppe)", "OnClick(Gruppe)" }));
    Log.Clear();

    QTest::mouseClick(group->Button(1), Qt::LeftButton, {}, QPoint(6, group->Button(1)->height() / 2));
    EXPECT_EQ(group->ItemIndex(), 1);
    EXPECT_EQ(Log.Entries(), QStringList({ "OnClick(Gruppe)" }));

    // Fewer items pull the index in without a click.
    group->SetItemIndex(4);
    Log.Clear();
    // Index 4 no longer exists among two items and becomes 1, the last one. Buttons are looked up
    // by position, and a position past the end gives nullptr.
    group->SetItems({ "oben", "unten" });
    EXPECT_EQ(group->ItemIndex(), 1);
    EXPECT_TRUE(group->Button(1)->isChecked());
    EXPECT_EQ(group->Button(1)->text(), "unten");
    EXPECT_EQ(group->Button(2), nullptr);
    EXPECT_TRUE(Log.Entries().isEmpty());
}
