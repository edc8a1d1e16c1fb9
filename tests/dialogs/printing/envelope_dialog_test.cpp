// The envelope dialog driven as a user would: placeholders in the recipient text, fonts, feed
// buttons by the printer's landscape rotation, storing or not, and printing from it.
#include "base/data_folders.h"
#include "base/program_state.h"
#include "base/settings_storage.h"
#include "controls/check_boxes.h"
#include "controls/color_box.h"
#include "controls/color_dialog.h"
#include "controls/data_combo_box.h"
#include "controls/image_buttons.h"
#include "controls/image_list.h"
#include "controls/labels.h"
#include "controls/rich_edit.h"
#include "dialogs/printing/envelope_dialog.h"
#include "dialogs/printing/envelope_feed_pictures.h"
#include "dialogs/printing/envelope_font_dialog.h"
#include "dialogs/printing/merge_field_menu.h"
#include "dialogs/printing/printer_failure.h"
#include "printing/envelopes.h"
#include "printing/fake_printer_backend.h"
#include "printing/osk_printer.h"
#include "printing/qt_printer_backend.h"
#include "tests/dialogs/printing/merge_dialogs_fixture.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QTabWidget>
#include <QToolButton>

using namespace controlstest;
using namespace mergetest;

namespace {

// Column numbers of the fields, in the order in which SetUp hands them to MakeOwnSource. The
// filter condition of the test without records picks its field by such a number, so both orders
// must stay the same.
constexpr int Vorname = 0, Name = 1, Ort = 2;

// Acts on each modal window that comes up, in turn: on the first with the first step, on the
// next new one with the second, and so on. Each step runs from the event loop, so that a step
// may open further modal windows. Windows still open after `turns` turns of the poll (5 ms each,
// 15 s on an idle machine; turns, not the clock, so that a busy machine only stretches them)
// are ended with -1.
class TModalSteps : public QObject {
public:
    using TStep = std::function<void(QWidget*)>;
    // Must be constructed before the call that opens the first window: that call blocks in its own
    // event loop, and the timer started here goes on firing inside it.
    explicit TModalSteps(QList<TStep> steps, int turns = 3000)
        : m_steps(std::move(steps))
        , m_turnsLeft(turns)
    {
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, [this] { Poll(); });
        m_timer.start();
    }
    // m_next counts the steps that were started, so a window that never came up shows here as a
    // difference. Windows beyond the last step are not counted; they stay open until the turns run
    // out.
    ~TModalSteps() override { EXPECT_EQ(m_next, m_steps.size()) << "not every expected window came up"; }

private:
    void Poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        // Counted before anything else, so once the turns are used up, each later poll ends the
        // dialog then on top, and nested modal loops unwind one after the other. The qualified
        // call goes straight to QDialog::done, past an override that might refuse to close.
        if (--m_turnsLeft < 0) {
            if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                ADD_FAILURE() << "a modal window was still open at the timeout";
                dialog->QDialog::done(-1);
            }
            return;
        }
        if (!modal || !modal->isVisible() || m_next >= m_steps.size())
            return;
        // A window already handled becomes the active modal one again when a window above it
        // closes, and it must not use up the next step. The QPointers turn null when their window
        // is destroyed, so a new window at a reused address still counts as new.
        for (const QPointer<QWidget>& seen : m_seen)
            if (seen == modal)
                return;
        // The window is noted and m_next moved on before the step runs, because polling continues
        // while a step sits in a nested modal loop. Otherwise the same window would be given a
        // second step.
        m_seen.append(modal);
        const TStep step = m_steps.at(m_next++);
        QPointer<QWidget> target(modal);
        // The window is the context object, so the call is dropped if the window dies first. The
        // step is captured by value and does not depend on the list.
        QTimer::singleShot(0, modal, [step, target] {
            if (!target)
                return;
            WaitActive(target);
            Settle();
            step(target);
        });
    }

    QList<TStep> m_steps;
    qsizetype m_next = 0;
    QList<QPointer<QWidget>> m_seen;
    QTimer m_timer;
    int m_turnsLeft;
};

