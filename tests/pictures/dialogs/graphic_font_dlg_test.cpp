// The question for a replacement graphic font, driven as a user would.

#include "pictures/dialogs/graphic_font_dlg.h"
#include "pictures/graphicfonts/graphic_font.h"
#include "pictures/graphicfonts/graphic_font_pool.h"
#include "tests/pictures/graphicfonts/graphicfonts_test_support.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Acts on the question once it is shown.
void WhenShown(const std::function<void(TDlgGraphicFont&)>& act)
{
    // `act` is copied into the lambda because the caller's function object is gone once WhenShown
    // returns. Arm this before asking: the asking call blocks, and the timer fires from the event
    // loop it runs.
    QTimer::singleShot(0, [act] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = dynamic_cast<TDlgGraphicFont*>(w); d && d->isVisible()) {
                // Stops after the first match, since `act` may close the dialog and the remaining
                // pointers in the list need not stay valid.
                act(*d);
                return;
            }
    });
}

// The font pool and the hook outlive a single test, so both are reset here to keep one test's
// fonts from changing the next one's answer.
class GraphicFontQuestion : public ::testing::Test {
protected:
    void SetUp() override { GraphicFontsPool().Clear(); }
    void TearDown() override
    {
        SetMissingGraphicFontHook({});
        GraphicFontsPool().Clear();
    }
};

} // namespace

TEST_F(GraphicFontQuestion, OneFontIsShownAndReturned)
{
    GraphicFontsPool().AddFont(MakeSampleGraphicFont(QStringLiteral("Sonne"), 30, 32));
    QString shown;
    // Capturing by reference works because the callback runs inside the Choose call below, while
    // `shown` still exists.
    WhenShown([&](TDlgGraphicFont& d) {
        shown = d.FLSchrift->text() + QStringLiteral("|") + d.TBText->toPlainText();
        d.resize(420, d.sizeHint().height());
        testsupport::SaveArtifact(d.grab().toImage(), QStringLiteral("graphic_font_question"));
        QTest::mouseClick(d.BtnOK, Qt::LeftButton);
    });
    EXPECT_EQ(ChooseReplacementGraphicFont(nullptr, QStringLiteral("Fehlt"), QStringLiteral("Alles Gute")),
        GraphicFontsPool().FindFont(QStringLiteral("Sonne")));
    EXPECT_EQ(shown,
        QStringLiteral(
            "Die Grafik-Schrift \"Fehlt\" konnte auf diesem Rechner nicht gefunden werden!|Alles Gute"));
}

// SetUp leaves the pool empty, so even a confirmed dialog has no font to return.
TEST_F(GraphicFontQuestion, NoFontGivesNone)
{
    WhenShown([](TDlgGraphicFont& d) { QTest::keyClick(d.BtnOK, Qt::Key_Return); });
    EXPECT_EQ(ChooseReplacementGraphicFont(nullptr, QStringLiteral("Fehlt"), QString()), nullptr);
}

TEST_F(GraphicFontQuestion, TheCloseBoxReturnsTheSelection)
{
    GraphicFontsPool().AddFont(MakeSampleGraphicFont(QStringLiteral("Aster"), 30, 32));
    GraphicFontsPool().AddFont(MakeSampleGraphicFont(QStringLiteral("Blüte"), 300, 32));
    InstallMissingGraphicFontDialog();
    WhenShown([](TDlgGraphicFont& d) {
        EXPECT_EQ(d.CBSchrift->count(), 2);
        // Index 1 is "Blüte", so a result that merely fell back to the first entry, "Aster", would
        // fail.
        d.CBSchrift->setCurrentIndex(1);
        d.close();
    });
    // Reaches the dialog through the installed hook, not by a direct call as above.
    EXPECT_EQ(AskReplacementGraphicFont(QStringLiteral("Fehlt"), QString()),
        GraphicFontsPool().FindFont(QStringLiteral("Blüte")));
}
