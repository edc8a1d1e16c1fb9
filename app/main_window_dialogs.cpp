/*
 * Connects the main window to the concrete dialogs, so that callers need only the table's function
 * signatures. One table lives for the whole program, and InstallProgramDialogs fills it with small
 * lambdas that adapt argument order and drop what a dialog does not need. The same call hands
 * hooks to units outside the table: the help viewer's failure message, the folder and symbol font
 * sources, and the field dialogs registered by kind. RunMainBlock makes this call after RunStartup
 * and before it creates the main window.
 */
#include "app/main_window_dialogs.h"

#include "app/folder_dialogs.h"
#include "app/messages.h"
#include "app/online_pictures_dialog.h"
#include "app/online_templates_dialog.h"
#include "app/program_windows.h"
#include "app/program_update_dialogs.h"
#include "app/start_windows.h"
#include "app/zentral.h"
#include "base/help_viewer.h"
#include "controls/form.h"
#include "dialogs/layout/dlg_bereich_layout.h"
#include "dialogs/layout/dlg_feld_bild.h"
#include "dialogs/layout/dlg_feld_flaeche.h"
#include "dialogs/layout/dlg_feld_grafik.h"
#include "dialogs/layout/dlg_feld_grafik_text.h"
#include "dialogs/layout/dlg_feld_linie.h"
#include "dialogs/layout/dlg_feld_mengentext.h"
#include "dialogs/layout/dlg_feld_objekt.h"
#include "dialogs/layout/dlg_feld_rahmen.h"
#include "dialogs/layout/dlg_feld_shape.h"
#include "dialogs/layout/dlg_feld_text.h"
#include "dialogs/layout/dlg_layout_karte.h"
#include "dialogs/layout/dlg_rahmen_zeichen.h"
#include "dialogs/layout/feld_dialog_registry.h"
#include "dialogs/layout/fra_fuellung.h"
#include "document/feld_bild.h"
#include "document/feld_flaeche.h"
#include "document/feld_grafik.h"
#include "document/feld_linie.h"
#include "document/feld_mengentext.h"
#include "document/feld_objekt.h"
#include "document/feld_text.h"
#include "document/layout_basis.h"
#include "document/frames/feld_rahmen.h"
#include "document/graphicfonts/feld_grafik_text.h"
#include "dialogs/printing/printer_info_dialog.h"
#include "dialogs/printing/printer_setup.h"
#include "printing/osk_printer.h"

// The table is built on the first call, so it does not depend on the order in which other statics
// are initialised. Callers get a reference to the one instance, and an entry replaced through it
// takes effect for everyone.
TMainDialogs& MainDialogs()
{
    static TMainDialogs dialogs;
    return dialogs;
}

