// The main window's creation: the document, the actions with their captions, shortcuts, hints
// and glyphs, the menus, tool bars and panels, and the wiring of the layout window.
#include "app/unsaved_work.h"
#include "app/frm_main.h"

#include "app/backup_dialog.h"
#include "app/program_update_dialogs.h"
#include "app/data_folder_setup.h"
#include "app/field_ui.h"
#include "services/layout_file.h"
#include "app/layout_file_program.h"
#include "app/main_commands.h"
#include "app/main_window_dialogs.h"
#include "app/main_window_glyphs.h"
#include "app/optionen.h"
#include "app/product.h"
#include "app/recent_files.h"
#include "app/startup_sequence.h"
#include "base/my_graphics.h"
#include "base/program_state.h"
#include "controls/accessibility.h"
#include "controls/paint_box.h"
#include "controls/tab_control.h"
#include "controls/zoom_track_bar.h"
#include "dialogs/layout/dlg_feld_text.h"
#include "document/document.h"
#include "document/selection.h"
#include "document/undo.h"
#include "dialogs/pictures/graphic_font_editor.h"
#include "dialogs/pictures/graphic_font_manager.h"
#include "printing/osk_printer.h"
#include "views/layout_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPainter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The card-kind picture: the panel paints itself through the main window.
// The page tabs: the shared tab outline with the page's name.
class TPreviewTabControl : public TOskCustomTabControl {
public:
    using TOskCustomTabControl::TOskCustomTabControl;

protected:
    // The last parameter is left unnamed and unused: whether a tab is selected is worked out from
    // TabIndex() instead.
    void DrawTab(QPainter& painter, int index, bool) override
    {
        const bool selected = index == TabIndex();
        DrawTabShape(painter, index, selected);
        QRect tab = LayoutRect(index);
        // Only the caption's rectangle moves: on the selected tab the text sits two pixels higher.
        // The outline was drawn before and is not affected.
        if (selected)
            tab.translate(0, -2);
        painter.setPen(
            palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        // TextShowMnemonic turns an "&" in the page name into an underlined letter instead of
        // printing it.
        painter.drawText(tab, Qt::AlignCenter | Qt::TextShowMnemonic, Tabs()[index]);
    }
};

// Takes the caption by value and strips every "&", so "&Neu ..." becomes "Neu ..." and the
// caller's text stays unchanged. A doubled "&&" would vanish as well.
QString PlainCaption(QString caption)
{
    return caption.remove(u'&');
}

} // namespace

// The order of the steps matters. The central area comes first because the document is built on
// its preview; selection and file object need the document; menus look up actions by name, and
// tool bars use menus. The command sets are installed last, when there is something for them to
// attach to.
TFrmMain::TFrmMain(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FrmMain"));
    InstallControlAccessibility();
    setWindowTitle(QString::fromUtf8(ProductTitle));
    setWindowIcon(ProgramIcon());
    resize(1024, 720);
    Terminate = [this] {
        // Set before quit(), which is only a request: the code now running carries on until
        // control returns to the event loop, and it can already see that the program is ending.
        Terminated = true;
        QApplication::quit();
    };
    Switches = ReadStartSwitches();

    CreateCentralArea();
    // The counterpart of CloseProgramOptions() in the destructor.
    OpenProgramOptions(this);

    // Printer defaults: tenths of a millimetre, landscape; a failure leaves the printer alone.
    try {
        // Without an installed printer neither setting is touched, and an exception from the
        // printer does not stop the window from being made.
        if (!OskPrinter().GetPrinters().isEmpty()) {
            OskPrinter().SetMeasureUnit(muTenthsMM);
            OskPrinter().SetOrientation(1);
        }
    } catch (...) {
    }

    // Ten sheet units to a millimetre, the same scale as the tenths set for the printer above: 210
    // mm are 2100 units.
    LWPreview->SetSheetUnitsPerMM(10);
    m_document = std::make_unique<TDocument>(LWPreview->Preview());
    m_document->MakeCurrent();
    // This and the next two pointers are borrowed from the document, which owns what they point
    // to. They are valid only as long as m_document is.
    m_karte = &m_document->Sheet();
    m_felder = &m_document->Fields();
    m_undo = &m_document->Undo();
    // The refresher and the graphic-font hook further down capture this window but are handed to
    // code outside it, so the destructor has to take both back.
    SetSerialTextsRefresher([this] { m_felder->RefreshSerialTexts(); });
    m_undo->OnChange = [this] { RefreshUndoAction(); };
    // Works on the document's own fields and undo list, so it can only be made after them.
    m_selection = std::make_unique<TSelection>(*m_felder, *m_undo);
    LWPreview->Preview()->SetDocument(m_felder, m_selection.get());
    m_file = std::make_unique<TLayoutFile>(*m_document, m_selection.get());
    ConnectLayoutFileToProgram(*m_file, this);
    // These three handlers are assigned after ConnectLayoutFileToProgram(), so they hold even if
    // that call filled the same events.
    m_file->Events.DocumentReplaced = [this] { DocumentReplaced(); };
    m_file->Events.RefreshCaption = [this] { RefreshCaption(); };
    m_file->Events.AddRecentFile = [this](const QString& file) { AddRecentFile(file); };
    // A graphic font saved in its editor: every field lays out again with the new pictures.
    SetGraphicFontsChangedHook([this] {
        // Invalidating comes first, so that the repaint already lays the fields out with the
        // changed font.
        m_felder->InvalidateAll();
        RepaintLayout();
    });

    SetStartDisplayToggles();
    // Actions first, as CreateMenus() and CreateToolBars() fetch them by name. Menus come before
    // tool bars because the print button and the button for further field kinds take over
    // PMDrucken and PMFelder.
    CreateActions();
    CreateMenus();
    CreateToolBars();
    // Made when actions and menus exist, since it wires field commands to them. Many of those
    // actions were added without a handler and are still disabled at this point.
    FieldUi = new TFieldUi(*this);
    // Clipboard notices replace the viewer chain.
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] { ClipboardChanged(); });

    CreateKind = 0;
    PrintCopies = 1;
    PrintCollate = false;
    // Only the visibility depends on the service code. CreateMenus() left the entry disabled, so
    // showing it does not make it usable yet.
    MIDateiJPEG->setVisible(ServiceModeUnlocked(Switches.ServiceCode));
    InstallMainCommands(*this);
    InstallBackupCommands(*this);
    InstallProgramUpdateCommands(*this);
    setEnabled(false); // until the first idle step is through
}

