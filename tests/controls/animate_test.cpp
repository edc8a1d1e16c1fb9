#include "controls/animate.h"

#include "platform/filer/exceptions.h"
#include "tests/controls/controls_test_fixture.h"

#include <QPainter>

namespace {

using controlstest::TControlsTest;

class AnimateTest : public TControlsTest {
protected:
    TWin7Animate* MakeCopyAnimation()
    {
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
    for (int frame = 0; frame < 32; frame += 4) {
        const QPointF centre = SheetCentre(TWin7Animate::CommonClipFrame(aviCopyFile, frame));
        EXPECT_GT(centre.x(), lastX) << frame;
        lastX = centre.x();
    }
    EXPECT_TRUE(TWin7Animate::CommonClipFrame(aviCopyFiles, 32).isNull());
    for (const TCommonAVI clip :
        { aviFindFolder, aviFindFile, aviFindComputer, aviRecycleFile, aviEmptyRecycle, aviDeleteFile }) {
        EXPECT_NE(TWin7Animate::CommonClipFrame(clip, 0), TWin7Animate::CommonClipFrame(clip, 5)) << clip;
    }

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
    animate->SetStopFrame(31);
    animate->SetRepetitions(1);
    animate->SetActive(true);
    EXPECT_EQ(Log.Entries(), QStringList { QStringLiteral("OnStart(Animate1)") });
    for (int i = 0; i < 30; ++i)
        animate->NextFrame();
    EXPECT_EQ(animate->CurrentFrame(), 30) << "frame 31, counted from 1";
    EXPECT_TRUE(animate->Active());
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
    EXPECT_EQ(animate->CurrentFrame(), 100 % 31);
    animate->SetActive(false);
    animate->SetActive(false);
    EXPECT_EQ(animate->CurrentFrame(), 0);
    EXPECT_EQ(Log.Entries(),
        (QStringList { QStringLiteral("OnStart(Animate1)"), QStringLiteral("OnStop(Animate1)") }));

    // The real timer moves it too.
    animate->SetActive(true);
    QTest::qWait(animate->FrameInterval() * 4);
    EXPECT_GT(animate->CurrentFrame(), 0);
    controlstest::SaveGrab(animate, QStringLiteral("animate_copy_files_playing"));
    animate->SetCommonAVI(aviNone);
    EXPECT_FALSE(animate->Active());
    EXPECT_EQ(Log.Entries().last(), QStringLiteral("OnClose(Animate1)"));
}

TEST_F(AnimateTest, WithoutAClipItCannotPlay)
{
    TWin7Animate animate(Host());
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
