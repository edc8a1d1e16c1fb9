// The graphic-font editor: marker geometry, files loaded in bulk, the save question with its
// folder and name rules, percentages that survive a save, and fields that follow a changed font.

#include "controls/num_input.h"
#include "controls/panels.h"
#include "document/felder.h"
#include "dialogs/pictures/graphic_font_editor.h"
#include "dialogs/pictures/graphic_font_editor_core.h"
#include "document/graphicfonts/feld_grafik_text.h"
#include "platform/gdiplus/gp_graphics.h"
#include "tests/document/field_test_fakes.h"
#include "tests/dialogs/pictures/graphic_font_dialogs_fixture.h"

#include <QFile>
#include <QMimeData>

using namespace gfdlgtest;

namespace {

// A 140 x 110 paint box with a 100 x 100 picture: inner area 10..130 x 0..100, picture 20..120.
TCharMarkers SquareMarkers(double baseline = 0, double left = 0, double right = 0)
{
    // Sizes and percentages go in first, because the layout step turns them into the pixel
    // positions that the handles and drags work with.
    TCharMarkers m;
    m.SetBoxSize({ 140, 110 });
    m.SetPictureSize({ 100, 100 });
    m.SetPercents(baseline, left, right);
    m.LayoutMarkers();
    return m;
}

QPoint HandleCentre(const TCharMarkers& m, TMarkerHandle h)
{
    // The middle of a handle is the point least affected by its size or rounding, so tests grab it
    // there.
    const TEdgeRect r = m.HandleRect(h);
    return { (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2 };
}

std::unique_ptr<TGraphicFont> ReadFont(const QString& name)
{
    auto font = std::make_unique<TGraphicFont>();
    // EXPECT and not ASSERT, since ASSERT returns without a value and can't be used in a function
    // that returns one. After a failed load the caller still gets a font object, never null.
    EXPECT_TRUE(font->LoadFromFile(UserGraphicFontsFolder(), name));
    return font;
}

class GraphicFontEditor : public TGraphicFontDialogsTest { };

} // namespace

TEST(GraphicFontMarkers, DraggingClampsAndGivesPercentages)
{
    // With a picture area 100 pixels wide and high, one pixel of dragging is one percent: 25
    // pixels up gives a baseline of 25. Moves of 500 pixels run far outside and must stop at 0 or
    // at 50, so the two trims can't cross.
    struct Case {
        TMarkerHandle Handle;
        QPoint Delta;
        double Baseline, Left, Right;
    } const cases[] = {
        { mhBaselineLeft, { 0, -500 }, 50, 0, 0 }, // to the top: stops at the middle
        { mhBaselineRight, { 0, 500 }, 0, 0, 0 }, // to the bottom
        { mhBaselineLeft, { 0, -25 }, 25, 0, 0 },
        { mhLeftTrim, { 500, 0 }, 0, 50, 0 }, // stops at the middle
        { mhLeftTrim, { -500, 0 }, 0, 0, 0 },
        { mhRightTrim, { -500, 0 }, 0, 0, 50 },
        { mhRightTrim, { -10, 0 }, 0, 0, 10 },
    };
    for (const Case& c : cases) {
        // New markers for each case, so that no drag starts from where the last one ended.
        TCharMarkers m = SquareMarkers();
        const QPoint at = HandleCentre(m, c.Handle);
        // The hit test must find the same handle that supplied the point; otherwise the drag below
        // would prove nothing about the mouse.
        ASSERT_EQ(m.HandleAt(at), c.Handle);
        m.BeginDrag(c.Handle, at);
        // The drag takes the mouse position, not the distance; the distance follows from the point
        // given to BeginDrag.
        m.DragTo(at + c.Delta);
        EXPECT_DOUBLE_EQ(m.BaselinePercent(), c.Baseline) << int(c.Handle);
        EXPECT_DOUBLE_EQ(m.LeftTrimPercent(), c.Left) << int(c.Handle);
        EXPECT_DOUBLE_EQ(m.RightTrimPercent(), c.Right) << int(c.Handle);
    }
}

TEST(GraphicFontMarkers, StoredPercentagesStayUntilDraggedAndNeverDivideByZero)
{
    // Percentages recomputed from rounded pixels would drift with every save.
    TCharMarkers m = SquareMarkers(12.345678, 7.654321, 3.3333333);
    // 12.345678 percent of 100 pixels is drawn at 12 whole pixels above the bottom, while the
    // percentage itself must come back unrounded. The comparisons below are therefore exact.
    EXPECT_EQ(m.BaselineY(), 100 - 12);
    EXPECT_EQ(m.BaselinePercent(), 12.345678);
    EXPECT_EQ(m.LeftTrimPercent(), 7.654321);
    EXPECT_EQ(m.RightTrimPercent(), 3.3333333);
    const QPoint at = HandleCentre(m, mhLeftTrim);
    m.BeginDrag(mhLeftTrim, at);
    m.DragTo(at + QPoint(3, 0));
    // The left marker was laid out at pixel 8 (7.654321 rounded); three pixels further is 11 of
    // 100, hence 11 percent.
    EXPECT_DOUBLE_EQ(m.LeftTrimPercent(), 11); // only the dragged one is recomputed
    EXPECT_EQ(m.BaselinePercent(), 12.345678);

    TCharMarkers flat; // a paint box too small for any picture area
    flat.SetBoxSize({ 20, 10 });
    flat.SetPictureSize({ 50, 50 });
    flat.SetPercents(10, 10, 10);
    flat.LayoutMarkers();
    flat.BeginDrag(mhBaselineLeft, { 0, 0 });
    flat.DragTo({ 0, -5 });
    flat.BeginDrag(mhLeftTrim, { 0, 0 });
    flat.DragTo({ 5, 0 });
    // With no picture area there is no length to divide by, so a drag gives 0 instead of the 10
    // set before. An infinite or undefined result would fail this comparison too.
    EXPECT_EQ(flat.BaselinePercent(), 0);
    EXPECT_EQ(flat.LeftTrimPercent(), 0);
    TCharMarkers none;
    none.SetBoxSize({ 140, 110 });
    none.SetPictureSize({ 0, 40 });
    none.LayoutMarkers();
    // A picture without width offers no handle, even at the point where its centre is computed.
    EXPECT_EQ(none.HandleAt(HandleCentre(none, mhBaselineLeft)), mhNone);
}

TEST(GraphicFontMarkers, SaveNamesAreCheckedAgainstTheFolder)
{
    testsupport::TempDir dir;
    const QString folder = dir.file(QStringLiteral("Grafik-Schriften/"));
    QDir().mkpath(folder);
    // A real folder beside the fonts folder, so the path into it is refused for its place and not
    // because it doesn't exist.
    QDir().mkpath(dir.file(QStringLiteral("anders")));
    // Only a final .zgs is cut off, in capitals or not: "Blumen.v2.ZGS" keeps its inner dot and
    // gives "Blumen.v2". A missing ending is accepted. Names that are empty, start with a dot, or
    // contain two dots in a row or a backslash are refused.
    struct Case {
        QString Path;
        TFontFileCheck Result;
        QString Name;
    } const cases[] = {
        { folder + QStringLiteral("Blumen.zgs"), ffOk, QStringLiteral("Blumen") },
        { folder + QStringLiteral("Blumen.v2.ZGS"), ffOk, QStringLiteral("Blumen.v2") },
        { folder + QStringLiteral("Blumen"), ffOk, QStringLiteral("Blumen") },
        { dir.file(QStringLiteral("anders/Blumen.zgs")), ffWrongFolder, QString() },
        { folder + QStringLiteral(".zgs"), ffBadName, QString() },
        { folder + QStringLiteral(".versteckt.zgs"), ffBadName, QString() },
        { folder + QStringLiteral("a..b.zgs"), ffBadName, QString() },
        { folder + QStringLiteral("a\\b.zgs"), ffBadName, QString() },
    };
    for (const Case& c : cases) {
        QString name;
        EXPECT_EQ(CheckFontFileName(c.Path, folder, name), c.Result) << c.Path.toStdString();
        // A refused path must leave the name empty, so a caller can't go on with half a name.
        EXPECT_EQ(name, c.Name);
    }
}

TEST(GraphicFontMarkers, ManyFilesFillTheFollowingSlotsInNameOrder)
{
    QStringList files;
    // Counts down so that the files arrive in reverse; the plan has to sort them itself. The
    // two-digit numbers make name order and number order the same.
    for (int i = 12; i >= 1; --i)
        files << QStringLiteral("/b/bild%1.png").arg(i, 2, 10, QLatin1Char('0'));
    const auto plan = PlanFileAssignment(files, 85);
    // Twelve files are offered, but from slot 85 only 85 to 89 remain, so the plan ends after five
    // and drops the other seven.
    ASSERT_EQ(plan.size(), 5);
    for (int k = 0; k < 5; ++k) {
        // The first file in name order goes to the starting slot: k = 0 pairs slot 85 with bild01,
        // k = 4 pairs slot 89 with bild05.
        EXPECT_EQ(plan[k].first, 85 + k);
        EXPECT_EQ(plan[k].second, QStringLiteral("/b/bild%1.png").arg(k + 1, 2, 10, QLatin1Char('0')));
    }
}

TEST_F(GraphicFontEditor, TwelveFilesOnSlot85FillTheLastFiveFrames)
{
    const QString folder = Dir(QStringLiteral("bilder"));
    QStringList files;
    for (int i = 0; i < 12; ++i)
        files << WritePicture(folder + QStringLiteral("z%1.png").arg(i, 2, 10, QLatin1Char('0')), 10 + i, 20);
    TGraphicFont font;
    TDlgGraphicFonts dialog(Host());
    dialog.Load(&font);
    // The drag events keep only a pointer to this data, so it has to live until both have been
    // delivered.
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& file : files)
        urls << QUrl::fromLocalFile(file);
    data.setUrls(urls);
    TDropFilesPanel* target = dialog.Frame(85)->DropFileTarget;
    // The events are built and sent directly, without a real drag. The panel must accept the enter
    // event first, as Qt delivers a drop only to a widget that has done so.
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    // The slot before the target stays empty: filling goes forward only.
    EXPECT_FALSE(dialog.Frame(84)->HasPicture());
    for (int slot = 85; slot < 90; ++slot) {
        // The files were created in name order, so slot 85 holds z00 and slot 89 holds z04.
        EXPECT_EQ(dialog.Frame(slot)->FileName(), files[slot - 85]);
        EXPECT_TRUE(dialog.Frame(slot)->IsModified());
    }
    EXPECT_TRUE(dialog.SomethingChanged());
}