// The body runs while all members are still alive. Hooks and callbacks that lead back to this
// window are removed first, then the preview is detached, and only then are selection and fields
// emptied.
TFrmMain::~TFrmMain()
{
    SetGraphicFontsChangedHook({});
    SetSerialTextsRefresher({});
    // Clearing the fields below can then no longer reach RefreshUndoAction() through the undo
    // list.
    m_undo->OnChange = nullptr;
    CloseProgramOptions(this, MainShown);
    // The preview belongs to a child widget, which the base class deletes after the members of
    // this class are gone. Without this step it would go on holding pointers to a deleted document
    // and selection.
    LWPreview->Preview()->SetDocument(nullptr, nullptr);
    // The selection is emptied before the fields, so that it never refers to fields that no longer
    // exist.
    m_selection->Selection.clear();
    m_felder->Clear();
}

// ---- actions ------------------------------------------------------------------------------

QAction* TFrmMain::AddAction(const QString& name, const QString& caption, const QString& hint,
    const QKeySequence& shortcut, void (TFrmMain::*handler)())
{
    // The window is the parent and so owns the action. The name serves three purposes: object
    // name, key of the glyph and key in m_actions, under which menus and tool bars find the action
    // again.
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    // An empty hint falls back to the caption without its "&": "&Drucken" gives the tip "Drucken".
    // The same text is used for the tool tip and the status bar.
    const QString tip = hint.isEmpty() ? PlainCaption(caption) : hint;
    action->setToolTip(tip);
    action->setStatusTip(tip);
    action->setIcon(ActionGlyph(name));
    // The lambda drops the checked flag that triggered() carries, so that handlers without
    // parameters can be used.
    if (handler)
        connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    else {
        // Its command comes with the field, print and mail-merge commands.
        action->setProperty("pending", true);
        // Whoever supplies the command later must enable the action as well. The "pending"
        // property is given only to actions made without a handler, which tells them from actions
        // disabled for another reason.
        action->setEnabled(false);
    }
    // A second action of the same name would take the first one's place in the map, so names must
    // be unique.
    m_actions.insert(name, action);
    return action;
}