// Makes a single fake printer the current one. The rotation decides which feed buttons the dialog
// enables; with `refuses` set the printer fails on use. The returned pointer lets a test look at
// what was printed.
TFakePrinterBackend* InstallFakePrinter(int landscapeRotation, bool refuses = false)
{
    TFakePrinter printer;
    printer.Name = QStringLiteral("Tinte");
    printer.LandscapeRotation = landscapeRotation;
    printer.Refuses = refuses;
    TFakePrinterBackend* fake = &UseFakePrinters({ printer });
    try {
        // For a refusing printer this already throws. The error is swallowed here so that the test
        // meets the failure later, when it prints from the dialog.
        OskPrinter().SetMeasureUnit(muTenthsMM);
    } catch (const EPrinter&) {
        // A refusing printer fails as soon as its metrics are read.
    }
    return fake;
}

// Compares with the text as the menu holds it, so a field name with an ampersand would have to be
// given with the ampersand doubled. Returns null if no item matches; callers check this before
// triggering.
QAction* FieldItem(QMenu* menu, const QString& caption)
{
    for (QAction* item : menu->actions())
        if (item->text() == caption)
            return item;
    return nullptr;
}

// Each test starts with an own data source of three records, a recipient text with two
// placeholders, and a fake printer that turns landscape pages by 90 degrees. Tests change Info
// before they open the dialog, which takes its initial contents from there.
class EnvelopeDialogTest : public TMergeDialogsTest {
protected:
    void SetUp() override
    {
        TMergeDialogsTest::SetUp();
        Fake = InstallFakePrinter(90);
        MakeOwnSource({ "Vorname", "Name", "Ort" },
            { { "Anna", "Berg", "Bonn" }, { "Max", "Ulm", "Hamburg" }, { "Ida", "Kern", "München" } });
        Info.RecipientText = QStringLiteral("Herrn \u00BBName\u00AB\r\nin \u00BBOrt\u00AB");
        Info.SenderText = QStringLiteral("Eva Sender");
        Info.SetFilteredPosition(1); // the preview shows Max Ulm in Hamburg
    }
    void TearDown() override
    {
        // The hook may hold references to local variables of the test that set it, so it must not
        // outlive that test.
        SetPrinterFailureHook({});
        TMergeDialogsTest::TearDown();
    }

    // The dialog shown without a modal loop, for driving its controls directly.
    std::unique_ptr<TDlgUmschlaege> ShowDialog()
    {
        auto dialog = std::make_unique<TDlgUmschlaege>(Info, Host());
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        WaitActive(dialog.get());
        Settle();
        return dialog;
    }

    // Points to the backend installed by SetUp. A test that installs another printer does not
    // update it and has to use the pointer returned by InstallFakePrinter instead.
    TFakePrinterBackend* Fake = nullptr;
};

} // namespace

// Start and End are offsets into the text with End exclusive, and equal values mean typing at that
// place. A change is allowed if it leaves each placeholder untouched or covers it completely: 3 to
// 8 removes the whole of »Ort«, while 7 to 8 would take just its closing mark and is refused.
TEST(EnvelopeDialogRules, PlaceholdersChangeOnlyAsAWhole)
{
    const QString text = QStringLiteral("ab \u00BBOrt\u00AB cd \u00BBName\u00AB");
    //                                  0123 4567 89...   (placeholders at 3..7 and 12..17)
    struct TCase {
        const char* Name;
        int Start, End;
        bool Allowed;
    };
    const TCase cases[] = {
        { "typing in front of a placeholder", 3, 3, true },
        { "typing behind it", 8, 8, true },
        { "typing into the name", 5, 5, false },
        { "typing just behind the opening mark", 4, 4, false },
        { "deleting the whole placeholder", 3, 8, true },
        { "deleting it with text around", 1, 10, true },
        { "deleting both placeholders", 0, 18, true },
        { "deleting the closing mark alone", 7, 8, false },
        { "deleting the opening mark alone", 3, 4, false },
        { "cutting into it from the left", 1, 5, false },
        { "cutting into the second from the left", 10, 14, false },
        { "plain text only", 0, 2, true },
    };
    for (const TCase& c : cases)
        EXPECT_EQ(MergeFieldChangeAllowed(text, c.Start, c.End), c.Allowed) << c.Name;
    // The position asked for is the one behind the closing mark: »Ort« starts at 3 and is 5 long,
    // so it ends at 8. At 7 the caret is still inside, and a length of 0 means that no placeholder
    // ends there.
    EXPECT_EQ(PlaceholderEndingAt(text, 8).Start, 3);
    EXPECT_EQ(PlaceholderEndingAt(text, 8).Length, 5);
    EXPECT_EQ(PlaceholderEndingAt(text, 7).Length, 0);
    EXPECT_EQ(PlaceholderStartingAt(text, 12).Length, 6);
    EXPECT_EQ(PlaceholderStartingAt(text, 11).Length, 0);
    EXPECT_EQ(EnvelopeLoadText(true), "den 1. Brief-Umschlag");
    EXPECT_EQ(EnvelopeLoadText(false), "die Brief-Umschläge");
}

