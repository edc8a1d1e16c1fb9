// A card made with the keyboard alone, offscreen: a new layout, a text field placed with Return,
// its text typed where the dialog starts, Ctrl+Tab from there stepping the dialog's pages, its
// size; a fill of two colours and a pattern chosen through the bucket, the colour boxes and the
// pattern tabs; a shadow colour; applied and saved with Ctrl+S. Every step is a key pressed on
// the widget that has the focus (QTest key events only); a control the Tab key never reaches
// fails the road. What the road made is judged by the saved file, read back by the program's
// own reader. Beside the card, shorter roads: the fill dialog's structure overlay, the colour
// palette as a reader hears it, a data source made and filled, Escape on the messages.
#include "app/frm_main.h"

#include "app/data_folder_setup.h"
#include "app/main_window_dialogs.h"
#include "app/online_templates.h"
#include "app/optionen.h"
#include "app/startup_sequence.h"
#include "base/colour_names.h"
#include "base/program_state.h"
#include "base/settings_storage.h"
#include "blends/hatch_blend_info.h"
#include "controls/accessibility.h"
#include "controls/blend_picker.h"
#include "controls/check_boxes.h"
#include "controls/color_box.h"
#include "controls/color_dialog.h"
#include "controls/color_dialog_core.h"
#include "controls/image_buttons.h"
#include "controls/num_edit.h"
#include "controls/num_input.h"
#include "controls/panels.h"
#include "dialogs/layout/dlg_feld_basis.h"
#include "dialogs/layout/dlg_fuellung.h"
#include "dialogs/layout/feld_dialog_registry.h"
#include "dialogs/layout/fra_fuellung.h"
#include "dialogs/printing/field_names_dlg.h"
#include "dialogs/printing/record_editor_dlg.h"
#include "document/document.h"
#include "document/feld_schatten.h"
#include "document/feld_text.h"
#include "document/felder.h"
#include "document/layout_karte.h"
#include "document/undo.h"
#include "fills/fill_info.h"
#include "fills/pattern_basic.h"
#include "fills/plain_fills.h"
#include "fills/textures.h"
#include "pictures/mem_bilder.h"
#include "platform/system/mem_ini_file.h"
#include "printing/merge_data_folders.h"
#include "printing/text_data_source.h"
#include "services/layout_file.h"
#include "services/layout_format.h"
#include "tests/app/app_test_support.h"
#include "tests/test_support.h"

#include <QAccessible>
#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

// The one shown of the dialog's children of that name (several pages build the same frame).
template <typename T> T* Shown(QWidget* dialog, const char* name)
{
    for (T* child : dialog->findChildren<T*>(QLatin1String(name)))
        if (child->isVisible())
            return child;
    return nullptr;
}

void Settle(int rounds = 5)
{
    for (int i = 0; i < rounds; ++i)
        QCoreApplication::processEvents();
}

// The offscreen platform gives the keyboard to no window after a modal one closes: the window
// under it is made active again, as a desktop does.
void Reactivate(QWidget* window)
{
    window->activateWindow();
    for (int i = 0; i < 200 && QApplication::activeWindow() != window; ++i)
        QTest::qWait(10);
    Settle();
}

// A window the road fails in is closed, so that the failure ends the test instead of hanging it.
struct TCloseOnFailure {
    QWidget* Window;
    ~TCloseOnFailure()
    {
        if (::testing::Test::HasFailure() && Window->isVisible())
            Window->close();
    }
};

void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* target = QApplication::activePopupWidget();
    if (!target)
        target = QApplication::focusWidget();
    if (!target)
        target = QApplication::activeWindow();
    ASSERT_NE(target, nullptr) << "no window has the keyboard";
    QTest::keyClick(target, Qt::Key(key), modifiers);
    Settle();
}