// Makes each action once. Menus and tool bars show the same QAction objects, so enabled state,
// check mark and caption agree everywhere without extra code. Where names come from a list,
// captions are matched to them by position, so a change of order in one list must be made in the
// other too.
void TFrmMain::CreateActions()
{
    using F = TFrmMain;
    const QKeySequence none;
    const auto key = [](QKeyCombination k) { return QKeySequence(k); };
    // File.
    AddAction(QStringLiteral("AcDateiNeu"), QStringLiteral("&Neu ..."),
        QStringLiteral("Neues Layout anlegen"), key(Qt::CTRL | Qt::Key_N), &F::AcDateiNeuExecute);
    AddAction(QStringLiteral("AcDateiOeffnen"), QStringLiteral("&Öffnen ..."),
        QStringLiteral("Vorhandenes Layout öffnen"), key(Qt::CTRL | Qt::Key_O), &F::AcDateiOeffnenExecute);
    AddAction(QStringLiteral("AcDateiSpeichern"), QStringLiteral("&Speichern"),
        QStringLiteral("Layout speichern"), key(Qt::CTRL | Qt::Key_S), &F::AcDateiSpeichernExecute);
    AddAction(QStringLiteral("AcDateiSpeichernUnter"), QStringLiteral("Speichern &unter ..."),
        QStringLiteral("Layout unter einem neuen Namen speichern"), none, &F::AcDateiSpeichernUnterExecute);
    AddAction(QStringLiteral("AcDateiVorlagen"), QStringLiteral("Karten-Vorlage auswählen ..."),
        QStringLiteral("Eine Karten-Vorlage aus dem Internet laden"), none, &F::AcDateiVorlagenExecute);
    // With nullptr as handler the action starts disabled, and its shortcut Ctrl+P does nothing
    // until the action is enabled.
    AddAction(QStringLiteral("AcDateiDrucken"), QStringLiteral("&Drucken"), QString(),
        key(Qt::CTRL | Qt::Key_P), nullptr);
    AddAction(QStringLiteral("AcDateiMengenDruck"), QStringLiteral("&Mengendruck"),
        QStringLiteral("Mehrere Exemplare drucken"), none, nullptr);
    AddAction(QStringLiteral("AcDruckerEinrichten"), QStringLiteral("Drucker &einrichten..."),
        QStringLiteral("Drucker auswählen und einrichten"), none, &F::AcDruckerEinrichtenExecute);
    AddAction(QStringLiteral("AcDateiBeenden"), QStringLiteral("&Beenden"),
        QStringLiteral("Programm beenden"), none, &F::AcDateiBeendenExecute);
    // Edit.
    AddAction(QStringLiteral("AcEditUndo"), QStringLiteral("&Rückgängig"), QStringLiteral("Rückgängig"),
        key(Qt::CTRL | Qt::Key_Z), &F::AcEditUndoExecute);
    AddAction(QStringLiteral("AcEditCut"), QStringLiteral("&Ausschneiden"), QString(),
        key(Qt::CTRL | Qt::Key_X), nullptr);
    AddAction(QStringLiteral("AcEditCopy"), QStringLiteral("&Kopieren"), QString(), key(Qt::CTRL | Qt::Key_C),
        nullptr);
    AddAction(QStringLiteral("AcEditPaste"), QStringLiteral("&Einfügen"), QString(),
        key(Qt::CTRL | Qt::Key_V), nullptr);
    AddAction(QStringLiteral("AcEditDuplicate"), QStringLiteral("&Duplizieren"), QString(),
        key(Qt::CTRL | Qt::Key_D), nullptr);
    AddAction(QStringLiteral("AcEditClone"), QStringLiteral("&Klonen"), QString(), key(Qt::CTRL | Qt::Key_K),
        nullptr);
    AddAction(QStringLiteral("AcEditPasteBild"), QStringLiteral("Bild aus Zwischenablage einfügen"),
        QString(), none, nullptr);
    AddAction(QStringLiteral("AcEditClipCopy"), QStringLiteral("In Zwischenablage kopieren"), QString(),
        key(Qt::CTRL | Qt::ALT | Qt::Key_C), nullptr);
    AddAction(QStringLiteral("AcEditClipPaste"), QStringLiteral("Aus Zwischenablage einfügen"), QString(),
        key(Qt::CTRL | Qt::ALT | Qt::Key_V), nullptr);
    AddAction(QStringLiteral("AcEditDelete"), QStringLiteral("&Löschen"), QString(),
        key(Qt::CTRL | Qt::Key_L), nullptr);
    AddAction(
        QStringLiteral("AcEditTextPath"), QStringLiteral("Textpfad bearbeiten"), QString(), none, nullptr);
    AddAction(QStringLiteral("AcEditTextRect"), QStringLiteral("Text-Rechteck bearbeiten"), QString(), none,
        nullptr);
    // Layout.
    AddAction(QStringLiteral("AcLayoutBlatt"), QStringLiteral("&Komplette Karte"),
        QStringLiteral("Eigenschaften der kompletten Karte"), none, &F::AcLayoutBlattExecute);
    AddAction(
        QStringLiteral("AcLayoutSeite"), QStringLiteral("Seite"), QString(), none, &F::AcLayoutSeiteExecute);
    AddAction(QStringLiteral("AcLayoutBereich"), QStringLiteral("&Aktuelle Seite"),
        QStringLiteral("Eigenschaften der aktuellen Seite"), none, &F::AcLayoutBereichExecute);
    // Fields.
    const QStringList fieldCaptions { QStringLiteral("Neues &Textfeld"), QStringLiteral("Neues &Bildfeld"),
        QStringLiteral("Neue &Fläche"), QStringLiteral("Neue F&orm"), QStringLiteral("Neue &Linie"),
        QStringLiteral("Neue &Grafik"), QStringLiteral("Neues &Objekt"), QStringLiteral("Neuer &Rahmen"),
        QStringLiteral("Neues &Mengentextfeld"), QStringLiteral("Neues Shape"),
        QStringLiteral("Neuer Grafiktext") };
    // The loop runs over the eleven captions and picks the name at the same index, so the list of
    // names must hold at least as many entries in the same order.
    for (int i = 0; i < fieldCaptions.size(); ++i)
        AddAction(NewFieldActionNames()[i], fieldCaptions[i], QString(), none, nullptr)->setCheckable(true);
    AddAction(QStringLiteral("AcFelderPfeil"), QStringLiteral("&Auswahl-Modus"), QString(), none, nullptr)
        ->setCheckable(true);
    AddAction(
        QStringLiteral("AcFelderEigenschaft"), QStringLiteral("&Eigenschaften"), QString(), none, nullptr);
    const QStringList stackCaptions { QStringLiteral("Nach &vorne"), QStringLiteral("Nach &hinten"),
        QStringLiteral("&Eins nach vorn"), QStringLiteral("E&ins nach hinten") };
    const QList<QKeySequence> stackKeys { key(Qt::SHIFT | Qt::Key_PageUp), key(Qt::SHIFT | Qt::Key_PageDown),
        key(Qt::CTRL | Qt::Key_PageUp), key(Qt::CTRL | Qt::Key_PageDown) };
    // Names, captions and keys go together by index: entry 0, "Nach vorne", has Shift+PageUp, and
    // entry 2, "Eins nach vorn", has Ctrl+PageUp.
    for (int i = 0; i < 4; ++i)
        AddAction(StackingActionNames()[i], stackCaptions[i], QString(), stackKeys[i], nullptr);
    // Position.
    const QStringList posCaptions { QStringLiteral("&Linksbündig"), QStringLiteral("&Horizontal zentriert"),
        QStringLiteral("&Rechtsbündig"), QStringLiteral("Nach &oben"), QStringLiteral("&Vertikal zentriert"),
        QStringLiteral("Nach &unten") };
    for (int i = 0; i < 6; ++i)
        AddAction(AreaPositionActionNames()[i], posCaptions[i], QString(), none, nullptr);
    // Pages count from 1 for the user: i = 0 gives the caption "zur Seite &1 verschieben", with
    // the digit as its access key, and the hint "zur Seite 1 verschieben".
    for (int i = 0; i < 4; ++i)
        AddAction(MoveToPageActionNames()[i], QStringLiteral("zur Seite &%1 verschieben").arg(i + 1),
            QStringLiteral("zur Seite %1 verschieben").arg(i + 1), none, nullptr);
    // Group.
    const QStringList alignCaptions { QStringLiteral("&Linksbündig"),
        QStringLiteral("&Zentriert, horizontal"), QStringLiteral("&Horizontal im Bereich zentriert"),
        QStringLiteral("&Gleicher horizontaler Abstand"), QStringLiteral("&Rechtsbündig"),
        QStringLiteral("Nach &oben"), QStringLiteral("&Zentriert, vertikal"),
        QStringLiteral("&Vertikal im Bereich zentriert"), QStringLiteral("&Gleicher vertikaler Abstand"),
        QStringLiteral("Nach &unten"), QStringLiteral("Gleiche &Breite"), QStringLiteral("Gleiche H&öhe") };
    // The order carries meaning: entries 0 to 4 align horizontally, 5 to 9 vertically, 10 and 11
    // equalise width and height. CreateMenus() splits the list by these positions.
    for (int i = 0; i < 12; ++i)
        AddAction(AlignmentActionNames()[i], alignCaptions[i], QString(), none, nullptr);
    AddAction(QStringLiteral("AcGruppeGruppiert"), QStringLiteral("&Gruppiert"), QString(), none, nullptr)
        ->setCheckable(true);
    // Display.
    const auto toggle = [this](const QString& name, const QString& caption, void (TFrmMain::*handler)(),
                            const QKeySequence& shortcut = QKeySequence()) {
        AddAction(name, caption, QString(), shortcut, handler)->setCheckable(true);
    };
    toggle(QStringLiteral("AcAnzeigeVorschau"), QStringLiteral("&Vorschau"), &F::AcAnzeigeVorschauExecute);
    toggle(QStringLiteral("AcAnzeigeEntwurf"), QStringLiteral("&Entwurf"), &F::AcAnzeigeEntwurfExecute);
    toggle(QStringLiteral("AcAnzeigeMarkB"), QStringLiteral("&Unbedruckbarer Bereich"),
        &F::AcAnzeigeMarkBExecute);
    toggle(
        QStringLiteral("AcAnzeigeMarkI"), QStringLiteral("&Innere Markierungen"), &F::AcAnzeigeMarkIExecute);
    toggle(QStringLiteral("AcAnzeigeAnschnitte"), QStringLiteral("Blattanschnitte"),
        &F::AcAnzeigeAnschnitteExecute);
    toggle(QStringLiteral("AcAnzeigeTrenner"), QStringLiteral("Falzlinie(n)"), &F::AcAnzeigeTrennerExecute);
    AddAction(QStringLiteral("AcAnzeigeFeld"), QStringLiteral("zum &aktuellen Feld verschieben"), QString(),
        none, &F::AcAnzeigeFeldExecute);
    // Ctrl+A refreshes the display in this program; it does not select everything.
    AddAction(QStringLiteral("AcAnzeigeAktualisieren"), QStringLiteral("&Aktualisieren"),
        QStringLiteral("Anzeige aktualisieren"), key(Qt::CTRL | Qt::Key_A),
        &F::AcAnzeigeAktualisierenExecute);
    // Mail merge.
    const QStringList mergeNames { QStringLiteral("AcSDQuelleNeu"), QStringLiteral("AcSDQuelleVorhanden"),
        QStringLiteral("AcSDBearbeiten"), QStringLiteral("AcSDOptionen"), QStringLiteral("AcSDDrucken"),
        QStringLiteral("AcSDUmschlaege"), QStringLiteral("AcSDEditModus"), QStringLiteral("AcSDFirst"),
        QStringLiteral("AcSDPrev"), QStringLiteral("AcSDNext"), QStringLiteral("AcSDLast"),
        QStringLiteral("ACSDTrennen") };
    const QStringList mergeCaptions { QStringLiteral("&Neue Datenquelle anlegen"),
        QStringLiteral("&Vorhandene Datenquelle verwenden"), QStringLiteral("&Datenquelle bearbeiten"),
        QStringLiteral("&Abfrage-Optionen"), QStringLiteral("&Druckausgabe"),
        QStringLiteral("&Briefumschläge"), QStringLiteral("&Seriendruck-Vorschau"),
        QStringLiteral("&Erster Datensatz"), QStringLiteral("&Vorheriger Datensatz"),
        QStringLiteral("&Nächster Datensatz"), QStringLiteral("&Letzter Datensatz"),
        QStringLiteral("&Von Datenquelle trennen") };
    // Twelve names and twelve captions, again paired by index. All of them start without a handler
    // and therefore disabled.
    for (int i = 0; i < mergeNames.size(); ++i)
        AddAction(mergeNames[i], mergeCaptions[i], QString(), none, nullptr);
    // Needs the action to exist, so it comes after the loop. Of the mail-merge actions only this
    // one has a check mark.
    Action(QStringLiteral("AcSDEditModus"))->setCheckable(true);
    AddAction(QStringLiteral("AcVerwGraphicFonts"), QStringLiteral("Grafik-Schriften ..."), QString(), none,
        &TFrmMain::AcVerwGraphicFontsExecute);

    // Dialogs that have not arrived leave their actions disabled.
    const TMainDialogs& dialogs = MainDialogs();
    // Both actions have a handler, so AddAction() left them enabled; without the dialog they must
    // be switched off here. The click on the layout window tests AcLayoutBlatt too and is thereby
    // blocked as well.
    if (!dialogs.LayoutKarte) {
        Action(QStringLiteral("AcDateiNeu"))->setEnabled(false);
        Action(QStringLiteral("AcLayoutBlatt"))->setEnabled(false);
    }
}