// Each string has one character per feed position, x for an enabled button. The buttons switch in
// groups of three, and the first group of each half of nine (0 to 2 and 9 to 11) is enabled at all
// three rotations tested.
TEST(EnvelopeDialogRules, FeedButtonsByLandscapeRotation)
{
    const auto enabled = [](int rotation) {
        QString row;
        for (int position = 0; position < EnvelopeFeedCount; ++position)
            row += FeedButtonEnabled(position, rotation) ? u'x' : u'.';
        return row;
    };
    EXPECT_EQ(enabled(90), "xxx...xxxxxx...xxx");
    EXPECT_EQ(enabled(270), "xxxxxx...xxxxxx...");
    EXPECT_EQ(enabled(0), "xxx......xxx......");
}

TEST_F(EnvelopeDialogTest, FieldMenuHasOneItemPerNamedField)
{
    // The nameless field gets no menu item but still takes up number 3, which moves "A&B" to
    // number 4.
    Info.AddFieldName(QString());
    Info.AddFieldName(QStringLiteral("A&B"));
    QMenu menu;
    menu.addAction(QStringLiteral("alt"));
    QList<int> clicked;
    FillFieldMenu(menu, Info, [&](QAction* item) { clicked.append(item->data().toInt()); });
    QStringList captions;
    for (QAction* item : menu.actions())
        captions.append(item->text());
    // The old item "alt" is gone, so filling replaces what the menu held. The ampersand is doubled
    // because Qt would take a single one as the mark of a shortcut key.
    EXPECT_EQ(captions, QStringList({ "Vorname", "Name", "Ort", "A&&B" }));
    // An item carries the number of its field, not its place in the menu: the item at place 3
    // reports 4, since the nameless field was skipped.
    menu.actions().at(3)->trigger();
    menu.actions().at(1)->trigger();
    EXPECT_EQ(clicked, QList<int>({ 4, 1 }));
}

TEST_F(EnvelopeDialogTest, PrintIsOfferedOnceAFeedPositionIsChosen)
{
    // -1 stands for no feed position chosen yet; the Print button stays disabled as long as that
    // holds.
    ASSERT_EQ(Info.FeedPosition, -1);
    auto dialog = ShowDialog();
    EXPECT_FALSE(dialog->BtnDrucken->isEnabled());
    // The grey button is explained.
    EXPECT_TRUE(dialog->LblEinzugHinweis->isVisible());
    EXPECT_TRUE(dialog->LblEinzugHinweis->text().contains(QStringLiteral("Umschlageinzug")));
    // The feed buttons lie on the options page, which has to be in front before they can be
    // clicked.
    dialog->PageControl1->setCurrentWidget(dialog->TSOptionen);
    Settle();
    SaveGrab(dialog.get(), QStringLiteral("envelope_dialog_options"));
    // The default printer turns landscape pages by 90 degrees.
    for (int position = 0; position < EnvelopeFeedCount; ++position)
        EXPECT_EQ(dialog->FeedButtons[position]->isEnabled(), FeedButtonEnabled(position, 90)) << position;
    Click(dialog->FeedButtons[16]);
    EXPECT_TRUE(dialog->BtnDrucken->isEnabled());
    EXPECT_FALSE(dialog->LblEinzugHinweis->isVisible());
    EXPECT_EQ(dialog->ChosenFeedPosition(), 16);
    EXPECT_TRUE(dialog->FeedButtons[16]->Down());
    // The feed buttons exclude one another: choosing position 1 releases 16.
    Click(dialog->FeedButtons[1]);
    EXPECT_EQ(dialog->ChosenFeedPosition(), 1);
    EXPECT_FALSE(dialog->FeedButtons[16]->Down());
}

