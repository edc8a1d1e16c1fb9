// The question for a replacement graphic font, driven as a user would.

#include "controls/data_combo_box.h"
#include "controls/image_buttons.h"
#include "controls/labels.h"
#include "controls/sounds.h"
#include "dialogs/pictures/graphic_font_dlg.h"
#include "document/graphicfonts/graphic_font.h"
#include "document/graphicfonts/graphic_font_pool.h"
#include "tests/document/graphicfonts/graphicfonts_test_support.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

namespace {

// Acts on the question once it is shown.
void WhenShown(const std::function<void(TDlgGraphicFont&)>& act)
{
    // A zero timer fires only when an event loop runs, which here is the loop of the modal
    // question, so this must be called before the blocking call. The action is copied into the
    // lambda because this function has returned by then.
    QTimer::singleShot(0, [act] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = dynamic_cast<TDlgGraphicFont*>(w); d && d->isVisible()) {
                act(*d);
                return;
            }
    });
}

class GraphicFontQuestion : public ::testing::Test {
protected:
    void SetUp() override { GraphicFontsPool().Clear(); }
    void TearDown() override
    {
        // An empty hook takes back what a test installed, so a later test that lacks a font
        // doesn't open a dialog.
        SetMissingGraphicFontHook({});
        GraphicFontsPool().Clear();
    }
};

} // namespace

TEST_F(GraphicFontQuestion, OneFontIsShownAndReturned)
{
    GraphicFontsPool().AddFont(MakeSampleGraphicFont(QStringLiteral("Sonne"), 30, 32));
    QList<TSystemSound> heard;
    // Setting a sink returns the one before it, which is put back right after the question. The
    // sink writes into a local list and must not outlive this test.
    const TSoundSink before = SetSoundSink([&](TSystemSound s) { heard << s; });
    QString shown;
    WhenShown([&](TDlgGraphicFont& d) {
        // Caption and text are joined by a bar, so one comparison checks both.
        shown = d.FLSchrift->Caption() + QStringLiteral("|") + d.TBText->Text();
        testsupport::SaveArtifact(d.grab().toImage(), QStringLiteral("graphic_font_question"));
        QTest::mouseClick(d.BtnOK, Qt::LeftButton);
    });
    EXPECT_EQ(ChooseReplacementGraphicFont(nullptr, QStringLiteral("Fehlt"), QStringLiteral("Alles Gute")),
        GraphicFontsPool().FindFont(QStringLiteral("Sonne")));
    SetSoundSink(before);
    EXPECT_EQ(shown,
        QStringLiteral(
            "Die Grafik-Schrift \"Fehlt\" konnte auf diesem Rechner nicht gefunden werden!|Alles Gute"));
    EXPECT_EQ(heard, QList<TSystemSound>({ TSystemSound::Hand })); // the error beep
}

TEST_F(GraphicFontQuestion, NoFontGivesNone)
{
    // Starts at -1, a count no box can have, so the test also fails if the question was never
    // shown.
    int listed = -1;
    WhenShown([&](TDlgGraphicFont& d) {
        listed = d.CBSchrift->count();
        QTest::keyClick(d.BtnOK, Qt::Key_Return);
    });
    EXPECT_EQ(ChooseReplacementGraphicFont(nullptr, QStringLiteral("Fehlt"), QString()), nullptr);
    EXPECT_EQ(listed, 0);
}

TEST_F(GraphicFontQuestion, TheCloseBoxReturnsTheSelection)
{
    GraphicFontsPool().AddFont(MakeSampleGraphicFont(QStringLiteral("Aster"), 30, 32));
    GraphicFontsPool().AddFont(MakeSampleGraphicFont(QStringLiteral("Blüte"), 300, 32));
    InstallMissingGraphicFontDialog();
    WhenShown([](TDlgGraphicFont& d) {
        EXPECT_EQ(d.CBSchrift->count(), 2);
        // The second entry is chosen and the window closed without OK, yet the choice must still
        // come back.
        d.CBSchrift->setCurrentIndex(1);
        d.close();
    });
    // Asks through the installed hook instead of calling the dialog's function directly as the
    // tests above do.
    EXPECT_EQ(AskReplacementGraphicFont(QStringLiteral("Fehlt"), QString()),
        GraphicFontsPool().FindFont(QStringLiteral("Blüte")));
}