// ---- menus and tool bars -------------------------------------------------------------------

void TFrmMain::CreateMenus()
{
    // Besides building the menu, this files it in m_menus under its name, so that it can be found
    // later without a member of its own.
    const auto menu = [this](const QString& name, const QString& caption) {
        QMenu* m = menuBar()->addMenu(caption);
        m->setObjectName(name);
        m_menus.insert(name, m);
        return m;
    };
    const auto add = [this](QMenu* m, const QString& name) { m->addAction(Action(name)); };

    QMenu* datei = menu(QStringLiteral("MIDatei"), QStringLiteral("&Datei"));
    add(datei, QStringLiteral("AcDateiNeu"));
    add(datei, QStringLiteral("AcDateiOeffnen"));
    add(datei, QStringLiteral("AcDateiSpeichern"));
    add(datei, QStringLiteral("AcDateiSpeichernUnter"));
    datei->addSeparator();
    add(datei, QStringLiteral("AcDateiVorlagen"));
    // A plain menu entry, not made by AddAction(): it has no place in m_actions, and nothing is
    // connected to it here.
    MIDateiJPEG = datei->addAction(QStringLiteral("JPEG erzeugen"));
    MIDateiJPEG->setObjectName(QStringLiteral("MIDateiJPEG"));
    MIDateiJPEG->setEnabled(false);
    datei->addSeparator();
    add(datei, QStringLiteral("AcDateiDrucken"));
    add(datei, QStringLiteral("AcDateiMengenDruck"));
    add(datei, QStringLiteral("AcDruckerEinrichten"));
    datei->addSeparator();
    add(datei, QStringLiteral("AcDateiBeenden"));

    QMenu* edit = menu(QStringLiteral("MIBearbeiten"), QStringLiteral("&Bearbeiten"));
    add(edit, QStringLiteral("AcEditUndo"));
    edit->addSeparator();
    for (const char* name : { "AcEditCut", "AcEditCopy", "AcEditPaste", "AcEditDuplicate", "AcEditClone" })
        add(edit, QString::fromLatin1(name));
    edit->addSeparator();
    for (const char* name : { "AcEditPasteBild", "AcEditClipCopy", "AcEditClipPaste" })
        add(edit, QString::fromLatin1(name));
    edit->addSeparator();
    add(edit, QStringLiteral("AcEditDelete"));

    QMenu* layout = menu(QStringLiteral("MILayout"), QStringLiteral("&Layout"));
    add(layout, QStringLiteral("AcLayoutBlatt"));
    add(layout, QStringLiteral("AcLayoutSeite"));
    add(layout, QStringLiteral("AcLayoutBereich"));

    QMenu* felder = menu(QStringLiteral("MIFelder"), QStringLiteral("&Felder"));
    for (const QString& name : NewFieldActionNames())
        add(felder, name);
    felder->addSeparator();
    add(felder, QStringLiteral("AcFelderPfeil"));
    add(felder, QStringLiteral("AcFelderEigenschaft"));
    QMenu* anordnen = felder->addMenu(QStringLiteral("&Anordnen"));
    for (const QString& name : StackingActionNames())
        add(anordnen, name);

    QMenu* position = menu(QStringLiteral("MIPosition"), QStringLiteral("&Position"));
    for (const QString& name : AreaPositionActionNames())
        add(position, name);
    position->addSeparator();
    for (const QString& name : MoveToPageActionNames())
        add(position, name);

    QMenu* gruppe = menu(QStringLiteral("MIGruppe"), QStringLiteral("&Gruppe"));
    QMenu* horz = gruppe->addMenu(QStringLiteral("&Horizontale Ausrichtung"));
    QMenu* vert = gruppe->addMenu(QStringLiteral("&Vertikale Ausrichtung"));
    // One pass fills both sub-menus: i = 0 adds "Linksbündig" to the horizontal one and entry 5,
    // "Nach oben", to the vertical one; i = 4 adds entries 4 and 9. The two size actions, entries
    // 10 and 11, follow by name.
    for (int i = 0; i < 5; ++i) {
        add(horz, AlignmentActionNames()[i]);
        add(vert, AlignmentActionNames()[i + 5]);
    }
    add(gruppe, QStringLiteral("ACGruppeBreite"));
    add(gruppe, QStringLiteral("AcGruppeHoehe"));
    gruppe->addSeparator();
    add(gruppe, QStringLiteral("AcGruppeGruppiert"));

    QMenu* anzeige = menu(QStringLiteral("MIAnzeige"), QStringLiteral("&Anzeige"));
    for (const char* name : { "AcAnzeigeVorschau", "AcAnzeigeEntwurf" })
        add(anzeige, QString::fromLatin1(name));
    anzeige->addSeparator();
    for (const char* name : { "AcAnzeigeMarkB", "AcAnzeigeMarkI", "AcAnzeigeAnschnitte", "AcAnzeigeTrenner" })
        add(anzeige, QString::fromLatin1(name));
    anzeige->addSeparator();
    add(anzeige, QStringLiteral("AcAnzeigeFeld"));
    anzeige->addSeparator();
    // Each caption is paired with its zoom in percent. The number ends up in the object name, such
    // as "MIZoom150", in the entry's data and in the call of ZoomTo().
    const QList<std::pair<const char*, int>> zooms { { "&Normal (100% Zoom)", 100 }, { "Zoom: 1&50%", 150 },
        { "Zoom: &200%", 200 }, { "Zoom: &300%", 300 }, { "Zoom: &400%", 400 } };
    for (const auto& [caption, tag] : zooms) {
        QAction* item = anzeige->addAction(QString::fromUtf8(caption));
        item->setObjectName(QStringLiteral("MIZoom%1").arg(tag));
        item->setData(tag);
        // The capture is written "tag = tag" because C++17 does not allow a lambda to capture a
        // structured binding by its bare name.
        connect(item, &QAction::triggered, this, [this, tag = tag] { ZoomTo(tag); });
    }
    anzeige->addSeparator();
    add(anzeige, QStringLiteral("AcAnzeigeAktualisieren"));
    MIAnzAutoUpdate = anzeige->addAction(QStringLiteral("Automatische Aktualisierung"));
    MIAnzAutoUpdate->setObjectName(QStringLiteral("MIAnzAutoUpdate"));
    MIAnzAutoUpdate->setCheckable(true);
    // Connected to triggered() and not to toggled(), so setting the check mark from code does not
    // call the handler.
    connect(MIAnzAutoUpdate, &QAction::triggered, this, [this] { MIAnzAutoUpdateClick(); });

    QMenu* serien = menu(QStringLiteral("MISeriendruck"), QStringLiteral("&Seriendruck"));
    for (const char* name : { "AcSDQuelleNeu", "AcSDQuelleVorhanden", "AcSDBearbeiten", "AcSDOptionen" })
        add(serien, QString::fromLatin1(name));
    serien->addSeparator();
    for (const char* name : { "AcSDDrucken", "AcSDUmschlaege" })
        add(serien, QString::fromLatin1(name));
    serien->addSeparator();
    for (const char* name : { "AcSDEditModus", "AcSDFirst", "AcSDPrev", "AcSDNext", "AcSDLast" })
        add(serien, QString::fromLatin1(name));
    serien->addSeparator();
    // Spelled with a capital C, unlike its neighbours, just as in the list of action names. The
    // look-up goes by the exact text, so both places must change together.
    add(serien, QStringLiteral("ACSDTrennen"));

    QMenu* verwaltung = menu(QStringLiteral("MIVerwaltung"), QStringLiteral("Verwaltung"));
    add(verwaltung, QStringLiteral("AcVerwGraphicFonts"));

    // Backup, data-folder move and updates come with their services.
    QMenu* extras = menu(QStringLiteral("MIExtras"), QStringLiteral("&Extras"));
    for (const auto& [name, caption] :
        QList<std::pair<const char*, const char*>> { { "MIDatensicherung", "&Datensicherung" },
            { "MIStdVerzVerschieben", "&Standard-Verzeichnis verschieben ..." },
            { "MIUpdSearch", "Nach Updates suchen ..." },
            { "MIUpdEinstellungen", "Update-Einstellungen ..." } }) {
        // These entries also bypass AddAction(); the object name is what identifies them to the
        // code that enables them.
        QAction* item = extras->addAction(QString::fromUtf8(caption));
        item->setObjectName(QString::fromLatin1(name));
        item->setEnabled(false);
    }

    QMenu* hilfe = menu(QStringLiteral("MIHilfe"), QStringLiteral("&?"));
    QAction* direkt = hilfe->addAction(QStringLiteral("Direkte &Hilfe"));
    direkt->setObjectName(QStringLiteral("MIHilfeDirekt"));
    direkt->setShortcut(QKeySequence(Qt::Key_F1));
    connect(direkt, &QAction::triggered, this, [this] { MIHilfeDirektClick(); });
    QAction* inhalt = hilfe->addAction(QStringLiteral("&Inhalt der Hilfe"));
    inhalt->setObjectName(QStringLiteral("MIHilfeInhalt"));
    connect(inhalt, &QAction::triggered, this, [this] { MIHilfeInhaltClick(); });
    hilfe->addSeparator();
    QAction* info = hilfe->addAction(QStringLiteral("Inf&o"));
    info->setObjectName(QStringLiteral("MIHilfeInfo"));
    connect(info, &QAction::triggered, this, [this] { MIHilfeInfoClick(); });
    MIHilfeDruckerInfo = hilfe->addAction(QStringLiteral("&Drucker-Info"));
    MIHilfeDruckerInfo->setObjectName(QStringLiteral("MIHilfeDruckerInfo"));
    connect(MIHilfeDruckerInfo, &QAction::triggered, this, [this] { MIHilfeDruckerInfoClick(); });

    // Recent files: the open button's drop-down.
    PMHistory = new QMenu(this);
    PMHistory->setObjectName(QStringLiteral("PMHistory"));
    // All slots are made once and start hidden and without text; no entry is created or deleted
    // here when the list changes. Tags count from 1 and list positions from 0, so MIHistory[0]
    // carries tag 1.
    for (int tag = 1; tag <= MaxRecentFiles; ++tag) {
        QAction* item = PMHistory->addAction(QString());
        item->setObjectName(QStringLiteral("MIHistory%1").arg(tag));
        item->setData(tag);
        item->setVisible(false);
        connect(item, &QAction::triggered, this, [this, tag] { OpenRecentFile(tag); });
        MIHistory.append(item);
    }

    // Print targets come with printing; the set-up entry is there already.
    PMDrucken = new QMenu(this);
    PMDrucken->setObjectName(QStringLiteral("PMDrucken"));
    // addSeparator() returns an action, which is given a name so that the line can be found again.
    // The printer set-up stays below it.
    PMDrucken->addSeparator()->setObjectName(QStringLiteral("MIDruLine"));
    PMDrucken->addAction(Action(QStringLiteral("AcDruckerEinrichten")));

    PMBlatt = new QMenu(this);
    PMBlatt->setObjectName(QStringLiteral("PMBlatt"));
    for (const char* name : { "AcLayoutBlatt", "AcLayoutBereich", "AcEditPasteBild" })
        add(PMBlatt, QString::fromLatin1(name));

    // Three groups, built from the same lists of names as the Position menu and the stacking
    // sub-menu. An action added to one of those lists therefore shows up here too.
    PMTxtFeld = new QMenu(this);
    PMTxtFeld->setObjectName(QStringLiteral("PMTxtFeld"));
    for (const QString& name : AreaPositionActionNames())
        add(PMTxtFeld, name);
    PMTxtFeld->addSeparator();
    for (const QString& name : StackingActionNames())
        add(PMTxtFeld, name);
    PMTxtFeld->addSeparator();
    for (const QString& name : MoveToPageActionNames())
        add(PMTxtFeld, name);

    // Holds the three field kinds that share one button on the field tool bar. CreateToolBars()
    // must leave out or replace the same three names.
    PMFelder = new QMenu(this);
    PMFelder->setObjectName(QStringLiteral("PMFelder"));
    for (const char* name : { "AcFelderFlaeche", "AcFelderLinie", "AcFelderObjekt" })
        add(PMFelder, QString::fromLatin1(name));
}