void InstallProgramDialogs()
{
    TMainDialogs& d = MainDialogs();
    // The choice goes through by reference: the window's answer lands in the caller's variable,
    // while the return value says whether the program goes on.
    d.Welcome = [](QWidget* owner, const QString& lastFile, int& choice) {
        return ShowWelcomeWindow(owner, lastFile, choice);
    };
    d.DataFolder = [](QString& folder) { return SelectDataFolder(folder); };
    d.About = [](QWidget* owner) { ShowInfobox(owner); };
    d.PrinterSetup = [](QWidget* owner) {
        // The setup object lasts for one call; the printer it works on is the one OskPrinter()
        // returns.
        TOskPrinterSetup setup;
        return setup.Execute(OskPrinter(), owner);
    };
    d.PrinterInfo = [](QWidget* owner) {
        TDlgPrinterInfo dialog(owner);
        dialog.ShowModal();
    };
    d.Help = [](int context) { return ShowHelpContext(context); };
    // Help reports success only through its bool, so this hook is what tells the user about a page
    // that did not open. toLocalFile() gives the plain path for the message and is empty for an
    // address that is not a local file.
    HelpViewer().SetOnFailure([](const QUrl& page) {
        RunMessage(QStringLiteral("MsgHilfeNichtGeoeffnet"), { page.toLocalFile() });
    });
    d.LayoutKarte = [](QWidget* owner, TLayoutKarte& sheet, TFelder& fields, bool isNew) {
        return TDlgLayoutKarte::Execute(sheet, fields, isNew, owner);
    };
    d.OnlineTemplate
        = [](QWidget* owner, const QString& caption, const QString& label, QByteArray& layout,
              QString& name) { return SelectOnlineTemplate(owner, caption, label, layout, name); };
    d.ProgramUpdateCheck = [](QWidget* owner) { StartStartupUpdateCheck(owner); };
    d.ProgramUpdateSearch = [](QWidget* owner) { return SearchProgramUpdate(owner); };
    d.ProgramUpdateSettings = [](QWidget* owner) { ExecuteProgUpdateEinstDlg(owner); };
    InstallCollectionPictureHooks();
    // The sheet is part of the table's signature, but this dialog gets by with the page alone.
    d.LayoutSeite = [](QWidget* owner, TLayoutKarte&, TLayoutSeite& page) {
        return ExecuteLayoutSeiteDlg(owner, page);
    };
    d.LayoutBereich = [](QWidget*, TLayoutBereich& area, const TAreaDialogTexts& texts, bool& allSides) {
        // "Alle Angaben ... übertragen." only where there are other areas to copy to.
        TBereichNames names;
        area.Sheet().GetBereichNames(names);
        // The second argument offers the box for copying to the other areas: one name gives false,
        // two or more give true. The callback holds texts by reference, so it may run only while
        // this call lasts.
        const bool confirmed = TDlgBereichLayout::Execute(
            area, names.size() > 1, [&texts](TDlgBereichLayout& dialog, TLayoutBereich&) {
                dialog.setWindowTitle(texts.Caption);
                dialog.SetFontParentTexts(texts.InheritChoice, texts.InheritButton);
            });
        // The box is read from the dialog's shared instance after Execute has returned. On cancel
        // the && skips that read and allSides becomes false, whatever the caller passed in.
        allSides = confirmed && TDlgBereichLayout::Instance().AllSidesChecked();
        return confirmed;
    };
    // The lambda reads both folders each time it is called, not once at installation; the symbol
    // font list and the symbol picture folder below are handed over the same way.
    SetFillPictureFolders([] { return TFillPictureFolders { FillPatternFolder, StructureFolder }; });
    SetSymbolFontListSource([] { return SymbolFontList; });
    // Field dialogs by kind (one line per dialog unit).
    RegisterFeldDialogOf<TFeldBild>(fkPicture, &TDlgFeldBild::Execute, &FillFeldBildTabPagesMenu);
    // Each line ties a field class and its fk constant to the dialog's Execute and to the function
    // that fills its tab page menu. The four belong together, so a new field dialog needs them all
    // in its own line.
    RegisterFeldDialogOf<TFeldFlaeche>(fkArea, &TDlgFeldFlaeche::Execute, &FillFeldFlaecheTabPagesMenu);
    RegisterFeldDialogOf<TFeldText>(fkText, &TDlgFeldText::Execute, &FillFeldTextTabPagesMenu);
    RegisterFeldDialogOf<TFeldMengenText>(
        fkQuantityText, &TDlgFeldMengenText::Execute, &FillFeldMengenTextTabPagesMenu);
    RegisterFormShapeDialogs();
    RegisterFeldDialogOf<TFeldLinie>(fkLine, &TDlgFeldLinie::Execute, &FillFeldLinieTabPagesMenu);
    RegisterFeldDialogOf<TFeldGrafik>(fkGraphic, &TDlgFeldGrafik::Execute, &FillFeldGrafikTabPagesMenu);
    RegisterFeldDialogOf<TFeldObjekt>(fkObject, &TDlgFeldObjekt::Execute, &FillFeldObjektTabPagesMenu);
    RegisterFeldDialogOf<TFeldGrafikText>(
        fkGraphicText, &TDlgFeldGrafikText::Execute, &FillFeldGrafikTextTabPagesMenu);
    SetSymbolPictureFolderSource([] { return SymbolPictureFolder; });
    RegisterFeldDialogOf<TFeldRahmen>(fkFrame, &TDlgFeldRahmen::Execute, &FillFeldRahmenTabPagesMenu);
    RegisterProgramWindows();
}
