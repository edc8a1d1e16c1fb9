// The picture assignment dialog: which files the catalogue lists, thumbnails, pending characters
// committed or discarded, drops, drags between slots, typed characters, the questions, "GSPath"
// and closing while thumbnails still load.

#include "base/program_state.h"
#include "base/status_window.h"
#include "controls/scroll_box.h"
#include "dialogs/pictures/graphic_font_chars.h"
#include "tests/dialogs/pictures/graphic_font_dialogs_fixture.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTreeView>

using namespace gfdlgtest;

namespace {

// Drives the picture assignment dialog and the classes behind it with real files in temporary
// folders. The catalogue and assignment tests call their classes directly, while the dialog tests
// go through Run, which queues a callback, opens the dialog modally and returns its result once
// the callback has closed it. Changes stay pending until OK, so most dialog tests act inside the
// callback and check the font after Run returns. GSPath, a global that names the start folder, is
// shared by them all and must be set before Run.
class GraphicFontChars : public TGraphicFontDialogsTest {
protected:
    void SetUp() override
    {
        TGraphicFontDialogsTest::SetUp();
        // GSPath outlives a single test, so the old value is kept here and put back in TearDown.
        m_oldPath = GSPath;
        Pictures = Dir(QStringLiteral("Bilder"));
        const QRgb colours[] = { 0xFFE04040, 0xFF40A040, 0xFF4040E0, 0xFFE0A020 };
        // The widths are 40, 70, 100 and 130 at a constant height of 60. Four files is the number
        // the tests expect in FileFrameCount, and the digit in the name equals the frame index.
        for (int i = 0; i < 4; ++i)
            WritePicture(Pictures + QStringLiteral("motiv%1.png").arg(i), 40 + 30 * i, 60, colours[i]);
        GSPath = Pictures;
    }
    void TearDown() override
    {
        GSPath = m_oldPath;
        TGraphicFontDialogsTest::TearDown();
    }

    // Runs the dialog on the font; `act` drives it once the folder was scanned.
    bool Run(TGraphicFont& font, std::function<void(TDlgGraphicsFontChars&)> act)
    {
        // The callback has to be registered before Execute, which blocks until the dialog closes.
        // For the same reason act must end by clicking OK or Cancel. Lambdas passed in may capture
        // locals by reference, since they run before Run returns.
        WhenModalShown([act](QWidget* w) {
            auto& dialog = *static_cast<TDlgGraphicsFontChars*>(w);
            dialog.SelectFolder(GSPath);
            // The wait is bounded: after 50 rounds act runs even if no frame has appeared, so a
            // test that needs frames asserts their count first.
            for (int i = 0; i < 50 && dialog.FileFrameCount() == 0; ++i)
                controlstest::Settle();
            act(dialog);
        });
        return TDlgGraphicsFontChars::Execute(&font);
    }

    QString Pictures;

private:
    QString m_oldPath;
};

// Records what the status window was asked to show.
class TRecordingStatus : public TStatusWindow {
public:
    void ShowText(const QString& text, bool) override { Texts << text; }
    void ShowProgress(const QString& text, int steps) override
    {
        // The step count is appended to the text, so a test can check both in one string: a scan
        // of four files ends in " /4".
        Texts << text + QStringLiteral(" /%1").arg(steps);
    }
    void ResetProgress(int) override { }
    void StepProgress() override { ++Steps; }
    void SetProgress(int) override { }
    void HideStatus(bool) override { ++Hidden; }
    QStringList Texts;
    int Steps = 0;
    int Hidden = 0;
};

// Key presses with their text, also for letters QTest's ASCII table lacks.
void TypeText(QWidget* target, const QString& text)
{
    ASSERT_NE(target, nullptr);
    for (QChar ch : text) {
        // The key code comes from the upper-case letter and the text keeps the typed case: "ä"
        // gives key 0xC4, which is Qt::Key_Adiaeresis, with the text "ä".
        const int key = ch.toUpper().unicode();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(target, &release);
    }
    controlstest::Settle();
}

} // namespace