// The counterpart of the 90 degree case: positions 6 to 8 and 15 to 17 are disabled, and 3 to 5
// and 12 to 14 become available in their place.
TEST_F(EnvelopeDialogTest, AtA270DegreePrinterTheLc90ButtonsAreDisabled)
{
    InstallFakePrinter(270);
    auto dialog = ShowDialog();
    for (int position : { 6, 7, 8, 15, 16, 17 })
        EXPECT_FALSE(dialog->FeedButtons[position]->isEnabled()) << position;
    for (int position : { 0, 1, 2, 3, 4, 5, 9, 10, 11, 12, 13, 14 })
        EXPECT_TRUE(dialog->FeedButtons[position]->isEnabled()) << position;
}

TEST_F(EnvelopeDialogTest, InsertedFieldIsUnderlinedProtectedAndMergedInThePreview)
{
    Info.RecipientText.clear();
    auto dialog = ShowDialog();
    EXPECT_TRUE(dialog->TBSerInsert->isEnabled());
    EXPECT_EQ(dialog->TBSerInsert->popupMode(), QToolButton::InstantPopup);
    TMyRichEdit* edit = dialog->REEmpf;
    edit->setFocus();
    Type(QStringLiteral("Wohnort: "));
    QAction* ort = FieldItem(dialog->PMFields, QStringLiteral("Ort"));
    ASSERT_TRUE(ort);
    ort->trigger();
    Settle();
    EXPECT_EQ(edit->Text(), "Wohnort: \u00BBOrt\u00AB");
    // The caret ends up behind the inserted placeholder: 9 characters of "Wohnort: " and 5 of
    // »Ort« make 14.
    EXPECT_EQ(edit->SelStart(), 14);
    EXPECT_TRUE(edit->hasFocus());
    // Selects exactly the placeholder, positions 9 to 13, because SelAttributes reports the format
    // of the selection.
    edit->SetSelStart(9);
    edit->SetSelLength(5);
    EXPECT_EQ(edit->SelAttributes().Style(), esUnderline);
    EXPECT_TRUE(edit->SelAttributes().Protected());
    EXPECT_EQ(dialog->TxtEmpf->Text(), "Wohnort: Hamburg");

    // Typing goes on behind it, neither underlined nor protected.
    edit->SetSelStart(14);
    Type(QStringLiteral(" Nord"));
    EXPECT_EQ(edit->Text(), "Wohnort: \u00BBOrt\u00AB Nord");
    // Selects the word "Nord" alone; the blank at 14 stands between it and the placeholder.
    edit->SetSelStart(15);
    edit->SetSelLength(4);
    EXPECT_EQ(edit->SelAttributes().Style(), 0);
    EXPECT_FALSE(edit->SelAttributes().Protected());
    EXPECT_EQ(dialog->TxtEmpf->Text(), "Wohnort: Hamburg Nord");
    SaveGrab(dialog.get(), QStringLiteral("envelope_dialog_texts"));
}

