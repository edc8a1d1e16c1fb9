#pragma once
// The program's own mouse cursors, registered at start under fixed numbers. The table is the
// user-interface thread's: loading, registering and looking up anywhere else is a slip of the
// painting-thread rule (platform/gdiplus/gp_raster_thread.h).

#include <QCursor>
#include <QString>

enum TCustomCursor {
    CR_HANDZU = 98, // closed hand, while dragging
    CR_HAND = 99, // open hand
    CR_MOVE = 100,
    CR_ROTATE = 101,
    CR_ADDOBJ = 102,
    CR_CENTER = 103,
    CR_ZOOMIN = 104,
    CR_ZOOMOUT = 105,
    CR_EDITCROSS = 106,
};

// Loads the nine cursors from the program's resources (needs the GUI application).
void LoadCustomCursors();
void FreeCustomCursors();
// Registers a cursor of another group under its number (freed with the others).
void RegisterScreenCursor(int number, const QCursor& cursor);
// The cursor of a number; the arrow for a number that is not registered.
QCursor ScreenCursor(int number);
// The resource name of a cursor number ("CR_HAND"), empty for others.
QString CursorResourceName(int number);