void TFrmMain::CreateToolBars()
{
    // Bars are placed at the top in the order in which they are made, and the user cannot move
    // them. The object name is set apart from the title, which is the text shown to the user.
    const auto bar = [this](const QString& name, const QString& title) {
        auto* tb = new QToolBar(title, this);
        tb->setObjectName(name);
        tb->setIconSize(QSize(20, 20));
        tb->setMovable(false);
        addToolBar(Qt::TopToolBarArea, tb);
        return tb;
    };
    const auto add = [this](QToolBar* tb, const QString& name) { tb->addAction(Action(name)); };

    TBLayout = bar(QStringLiteral("TBLayout"), QStringLiteral("Layout"));
    add(TBLayout, QStringLiteral("AcDateiNeu"));
    add(TBLayout, QStringLiteral("AcDateiVorlagen"));
    BtnOeffnen = new QToolButton(TBLayout);
    BtnOeffnen->setObjectName(QStringLiteral("BtnOeffnen"));
    // With a default action the button takes over its icon, tip and enabled state and follows
    // later changes.
    BtnOeffnen->setDefaultAction(Action(QStringLiteral("AcDateiOeffnen")));
    TBLayout->addWidget(BtnOeffnen);
    add(TBLayout, QStringLiteral("AcDateiSpeichern"));
    auto* print = new QToolButton(TBLayout);
    print->setObjectName(QStringLiteral("BtnDrucken"));
    print->setDefaultAction(Action(QStringLiteral("AcDateiDrucken")));
    print->setMenu(PMDrucken);
    // Splits the button: the main part prints, the arrow opens the menu. The menu must exist by
    // now, which is why CreateMenus() runs before this method.
    print->setPopupMode(QToolButton::MenuButtonPopup);
    TBLayout->addWidget(print);
    TBLayout->addSeparator();
    for (const char* name : { "AcEditUndo", "AcEditCut", "AcEditCopy", "AcEditPaste", "AcEditDelete",
             "AcEditDuplicate", "AcEditClone", "AcGruppeGruppiert", "AcEditPasteBild" })
        add(TBLayout, QString::fromLatin1(name));
    TBLayout->addSeparator();
    for (const char* name : { "AcLayoutBlatt", "AcLayoutSeite", "AcLayoutBereich" })
        add(TBLayout, QString::fromLatin1(name));
    TBLayout->addSeparator();
    for (const char* name :
        { "AcAnzeigeEntwurf", "AcAnzeigeMarkB", "AcAnzeigeMarkI", "AcAnzeigeTrenner", "AcAnzeigeFeld" })
        add(TBLayout, QString::fromLatin1(name));
    TBLayout->addSeparator();
    add(TBLayout, QStringLiteral("AcEditTextPath"));
    add(TBLayout, QStringLiteral("AcEditTextRect"));

    // Ends the first row; the four bars made after this share a second one.
    addToolBarBreak();
    QToolBar* felder = bar(QStringLiteral("GBFelder"), QStringLiteral("Felder"));
    add(felder, QStringLiteral("AcFelderPfeil"));
    add(felder, QStringLiteral("AcFelderEigenschaft"));
    for (const QString& name : NewFieldActionNames()) {
        // These two get no button of their own, as they are offered in the PMFelder menu of the
        // button made just below.
        if (name == QLatin1String("AcFelderLinie") || name == QLatin1String("AcFelderObjekt"))
            continue;
        if (name == QLatin1String("AcFelderFlaeche")) {
            auto* more = new QToolButton(felder);
            more->setObjectName(QStringLiteral("TBFeldWeitere"));
            // The main part of the button starts a new area field; the arrow opens PMFelder, which
            // lists that kind once more together with line and object.
            more->setDefaultAction(Action(name));
            more->setMenu(PMFelder);
            more->setPopupMode(QToolButton::MenuButtonPopup);
            felder->addWidget(more);
            continue;
        }
        add(felder, name);
    }
    QToolBar* position = bar(QStringLiteral("GBPosition"), QStringLiteral("Position"));
    for (const QString& name : AreaPositionActionNames())
        add(position, name);
    auto* seite = new QToolButton(position);
    seite->setObjectName(QStringLiteral("TBPosSeite"));
    // No action of this name is made, but the glyph is looked up by name in the same way as for
    // actions.
    seite->setIcon(ActionGlyph(QStringLiteral("TBPosSeite")));
    seite->setToolTip(QStringLiteral("Auf eine andere Seite verschieben"));
    // setMenu() does not take ownership, so the button is made the menu's parent and deletes it
    // along with itself.
    auto* seiteMenu = new QMenu(seite);
    for (const QString& name : MoveToPageActionNames())
        seiteMenu->addAction(Action(name));
    seite->setMenu(seiteMenu);
    // The button has no command of its own, so a press opens the menu at once.
    seite->setPopupMode(QToolButton::InstantPopup);
    position->addWidget(seite);
    QToolBar* ausrichten = bar(QStringLiteral("GBAusrichten"), QStringLiteral("Ausrichten"));
    for (const QString& name : AlignmentActionNames())
        add(ausrichten, name);
    QToolBar* serien = bar(QStringLiteral("GBSeriendruck"), QStringLiteral("Seriendruck"));
    // The same commands as in the mail-merge menu except for ACSDTrennen, which can be reached
    // only through the menu.
    for (const char* name :
        { "AcSDQuelleNeu", "AcSDQuelleVorhanden", "AcSDBearbeiten", "AcSDOptionen", "AcSDDrucken",
            "AcSDUmschlaege", "AcSDEditModus", "AcSDFirst", "AcSDPrev", "AcSDNext", "AcSDLast" })
        add(serien, QString::fromLatin1(name));
}

