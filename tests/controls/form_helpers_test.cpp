#include "base/program_state.h"
#include "base/progress_reporter.h"
#include "controls/form_helpers.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

namespace {

QRect Desktop()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

} // namespace

TEST(FormHelpers, CenterFormOnFallsBackFromOwnerToMainToScreen)
{
    QWidget main;
    main.setGeometry(100, 100, 400, 300);
    QWidget form;
    form.resize(100, 50);

    SetMainForm(nullptr);
    CenterFormOn(&form, 2); // no main window: the screen
    EXPECT_EQ(form.frameGeometry().center(), Desktop().center());

    SetMainForm(&main);
    CenterFormOn(&form, 3); // no owner: the main window
    EXPECT_EQ(form.pos(), QPoint(100 + (400 - 100) / 2, 100 + (300 - 50) / 2));

    QWidget owner;
    owner.setGeometry(10, 20, 201, 101);
    QWidget child(&owner, Qt::Dialog);
    child.resize(100, 50);
    CenterFormOn(&child, 3);
    EXPECT_EQ(child.pos(), QPoint(10 + (201 - 100) / 2, 20 + (101 - 50) / 2));

    form.move(1, 2);
    CenterFormOn(&form, 0); // other modes do nothing
    EXPECT_EQ(form.pos(), QPoint(1, 2));

    // A small screen (the offscreen one is 800 wide, so only the resizable path can be seen
    // without a main window): a resizable form gets the screen's size.
    SetMainForm(nullptr);
    CenterFormOnMainForm(&form);
    EXPECT_EQ(form.frameGeometry().size(), Desktop().size());
    QWidget fixed;
    fixed.setFixedSize(120, 80);
    CenterFormOnMainForm(&fixed);
    EXPECT_EQ(fixed.size(), QSize(120, 80));
    EXPECT_EQ(fixed.frameGeometry().center(), Desktop().center());
    SetMainForm(&main);
    CenterFormOnMainForm(&fixed);
    EXPECT_EQ(fixed.pos(), QPoint(100 + (400 - 120) / 2, 100 + (300 - 80) / 2));
    SetMainForm(nullptr);
    EXPECT_EQ(GetCurrentShiftState(), TShiftState());
}

// A window about to be shown for the first time keeps its title bar and edges on the screen's
// free area (the offscreen screen); one too large for it starts maximised.
TEST(FormHelpers, KeepWindowOnScreenBeforeItIsShown)
{
    QWidget probe;
    const int titleBar = probe.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &probe);
    const QRect room = Desktop().adjusted(0, titleBar, 0, 0);
    ASSERT_GE(room.width(), 400);
    ASSERT_GE(room.height(), 300);
    struct TCase {
        const char* Name;
        QRect Bounds;
        bool StoredMaximised;
        QRect Expected; // the normal bounds afterwards; empty: inside the free area, below its top
        bool Maximised;
    };
    const TCase cases[] = {
        { "fits where it is", QRect(room.left() + 10, room.top() + 10, 300, 200), false,
            QRect(room.left() + 10, room.top() + 10, 300, 200), false },
        { "above and left of the screen", QRect(-50, -40, 300, 200), false,
            QRect(room.left(), room.top(), 300, 200), false },
        { "on a screen no longer there", QRect(5000, 3000, 300, 200), false,
            QRect(room.right() + 1 - 300, room.bottom() + 1 - 200, 300, 200), false },
        { "the design size on a small screen", QRect(-112, -60, room.width() + 224, room.height() + 120),
            false, room, true },
        { "taller only", QRect(room.left() + 10, 0, 300, room.height() + 1), false,
            QRect(room.left() + 10, room.top(), 300, room.height()), true },
        // Maximised, the window has its frame: that frame, not the guess, leaves the room.
        { "maximised, stored normal size from a larger screen", QRect(0, 0, 1900, 1150), true, QRect(),
            true },
        { "maximised, stored normal size fits", QRect(room.left() + 20, room.top() + 30, 300, 200), true,
            QRect(room.left() + 20, room.top() + 30, 300, 200), true },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QWidget form;
        form.setGeometry(c.Bounds);
        if (c.StoredMaximised)
            form.setWindowState(Qt::WindowMaximized);
        KeepWindowOnScreen(&form);
        EXPECT_EQ(form.isMaximized(), c.Maximised);
        const QRect normal = c.Maximised ? form.normalGeometry() : form.geometry();
        if (c.Expected.isEmpty())
            EXPECT_TRUE(Desktop().contains(normal) && normal.top() > Desktop().top())
                << normal.x() << ',' << normal.y() << ' ' << normal.width() << 'x' << normal.height();
        else
            EXPECT_EQ(normal, c.Expected);
    }
}