TEST_F(EnvelopeDialogTest, PlaceholdersAreKeptWholeWhileTyping)
{
    auto dialog = ShowDialog();
    TMyRichEdit* edit = dialog->REEmpf;
    const QString text = edit->Text();
    ASSERT_EQ(text, "Herrn \u00BBName\u00AB\r\nin \u00BBOrt\u00AB");
    // The preview shows the values of the record at filtered position 1 and separates lines with a
    // bare line feed, whereas the edit returns carriage return and line feed.
    EXPECT_EQ(dialog->TxtEmpf->Text(), "Herrn Ulm\nin Hamburg");
    edit->setFocus();

    // The opening mark is at 6, so 8 lies between the "N" and the "a". Neither typing nor deleting
    // may change anything there.
    edit->SetSelStart(8); // inside »Name«
    Type(QStringLiteral("xy"));
    Key(Qt::Key_Delete);
    EXPECT_EQ(edit->Text(), text);
    edit->SetSelStart(5);
    edit->SetSelLength(3); // " »N"
    Key(Qt::Key_Delete);
    EXPECT_EQ(edit->Text(), text);

    edit->SetSelStart(12); // behind »Name«
    // One Backspace removes all six characters of »Name«, and the caret moves from 12 back to 6.
    Key(Qt::Key_Backspace);
    EXPECT_EQ(edit->Text(), "Herrn \r\nin \u00BBOrt\u00AB");
    EXPECT_EQ(edit->SelStart(), 6);
    EXPECT_EQ(dialog->TxtEmpf->Text(), "Herrn \nin Hamburg");

    // A line break counts as one caret position although Text() returns two characters for it:
    // "Herrn " takes 0 to 5, the break 6 and "in " 7 to 9, so »Ort« begins at 10.
    edit->SetSelStart(10); // in front of »Ort«
    Key(Qt::Key_Delete);
    EXPECT_EQ(edit->Text(), "Herrn \r\nin ");
    EXPECT_EQ(dialog->TxtEmpf->Text(), "Herrn \nin ");
}

TEST_F(EnvelopeDialogTest, CancelChangesNoSetting)
{
    MarkLayoutSaved();
    // Taken before the dialog opens, to compare all envelope settings at once after Cancel.
    const TEnvelopeSettings before = TEnvelopeSettings::Of(Info);
    TModalSteps steps({ [](QWidget* modal) {
        auto* dialog = static_cast<TDlgUmschlaege*>(modal);
        dialog->REAbs->setFocus();
        Type(QStringLiteral(" neu"));
        dialog->CBUmsFormate->SetValue(3);
        dialog->PageControl1->setCurrentWidget(dialog->TSOptionen);
        Settle();
        Click(dialog->FeedButtons[2]);
        dialog->CBManuell->click();
        Click(dialog->BtnAbbrechen);
    } });
    EXPECT_FALSE(ExecuteUmschlaegeDlg(Info, Host()));
    EXPECT_TRUE(TEnvelopeSettings::Of(Info) == before);
    EXPECT_FALSE(IsLayoutModified());

    // Applied without a change, the layout stays unchanged as well.
    TModalSteps unchanged(
        { [](QWidget* modal) { Click(static_cast<TDlgUmschlaege*>(modal)->BtnUebernehmen); } });
    // The first TModalSteps object still polls at this point, but it has no step left and leaves
    // the second dialog to `unchanged`.
    EXPECT_TRUE(ExecuteUmschlaegeDlg(Info, Host()));
    EXPECT_FALSE(IsLayoutModified());
}

