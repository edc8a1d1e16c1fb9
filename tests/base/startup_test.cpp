/*
 * Tests the registered startup steps and the program's own mouse cursors. The startup test works
 * on the real state of the process: its steps join those already registered, and RunShutdown also
 * takes down the base step that fills ProgramFolder. It must therefore end with a RunStartup, or
 * the tests after it would run without the base.
 */
#include "base/cursors.h"
#include "base/data_folders.h"
#include "base/startup.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPixmap>

namespace {

// Lives outside the test because the registered steps write to it and stay registered after the
// test has returned.
QStringList Log;

} // namespace

TEST(Startup, StepsRunByOrderAndFinishInReverse)
{
    ASSERT_TRUE(StartupDone());
    EXPECT_FALSE(ProgramFolder.isEmpty()); // base ran first, from the environment
    // Steps stay registered for the run of the program: every run of this test names its own,
    // so that a repeated run finds them new.
    static int run = 0;
    const QByteArray prefix = "test " + QByteArray::number(++run) + ": ";
    const QByteArray spaet = prefix + "spaet", frueh = prefix + "frueh", frueh2 = prefix + "frueh 2";
    Log.clear();
    // The step with the highest number is registered first, so the expected log can only come from
    // sorting. The two steps with 4000 run in the order they were registered.
    RegisterStartupStep(
        5000, spaet.constData(), [] { Log << "init spaet"; }, [] { Log << "done spaet"; });
    RegisterStartupStep(
        4000, frueh.constData(), [] { Log << "init frueh"; }, [] { Log << "done frueh"; });
    RegisterStartupStep(
        4000, frueh2.constData(), [] { Log << "init frueh 2"; }, [] { Log << "done frueh 2"; });
    RunStartup(); // only the steps that have not run
    EXPECT_EQ(Log, QStringList({ "init frueh", "init frueh 2", "init spaet" }));
    RunStartup();
    EXPECT_EQ(Log.size(), 3);

    Log.clear();
    RunShutdown();
    EXPECT_EQ(Log, QStringList({ "done spaet", "done frueh 2", "done frueh" }));
    EXPECT_TRUE(ProgramFolder.isEmpty()); // base finished last
    EXPECT_FALSE(StartupDone());

    // Replacing a step by name; a failing finalisation does not stop the others.
    RegisterStartupStep(
        4000, frueh.constData(), [] { Log << "init neu"; }, [] { throw std::runtime_error("x"); });
    Log.clear();
    RunStartup();
    // The replaced step keeps its place before the other one with 4000 and does not move to the
    // end.
    EXPECT_EQ(Log, QStringList({ "init neu", "init frueh 2", "init spaet" }));
    EXPECT_FALSE(ProgramFolder.isEmpty());
    Log.clear();
    RunShutdown();
    EXPECT_EQ(Log, QStringList({ "done spaet", "done frueh 2" }));
    // Empty functions take the place of the logging and throwing ones, so that later runs and the
    // final shutdown have nothing to do for them.
    RegisterStartupStep(4000, frueh.constData(), {}, {});
    RegisterStartupStep(4000, frueh2.constData(), {}, {});
    RegisterStartupStep(5000, spaet.constData(), {}, {});
    RunStartup();
}

TEST(Cursors, NineCursorsWithTheirNumbersAndHotSpots)
{
    const int numbers[] = { CR_HANDZU, CR_HAND, CR_MOVE, CR_ROTATE, CR_ADDOBJ, CR_CENTER, CR_ZOOMIN,
        CR_ZOOMOUT, CR_EDITCROSS };
    // Nine cells of 120 pixels: a cursor of 32 pixels drawn three times as large takes 96, with a
    // margin of 12 on each side.
    QImage sheet(9 * 40 * 3, 40 * 3, QImage::Format_ARGB32);
    sheet.fill(QColor(200, 170, 120));
    QPainter painter(&sheet);
    int column = 0;
    for (int number : numbers) {
        const QCursor cursor = ScreenCursor(number);
        ASSERT_EQ(cursor.shape(), Qt::BitmapCursor) << number;
        const QPixmap picture = cursor.pixmap();
        ASSERT_EQ(picture.size(), QSize(32, 32)) << number;
        EXPECT_TRUE(QRect(0, 0, 32, 32).contains(cursor.hotSpot())) << number;
        const QImage image = picture.toImage();
        // The hot spot must lie on a visible pixel of the picture, not just inside its square.
        EXPECT_GT(qAlpha(image.pixel(cursor.hotSpot())), 0) << CursorResourceName(number).toStdString();
        painter.drawImage(QRect(column * 120 + 12, 12, 96, 96), image);
        painter.setPen(Qt::red);
        // The added 1 hits the middle of the enlarged pixel: a hot spot at 5 covers 27 to 29 in
        // its cell, and the mark is set at 28.
        painter.drawPoint(
            column * 120 + 12 + cursor.hotSpot().x() * 3 + 1, 12 + cursor.hotSpot().y() * 3 + 1);
        ++column;
    }
    painter.end();
    testsupport::SaveArtifact(sheet, "base_cursors");
    // A number without a picture falls back to the arrow.
    EXPECT_EQ(ScreenCursor(97).shape(), Qt::ArrowCursor);
    EXPECT_EQ(CursorResourceName(CR_EDITCROSS), "CR_EDITCROSS");
}