// Presses Tab (Shift+Tab) until the widget has the focus; false once the whole chain was walked.
bool TabTo(const QWidget* wanted, bool back = false)
{
    for (int i = 0; i < 600; ++i) {
        if (QApplication::focusWidget() == wanted)
            return true;
        if (back)
            Key(Qt::Key_Backtab, Qt::ShiftModifier);
        else
            Key(Qt::Key_Tab);
    }
    return false;
}

// Tab stops at one button of a radio group; the arrows walk the group (checking as they go) to
// the wanted one, and Space checks the button that has the focus. False when the group is never
// reached or never gets to the wanted button.
bool WalkRadioGroupTo(QRadioButton* wanted)
{
    if (wanted->isChecked())
        return true;
    const QList<QRadioButton*> group
        = wanted->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
    auto inGroup = [&group] {
        auto* at = qobject_cast<QRadioButton*>(QApplication::focusWidget());
        return at && group.contains(at);
    };
    for (int i = 0; i < 600 && !inGroup(); ++i)
        Key(Qt::Key_Tab);
    if (!inGroup())
        return false;
    // Towards the wanted button, as a person looking at the group would press.
    for (int i = 0; i < 20 && QApplication::focusWidget() != wanted; ++i) {
        const QWidget* at = QApplication::focusWidget();
        const QPoint from = at->mapToGlobal(at->rect().center());
        const QPoint to = wanted->mapToGlobal(wanted->rect().center());
        if (to.y() > from.y() + at->height() / 2)
            Key(Qt::Key_Down);
        else if (to.y() < from.y() - at->height() / 2)
            Key(Qt::Key_Up);
        else
            Key(to.x() < from.x() ? Qt::Key_Left : Qt::Key_Right);
    }
    if (QApplication::focusWidget() == wanted && !wanted->isChecked())
        Key(Qt::Key_Space);
    return wanted->isChecked() && QApplication::focusWidget() == wanted;
}

// Goes back to the dialog's tab row and walks it with the arrows to the page.
void ShowPageByKeys(QTabWidget* tabs, const QString& page)
{
    QTabBar* bar = tabs->tabBar();
    ASSERT_TRUE(TabTo(bar, true)) << "the tab row of " << tabs->objectName().toStdString();
    for (int i = 0; i < tabs->count() && tabs->tabText(tabs->currentIndex()).remove(u'&') != page; ++i)
        Key(Qt::Key_Right);
    ASSERT_EQ(tabs->tabText(tabs->currentIndex()).remove(u'&'), page);
}

// Answers the colour dialog with the keyboard: two steps right and `down` steps down in the
// table from the colour it shows, then Return.
void ChooseColourByKeys(int down)
{
    WhenShown<TDlgColors>([down](TDlgColors* dialog) {
        TCloseOnFailure guard { dialog };
        Reactivate(dialog);
        QWidget* table = dialog->findChild<QWidget*>(QStringLiteral("DGColors"));
        ASSERT_NE(table, nullptr);
        ASSERT_TRUE(TabTo(table)) << "the colour table";
        Key(Qt::Key_Right);
        Key(Qt::Key_Right);
        for (int i = 0; i < down; ++i)
            Key(Qt::Key_Down);
        Key(Qt::Key_Return);
    });
}

// The palette button of a colour box: Tab to it, Space opens the colour dialog.
void PickColour(TOskColorBox* box, int down, QWidget* window)
{
    ASSERT_NE(box, nullptr);
    ChooseColourByKeys(down);
    ASSERT_TRUE(TabTo(box->Button())) << box->objectName().toStdString();
    Key(Qt::Key_Space);
    Reactivate(window);
}

