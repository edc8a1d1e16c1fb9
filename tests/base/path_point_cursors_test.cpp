/*
 * Checks that the path-point cursors can be fetched by number once loaded, and that loading,
 * registering or fetching a cursor on a painting thread ends the process.
 */
#include "base/cursors.h"
#include "base/path_point_cursors.h"
#include "platform/gdiplus/gp_raster_thread.h"

#include <gtest/gtest.h>

TEST(PathPointCursorsTest, TheFourCursorsAreRegisteredWithTheirHotSpot)
{
    LoadPathPointCursors();
    for (int number : { CR_ADDCTRLPTR, CR_DELCTRLPTR, CR_MOVECTRLPTR, CR_VERTCTRLPTR }) {
        const QCursor cursor = ScreenCursor(number);
        EXPECT_EQ(cursor.shape(), Qt::BitmapCursor) << number;
        EXPECT_EQ(cursor.hotSpot(), QPoint(16, 16)) << number;
        EXPECT_EQ(cursor.pixmap().size(), QSize(32, 32)) << number;
    }
    // A number without a name gives an empty string; EXPECT_STREQ would fail on null.
    EXPECT_STREQ(PathPointCursorName(205), "CR_VERTCTRLPTR");
    EXPECT_STREQ(PathPointCursorName(206), "");
}

// The cursor table is the user-interface thread's: the painting thread that touched it would
// race the window's thread.
TEST(CursorTableDeathTest, IsTouchedOnTheUserInterfaceThreadOnly)
{
    // The child process runs the test binary afresh instead of only forking, which is unreliable
    // while other threads run.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char* slip = "A cursor made on a thread that is not the user-interface thread";
    RunOnPaintingThread([&] {
        // Each death happens in a child process, so the next check still runs.
        EXPECT_DEATH(LoadCustomCursors(), slip);
        EXPECT_DEATH(RegisterScreenCursor(CR_HAND, QCursor(Qt::OpenHandCursor)), slip);
        EXPECT_DEATH(ScreenCursor(CR_HAND), slip);
    });
}