TEST_F(GraphicFontEditor, ResavingKeepsEveryPercentageAndZbfIcoBecomePng)
{
    auto font = gftest::MakeFont(QStringLiteral("Genau"), QStringLiteral("ABq"), 37, 91);
    // These values have no short decimal form and don't fall on whole pixels, so a save that
    // rounds them anywhere changes them. The checks after reading back use exact equality for that
    // reason.
    font->SlotChar(0)->BaselinePercent = 100.0 / 3;
    font->SlotChar(0)->LeftTrimPercent = 1.0 / 7;
    font->SlotChar(1)->RightTrimPercent = 49.99999;
    // The process number in the name keeps test runs at the same time from sharing the file.
    const QString ico
        = QDir::tempPath() + QStringLiteral("/gfonts_test_%1.ico").arg(QCoreApplication::applicationPid());
    WritePicture(ico, 16, 16);
    {
        TDlgGraphicFonts dialog(Host());
        dialog.Load(font.get());
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Grafik-Schrift \"Genau\" verwalten ..."));
        EXPECT_EQ(dialog.HelpContext(), 83);
        ASSERT_TRUE(dialog.Frame(2)->LoadFromFile(ico)); // "C"
        dialog.BtnUebernehmen->click();
        EXPECT_TRUE(dialog.Saved());
        EXPECT_EQ(dialog.ModalResult(), mrYes);
    }
    // The source picture is deleted before the font is read, which shows that the font carries the
    // picture itself and not a reference to it.
    QFile::remove(ico);
    const auto back = ReadFont(QStringLiteral("Genau"));
    EXPECT_EQ(back->SlotChar(0)->BaselinePercent, 100.0 / 3);
    EXPECT_EQ(back->SlotChar(0)->LeftTrimPercent, 1.0 / 7);
    EXPECT_EQ(back->SlotChar(1)->RightTrimPercent, 49.99999);
    ASSERT_TRUE(back->SlotChar(2));
    EXPECT_TRUE(back->SlotChar(2)->PictureBytes.startsWith("\x89PNG")); // decodable without its name
    EXPECT_EQ(back->SlotChar(2)->GetPixelWidth(), 16);
    EXPECT_EQ(back->SlotChar(2)->BaselinePercent, 0); // a loaded file starts at 0
}