// What the road changes outside its window, put back as found: the program's dialogs, the
// options file and options, the data folders and the picture pool. The field dialogs start
// fresh and are forgotten afterwards: a dialog opens on the page it was left on.
class TRoadState {
public:
    TRoadState()
        : m_dialogs(MainDialogs())
    {
        if (!OptionsFile())
            OpenProgramOptions(nullptr);
        m_optionsFile = OptionsFile()->GetStrings();
        m_options = Options();
        m_folders = DataFolders();
        m_pictures = MemBilder().GetCount();
        FreeFeldDialogs();
    }
    ~TRoadState()
    {
        MainDialogs() = m_dialogs;
        ClearFeldDialogs();
        FreeFeldDialogs();
        OptionsFile()->SetStrings(m_optionsFile);
        Options() = m_options;
        DataFolders() = m_folders;
        MarkLayoutSaved();
        if (m_pictures == 0)
            MemBilder().Clear();
    }

private:
    TMainDialogs m_dialogs;
    QStringList m_optionsFile;
    TOptions m_options;
    TDataFolders m_folders;
    int m_pictures = 0;
};

// The saved layout as the program reads it, into a document of its own.
struct TReadBack {
    explicit TReadBack(const QString& path)
    {
        QFile in(path);
        Read = in.open(QIODevice::ReadOnly) && ReadLayout(in, Doc).Code == 0;
    }
    TDocument Doc;
    TFelder& Fields = Doc.Fields();
    bool Read = false;
};

