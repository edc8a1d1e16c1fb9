// Placing a window as its stored placement says, and reading the placement back off it.

#include "controls/form_placement.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

// The form's object name is the section its placement is stored under, so it must match the
// "FrmTest" written by the tests.
class PlacementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.setObjectName("FrmTest");
        // The bounds before loading. 300 x 200 is what must survive when the stored size is not
        // used.
        form.setGeometry(50, 60, 300, 200);
    }
    QRect Desktop() const { return QGuiApplication::primaryScreen()->availableGeometry(); }

    QWidget form;
    TMyMemIniFile ini;
};

} // namespace

TEST_F(PlacementTest, NegativeLeftCentresAndKeepsSizeAndState)
{
    // A negative left edge overrules the rest of the record: neither 500 x 400 nor state 2 may
    // reach the form.
    ini.WriteInteger("FrmTest", "WinLeft", -1);
    ini.WriteInteger("FrmTest", "WinTop", 40);
    ini.WriteInteger("FrmTest", "WinWidth", 500);
    ini.WriteInteger("FrmTest", "WinHeight", 400);
    ini.WriteInteger("FrmTest", "WinState", 2);
    LoadFormPlacement(ini, &form);
    EXPECT_EQ(form.size(), QSize(300, 200));
    EXPECT_EQ(form.windowState(), Qt::WindowNoState);
    EXPECT_EQ(form.frameGeometry().center(), Desktop().center());
}

TEST_F(PlacementTest, MissingRecordCentresToo)
{
    LoadFormPlacement(ini, &form);
    EXPECT_EQ(form.size(), QSize(300, 200));
    EXPECT_EQ(form.frameGeometry().center(), Desktop().center());
}

TEST_F(PlacementTest, MinimisedRestoresNormal)
{
    // State 1 is not restored, but the bounds stored with it are.
    ini.WriteInteger("FrmTest", "WinState", 1);
    ini.WriteInteger("FrmTest", "WinLeft", 10);
    ini.WriteInteger("FrmTest", "WinTop", 20);
    ini.WriteInteger("FrmTest", "WinWidth", 320);
    ini.WriteInteger("FrmTest", "WinHeight", 240);
    LoadFormPlacement(ini, &form);
    EXPECT_EQ(form.windowState(), Qt::WindowNoState);
    EXPECT_EQ(form.geometry(), QRect(10, 20, 320, 240));
}

TEST_F(PlacementTest, MaximisedKeepsTheNormalBoundsAndSavesThemBack)
{
    ini.WriteInteger("frmtest", "winstate", 2); // names compare case-insensitively
    ini.WriteInteger("FrmTest", "WinLeft", 30);
    ini.WriteInteger("FrmTest", "WinTop", 40);
    ini.WriteInteger("FrmTest", "WinWidth", 350);
    ini.WriteInteger("FrmTest", "WinHeight", 250);
    LoadFormPlacement(ini, &form);
    EXPECT_TRUE(form.windowState() & Qt::WindowMaximized);
    // The stored bounds become the normal ones, to which the form returns when it is no longer
    // maximised.
    EXPECT_EQ(form.normalGeometry(), QRect(30, 40, 350, 250));

    // A second, empty store, so that the section holds nothing but what SaveFormPlacement writes.
    TMyMemIniFile saved;
    SaveFormPlacement(saved, &form);
    // The normal bounds are saved, not those of the maximised window. The comparison also fixes
    // the order of the entries, height before width.
    EXPECT_EQ(saved.ReadSectionValues("FrmTest"),
        QStringList({ "WinState=2", "WinLeft=30", "WinTop=40", "WinHeight=250", "WinWidth=350" }));

    // Back to normal first, so that the maximised state seen next can only come from the saved
    // record.
    form.setWindowState(Qt::WindowNoState);
    LoadFormPlacement(saved, &form);
    EXPECT_TRUE(form.windowState() & Qt::WindowMaximized);
    form.setWindowState(Qt::WindowNoState);
    EXPECT_EQ(form.geometry(), QRect(30, 40, 350, 250));
}