// The steps follow the order in which the windows appear: envelope dialog, font chooser, colour
// dialog. The colour dialog opens in the middle of the second step, so the third step runs nested
// inside the second, which then goes on to close the chooser and apply the envelope dialog.
TEST_F(EnvelopeDialogTest, ApplyStoresEverySetting)
{
    MarkLayoutSaved();
    TMergeFont chosenFont;
    TModalSteps steps({
        [](QWidget* modal) {
            auto* dialog = static_cast<TDlgUmschlaege*>(modal);
            SaveGrab(dialog, QStringLiteral("envelope_dialog_contents"));
            dialog->REAbs->setFocus();
            Key(Qt::Key_End);
            Type(QStringLiteral(", Postfach 7"));
            Click(dialog->TBAbsSchrift);
        },
        [&chosenFont](QWidget* modal) {
            auto* chooser = qobject_cast<TDlgEnvelopeFont*>(modal);
            ASSERT_TRUE(chooser);
            // Index 0 of the size list stands for EnvelopeFontMinPoints, so 14 points are found
            // that many entries further down.
            chooser->CBSize->SetItemIndex(14 - EnvelopeFontMinPoints);
            chooser->CBBold->setChecked(true);
            chooser->CBFamily->SetText(QStringLiteral("DejaVu Serif"));
            // The third step picks the colour and confirms while this click is still being
            // handled, which is why the new colour can be read on the next line.
            Click(chooser->CBColor->Button()); // the colour dialog: red
            EXPECT_EQ(chooser->CBColor->InnerColor(), TColor(0x0000FF));
            Settle();
            SaveGrab(chooser, QStringLiteral("envelope_font_chooser"));
            // Read before applying, so that the font stored in Info can later be compared as a
            // whole with what the chooser showed.
            chosenFont = chooser->Chosen();
            Click(chooser->BtnUebernehmen);
            // Applied to the preview while the chooser stays open.
            auto* dialog = static_cast<TDlgUmschlaege*>(chooser->parentWidget());
            EXPECT_TRUE(dialog->TxtAbs->font().bold());
            EXPECT_EQ(dialog->TxtAbs->font().pointSize(), 14);
            // Cancel closes the chooser without taking back the font applied before; the checks on
            // Info.SenderFont below rely on this.
            Click(chooser->BtnAbbrechen);
            dialog->CBUmsFormate->SetValue(0);
            dialog->PageControl1->setCurrentWidget(dialog->TSOptionen);
            Settle();
            Click(dialog->FeedButtons[11]);
            // The box starts out checked, so one click turns manual feed off, as the check on
            // Info.ManualFeed expects.
            dialog->CBManuell->click();
            Click(dialog->BtnUebernehmen);
        },
        [](QWidget* modal) {
            auto* colours = qobject_cast<TDlgColors*>(modal);
            ASSERT_TRUE(colours);
            QTest::mouseClick(colours->DGColors, Qt::LeftButton, {}, TDlgColors::TableCellCentre({ 2, 0 }));
            Settle();
            Click(colours->BtnOK);
        },
    });
    ASSERT_TRUE(ExecuteUmschlaegeDlg(Info, Host()));
    EXPECT_EQ(Info.SenderText, "Eva Sender, Postfach 7");
    EXPECT_EQ(Info.RecipientText, "Herrn \u00BBName\u00AB\r\nin \u00BBOrt\u00AB");
    EXPECT_EQ(Info.SenderFont, chosenFont);
    EXPECT_EQ(Info.SenderFont.Name, "DejaVu Serif");
    EXPECT_EQ(Info.SenderFont.Size, 14);
    EXPECT_TRUE(Info.SenderFont.Bold);
    EXPECT_EQ(Info.SenderFont.Color, TColor(0x0000FF));
    // Only the sender's font was chosen; the recipient's must still have its default value.
    EXPECT_EQ(Info.RecipientFont, TMergeFont());
    EXPECT_EQ(Info.EnvelopeFormat, 0);
    EXPECT_EQ(Info.FeedPosition, 11);
    EXPECT_FALSE(Info.ManualFeed);
    EXPECT_TRUE(IsLayoutModified()) << "the envelope settings are kept in the layout";
    MarkLayoutSaved();
}

TEST_F(EnvelopeDialogTest, PrintWithoutRecordsShowsTheNoticeAndKeepsTheSettings)
{
    // No record has this place, so the filter leaves nothing to print.
    Info.Conditions[0].Field = Ort;
    Info.Conditions[0].Value = QStringLiteral("Nirgendwo");
    // A position chosen beforehand enables Print as soon as the dialog opens.
    Info.FeedPosition = 0;
    QString notice;
    TModalSteps steps({
        [](QWidget* modal) { Click(static_cast<TDlgUmschlaege*>(modal)->BtnDrucken); },
        [&notice](QWidget* modal) {
            // Text and title are joined by a bar so that a single comparison covers both.
            notice = MessageText(modal) + u'|' + modal->windowTitle();
            ClickMessageButton(modal, mrOk);
        },
    });
    EXPECT_TRUE(ExecuteUmschlaegeDlg(Info, Host()));
    EXPECT_EQ(
        notice, "Es gibt entweder keine Datensätze oder\nes wurden alle Datensätze ausgefiltert.|Hinweis!");
    // No job was started on the printer, yet the dialog returned true, as it does after Apply.
    EXPECT_TRUE(Fake->LastTitle.isEmpty());
    EXPECT_EQ(Info.FeedPosition, 0);
}