TEST(KeyboardRoad, ACardWithoutTheMouse)
{
    TRoadState state;
    testsupport::TempDir dir;
    const QString root = dir.path() + QStringLiteral("Daten/");
    InstallProgramDialogs();
    TMainDialogs& d = MainDialogs();
    d.ProgramUpdateCheck = nullptr;
    d.DataFolder = [&root](QString& chosen) {
        chosen = root;
        return true;
    };
    d.Welcome = [](QWidget*, const QString&, int& choice) {
        choice = 2; // a new empty layout
        return true;
    };
    d.LayoutKarte = [](QWidget*, TLayoutKarte& sheet, TFelder&, bool) {
        sheet.SetCardType(4);
        return true;
    };
    Options().RootPath = root;
    OptionsFile()->WriteString(QStringLiteral("Main"), QStringLiteral("RootPath"), root);
    OptionsFile()->WriteInteger(QStringLiteral("Main"), QStringLiteral("NewFunc"), 3);
    TMessageRecorder messages;
    TScriptedChooser chooser;
    const QString file = root + QStringLiteral("Layouts/Tastatur.gal");
    chooser.Answers << file;

    ARGB blendChosen[2] = { 0, 0 };
    ARGB shadowChosen = 0;
    {
        TFrmMain frm;
        RunMainWindowStart(frm);
        ASSERT_TRUE(frm.MainShown);
        Reactivate(&frm);

        // "Neues Textfeld" from the menu "Felder", then Return on the page places it.
        Key(Qt::Key_F, Qt::AltModifier);
        ASSERT_NE(QApplication::activePopupWidget(), nullptr) << "the menu Felder";
        Key(Qt::Key_Return);
        ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
        Reactivate(&frm);

        bool textDialogSeen = false;
        WhenShown<QDialog>([&](QDialog* dialog) {
            TCloseOnFailure guard { dialog };
            textDialogSeen = true;
            Reactivate(dialog);
            // Typing starts in the text box.
            QWidget* text = QApplication::focusWidget();
            ASSERT_TRUE(qobject_cast<QTextEdit*>(text) || qobject_cast<QPlainTextEdit*>(text))
                << "the dialog starts on " << (text ? text->metaObject()->className() : "nothing");
            QTest::keyClicks(text, QStringLiteral("Alles Gute"));
            Settle();

            auto* tabs = dialog->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
            ASSERT_NE(tabs, nullptr);
            // Ctrl+Tab in the text box steps the dialog's pages, not the text page's own row.
            auto* textPages = dialog->findChild<QTabWidget*>(QStringLiteral("PCText"));
            ASSERT_NE(textPages, nullptr);
            const int page = tabs->currentIndex();
            const int textPage = textPages->currentIndex();
            Key(Qt::Key_Tab, Qt::ControlModifier);
            EXPECT_EQ(tabs->currentIndex(), page + 1);
            EXPECT_EQ(textPages->currentIndex(), textPage);
            Key(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
            EXPECT_EQ(tabs->currentIndex(), page);
            ShowPageByKeys(tabs, QStringLiteral("Schrift"));
            // A font of its own, not the area's: the arrows walk the radio group Tab enters.
            auto* own = Shown<QRadioButton>(dialog, "RBFontDefined");
            ASSERT_NE(own, nullptr);
            ASSERT_TRUE(WalkRadioGroupTo(own)) << "the font's radio group";
            auto* size = Shown<TCustomInput>(dialog, "FIFontSize");
            ASSERT_NE(size, nullptr);
            ASSERT_TRUE(TabTo(size->NumEdit())) << "the font size";
            Key(Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("24"));
            Key(Qt::Key_Tab);

            // The fill: switched on, then the bucket opens "Füllung bearbeiten:".
            ShowPageByKeys(tabs, QStringLiteral("Rahmen + Füllung"));
            auto* fillPanel = Shown<TOskCheckPanel>(dialog, "CPFuellung");
            ASSERT_NE(fillPanel, nullptr);
            ASSERT_TRUE(TabTo(fillPanel->CheckBox())) << "the fill's check box";
            if (!fillPanel->CheckBox()->isChecked())
                Key(Qt::Key_Space);
            auto* bucket = Shown<TCustomSpeedBtn>(dialog, "BtnFuellung");
            ASSERT_NE(bucket, nullptr);
            bool fillDialogSeen = false;
            WhenShown<TDlgFuellung>([&](TDlgFuellung* fill) {
                TCloseOnFailure guard { fill };
                fillDialogSeen = true;
                Reactivate(fill);
                auto* frame = fill->FraBGFuellung;
                auto* blendRow = frame->findChild<QRadioButton*>(QStringLiteral("RBFarbe"));
                ASSERT_NE(blendRow, nullptr);
                ASSERT_TRUE(WalkRadioGroupTo(blendRow)) << "the blend row";
                auto* blend = frame->findChild<TColorBlend*>(QStringLiteral("CBFarbe"));
                ASSERT_NE(blend, nullptr);
                const ARGB before[2] = { blend->ColorBox1()->GetARGB(), blend->ColorBox2()->GetARGB() };
                PickColour(blend->ColorBox1(), 1, fill);
                PickColour(blend->ColorBox2(), 3, fill);
                blendChosen[0] = blend->ColorBox1()->GetARGB();
                blendChosen[1] = blend->ColorBox2()->GetARGB();
                EXPECT_NE(blendChosen[0], before[0]);
                EXPECT_NE(blendChosen[1], before[1]);
                EXPECT_NE(blendChosen[0], blendChosen[1]);
                ShowPageByKeys(fill->PCMuster, QStringLiteral("Blumen"));
                Key(Qt::Key_Return); // "Übernehmen", the default button
            });
            ASSERT_TRUE(TabTo(bucket)) << "the bucket";
            Key(Qt::Key_Space);
            Reactivate(dialog);
            EXPECT_TRUE(fillDialogSeen);

            // The shadow: its kind chosen from the list, its colour from the palette.
            ShowPageByKeys(tabs, QStringLiteral("Feldschatten"));
            auto* kind = Shown<QWidget>(dialog, "CBSchattenArt");
            ASSERT_NE(kind, nullptr);
            ASSERT_TRUE(TabTo(kind)) << "the shadow's kind";
            Key(Qt::Key_Down);
            auto* shadowBox = Shown<TOskColorBox>(dialog, "CBSchattenFarbe");
            ASSERT_NE(shadowBox, nullptr);
            const ARGB shadowBefore = shadowBox->GetARGB();
            PickColour(shadowBox, 5, dialog);
            shadowChosen = shadowBox->GetARGB();
            EXPECT_NE(shadowChosen, shadowBefore);

            auto* apply = dialog->findChild<TCustomSpeedBtn*>(QStringLiteral("BtnUebernehmen"));
            ASSERT_NE(apply, nullptr);
            ASSERT_TRUE(TabTo(apply)) << "Übernehmen und Fenster schließen";
            Key(Qt::Key_Space);
        });
        // The page takes its keys through the window, as a desktop delivers them.
        QTest::keyClick(frm.windowHandle(), Qt::Key_Return);
        Settle();
        ASSERT_TRUE(textDialogSeen);
        for (int i = 0; i < 200 && QApplication::activeModalWidget(); ++i)
            Settle(1);
        ASSERT_EQ(QApplication::activeModalWidget(), nullptr) << "a dialog of the road is still open";
        Reactivate(&frm);

        Key(Qt::Key_S, Qt::ControlModifier);
        ASSERT_TRUE(QFileInfo(file).size() > 0)
            << "saved as " << file.toStdString()
            << "; messages: " << messages.Names().join(u' ').toStdString();
    }

    // The saved card as the program reads it.
    TReadBack saved(file);
    ASSERT_TRUE(saved.Read);
    ASSERT_EQ(saved.Fields.GetCount(), 1);
    auto* field = dynamic_cast<TFeldText*>(saved.Fields.Items(0));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->Text, QStringLiteral("Alles Gute"));
    EXPECT_EQ(field->Font.Size, 24);
    ASSERT_NE(field->Fill, nullptr);
    EXPECT_TRUE(field->Fill->Visible);
    auto* blending = dynamic_cast<const TFillBlending*>(field->Fill->BaseFill());
    ASSERT_NE(blending, nullptr) << "a blend of two colours";
    EXPECT_EQ(blending->Blend.Color1, blendChosen[0]);
    EXPECT_EQ(blending->Blend.Color2, blendChosen[1]);
    ASSERT_NE(field->Fill->Pattern(), nullptr);
    EXPECT_EQ(field->Fill->Pattern()->Code, patFlower);
    ASSERT_NE(field->Shadow, nullptr);
    EXPECT_NE(field->Shadow->Kind, TFeldSchatten::skNone);
    EXPECT_EQ(field->Shadow->ShadowColor, shadowChosen);
}

