// The object field dialog: the class the stored object records, removal and cancel, the
// buttons an object without a program to serve it cannot offer, and painting that changes
// nothing.
#include "dialogs/layout/dlg_feld_objekt.h"

#include "controls/check_boxes.h"
#include "controls/image_buttons.h"
#include "dialogs/layout/dlg_feld_grafik.h"
#include "dialogs/layout/dlg_feld_objekt_core.h"
#include "tests/dialogs/layout/dlg_feld_objekt_test_support.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QtEndian>

using namespace dlgtest;

namespace {

// Reads the class name out of intact and damaged object storages, then drives the object dialog on
// fields that hold such storages. In the dialog tests Prepare binds a field to the shared
// instance, button clicks change the field at once, and Close ends the session, keeping the
// changes after BtnUebernehmen and undoing them after BtnVerwerfen. Whether a field is untouched
// is judged by comparing its bytes with a copy taken earlier. The last tab used is remembered per
// dialog class, so it outlives a session.
TEST(StoredObjectProgId, ReadsTheClassOrNothing)
{
    // Wraps a stream in an otherwise constant container, so the rows built with it differ only in
    // their CompObj bytes.
    const auto withCompObj = [](const QByteArray& stream) {
        return ObjectContainer({ { QStringLiteral("\001CompObj"), stream },
            { QStringLiteral("CONTENTS"), QByteArray(40, 'x') } });
    };
    const QByteArray good = CompObjStream("Zeichnung", "Gruss.Zeichnung.1");
    // A clipboard format given by number instead of by name.
    QByteArray byNumber = good;
    // Offset of the clipboard format: a 28-byte header, a 4-byte length, and "Zeichnung" with its
    // terminating zero, 10 bytes, which makes 42.
    const qsizetype format = 28 + 4 + 10;
    // Eight bytes replace four, so the class name behind them moves back by 4 and must still be
    // found. The explicit length is needed because the literal contains zero bytes.
    byNumber.replace(format, 4, QByteArray("\xFF\xFF\xFF\xFF\x03\x00\x00\x00", 8));
    // The name's length points past the stream.
    QByteArray tooLong = good;
    // The format takes 4 bytes here, so the name's length sits at 42 + 4 = 46. data() detaches the
    // copy, and good stays intact for the other rows.
    qToLittleEndian<uint32_t>(5000, tooLong.data() + format + 4);
    struct TRow {
        const char* Name;
        QByteArray Object;
        QString ProgId;
    };
    // Only the first two rows yield a class; every other one must give an empty string. The cut at
    // 28 + 14 = 42 ends the stream exactly where the clipboard format would begin.
    const TRow rows[] = {
        { "fixture", FixtureObject(), QStringLiteral("Gruss.Zeichnung.1") },
        { "format by number", withCompObj(byNumber), QStringLiteral("Gruss.Zeichnung.1") },
        { "no object", QByteArray(), QString() },
        { "no CompObj stream", ObjectContainer({ { QStringLiteral("CONTENTS"), QByteArray(40, 'x') } }),
            QString() },
        { "stream cut after the user type", withCompObj(good.left(28 + 14)), QString() },
        { "name longer than the stream", withCompObj(tooLong), QString() },
        { "storage size beyond the data", FixtureObject().left(600), QString() },
        { "no compound file", QByteArray("BDOC\x01\0\0\0\x04\0\0\0abcd", 16), QString() },
    };
    for (const TRow& row : rows)
        EXPECT_EQ(StoredObjectProgId(row.Object), row.ProgId) << row.Name;
    EXPECT_EQ(ObjektCaption(QStringLiteral("Paint.Picture")),
        QStringLiteral("Informationen zum Objekt: Paint.Picture"));
    EXPECT_EQ(ObjektCaption(QString()), QStringLiteral("Informationen zum Objekt: "));
}

class DlgFeldObjektTest : public TDlgFeldTest { };

TEST_F(DlgFeldObjektTest, RemovingDisablesItselfAndEmptiesTheFieldAndCancelBringsTheObjectBack)
{
    auto field = MakeObjectField(*this);
    const QByteArray object = field->ObjectData();
    TDlgFeldObjekt& dialog = TDlgFeldObjekt::Instance();
    dialog.Prepare(field.get(), &Preview, 0);
    Show(dialog);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Informationen zum Objekt: Gruss.Zeichnung.1"));
    ASSERT_TRUE(dialog.BtnLoeschen->isEnabled());
    // Cleared first, so that a non-empty rectangle after the click can only come from the removal.
    Preview.Invalidated = QRectF();
    dialog.BtnLoeschen->click();
    EXPECT_FALSE(dialog.BtnLoeschen->isEnabled());
    EXPECT_FALSE(dialog.BtnBearbeiten->isEnabled());
    EXPECT_FALSE(field->HoldsObject()) << "the field follows at once";
    EXPECT_FALSE(Preview.Invalidated.isEmpty());
    EXPECT_TRUE(dialog.Buttons()->BtnUebernehmen->isEnabled());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Informationen zum Objekt: "));

    // Reset brings it back into the dialog, and removal with it.
    dialog.Buttons()->BtnReset->Click();
    EXPECT_EQ(field->ObjectData(), object);
    EXPECT_TRUE(dialog.BtnLoeschen->isEnabled());
    dialog.BtnLoeschen->click();
    dialog.Buttons()->BtnVerwerfen->Click();
    // Close returns false after discarding and true after applying, as at the end of this test.
    EXPECT_FALSE(Close(dialog));
    EXPECT_EQ(field->ObjectData(), object) << "byte for byte";

    // Once closed, the reused dialog reaches no field.
    dialog.BtnLoeschenClick();
    EXPECT_EQ(field->ObjectData(), object);

    // Close released the field, so it has to be bound again before the third removal, the one that
    // is applied and lasts.
    dialog.Prepare(field.get(), &Preview, 0);
    EXPECT_EQ(&dialog, &TDlgFeldObjekt::Instance()) << "one instance, reused";
    EXPECT_TRUE(dialog.BtnLoeschen->isEnabled());
    dialog.BtnLoeschen->click();
    dialog.Buttons()->BtnUebernehmen->Click();
    EXPECT_TRUE(Close(dialog));
    EXPECT_FALSE(field->HoldsObject());
}

TEST_F(DlgFeldObjektTest, AnEmptyFieldOpensWithRemovalDisabledAndTheCaptionAlone)
{
    auto field = MakeObjectField(*this, true, QByteArray());
    TDlgFeldObjekt& dialog = TDlgFeldObjekt::Instance();
    dialog.Prepare(field.get(), &Preview, 0);
    EXPECT_FALSE(dialog.BtnLoeschen->isEnabled());
    EXPECT_FALSE(dialog.BtnBearbeiten->isEnabled());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Informationen zum Objekt: "));
    Close(dialog);

    // An object whose storage names no class shows the caption alone too.
    auto nameless = MakeObjectField(
        *this, true, ObjectContainer({ { QStringLiteral("CONTENTS"), QByteArray(40, 'x') } }));
    dialog.Prepare(nameless.get(), &Preview, 0);
    // Removal depends on the field holding an object, not on its class being readable.
    EXPECT_TRUE(dialog.BtnLoeschen->isEnabled());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Informationen zum Objekt: "));
    Close(dialog);
}

TEST_F(DlgFeldObjektTest, ObjectsCanOnlyBeKeptAndShownAndPaintingChangesNothing)
{
    auto field = MakeObjectField(*this);
    // Taken before Prepare, so a change made by merely opening the dialog would show up as well.
    const QByteArray before = FieldBytes(*field);
    TDlgFeldObjekt& dialog = TDlgFeldObjekt::Instance();
    dialog.Prepare(field.get(), &Preview, 0);
    Show(dialog);
    // These stay disabled although the field does hold an object, and each has to carry a tool
    // tip.
    for (TImgButton* button : { dialog.BtnZwischenablage, dialog.BtnDatei, dialog.BtnBearbeiten }) {
        EXPECT_FALSE(button->isEnabled()) << button->text().toStdString();
        EXPECT_FALSE(button->toolTip().isEmpty());
    }
    EXPECT_TRUE(dialog.LbNurAnzeigen->isVisible());
    EXPECT_TRUE(dialog.LbNurAnzeigen->text().contains(QStringLiteral("nur erhalten und angezeigt")));

    dialog.repaint();
    dialog.update();
    controlstest::Settle(20);
    EXPECT_FALSE(dialog.Buttons()->BtnZuweisen->isEnabled()) << "painting marks nothing changed";
    EXPECT_EQ(FieldBytes(*field), before);

    // A real change to the field, so the last comparison proves that discarding undoes it and does
    // not just compare bytes nobody touched.
    dialog.RBStretch->click();
    EXPECT_TRUE(field->StretchObject);
    dialog.Buttons()->BtnVerwerfen->Click();
    Close(dialog);
    EXPECT_EQ(FieldBytes(*field), before);
}

// The graphic and the object dialog for a member of a group: no shadow or position.
TEST_F(DlgFeldObjektTest, WithoutAnAreaTheGraphicAndObjectDialogsShowTwoTabs)
{
    auto grafik = MakeGraphicField(*this, false);
    auto objekt = MakeObjectField(*this, false);
    // Base class pointers let one loop body serve both dialogs.
    const std::pair<TDlgFeldBasis*, TFeldBasis*> dialogs[] = {
        { &TDlgFeldGrafik::Instance(), grafik.get() },
        { &TDlgFeldObjekt::Instance(), objekt.get() },
    };
    for (const auto& [dialog, field] : dialogs) {
        SCOPED_TRACE(dialog->objectName().toStdString());
        // Tabs 3 and 2 are hidden for a group member, so asking for them must end at tab 0. The -1
        // comes last, when the earlier passes have left 3 as the remembered tab.
        for (const int tab : { 3, 2, -1 }) {
            SCOPED_TRACE(tab);
            dialog->Prepare(field, nullptr, tab);
            EXPECT_EQ(dialog->PageControl1->currentIndex(), 0);
            int visibleTabs = 0;
            for (int i = 0; i < dialog->PageControl1->count(); ++i)
                visibleTabs += dialog->PageControl1->isTabVisible(i);
            EXPECT_EQ(visibleTabs, 2);
            // The tab menu has to offer as many entries as there are visible tabs.
            int visibleItems = 0;
            for (QAction* item : dialog->PMTabSheets->actions())
                visibleItems += item->isVisible();
            EXPECT_EQ(visibleItems, 2);
            // Leaves tab 0, so the next Prepare has to move back to it; otherwise the index check
            // could pass without Prepare doing anything.
            dialog->PageControl1->setCurrentIndex(1);
            Close(*dialog); // remembers tab 1
            // Has to follow Close, which would overwrite the 3 with the current tab, 1.
            TDlgFeldGrafik::Class().LastTabIndex = TDlgFeldObjekt::Class().LastTabIndex = 3;
        }
    }
}

TEST_F(DlgFeldObjektTest, FirstTabAsPicture)
{
    auto field = MakeObjectField(*this);
    TDlgFeldObjekt& dialog = TDlgFeldObjekt::Instance();
    dialog.Prepare(field.get(), &Preview, 0);
    Show(dialog);
    EXPECT_EQ(dialog.HelpContext(), 6);
    // The picture is saved and not compared; the help context is the only value checked here.
    controlstest::SaveGrab(&dialog, QStringLiteral("dlg_feld_objekt_tab0"));
    Close(dialog);
}

} // namespace