TEST_F(EnvelopeDialogTest, ManualFeedAsksBeforeEachFurtherEnvelope)
{
    Info.FeedPosition = 1;
    Info.ManualFeed = true;
    QStringList texts;
    // Builds a step that notes the window title and presses the given button. The result is copied
    // into the step, since the parameter is gone by the time the step runs.
    const auto answer = [&texts](int result) {
        return [&texts, result](QWidget* modal) {
            texts.append(modal->windowTitle());
            ClickMessageButton(modal, result);
        };
    };
    TModalSteps steps({
        [](QWidget* modal) { Click(static_cast<TDlgUmschlaege*>(modal)->BtnDrucken); },
        [&texts](QWidget* modal) {
            texts.append(modal->windowTitle());
            ClickMessageButton(modal, mrOk);
        },
        answer(mrYes),
        answer(mrCancel),
    });
    EXPECT_TRUE(ExecuteUmschlaegeDlg(Info, Host()));
    // The first window comes before the first envelope. With three records there are two further
    // questions: Yes lets the second envelope through, Cancel holds back the third.
    EXPECT_EQ(texts, QStringList({ "Druck der Umschläge ...", "Bestätigung!", "Bestätigung!" }));
    // Cancel at the second question: two envelopes, each a job of its own.
    EXPECT_EQ(Fake->LastTitle, "Seriendruck: 2. Brief-Umschlag");
    EXPECT_FALSE(OskPrinter().GetPrinting());
}

TEST_F(EnvelopeDialogTest, PrinterFailureIsReportedAndTheDialogStillCloses)
{
    InstallFakePrinter(90, true); // every device context fails
    Info.FeedPosition = 0;
    Info.ManualFeed = false;
    QStringList reported;
    // Collects the messages of printer errors, so the test can check that exactly one was
    // reported.
    SetPrinterFailureHook([&](const EPrinter& error) { reported.append(error.Message()); });
    TModalSteps steps({
        [](QWidget* modal) { Click(static_cast<TDlgUmschlaege*>(modal)->BtnDrucken); },
        [](QWidget* modal) { ClickMessageButton(modal, mrOk); },
    });
    EXPECT_TRUE(ExecuteUmschlaegeDlg(Info, Host()));
    EXPECT_EQ(reported, QStringList({ SPrinterInvalid }));
    EXPECT_FALSE(OskPrinter().GetPrinting());
}

// ---- end to end on the PDF-file printer -------------------------------------------------------

namespace {

// The system's printers read their landscape setting from the settings store: keep it in a
// temporary home while the test runs.
class EnvelopeEndToEnd : public EnvelopeDialogTest {
protected:
    // The order matters: the variables are redirected first, then the cached folders dropped and
    // the settings reopened in the temporary home. The system's backend comes last, because the
    // base SetUp installs the fake printer and would replace it.
    void SetUp() override
    {
        for (const char* name : { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME" }) {
            m_saved.append({ name, qgetenv(name) });
            qputenv(name, m_home.path().toLocal8Bit());
        }
        ResetFolderCaches();
        InitSettingsStorage();
        EnvelopeDialogTest::SetUp();
        SetOskPrinterBackend(CreateSystemPrinterBackend());
        OskPrinter().SetMeasureUnit(muTenthsMM);
    }
    void TearDown() override
    {
        // The request handler refers to local variables of the test, which no longer exist here.
        OskPrinter().SetOutputFileRequest({});
        EnvelopeDialogTest::TearDown();
        for (const auto& [name, value] : m_saved)
            qputenv(name, value);
        // The folders and settings still refer to the temporary home and must be determined anew
        // from the restored variables.
        ResetFolderCaches();
        InitSettingsStorage();
    }

    testsupport::TempDir m_home;
    // The names point to string literals, so keeping the bare pointers is enough; the values are
    // copies.
    QList<std::pair<const char*, QByteArray>> m_saved;
};

// Returns the text of one page, counted from 1, with "-" sending the tool's output to stdout. A
// failure gives a marker text instead of an empty string, so it can be told apart from a blank
// page.
QString PdfText(const QString& pdf, int page)
{
    QString text;
    if (!testsupport::RunTool(QStringLiteral("pdftotext"),
            { QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page), pdf,
                QStringLiteral("-") },
            &text))
        return QStringLiteral("<pdftotext failed>");
    return text;
}

} // namespace