// "Füllung bearbeiten": the structure overlay ticked with Space, a structure chosen with the
// arrows in the thumbnails, and Tab goes on from there to the pattern pages and the dialog's
// buttons without choosing another structure.
TEST(KeyboardRoad, StructureOverlayTickedAndLeftByTab)
{
    TShippedFillPictures shipped;
    ASSERT_GE(Strukturen().Count(), 2);
    auto fill = TFillInfo::CreateWithBlend(4, 0xFFFFE080, 0xFF2060C0, true, fvsInRecord);
    bool seen = false;
    WhenShown<TDlgFuellung>([&](TDlgFuellung* dialog) {
        TCloseOnFailure guard { dialog };
        seen = true;
        Reactivate(dialog);
        ASSERT_TRUE(TabTo(dialog->CPStruktur->CheckBox())) << "Mit Struktur überlagern";
        Key(Qt::Key_Space);
        ASSERT_TRUE(dialog->CPStruktur->Checked());
        ASSERT_TRUE(TabTo(dialog->SGStruktur)) << "the structures";
        Key(Qt::Key_Home);
        Key(Qt::Key_Right);
        const TStruktur* chosen = dialog->ChosenStructure();
        EXPECT_EQ(chosen, Strukturen().GetByName(1));
        Key(Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), dialog->SGStruktur) << "Tab stays in the structures";
        EXPECT_EQ(dialog->ChosenStructure(), chosen) << "Tab chose another structure";
        ASSERT_TRUE(TabTo(dialog->PCMuster->tabBar())) << "the pattern pages after the structures";
        Key(Qt::Key_Return); // "Übernehmen", the default button
    });
    EXPECT_TRUE(TDlgFuellung::Execute(fill.get(), nullptr, nullptr));
    TDlgFuellung::FreeInstance();
    ASSERT_TRUE(seen);
    EXPECT_TRUE(fill->StructureOn);
    EXPECT_EQ(fill->Structure, Strukturen().GetByName(1));
}

