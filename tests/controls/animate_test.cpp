/*
 * Tests the animation control by opening, playing and closing clips, and checks its frame counter,
 * its size and the order of its events. The events go into the fixture's log, which the tests
 * clear before the part they want to judge. Frames are mostly advanced by calling NextFrame, so
 * that the expected frame can be counted exactly; one wait covers the timer. Other tests cover
 * refused files, which must leave the open clip in place, and an animated GIF written to a
 * temporary folder.
 */
#include "controls/animate.h"

#include "platform/filer/exceptions.h"
#include "tests/controls/controls_test_fixture.h"

#include <QFile>
#include <QPainter>

namespace {

using controlstest::TControlsTest;

class AnimateTest : public TControlsTest {
protected:
    TWin7Animate* MakeCopyAnimation()
    {
        // The name and the handlers are set before the clip, because choosing the clip opens it at
        // once: OnOpen would otherwise be missed or logged without its name.
        auto* animate = new TWin7Animate(Host());
        animate->setObjectName(QStringLiteral("Animate1"));
        animate->OnOpen = Log.Notify(QStringLiteral("OnOpen"));
        animate->OnClose = Log.Notify(QStringLiteral("OnClose"));
        animate->OnStart = Log.Notify(QStringLiteral("OnStart"));
        animate->OnStop = Log.Notify(QStringLiteral("OnStop"));
        animate->SetCommonAVI(aviCopyFiles);
        animate->show();
        return animate;
    }
};

// The middle of the white sheet pixels of the frame; (-1, -1) without any.
QPointF SheetCentre(const QImage& frame)
{
    // Averages the positions of all opaque pure white pixels: white at x = 4 and x = 6 gives 5.
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            if (frame.pixel(x, y) == 0xFFFFFFFF) {
                sx += x;
                sy += y;
                ++n;
            }
    return n ? QPointF(sx / n, sy / n) : QPointF(-1, -1);
}

} // namespace

TEST_F(AnimateTest, CopyClipOpensWithItsFramesAndSize)
{
    TWin7Animate* animate = MakeCopyAnimation();
    EXPECT_EQ(Log.Entries(), QStringList { QStringLiteral("OnOpen(Animate1)") });
    EXPECT_EQ(animate->FrameCount(), 32);
    EXPECT_EQ(animate->StartFrame(), 1);
    EXPECT_EQ(animate->StopFrame(), 32);
    EXPECT_EQ(animate->size(), QSize(272, 60));

    // The one sheet of the single-file clip travels from the left folder to the right one.
    double lastX = -1;
    // Every fourth frame must lie further right than the one before. A frame without white gives
    // -1, which is not greater than the starting value, so it fails as well.
    for (int frame = 0; frame < 32; frame += 4) {
        const QPointF centre = SheetCentre(TWin7Animate::CommonClipFrame(aviCopyFile, frame));
        EXPECT_GT(centre.x(), lastX) << frame;
        lastX = centre.x();
    }
    // Frames are numbered from 0 here, so 31 is the last of the 32 and 32 gives a null image.
    EXPECT_TRUE(TWin7Animate::CommonClipFrame(aviCopyFiles, 32).isNull());
    for (const TCommonAVI clip :
        { aviFindFolder, aviFindFile, aviFindComputer, aviRecycleFile, aviEmptyRecycle, aviDeleteFile }) {
        // Two different frames show that the clip moves and does not repeat one picture.
        EXPECT_NE(TWin7Animate::CommonClipFrame(clip, 0), TWin7Animate::CommonClipFrame(clip, 5)) << clip;
    }

    // Five frames stacked in rows of 60 pixels, saved for looking at; nothing is asserted about
    // them.
    QImage strip(272, 60 * 5, QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::white);
    {
        QPainter p(&strip);
        int row = 0;
        for (const int frame : { 0, 8, 16, 24, 30 })
            p.drawImage(0, 60 * row++, TWin7Animate::CommonClipFrame(aviCopyFiles, frame));
    }
    testsupport::SaveArtifact(strip, QStringLiteral("animate_copy_files_frames"));
}

TEST_F(AnimateTest, PlayingRepeatsAndStopsWithOneNotification)
{
    TWin7Animate* animate = MakeCopyAnimation();
    Log.Clear();
    // Stop frames count from 1 and CurrentFrame from 0, so 30 steps lead from 0 to 30, the last
    // frame to be shown.
    animate->SetStopFrame(31);
    animate->SetRepetitions(1);
    animate->SetActive(true);
    EXPECT_EQ(Log.Entries(), QStringList { QStringLiteral("OnStart(Animate1)") });
    for (int i = 0; i < 30; ++i)
        animate->NextFrame();
    EXPECT_EQ(animate->CurrentFrame(), 30) << "frame 31, counted from 1";
    EXPECT_TRUE(animate->Active());
    // The step past the stop frame uses up the only repetition: playing ends and the last frame
    // stays in place.
    animate->NextFrame();
    EXPECT_FALSE(animate->Active());
    EXPECT_EQ(animate->CurrentFrame(), 30);
    EXPECT_EQ(Log.Entries(),
        (QStringList { QStringLiteral("OnStart(Animate1)"), QStringLiteral("OnStop(Animate1)") }));

    // Endless: it goes round and round until switched off, which reports exactly one stop.
    Log.Clear();
    animate->SetRepetitions(0);
    animate->SetActive(true);
    for (int i = 0; i < 100; ++i)
        animate->NextFrame();
    EXPECT_TRUE(animate->Active());
    // 100 steps are three rounds of 31 and 7 more. The result also shows that starting goes back
    // to frame 0, as going on from 30 would end at 6.
    EXPECT_EQ(animate->CurrentFrame(), 100 % 31);
    animate->SetActive(false);
    // The second call finds the control already stopped and must not log another OnStop.
    animate->SetActive(false);
    // Switching off returns to the first frame, unlike running out of repetitions above.
    EXPECT_EQ(animate->CurrentFrame(), 0);
    EXPECT_EQ(Log.Entries(),
        (QStringList { QStringLiteral("OnStart(Animate1)"), QStringLiteral("OnStop(Animate1)") }));

    // The real timer moves it too.
    animate->SetActive(true);
    // Waits for any progress and not for a certain frame, since how far the timer gets depends on
    // the load of the machine.
    EXPECT_TRUE(testsupport::WaitUntil([&] { return animate->CurrentFrame() > 0; }, 30000));
    controlstest::SaveGrab(animate, QStringLiteral("animate_copy_files_playing"));
    animate->SetCommonAVI(aviNone);
    EXPECT_FALSE(animate->Active());
    EXPECT_EQ(Log.Entries().last(), QStringLiteral("OnClose(Animate1)"));
}