TEST(GraphicFontCharsCatalogue, ListsPictureExtensionsOnly)
{
    testsupport::TempDir dir;
    // Opening for writing is enough to create each file, and it stays empty, which the decoding
    // check further down relies on.
    for (const char* name : { "X.JPG", "x.jp", "x.tif", "x", ".versteckt.png", "b.Bmp", "c.gif" })
        QFile(dir.file(QString::fromLatin1(name))).open(QIODevice::WriteOnly);
    QDir().mkpath(dir.file(QStringLiteral("ordner.png")));
    TGraphicsFontCharsInfos catalogue;
    ASSERT_TRUE(catalogue.ScanPictureFolder(dir.path()));
    QStringList listed;
    for (int i = 0; i < catalogue.Count(); ++i)
        listed << QFileInfo(catalogue.At(i).FilePath).fileName();
    // The order ignores case, which puts "x.jp" before "X.JPG". The hidden file, the folder named
    // like a picture, "x.tif" and the name without extension are left out.
    EXPECT_EQ(listed, QStringList({ "b.Bmp", "c.gif", "x.jp", "X.JPG" }));
    // Compares addresses: the lookup must return the catalogue's own entry, not a copy.
    EXPECT_EQ(catalogue.FindCatalogueEntry(dir.file(QStringLiteral("c.gif"))), &catalogue.At(1));
    EXPECT_EQ(catalogue.FindCatalogueEntry(dir.file(QStringLiteral("x.tif"))), nullptr);

    // An empty file does not decode: it keeps its "?" and is not tried again.
    EXPECT_FALSE(TGraphicsFontCharsInfos::LoadThumbnail(catalogue.At(1)));
    EXPECT_TRUE(catalogue.At(1).Thumbnail.isNull());
    EXPECT_TRUE(catalogue.At(1).ThumbnailTried);

    // A failed scan must also drop the entries of the earlier one, so Count goes from 4 to 0.
    EXPECT_FALSE(catalogue.ScanPictureFolder(dir.file(QStringLiteral("fehlt/"))));
    EXPECT_EQ(catalogue.Count(), 0);
}

TEST(GraphicFontCharsCatalogue, ThumbnailsAreFittedIntoTheSquare)
{
    testsupport::TempDir dir;
    // Fitting 1600 x 400 into 100 x 100 scales by 1/16 to 100 x 25, so the pixel at row 50 lies in
    // the picture and the one at row 5 in the margin.
    WritePicture(dir.file(QStringLiteral("gross.png")), 1600, 400, 0xFF0000FF);
    TGraphicsFontCharsInfos catalogue;
    ASSERT_TRUE(catalogue.ScanPictureFolder(dir.path()));
    ASSERT_TRUE(TGraphicsFontCharsInfos::LoadThumbnail(catalogue.At(0)));
    const QImage& thumb = catalogue.At(0).Thumbnail;
    EXPECT_EQ(thumb.size(), QSize(100, 100));
    EXPECT_EQ(thumb.pixel(50, 50), 0xFF0000FFu);
    EXPECT_EQ(qAlpha(thumb.pixel(50, 5)), 0); // above the picture: transparent
    // The result tells whether a thumbnail was made by this call, so it is false although the
    // entry has one.
    EXPECT_FALSE(TGraphicsFontCharsInfos::LoadThumbnail(catalogue.At(0))); // made once
}

TEST(GraphicFontCharsAssignment, CommitAndDiscardOfPendingCharacters)
{
    testsupport::TempDir dir;
    const QString file = WritePicture(dir.file(QStringLiteral("neu.png")), 30, 30);
    auto font = gftest::MakeFont(QStringLiteral("F"), QStringLiteral("ABC"));
    TGFCharInfo* a = font->SlotChar(0);
    // Kept as a separate value because slot 0 is empty after the commit and can no longer be asked
    // for its bytes.
    const QByteArray bytesOfA = a->PictureBytes;

    TCharAssignment assign;
    assign.ShowFont(font.get());
    assign.AssignFile(3, file, true); // "D"
    assign.MoveSlot(0, 4); // "A" to "E"
    assign.Empty(2); // "C"
    assign.Discard();
    // The same pointer shows that discarding left the original object in place, not an equal
    // replacement.
    EXPECT_EQ(font->SlotChar(0), a);
    EXPECT_FALSE(font->SlotChar(3));

    // Discard threw the edits away, so the font is shown again and the same three edits are
    // repeated, this time for Commit.
    assign.ShowFont(font.get());
    assign.AssignFile(3, file, true);
    assign.MoveSlot(0, 4);
    assign.Empty(2);
    // The moved picture is already visible in the pending state of slot 4, before the font itself
    // changes.
    EXPECT_EQ(assign.Slot(4).Shown()->PictureBytes, bytesOfA);
    assign.Commit(*font);
    EXPECT_FALSE(font->SlotChar(0));
    EXPECT_TRUE(font->SlotChar(1));
    EXPECT_FALSE(font->SlotChar(2));
    ASSERT_TRUE(font->SlotChar(3));
    EXPECT_EQ(font->SlotChar(3)->FileName, file);
    EXPECT_TRUE(font->SlotChar(3)->Modified);
    ASSERT_TRUE(font->SlotChar(4));
    EXPECT_EQ(font->SlotChar(4)->PictureBytes, bytesOfA);

    // Case matters: "B" is slot 1 but "b" is slot 43. A character without a slot, such as the
    // space, gives -1.
    EXPECT_EQ(SlotOfTypedChar(u'b'), 43);
    EXPECT_EQ(SlotOfTypedChar(u'ä'), 68);
    EXPECT_EQ(SlotOfTypedChar(u'ß'), 71);
    EXPECT_EQ(SlotOfTypedChar(u' '), -1);
}