// Builds the left column from top to bottom and fills the window's label and list members on the
// way. The caller puts the returned panel into its layout; the fixed width leaves all remaining
// room to the layout window.
QWidget* TFrmMain::CreateFieldPanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PnlLinks"));
    panel->setFixedWidth(180);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(4, 4, 4, 4);

    // The box has no picture of its own: each paint request is passed on to PBLayoutPaint().
    PBLayout = new TPaintBox(panel, [this](QPainter& painter) { PBLayoutPaint(painter); });
    PBLayout->setObjectName(QStringLiteral("PBLayout"));
    PBLayout->setFixedSize(160, 72);
    SetAccessibleRole(PBLayout, QAccessible::Graphic);
    column->addWidget(PBLayout);

    auto* zoom = new QGroupBox(QStringLiteral("Zoom"), panel);
    zoom->setObjectName(QStringLiteral("GBZoom"));
    auto* zoomRow = new QVBoxLayout(zoom);
    ZTBZoom = new TZoomTrackBar(zoom);
    ZTBZoom->setObjectName(QStringLiteral("ZTBZoom"));
    // From 100 to 400 in steps of 50 gives seven stops. The label list below has seven entries to
    // match, with the half steps 150, 250 and 350 left blank.
    ZTBZoom->SetMin(100);
    ZTBZoom->SetMax(400);
    ZTBZoom->SetPageSize(50);
    ZTBZoom->SetLineSize(50);
    ZTBZoom->SetFrequency(50);
    ZTBZoom->SetPosition(100);
    ZTBZoom->SetLabels({ QStringLiteral("100"), QString(), QStringLiteral("200"), QString(),
        QStringLiteral("300"), QString(), QStringLiteral("400") });
    TxtZoom = new QLabel(QStringLiteral("100%"), zoom);
    TxtZoom->setObjectName(QStringLiteral("TxtZoom"));
    TxtZoom->setAlignment(Qt::AlignCenter);
    zoomRow->addWidget(ZTBZoom);
    zoomRow->addWidget(TxtZoom);
    // Set after the start position, so that setting up the slider does not call it.
    ZTBZoom->OnScroll = [this](QObject*, TScrollCode code, int& pos) {
        TxtZoom->setText(QString::number(pos) + u'%');
        // While the slider is being dragged only the percentage follows; the layout is zoomed
        // once, when the scroll ends. While m_zooming is set, a change of the slider does not
        // start another zoom.
        if (code == scEndScroll && !m_zooming)
            ZoomTo(pos);
    };
    column->addWidget(zoom);

    auto* posBox = new QGroupBox(QStringLiteral("Maus-Position"), panel);
    auto* posGrid = new QHBoxLayout(posBox);
    TxtPosX = new QLabel(posBox);
    TxtPosX->setObjectName(QStringLiteral("TxtPosX"));
    TxtPosY = new QLabel(posBox);
    TxtPosY->setObjectName(QStringLiteral("TxtPosY"));
    posGrid->addWidget(new QLabel(QStringLiteral("X:"), posBox));
    posGrid->addWidget(TxtPosX);
    posGrid->addWidget(new QLabel(QStringLiteral("Y:"), posBox));
    posGrid->addWidget(TxtPosY);
    column->addWidget(posBox);

    // A stack shows one page at a time. The order of adding fixes the indices: 0 is the details of
    // a single field, 1 the list in GBAuswahl.
    NBAuswahl = new QStackedWidget(panel);
    NBAuswahl->setObjectName(QStringLiteral("NBAuswahl"));
    auto* one = new QGroupBox(QStringLiteral("Aktuelles Feld:"), NBAuswahl);
    auto* oneRows = new QVBoxLayout(one);
    // Takes the label member as a reference to the pointer, so that the new label is stored in the
    // window itself. The members are not usable before their row has been made.
    const auto row = [&](const QString& label, QLabel*& value, const QString& name) {
        auto* line = new QHBoxLayout;
        auto* caption = new QLabel(label, one);
        // Only this row keeps its caption in a member, so that the text "auf:" can be reached
        // later; the other captions belong to the layout alone.
        if (name == QLatin1String("TxtFeldBereich"))
            LbFeldBereich = caption;
        value = new QLabel(one);
        value->setObjectName(name);
        // The panel keeps its width: a long name ("Außenseite (4 + 1)") goes on to a second line.
        value->setWordWrap(true);
        line->addWidget(caption, 0, Qt::AlignTop);
        line->addWidget(value, 1);
        oneRows->addLayout(line);
    };
    row(QStringLiteral("Art:"), TxtFeldArt, QStringLiteral("TxtFeldArt"));
    row(QStringLiteral("Seite:"), TxtFeldSeite, QStringLiteral("TxtFeldSeite"));
    row(QStringLiteral("auf:"), TxtFeldBereich, QStringLiteral("TxtFeldBereich"));
    row(QStringLiteral("Pos.:"), TxtFeldPosition, QStringLiteral("TxtFeldPosition"));
    row(QStringLiteral("Größe:"), TxtFeldGroesse, QStringLiteral("TxtFeldGroesse"));
    oneRows->addStretch();
    NBAuswahl->addWidget(one);
    // Made without a title, unlike the group box for a single field.
    GBAuswahl = new QGroupBox(NBAuswahl);
    auto* listRows = new QVBoxLayout(GBAuswahl);
    LBAuswahl = new QListWidget(GBAuswahl);
    LBAuswahl->setObjectName(QStringLiteral("LBAuswahl"));
    listRows->addWidget(LBAuswahl);
    NBAuswahl->addWidget(GBAuswahl);
    // The stretch factor gives the stack all height that is left, which pushes the rights line to
    // the bottom.
    column->addWidget(NBAuswahl, 1);

    auto* rights = new QLabel(QString::fromUtf8(ProductRightsLine), panel);
    rights->setObjectName(QStringLiteral("LbCopyright"));
    rights->setAlignment(Qt::AlignCenter);
    column->addWidget(rights);
    return panel;
}

