// The graphic-font manager: the list, its preview, and new fonts through the editor, also one
// saved under the name of an installed font.

#include "controls/labels.h"
#include "dialogs/pictures/graphic_font_editor.h"
#include "dialogs/pictures/graphic_font_manager.h"
#include "tests/dialogs/pictures/graphic_font_dialogs_fixture.h"

#include <QListWidget>

using namespace gfdlgtest;

namespace {

class GraphicFontManager : public TGraphicFontDialogsTest {
protected:
    // Returns the names in the order shown, so a test checks the sorting along with the content.
    QStringList Listed(TDlgGraphicsFontVerw& d)
    {
        QStringList names;
        for (int i = 0; i < d.LBSchriften->count(); ++i)
            names << d.LBSchriften->item(i)->text();
        return names;
    }
};

} // namespace

TEST_F(GraphicFontManager, EmptyPoolShowsSilverAndCancellingANewFontLeavesTheList)
{
    QImage preview;
    // Starts as the opposite of the expected value, so the test fails if the manager never
    // appeared.
    bool editEnabled = true;
    QStringList after;
    // Has to be set up before Execute, which blocks until the manager is closed. Results are
    // carried out in the locals above, since the dialog may not be used after that.
    WhenModalShown([&](QWidget* w) {
        auto& d = *static_cast<TDlgGraphicsFontVerw*>(w);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Verwaltung der Grafik-Schriften:"));
        EXPECT_EQ(d.HelpContext(), 103);
        EXPECT_FALSE(d.BtnLoeschen->isVisible());
        editEnabled = d.BtnAendern->isEnabled();
        preview = d.PBSchrift->grab().toImage();
        TModalScript script;
        script.Then(TModalScript::Titled(QStringLiteral("Neue Grafik-Schrift festlegen ...")),
            [](QWidget* editor) { static_cast<TDlgGraphicFonts*>(editor)->BtnVerwerfen->click(); });
        // The script must be running before the click, as the click opens the editor modally and
        // returns only when it has closed.
        script.Start();
        d.BtnNeu->click();
        EXPECT_TRUE(script.Done());
        after = Listed(d);
        d.BtnSchliessen->click();
    });
    TDlgGraphicsFontVerw::Execute();
    EXPECT_FALSE(editEnabled);
    ASSERT_FALSE(preview.isNull());
    // With no font to show, the middle of the preview is plain silver.
    EXPECT_EQ(preview.pixelColor(preview.width() / 2, preview.height() / 2), QColor(192, 192, 192));
    EXPECT_TRUE(after.isEmpty());
    EXPECT_EQ(GraphicFontsPool().GetCount(), 0);
}

TEST_F(GraphicFontManager, ANewFontUnderAnInstalledNameReplacesItInPlace)
{
    // Added in the opposite of alphabetical order; the list must still show Meeresblau first,
    // which makes row 1 Sonnenschein.
    GraphicFontsPool().AddFont(MakeSampleGraphicFont(QStringLiteral("Sonnenschein"), 30, 40));
    GraphicFontsPool().AddFont(MakeSampleGraphicFont(QStringLiteral("Meeresblau"), 200, 40));
    // Kept to compare later: a replacement must fill this same object, so that pointers held
    // elsewhere stay valid.
    TGraphicFont* installed = GraphicFontsPool().FindFont(QStringLiteral("Sonnenschein"));
    const QString picture
        = WritePicture(Dir(QStringLiteral("b")) + QStringLiteral("neu.png"), 30, 60, 0xFF00FF00);
    QStringList after;
    TGraphicFont* current = nullptr;
    QStringList questions;
    WhenModalShown([&](QWidget* w) {
        auto& d = *static_cast<TDlgGraphicsFontVerw*>(w);
        d.LBSchriften->setCurrentRow(1);
        EXPECT_TRUE(d.BtnAendern->isEnabled());
        controlstest::SaveGrab(&d, QStringLiteral("graphic_font_manager"));
        TModalScript script;
        // The installed name is typed in small letters and then in capitals, and must be
        // recognised both times. No to the first question leads back to the file question; Yes to
        // the second replaces the font.
        script
            .Then(TModalScript::Titled(QStringLiteral("Neue Grafik-Schrift festlegen ...")),
                [&](QWidget* editor) {
                    auto* e = static_cast<TDlgGraphicFonts*>(editor);
                    e->Frame(42)->LoadFromFile(picture); // "a"
                    e->BtnUebernehmen->click();
                })
            .Then(TModalScript::FileDialog(),
                [](QWidget* f) {
                    ChooseFile(f, UserGraphicFontsFolder() + QStringLiteral("sonnenschein.zgs"));
                })
            .Then(TModalScript::Titled(QStringLiteral("Ersetzen?")), [](QWidget* q) { ClickResult(q, mrNo); })
            .Then(TModalScript::FileDialog(),
                [](QWidget* f) {
                    ChooseFile(f, UserGraphicFontsFolder() + QStringLiteral("SONNENSCHEIN.zgs"));
                })
            .Then(
                TModalScript::Titled(QStringLiteral("Ersetzen?")), [](QWidget* q) { ClickResult(q, mrYes); });
        script.Start();
        d.BtnNeu->click();
        EXPECT_TRUE(script.Done());
        // Copied out because the script ends with this callback.
        questions = script.Seen;
        after = Listed(d);
        current = d.CurrentFont();
        d.BtnSchliessen->click();
    });
    TDlgGraphicsFontVerw::Execute();
    // Exactly two questions: the No must not count as an answer for the second name.
    EXPECT_EQ(questions.count(QStringLiteral("Ersetzen?")), 2);
    EXPECT_EQ(after, QStringList({ "Meeresblau", "Sonnenschein" }));
    EXPECT_EQ(current, installed); // the one font, changed in place
    EXPECT_EQ(GraphicFontsPool().FindFont(QStringLiteral("sonnenschein")), installed);
    ASSERT_TRUE(installed->SlotChar(42));
    EXPECT_EQ(installed->SlotChar(42)->FileName, picture);
    // The sample font had a character in slot 0. The new one fills only slot 42, so replacing must
    // clear the slots and not merge them.
    EXPECT_FALSE(installed->SlotChar(0)); // nothing of the old content stays
    EXPECT_EQ(installed->Name, QStringLiteral("Sonnenschein"));
    // One file, in the installed spelling. Saving under the typed capitals would leave two files
    // for one font where the file system tells them apart.
    EXPECT_EQ(QDir(UserGraphicFontsFolder()).entryList(QDir::Files), QStringList({ "Sonnenschein.zgs" }));
    TGraphicFont back;
    EXPECT_TRUE(back.LoadFromFile(UserGraphicFontsFolder(), QStringLiteral("Sonnenschein")));
    // The only picture is 30 pixels wide, so the average is 30.
    EXPECT_EQ(back.AverageWidth, 30);
}