TEST_F(AnimateTest, WithoutAClipItCannotPlay)
{
    TWin7Animate animate(Host());
    // Caught by hand and not with EXPECT_THROW, because the message is compared too.
    try {
        animate.SetActive(true);
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("AVI kann nicht geöffnet werden"));
    }
    EXPECT_FALSE(animate.Active());
    animate.SetCommonAVI(aviCopyFiles);
    EXPECT_THROW(animate.SetFileName(QStringLiteral("/tmp/clip.avi")), Exception);
    EXPECT_EQ(animate.CommonAVI(), aviCopyFiles) << "the previous clip stays";
}

TEST_F(AnimateTest, PlaysAnAnimatedPictureFile)
{
    // Three frames of 6 x 4 pixels: red, green, blue; 100 ms each.
    static const unsigned char gif[] = { 0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x06, 0x00, 0x04, 0x00, 0xf0,
        0x00, 0x00, 0xff, 0x00, 0x00, 0x00, 0x00, 0x00, 0x21, 0xf9, 0x04, 0x00, 0x0a, 0x00, 0x00, 0x00, 0x21,
        0xff, 0x0b, 0x4e, 0x45, 0x54, 0x53, 0x43, 0x41, 0x50, 0x45, 0x32, 0x2e, 0x30, 0x03, 0x01, 0x00, 0x00,
        0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x06, 0x00, 0x04, 0x00, 0x00, 0x02, 0x04, 0x84, 0x8f, 0xa9, 0x57,
        0x00, 0x21, 0xf9, 0x04, 0x00, 0x0a, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x06, 0x00, 0x04,
        0x00, 0x80, 0x00, 0xff, 0x00, 0x00, 0x00, 0x00, 0x02, 0x04, 0x84, 0x8f, 0xa9, 0x57, 0x00, 0x21, 0xf9,
        0x04, 0x00, 0x0a, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x06, 0x00, 0x04, 0x00, 0x80, 0x00,
        0x00, 0xff, 0x00, 0x00, 0x00, 0x02, 0x04, 0x84, 0x8f, 0xa9, 0x57, 0x00, 0x3b };
    testsupport::TempDir dir;
    QFile file(dir.file(QStringLiteral("drei.gif")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(gif), sizeof gif);
    // Closing writes out the buffered bytes before the control opens the file.
    file.close();

    TWin7Animate* animate = MakeCopyAnimation();
    Log.Clear();
    animate->SetFileName(file.fileName());
    // Replacing an open clip reports only the new OnOpen, with no OnClose for the old one.
    EXPECT_EQ(Log.Entries(), QStringList { QStringLiteral("OnOpen(Animate1)") });
    EXPECT_EQ(animate->CommonAVI(), aviNone);
    EXPECT_EQ(animate->FrameCount(), 3);
    // The stop frame and the size follow the new clip, down from 32 frames and 272 x 60 pixels.
    EXPECT_EQ(animate->StopFrame(), 3);
    EXPECT_EQ(animate->size(), QSize(6, 4));
    EXPECT_EQ(animate->FrameInterval(), 100);

    // An AVI file is refused and the picture stays.
    EXPECT_THROW(animate->SetFileName(dir.file(QStringLiteral("clip.avi"))), Exception);
    EXPECT_THROW(animate->SetFileName(dir.file(QStringLiteral("fehlt.gif"))), Exception);
    EXPECT_EQ(animate->FileName(), file.fileName());

    // Every frame is of one colour, so the pixel in the middle of the 6 x 4 picture tells which
    // one is shown.
    const auto shownColour = [&] { return animate->grab().toImage().pixelColor(3, 2); };
    animate->SetRepetitions(1);
    animate->SetActive(true);
    EXPECT_EQ(shownColour(), QColor(Qt::red));
    animate->NextFrame();
    EXPECT_EQ(shownColour(), QColor(Qt::green));
    animate->NextFrame();
    EXPECT_EQ(shownColour(), QColor(Qt::blue));
    // The third step would leave the last of the three frames; with one repetition it stops
    // instead.
    animate->NextFrame();
    EXPECT_FALSE(animate->Active());
    EXPECT_EQ(Log.Entries().last(), QStringLiteral("OnStop(Animate1)"));

    // An empty name closes the clip.
    animate->SetFileName(QString());
    EXPECT_FALSE(animate->IsOpen());
    EXPECT_EQ(Log.Entries().last(), QStringLiteral("OnClose(Animate1)"));
}