// Runs before the document exists, so nothing here may use it directly. The handlers set below are
// only stored and run later, when events arrive.
void TFrmMain::CreateCentralArea()
{
    auto* central = new QWidget(this);
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addWidget(CreateFieldPanel());

    auto* right = new QWidget(central);
    auto* column = new QVBoxLayout(right);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The layout window lies on the tab control's page, below its tabs.
    TCPreview = new TPreviewTabControl(right);
    TCPreview->setObjectName(QStringLiteral("TCPreview"));
    TCPreview->setAccessibleName(QStringLiteral("Seiten"));
    TCPreview->OnChange = [this](QObject*) { TCPreviewChange(); };
    auto* page = new QVBoxLayout(TCPreview);
    // The 25 pixels at the top keep the layout window clear of the tabs; 3 pixels remain on the
    // other sides for the frame.
    page->setContentsMargins(3, 25, 3, 3);
    LWPreview = new TLayoutWindow(TCPreview);
    LWPreview->setObjectName(QStringLiteral("LWPreview"));
    LWPreview->SetPrinterPage(false);
    LWPreview->SetCentered(true);
    LWPreview->OnPaint = [this](QObject*, TMyGraphics& graphics) { LWPreviewPaint(graphics); };
    LWPreview->OnClick = [this](QObject*) {
        // m_karte is tested because the handler is in place before the document is. The enabled
        // state has to be asked for explicitly, since calling the method directly goes past the
        // action, which would otherwise refuse.
        if (m_karte && m_karte->CardKind == 0 && Action(QStringLiteral("AcLayoutBlatt"))->isEnabled())
            AcLayoutBlattExecute();
    };
    page->addWidget(LWPreview);
    column->addWidget(TCPreview, 1);
    // The stretch factor lets this side take all width beyond the fixed field panel.
    row->addWidget(right, 1);
    setCentralWidget(central);
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
}

void TFrmMain::closeEvent(QCloseEvent* event)
{
    // The question comes before anything else: if it returns false, the window stays open, no
    // backup is made and the recovery copies are kept.
    if (!QuerySaveChanges()) {
        event->ignore();
        return;
    }
    // The hook may be empty, in which case the window closes without a backup. Running it after
    // the question means that a layout saved there is already on disk.
    if (AutomaticBackup)
        AutomaticBackup(4);
    DiscardHeldRecoveryCopies(); // saved, or given up in the question
    event->accept();
}