// A form whose laid-out content needs more room than the screen has shows it in a scroll area
// within the screen, every control of it still there; a form held larger than its layout needs
// (a fixed size of its design) gives way to the screen without one; a form that fits stays.
TEST(FormHelpers, FormLargerThanTheScreenScrollsOrGivesWay)
{
    const QSize screen = Desktop().size();
    const QSize beyond(screen.width() + 300, screen.height() + 300);
    struct Case {
        const char* what;
        QSize content; // the least the layout's content takes
        QSize fixed; // a fixed size of the form, if any
        bool scrolls;
        bool shrinks;
    };
    const Case cases[] = {
        { "fits", QSize(200, 150), QSize(), false, false },
        { "content too large", beyond, QSize(), true, true },
        { "fixed size too large, content fits", QSize(200, 150), beyond, false, true },
        { "both too large", beyond, beyond + QSize(50, 50), true, true },
    };
    for (const Case& c : cases) {
        QWidget form;
        auto* layout = new QVBoxLayout(&form);
        auto* inner = new QWidget(&form);
        inner->setMinimumSize(c.content);
        layout->addWidget(inner);
        auto* button = new QPushButton(QStringLiteral("OK"), &form);
        layout->addWidget(button);
        if (c.fixed.isValid())
            form.setFixedSize(c.fixed);
        else
            form.adjustSize();
        const QSize before = form.size();
        ScrollWhenLargerThanScreen(&form);
        auto* area = form.findChild<QScrollArea*>();
        ASSERT_EQ(area != nullptr, c.scrolls) << c.what;
        if (!c.shrinks) {
            EXPECT_EQ(form.size(), before) << c.what;
            continue;
        }
        EXPECT_LE(form.width(), screen.width()) << c.what;
        EXPECT_LE(form.height(), screen.height()) << c.what;
        // As large as the screen lets it be: nothing given away needlessly.
        EXPECT_GE(form.width(), std::min(before.width(), screen.width() - 40)) << c.what;
        if (!c.scrolls)
            continue;
        EXPECT_TRUE(area->widget()->isAncestorOf(button)) << c.what;
        EXPECT_TRUE(area->widget()->isAncestorOf(inner)) << c.what;
        ScrollWhenLargerThanScreen(&form); // once only
        EXPECT_EQ(form.findChildren<QScrollArea*>().size(), 1) << c.what;
    }
}

TEST(ProgramState, FlagsAndVersionDefaults)
{
    EXPECT_EQ(LayoutMajorVersion, 17);
    EXPECT_EQ(LayoutMinorVersion, 27);

    DisplayOptions.Entwurf = true;
    EXPECT_TRUE(DraftViewActive());
    {
        TFlagGuard printing(PrintingActive);
        EXPECT_FALSE(DraftViewActive()); // draft view counts only while nothing is printed
    }
    EXPECT_FALSE(PrintingActive);
    DisplayOptions.Entwurf = false;
    try {
        TFlagGuard copying(CopyingToClipboard);
        throw 1;
    } catch (int) {
    }
    EXPECT_FALSE(CopyingToClipboard); // restored also on the way out of a failure

    // The silent reporter answers until one is installed.
    ProgressLine().StepIt();
    ProgressLine().SetStep(10);
}