// What a screen reader is told: the accessibility events the program raises, with the name of
// the object each is about.
class TReaderLog {
public:
    TReaderLog()
    {
        ListenAsReader([this](QAccessibleEvent* event) {
            const auto type = event->type();
            if (type != QAccessible::Focus && type != QAccessible::Selection && type != QAccessible::NameChanged
                && type != QAccessible::ActiveDescendantChanged)
                return;
            if (QAccessibleInterface* iface = event->accessibleInterface())
                Names << iface->text(QAccessible::Name);
        });
    }
    ~TReaderLog() { ListenAsReader({}); }
    QStringList Names;
};

// The colour palette walked with the arrows: the dialog starts on the colour it was given, every
// cell passed is told by its colour's name, and Return takes the last one.
TEST(KeyboardRoad, PaletteWalkedWithTheArrowsIsHeard)
{
    using namespace colordlg;
    TColor colour = TableColor(1, 1);
    const TCell start = FindTableColor(colour);
    ASSERT_EQ(start.Column, 1);
    struct TStep {
        Qt::Key Key;
        int Column;
        int Row;
    };
    const TStep steps[] = { { Qt::Key_Right, 2, 1 }, { Qt::Key_Right, 3, 1 }, { Qt::Key_Down, 3, 2 },
        { Qt::Key_Left, 2, 2 } };
    QStringList heard;
    QStringList focused;
    QStringList expected;
    WhenShown<TDlgColors>([&](TDlgColors* dialog) {
        TCloseOnFailure guard { dialog };
        Reactivate(dialog);
        QWidget* table = dialog->findChild<QWidget*>(QStringLiteral("DGColors"));
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(QApplication::focusWidget(), table) << "the dialog starts on the chosen colour";
        ASSERT_TRUE(TabTo(table));
        TReaderLog reader;
        for (const TStep& step : steps) {
            reader.Names.clear();
            Key(step.Key);
            const QString name = ColorToDisplayName(TableColor(step.Column, step.Row), true);
            expected << name;
            heard << (reader.Names.isEmpty() ? QStringLiteral("(nothing)") : reader.Names.last());
            // And what a reader asks for on hearing it: the table's focused cell.
            QAccessibleInterface* cell = QAccessible::queryAccessibleInterface(table)->focusChild();
            focused << (cell ? cell->text(QAccessible::Name) : QStringLiteral("(none)"));
        }
        Key(Qt::Key_Return);
    });
    ASSERT_TRUE(ExecuteColorDialog(colour, false));
    EXPECT_EQ(colour, TableColor(2, 2));
    ASSERT_EQ(focused.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        EXPECT_TRUE(focused[i].contains(expected[i]))
            << "step " << i << ": the focused cell is \"" << focused[i].toStdString() << "\" for "
            << expected[i].toStdString();
        EXPECT_TRUE(heard.value(i).contains(expected[i]))
                << "step " << i << ": heard \"" << heard.value(i).toStdString() << "\" for " << expected[i].toStdString();
    }
}

