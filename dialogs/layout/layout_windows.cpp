/*
 * Enters the layout dialogs into the window catalogue, each as a text key paired with a lambda
 * that opens the dialog on ready-made data. The lambdas capture nothing and build what they need
 * as locals, so they don't depend on anything from the registering call still being alive. What
 * the user changes in a dialog is not read afterwards and goes with those locals. Some dialogs are
 * opened through a static call and then released with FreeInstance, while the two text editors and
 * the inspector's host window live on the lambda's own stack.
 */
#include "dialogs/layout/layout_windows.h"

#include "base/gp_font_info.h"
#include "controls/rich_edit.h"
#include "controls/window_catalogue.h"
#include "dialogs/layout/dlg_farben_muster.h"
#include "dialogs/layout/dlg_fuellung.h"
#include "dialogs/layout/dlg_klonen.h"
#include "dialogs/layout/dlg_rahmen_muster.h"
#include "dialogs/layout/dlg_rahmen_zeichen.h"
#include "dialogs/layout/dlg_rich_edit_font.h"
#include "dialogs/layout/dlg_schriften.h"
#include "dialogs/layout/dlg_sonderzeichen.h"
#include "dialogs/layout/edit_text_path.h"
#include "dialogs/layout/edit_text_rect.h"
#include "dialogs/layout/frm_feld_inspektor.h"
#include "document/frames/feld_rahmen.h"
#include "document/text_info.h"
#include "fills/fill_info.h"
#include "fills/textures.h"
#include "shapes/ext_polygons.h"

#include <QDialog>
#include <QVBoxLayout>

void RegisterLayoutDialogWindows()
{
    RegisterWindow({ QStringLiteral("fill_dialog"), [] {
                        // With a structure laid over it, where there are structures.
                        auto fill = TFillInfo::CreateWithBlend(4, 0xFFFFE080, 0xFF2060C0, true, fvsInRecord);
                        // With an empty structure list no lookup is made and the fill stays a
                        // plain blend.
                        if (Strukturen().Count() > 0) {
                            fill->StructureOn = true;
                            fill->Structure = Strukturen().GetByName(0);
                        }
                        // The lambda keeps ownership of the fill and lends the dialog a bare
                        // pointer. The fill goes only when the lambda ends, so it is still alive
                        // while FreeInstance runs.
                        TDlgFuellung::Execute(fill.get(), nullptr, nullptr);
                        TDlgFuellung::FreeInstance();
                    } });
    RegisterWindow({ QStringLiteral("font_dialog"), [] {
                        TGPFontInfo font;
                        TDlgSchriften::Execute(QStringLiteral("Schriftart"), font, QStringLiteral("Beispiel"));
                    } });
    RegisterWindow({ QStringLiteral("rich_edit_font"), [] {
                        TMyRichEdit edit;
                        edit.setPlainText(QStringLiteral("Alles Gute"));
                        // Selecting comes before the call below because both the attributes and
                        // the text handed over are taken from the selection; without it
                        // selectedText() would be empty.
                        edit.selectAll();
                        TDlgRichEditFont::Execute(edit.SelAttributes(), edit.textCursor().selectedText(),
                            { QStringLiteral("Arial"), QStringLiteral("Times New Roman") });
                        TDlgRichEditFont::FreeInstance();
                    } });
    RegisterWindow({ QStringLiteral("special_character"), [] {
                        QString face = QStringLiteral("Arial");
                        uint8_t code = 'A';
                        TDlgSonderzeichen::SelectChar(face, code, false, true);
                        TDlgSonderzeichen::FreeInstance();
                    } });
    RegisterWindow({ QStringLiteral("frame_pattern"), [] {
                        TRMusterInfo pattern;
                        TDlgRahmenMuster::Execute(pattern);
                    } });
    RegisterWindow({ QStringLiteral("frame_symbol"), [] {
                        TRZeichenInfo symbol;
                        TDlgRahmenZeichen::Execute(symbol);
                    } });
    RegisterWindow({ QStringLiteral("colour_sequence"), [] {
                        // Three is the smallest number of colours for which ExpandColorSequence
                        // adds a way back, though the oscillating flag starts switched off.
                        QList<TColor> colours { 0x0000FF, 0x00FF00, 0xFF0000 };
                        int32_t distance = 2;
                        bool oscillating = false;
                        TDlgFarbenMuster::Execute(colours, distance, oscillating);
                    } });
    RegisterWindow({ QStringLiteral("clone_dialog"), [] {
                        int count = 2;
                        bool horizontal = true;
                        int distance = 10;
                        ExecuteKlonenDlg(count, horizontal, distance);
                    } });
    RegisterWindow({ QStringLiteral("text_path_editor"), [] {
                        TTextInfo layout;
                        // Declared after the layout it is given a pointer to, so it is destroyed
                        // first and that pointer stays valid for the editor's whole life.
                        TFrmEditTextPath editor;
                        editor.ShowFor(&layout, nullptr);
                        ShowUntilHidden(&editor);
                    } });
    RegisterWindow({ QStringLiteral("text_rect_editor"), [] {
                        TGPExtPolygons shape;
                        TFrmEditTextRect editor;
                        // The same order rule holds as for the text path editor: the shape has to
                        // outlive the editor.
                        editor.ShowFor(&shape, nullptr);
                        ShowUntilHidden(&editor);
                    } });
    // The inspector is docked in the main window; here it stands in a window of its own.
    RegisterWindow({ QStringLiteral("field_inspector"), [] {
                        QDialog host;
                        host.setWindowTitle(QStringLiteral("Feld-Inspektor"));
                        // The host owns the inspector as its parent and deletes it, together with
                        // the layout, when it leaves scope; neither may be deleted by hand.
                        auto* inspector = new TFrmFeldInspektor(&host);
                        (new QVBoxLayout(&host))->addWidget(inspector);
                        host.exec();
                    } });
}
