#include "base/cursors.h"

#include "platform/gdiplus/gp_raster_thread.h"

#include <QHash>
#include <QPixmap>

#include <iterator>

// Resources of a static library must be pulled in by name.
static void InitCursorResources()
{
    Q_INIT_RESOURCE(cursors);
}

namespace {

struct TCursorEntry {
    int Number;
    const char* Name;
    const char* File;
    int HotX;
    int HotY;
};

constexpr TCursorEntry CursorTable[] = {
    { CR_HANDZU, "CR_HANDZU", "cr_handzu.png", 16, 18 },
    { CR_HAND, "CR_HAND", "cr_hand.png", 16, 16 },
    { CR_MOVE, "CR_MOVE", "cr_move.png", 16, 16 },
    { CR_ROTATE, "CR_ROTATE", "cr_rotate.png", 16, 16 },
    { CR_ADDOBJ, "CR_ADDOBJ", "cr_addobj.png", 8, 8 },
    { CR_CENTER, "CR_CENTER", "cr_center.png", 16, 16 },
    { CR_ZOOMIN, "CR_ZOOMIN", "cr_zoomin.png", 12, 12 },
    { CR_ZOOMOUT, "CR_ZOOMOUT", "cr_zoomout.png", 12, 12 },
    { CR_EDITCROSS, "CR_EDITCROSS", "cr_editcross.png", 16, 16 },
};

QHash<int, QCursor> Cursors;

} // namespace

void LoadCustomCursors()
{
    CheckUserInterfaceThread("A cursor");
    InitCursorResources();
    for (const TCursorEntry& e : CursorTable) {
        const QPixmap picture(QStringLiteral(":/cursors/") + QLatin1String(e.File));
        if (!picture.isNull())
            Cursors.insert(e.Number, QCursor(picture, e.HotX, e.HotY));
    }
}

void FreeCustomCursors()
{
    Cursors.clear();
}

void RegisterScreenCursor(int number, const QCursor& cursor)
{
    CheckUserInterfaceThread("A cursor");
    Cursors.insert(number, cursor);
}

QCursor ScreenCursor(int number)
{
    CheckUserInterfaceThread("A cursor");
    return Cursors.value(number, QCursor(Qt::ArrowCursor));
}

QString CursorResourceName(int number)
{
    for (const TCursorEntry& e : CursorTable)
        if (e.Number == number)
            return QLatin1String(e.Name);
    return QString();
}