TEST_F(GraphicFontChars, DropOnAnOccupiedSlotAsksAndNoLeavesBoth)
{
    auto font = gftest::MakeFont(QStringLiteral("F"), QStringLiteral("A"));
    const QByteArray before = font->SlotChar(0)->PictureBytes;
    QStringList titles;
    EXPECT_TRUE(Run(*font, [&](TDlgGraphicsFontChars& d) {
        ASSERT_EQ(d.FileFrameCount(), 4);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Grafiken zuordnen:"));
        // The script must be started before the drop, because DropOnSlot does not return until its
        // question is answered. The script's timer fires inside the question's own event loop.
        TModalScript no;
        no.Then(TModalScript::Titled(QStringLiteral("Warnung!")), [](QWidget* w) { ClickResult(w, mrNo); });
        no.Start();
        // The arguments are the target slot, whether the source is a file frame, and the source
        // index. Here file 1 goes onto the occupied "A"; with false the index names another slot.
        EXPECT_FALSE(d.DropOnSlot(0, true, 1));
        titles = no.Seen;
        EXPECT_FALSE(d.BtnOK->isEnabled());
        EXPECT_TRUE(d.FileFrame(1)->AssignedChar().isNull());
        // A drop through the internal drag format on the free slot "B".
        QMimeData data;
        // The payload is the index of the dragged file frame as text, so "2" stands for
        // motiv2.png.
        data.setData(QString::fromLatin1(GraphicFileFrameMime), "2");
        TFraGraphicFontChar* b = d.CharFrame(1);
        // Both events are sent by hand without a real drag, in the order Qt delivers them: the
        // enter event has to be accepted before a drop can follow.
        QDragEnterEvent enter(QPoint(50, 50), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(b, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(50, 50), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(b, &drop);
        controlstest::Settle();
        EXPECT_EQ(d.FileFrame(2)->AssignedChar(), u'B');
        EXPECT_EQ(d.CharFrame(1)->BorderColor(), QColor(0, 160, 0));
        EXPECT_TRUE(d.BtnOK->isEnabled());
        controlstest::SaveGrab(&d, QStringLiteral("graphic_font_chars"));
        controlstest::Click(d.BtnOK);
    }));
    EXPECT_EQ(titles, QStringList({ "Warnung!" }));
    EXPECT_EQ(font->SlotChar(0)->PictureBytes, before);
    ASSERT_TRUE(font->SlotChar(1));
    EXPECT_EQ(font->SlotChar(1)->FileName, Pictures + QStringLiteral("motiv2.png"));
}

TEST_F(GraphicFontChars, DragFromAToBMovesThePictureAfterOk)
{
    auto font = gftest::MakeFont(QStringLiteral("F"), QStringLiteral("A"));
    const QByteArray bytesOfA = font->SlotChar(0)->PictureBytes;
    EXPECT_TRUE(Run(*font, [&](TDlgGraphicsFontChars& d) {
        EXPECT_EQ(d.CharFrame(0)->BorderColor(), QColor(Qt::blue)); // from another folder
        // Slot 1 is free, so no question is expected and no script is needed to answer one.
        EXPECT_TRUE(d.DropOnSlot(1, false, 0));
        EXPECT_FALSE(d.CharFrame(0)->BtnDelete->isVisible());
        EXPECT_TRUE(d.CharFrame(1)->BtnDelete->isVisible());
        EXPECT_TRUE(d.Assignment().Slot(0).HasPicture() == false);
        controlstest::Click(d.BtnOK);
    }));
    EXPECT_FALSE(font->SlotChar(0));
    ASSERT_TRUE(font->SlotChar(1));
    EXPECT_EQ(font->SlotChar(1)->PictureBytes, bytesOfA);
}

TEST_F(GraphicFontChars, TypingAssignsTheTypedSlotAndGSPathIsWrittenBack)
{
    auto font = gftest::MakeFont(QStringLiteral("F"), QStringLiteral("B"));
    // Kept to prove by identity that typing a lower-case "b" leaves the upper-case slot alone.
    TGFCharInfo* upperB = font->SlotChar(1);
    const QString other = Dir(QStringLiteral("Andere"));
    WritePicture(other + QStringLiteral("stern.png"), 50, 50);
    GSPath = other; // the tree starts here; the user then goes to the pictures
    TRecordingStatus status;
    SetStatusWindow(&status);
    EXPECT_TRUE(Run(*font, [&](TDlgGraphicsFontChars& d) {
        d.SelectFolder(Pictures);
        // Waiting for any frame would not do here, since the first folder already shows one; the
        // loop therefore waits for the folder itself to change.
        for (int i = 0; i < 50 && d.CurrentFolder() != Pictures; ++i)
            controlstest::Settle();
        ASSERT_EQ(d.FileFrameCount(), 4);
        QTest::mouseClick(d.FileFrame(3), Qt::LeftButton);
        EXPECT_EQ(d.SelectedFileFrame(), 3);
        TypeText(QApplication::focusWidget(), QStringLiteral("bä#"));
        // One file can fill several slots, and its frame shows the character typed last.
        EXPECT_EQ(d.FileFrame(3)->AssignedChar(), u'#');
        controlstest::Click(d.BtnOK);
    }));
    // The recorder is a local object, so it must be unregistered before it goes out of scope.
    SetStatusWindow(nullptr);
    // The message names the folder without its trailing slash, hence chopped(1), and its step
    // count is the number of files.
    EXPECT_TRUE(status.Texts.contains(
        QStringLiteral("Durchsuchen von \"") + Pictures.chopped(1) + QStringLiteral("\" ... /4")));
    EXPECT_EQ(font->SlotChar(1), upperB); // "B" kept
    for (int slot : { 43, 68, 74 }) { // "b", "ä", "#"
        ASSERT_TRUE(font->SlotChar(slot)) << slot;
        EXPECT_EQ(font->SlotChar(slot)->FileName, Pictures + QStringLiteral("motiv3.png"));
    }
    // GSPath was set to the other folder before the dialog opened, so this value can only come
    // from the dialog.
    EXPECT_EQ(GSPath, Pictures);
}

TEST_F(GraphicFontChars, CancellingAfterChangesAsks)
{
    auto font = gftest::MakeFont(QStringLiteral("F"), QStringLiteral("A"));
    TGFCharInfo* a = font->SlotChar(0);
    bool stayedOpen = false;
    EXPECT_FALSE(Run(*font, [&](TDlgGraphicsFontChars& d) {
        d.EmptySlot(0);
        // Two steps for two clicks on Cancel: No keeps the dialog open, Yes lets it close. Each
        // click blocks until its question is answered.
        TModalScript script;
        script
            .Then(
                TModalScript::Titled(QStringLiteral("Verwerfen?")), [](QWidget* w) { ClickResult(w, mrNo); })
            .Then(TModalScript::Titled(QStringLiteral("Verwerfen?")),
                [](QWidget* w) { ClickResult(w, mrYes); });
        script.Start();
        controlstest::Click(d.BtnCancel);
        controlstest::Settle(10);
        // Has to be read between the two clicks, while the dialog should still be open.
        stayedOpen = d.isVisible();
        controlstest::Click(d.BtnCancel);
    }));
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(font->SlotChar(0), a);
}

TEST_F(GraphicFontChars, ClosingWhileThumbnailsLoad)
{
    const QString many = Dir(QStringLiteral("Viele"));
    // Two-digit numbers make the name order equal the numeric order, so frame 59 is b59.png. The
    // largest colour offset, 59 * 4000 = 236000, stays below the alpha byte, so each picture is
    // opaque.
    for (int i = 0; i < 60; ++i)
        WritePicture(many + QStringLiteral("b%1.png").arg(i, 2, 10, QLatin1Char('0')), 300, 200,
            0xFF000000 | (i * 4000));
    GSPath = many;
    auto font = gftest::MakeFont(QStringLiteral("F"), QString());
    // Used after Run has returned, so the test depends on the dialog object outliving Execute.
    TDlgGraphicsFontChars* form = nullptr;
    EXPECT_FALSE(Run(*font, [&](TDlgGraphicsFontChars& d) {
        form = &d;
        ASSERT_EQ(d.FileFrameCount(), 60);
        EXPECT_TRUE(d.LoaderRunning());
        EXPECT_FALSE(d.FileFrame(0)->Entry()->Thumbnail.isNull()); // visible ones first
        EXPECT_TRUE(d.FileFrame(59)->Entry()->Thumbnail.isNull());
        // Scrolling to the end brings frames without thumbnails into view just before closing,
        // while the loader still has work.
        d.SCGraphicFiles->verticalScrollBar()->setValue(d.SCGraphicFiles->verticalScrollBar()->maximum());
        controlstest::Click(d.BtnCancel); // nothing changed: closes at once
    }));
    ASSERT_TRUE(form);
    controlstest::Settle(10);
    QTest::qWait(450); // timer ticks that would have come
    EXPECT_FALSE(form->LoaderRunning());
    // Closing must also release the frames, not just stop the loader.
    EXPECT_EQ(form->FileFrameCount(), 0);
    EXPECT_EQ(GSPath, many);
}