TEST_F(GraphicFontEditor, TheSaveQuestionInsistsOnTheFontsFolder)
{
    // A font without a name has no file to go to, so the save button has to ask for one.
    TGraphicFont font; // new, without a picture
    TDlgGraphicFonts dialog(Host());
    dialog.Load(&font);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Neue Grafik-Schrift festlegen ..."));
    EXPECT_EQ(dialog.HelpContext(), 89);
    dialog.show();
    const QString other = Dir(QStringLiteral("anders"));
    QStringList shownFolders;

    // First round: the file question is cancelled. Nothing may be saved and the modal result stays
    // unset, since a result would close the editor.
    TModalScript cancel;
    cancel.Then(TModalScript::FileDialog(), [](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    cancel.Start();
    dialog.BtnUebernehmen->click();
    EXPECT_TRUE(cancel.Done());
    EXPECT_FALSE(dialog.Saved()); // the editor stays open
    EXPECT_EQ(dialog.ModalResult(), mrNone);

    // Second round: a file in another folder is chosen, the message about it confirmed, and the
    // question must then come back for a proper choice. The steps run in this order only.
    TModalScript script;
    script
        .Then(TModalScript::FileDialog(),
            [&](QWidget* w) {
                // absolutePath gives no slash at the end, so one is added to match the form of the
                // fonts folder.
                shownFolders << qobject_cast<QFileDialog*>(w)->directory().absolutePath() + u'/';
                ChooseFile(w, other + QStringLiteral("Leer.zgs"));
            })
        .Then(TModalScript::Titled(QStringLiteral("Falscher Ordner!")),
            [](QWidget* w) { ClickResult(w, mrOk); })
        .Then(TModalScript::FileDialog(), [&](QWidget* w) {
            shownFolders << qobject_cast<QFileDialog*>(w)->directory().absolutePath() + u'/';
            ChooseFile(w, UserGraphicFontsFolder() + QStringLiteral("Leer.zgs"));
        });
    // Started before the click, because the click doesn't return until the questions it opens are
    // answered.
    script.Start();
    dialog.BtnUebernehmen->click();
    EXPECT_TRUE(script.Done());
    // The second question must open in the fonts folder again, not in the one just refused.
    EXPECT_EQ(shownFolders, QStringList({ UserGraphicFontsFolder(), UserGraphicFontsFolder() }));
    EXPECT_TRUE(dialog.Saved());
    EXPECT_FALSE(QFile::exists(other + QStringLiteral("Leer.zgs")));
    EXPECT_EQ(font.Name, QStringLiteral("Leer"));
    const auto back = ReadFont(QStringLiteral("Leer"));
    // A font without pictures can be saved and read; its average width is 0 rather than a division
    // by no characters.
    EXPECT_EQ(back->AverageWidth, 0);
    EXPECT_EQ(back->FirstDefinedChar(), nullptr);
}

TEST_F(GraphicFontEditor, ClosingWithChangesAsksAndNoKeepsTheEditor)
{
    auto font = gftest::MakeFont(QStringLiteral("Frage"), QStringLiteral("A"));
    TDlgGraphicFonts dialog(Host());
    dialog.Load(font.get());
    dialog.FISpaceSize->SetValue(50);
    // The handler is called by hand so the new value counts as the user's edit, whether or not
    // SetValue reports it. Without a change there would be no question on closing.
    dialog.FISpaceSize->OnChangeValue(dialog.FISpaceSize);
    int shownResult = -1;
    WhenModalShown([&](QWidget* editor) {
        TModalScript script;
        script.Then(
            TModalScript::Titled(QStringLiteral("Verwerfen?")), [](QWidget* w) { ClickResult(w, mrNo); });
        script.Start();
        static_cast<TDlgGraphicFonts*>(editor)->BtnVerwerfen->click();
        controlstest::Settle(10);
        // Handles events until the question has been answered; only then does the editor's
        // visibility say anything.
        while (!script.Done())
            controlstest::Settle();
        // Noted before the save below, which closes the editor as well.
        shownResult = editor->isVisible() ? 1 : 0;
        static_cast<TDlgGraphicFonts*>(editor)->BtnUebernehmen->click(); // named font: saved directly
    });
    EXPECT_EQ(dialog.ShowModal(), mrYes);
    EXPECT_EQ(shownResult, 1);
    EXPECT_EQ(ReadFont(QStringLiteral("Frage"))->SpaceWidthPercent, 50);
}

TEST_F(GraphicFontEditor, AReplacedPictureReachesFieldsAtOnce)
{
    // The field's layout cache held the old character; after the save it lays out again with
    // the new picture's aspect and nothing reads a freed character (run under AddressSanitizer).
    RegisterGraphicTextFieldKind();
    GraphicFontsPool().AddFont(gftest::MakeFont(QStringLiteral("Probe"), QStringLiteral("AB"), 100, 100));
    // The pool owns the font now, so the test and the field work with the pool's own object, the
    // one the editor will change.
    TGraphicFont* font = GraphicFontsPool().FindFont(QStringLiteral("Probe"));
    fieldtest::TSheetFixture sheet;
    TFelder fields(nullptr);
    auto owned = std::make_unique<TFeldGrafikText>(sheet.Area, nullptr, 100, 100);
    // Ownership passes to the field list further down; this plain pointer stays valid while the
    // list holds the field.
    TFeldGrafikText* field = owned.get();
    field->IsNew = false;
    field->Width = 1000;
    field->Height = 400;
    field->Dirty = false;
    field->ResizePending = false;
    field->Recalc();
    field->Text = QStringLiteral("AB");
    field->SetFont(font);
    fields.Add(std::move(owned));
    QImage canvas(400, 400, QImage::Format_ARGB32_Premultiplied);
    // Painting is what builds the layout cache, so the test paints once before the change and once
    // after it.
    const auto paint = [&] {
        canvas.fill(Qt::white);
        TGPGraphics g(&canvas);
        field->Paint(g, TPaintContext());
    };
    paint();
    ASSERT_TRUE(field->LayoutCache);
    ASSERT_EQ(field->LayoutCache->size(), 2u);
    // Copied out of the cache, since the cache is gone after the save.
    const TGPRectF before = (*field->LayoutCache)[0].Box;
    EXPECT_NEAR(before.Width / before.Height, 1.0, 0.01);

    // Stands in for the program's own connection: when the fonts change, each field drops its
    // layout. It refers to the local field list, so it is removed again before that list is
    // destroyed.
    SetGraphicFontsChangedHook([&] { fields.InvalidateAll(); });
    const QString wide = WritePicture(Dir(QStringLiteral("b")) + QStringLiteral("breit.png"), 200, 100);
    {
        TDlgGraphicFonts dialog(Host());
        dialog.Load(font);
        ASSERT_TRUE(dialog.Frame(0)->LoadFromFile(wide));
        dialog.Frame(1)->RemovePicture(false); // "B" is freed once no cache holds it
        dialog.BtnUebernehmen->click();
        ASSERT_TRUE(dialog.Saved());
    }
    SetGraphicFontsChangedHook({});
    EXPECT_FALSE(font->SlotChar(1));
    // The cache must already be empty before the next painting, as its entries pointed to
    // characters that have been replaced or freed.
    EXPECT_FALSE(field->LayoutCache);
    paint();
    ASSERT_TRUE(field->LayoutCache);
    const TGPRectF after = (*field->LayoutCache)[0].Box;
    // The new picture is 200 x 100, so its box is twice as wide as high, where the old square one
    // gave 1.
    EXPECT_NEAR(after.Width / after.Height, 2.0, 0.02);
}

TEST_F(GraphicFontEditor, ArtifactWithASampleFont)
{
    auto font = MakeSampleGraphicFont(QStringLiteral("Muster"), 30, 48);
    TDlgGraphicFonts dialog(Host());
    dialog.Load(font.get());
    dialog.adjustSize(); // as the modal show sizes it
    dialog.show();
    // Mouse positions and the grabbed image depend on the final layout, so wait until the window
    // is really on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    TFraGraphicsFonts* frame = dialog.Frame(0);
    // The baseline dragged up with the mouse, as a user would.
    const QPoint at = HandleCentre(frame->Markers(), mhBaselineLeft);
    QTest::mousePress(frame->PBZeichen, Qt::LeftButton, Qt::NoModifier, at);
    // The move event is built by hand to state that the left button is held; the move itself has
    // no button of its own. Without the held button it would be plain hovering and not a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(at - QPoint(0, 20)),
        frame->PBZeichen->mapToGlobal(QPointF(at - QPoint(0, 20))), Qt::NoButton, Qt::LeftButton,
        Qt::NoModifier);
    QApplication::sendEvent(frame->PBZeichen, &move);
    QTest::mouseRelease(frame->PBZeichen, Qt::LeftButton, Qt::NoModifier, at - QPoint(0, 20));
    EXPECT_TRUE(frame->IsModified());
    // Screen coordinates grow downwards, so 20 pixels less in y means a higher baseline. The font
    // itself is still unchanged, as nothing has been saved.
    EXPECT_GT(frame->Markers().BaselinePercent(), font->SlotChar(0)->BaselinePercent);
    controlstest::SaveGrab(&dialog, QStringLiteral("graphic_font_editor"));
}