// "Datenquelle erstellen...": a field name chosen with the arrows in the list and deleted with
// its button, reached by Tab; then "Daten der Datenquelle bearbeiten": a record typed as one
// fills in a form, Tab between the boxes. Both judged by the data file.
TEST(KeyboardRoad, DataSourceMadeAndFilledWithoutTheMouse)
{
    testsupport::TempDir dir;
    SetMergeDataFolders(dir.path(), QString());
    const QString file = dir.file(QStringLiteral("gaeste.txt"));
    TDlgDQStruktur::FileAsker() = [file](QWidget*) { return file; };
    TSeriendruckInfo info;
    const QStringList defaults = DefaultFieldNames();
    ASSERT_GE(defaults.size(), 3);
    WhenShown<TDlgDQStruktur>([&](TDlgDQStruktur* dialog) {
        TCloseOnFailure guard { dialog };
        Reactivate(dialog);
        ASSERT_TRUE(TabTo(dialog->SGFelder)) << "the field names";
        Key(Qt::Key_Home);
        Key(Qt::Key_Down);
        ASSERT_TRUE(TabTo(dialog->BtnFeldDel)) << "Löschen";
        Key(Qt::Key_Space);
        ASSERT_TRUE(TabTo(dialog->BtnOK)) << "OK";
        Key(Qt::Key_Space);
    });
    ASSERT_TRUE(ExecuteDQStrukturDlg(info, true));
    QStringList names = defaults;
    names.removeAt(1);
    EXPECT_EQ(info.GetFieldNames(), names);

    const QStringList typed { QStringLiteral("Frau"), QStringLiteral("Anna"), QStringLiteral("Meier") };
    WhenShown<TDlgDQBearbeiten>([&](TDlgDQBearbeiten* dialog) {
        TCloseOnFailure guard { dialog };
        Reactivate(dialog);
        ASSERT_TRUE(TabTo(dialog->FieldEdit(0))) << "the first box";
        for (const QString& value : typed) {
            QTest::keyClicks(QApplication::focusWidget(), value);
            Key(Qt::Key_Tab);
        }
        ASSERT_TRUE(TabTo(dialog->BtnSchliessen)) << "Schließen";
        Key(Qt::Key_Space);
    });
    ExecuteDQBearbeitenDlg(info);
    SetMergeDataFolders(QString(), QString());
    TDlgDQStruktur::FileAsker() = nullptr;

    TTextLines text;
    ASSERT_TRUE(ReadTextFileLines(file, text));
    ASSERT_GE(text.Lines.size(), 2);
    EXPECT_EQ(text.Lines[0], names.join(u'\t'));
    QStringList record = typed;
    while (record.size() < names.size())
        record << QString();
    EXPECT_EQ(text.Lines[1], record.join(u'\t'));
}

// Escape closes every message that offers "Abbrechen" with that answer, and a message with
// nothing to choose with its OK; a question of yes and no alone waits for its answer.
TEST(KeyboardRoad, EscapeOnEveryMessageWithAbbrechen)
{
    QList<TMessageEntry> entries;
    for (const QString& name : MessageEntryNames())
        entries << MessageEntry(name);
    entries << OnlineTemplateMessage(QStringLiteral("DlgVorlagenInternet"))
            << OnlineTemplateMessage(QStringLiteral("MsgNoConnect"));
    int withCancel = 0;
    for (const TMessageEntry& entry : entries) {
        int expected = mrNone;
        const int own = entry.CustomButtons.indexOf(QStringLiteral("Abbrechen"));
        if (own >= 0)
            expected = own + 1;
        else if (entry.Buttons == TMsgButtons::OkCancel || entry.Buttons == TMsgButtons::YesNoCancel
            || entry.Buttons == TMsgButtons::YesCancel)
            expected = mrCancel;
        else if (entry.Buttons == TMsgButtons::Ok)
            expected = mrOk;
        else
            continue;
        withCancel += expected != mrOk;
        bool closed = false;
        WhenShown<QDialog>([&](QDialog* dialog) {
            Reactivate(dialog);
            Key(Qt::Key_Escape);
            closed = !dialog->isVisible();
            if (!closed)
                dialog->QDialog::done(-1);
        });
        const TMessageAnswer answer = MessageRunner().Run(entry, entry.Info.join(u'\n'));
        EXPECT_TRUE(closed) << entry.Name.toStdString() << ": Escape did not close it";
        EXPECT_EQ(answer.Button, expected) << entry.Name.toStdString();
    }
    EXPECT_GT(withCancel, 0);
}

} // namespace