TEST_F(EnvelopeEndToEnd, ThreeRecordsOfAnOwnDataFileBecomeThreePdfPages)
{
    // The records go out to the file and are read back, so that the envelopes are printed from a
    // data file and not from what the fixture left in memory.
    Info.DataChanged = true;
    ASSERT_TRUE(Info.SaveOwnDataSource());
    Info.ClearRecords();
    ASSERT_TRUE(Info.ReloadDataSource());
    ASSERT_EQ(Info.GetRecordCount(), 3);
    Info.RecipientText = QStringLiteral("\u00BBVorname\u00AB \u00BBName\u00AB\r\n\u00BBOrt\u00AB");
    OskPrinter().SetPrinterByName(PdfFilePrinterName);
    ASSERT_EQ(OskPrinter().GetPrinterName(), PdfFilePrinterName);
    const QString pdf = DataFolder() + QStringLiteral("umschlaege.pdf");
    QString title;
    // Supplies the path of the output file without asking a user, and catches the job title for
    // the check below.
    OskPrinter().SetOutputFileRequest([&](const QString& jobTitle) {
        title = jobTitle;
        return pdf;
    });

    TModalSteps steps({
        [](QWidget* modal) {
            auto* dialog = static_cast<TDlgUmschlaege*>(modal);
            dialog->PageControl1->setCurrentWidget(dialog->TSOptionen);
            Settle();
            // Position 1 is enabled at rotations of 0, 90 and 270 degrees, so the test does not
            // hang on how the PDF printer turns landscape pages.
            Click(dialog->FeedButtons[1]);
            if (dialog->CBManuell->isChecked())
                dialog->CBManuell->click();
            Click(dialog->BtnDrucken); // a file needs no envelopes laid in: no question
        },
    });
    ASSERT_TRUE(ExecuteUmschlaegeDlg(Info, Host()));
    // Without manual feed all envelopes form one job, whose title gives their number.
    EXPECT_EQ(title, "Seriendruck: 3 Brief-Umschläge");
    ASSERT_TRUE(QFile::exists(pdf));
    const QStringList expected { "Anna Berg", "Max Ulm", "Ida Kern" };
    const QStringList places { "Bonn", "Hamburg", "München" };
    for (int page = 1; page <= 3; ++page) {
        // Blanks and line breaks are reduced to single blanks, so the layout of the extracted text
        // does not affect the search.
        const QString text = PdfText(pdf, page).simplified();
        EXPECT_TRUE(text.contains(expected.at(page - 1))) << page << ": " << text.toStdString();
        EXPECT_TRUE(text.contains(places.at(page - 1))) << page << ": " << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Eva Sender"))) << page;
    }
    EXPECT_EQ(PdfText(pdf, 4), "<pdftotext failed>"); // no fourth page
    const QImage first = testsupport::RenderPdfPage(pdf, DataFolder() + QStringLiteral("seite1"));
    if (!first.isNull())
        testsupport::SaveArtifact(first, QStringLiteral("envelope_pdf_page1"));
}

TEST(EnvelopeFeedPictures, EachPositionHasItsOwnPicture)
{
    // Six by three cells of 44 pixels: positions 0 to 8 fill the left half, 9 to 17 the right.
    // Position 13, for example, lands in column 13 % 3 + 3 = 4 and row 13 % 9 / 3 = 1, and is
    // drawn at 178, 46 with the margin of 2.
    QImage sheet(6 * 44, 3 * 44, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    QList<QImage> pictures;
    for (int position = 0; position < EnvelopeFeedCount; ++position) {
        const QImage picture = EnvelopeFeedPicture(position);
        EXPECT_EQ(picture.size(), QSize(EnvelopeFeedPictureSize, EnvelopeFeedPictureSize));
        // QImage compares contents, so two positions with the same drawing would be found here.
        EXPECT_FALSE(pictures.contains(picture)) << position;
        pictures.append(picture);
        painter.drawImage(
            (position % 3 + (position >= 9 ? 3 : 0)) * 44 + 2, (position % 9 / 3) * 44 + 2, picture);
    }
    painter.end();
    testsupport::SaveArtifact(sheet.scaled(sheet.size() * 3), QStringLiteral("envelope_feed_pictures"));
}
