/*
 * Enters the picture, scanner and graphic-font windows into the window catalogue, each as a name
 * with a function that opens it. The functions capture nothing, so they do not depend on anything
 * from the time of registration. Where a window needs data, its function makes a small sample as
 * local variables, which last as long as the call that shows the window.
 */
#include "dialogs/pictures/picture_windows.h"

#include "controls/window_catalogue.h"
#include "dialogs/pictures/dlg_bilder.h"
#include "dialogs/pictures/graphic_font_chars.h"
#include "dialogs/pictures/graphic_font_dlg.h"
#include "dialogs/pictures/graphic_font_editor.h"
#include "dialogs/pictures/graphic_font_manager.h"
#include "dialogs/pictures/scan_options_dialog.h"
#include "document/graphicfonts/graphic_font.h"
#include "pictures/bild_basis.h"
#include "pictures/scanner.h"

#include <QImage>

void RegisterPictureWindows()
{
    RegisterWindow({ QStringLiteral("picture_dialog"), [] {
                        TBildBasis picture;
                        QImage image(120, 80, QImage::Format_RGB32);
                        image.fill(Qt::darkCyan);
                        picture.LoadFromBitmap(image);
                        TDlgBilder::Execute(picture, true);
                    } });
    RegisterWindow({ QStringLiteral("scan_options"), [] {
                        TSaneScanChoices choices;
                        choices.HasResolution = true;
                        choices.ResolutionMin = 50;
                        choices.ResolutionMax = 1200;
                        choices.Modes = { QStringLiteral("Gray"), QStringLiteral("Color") };
                        choices.HasArea = true;
                        choices.MaxArea = choices.Area = QRectF(0, 0, 215.9, 297.2);
                        // The top of the resolution range with the whole area asks for the largest
                        // picture these choices allow.
                        TSaneScanSettings settings { 1200, QStringLiteral("Color"), choices.Area };
                        ExecuteScanOptionsDialog(QStringLiteral("Noname Frontend-tester (test:0)"), choices, settings);
                    } });
    RegisterWindow({ QStringLiteral("scan_progress"), [] {
                        // The scanner is declared before the window and so destroyed after it; the
                        // window's destructor still clears a callback in the scanner.
                        TTwain32 scanner(QStringLiteral("Gruss-Atelier"));
                        TScanProgressDialog progress(scanner);
                        progress.SetLabelText(QStringLiteral("Seite wird gescannt ..."));
                        ShowUntilHidden(&progress);
                    } });
    RegisterWindow({ QStringLiteral("graphic_font_manager"), [] { TDlgGraphicsFontVerw::Execute(); } });
    RegisterWindow({ QStringLiteral("graphic_font_editor"), [] {
                        // This font is a local with a name and no characters added, and nothing
                        // here puts it into the pool.
                        TGraphicFont font;
                        font.Name = QStringLiteral("Blumen");
                        ExecuteGraphicFontsDlg(nullptr, &font);
                    } });
    RegisterWindow({ QStringLiteral("graphic_font_characters"), [] {
                        TGraphicFont font;
                        font.Name = QStringLiteral("Blumen");
                        TDlgGraphicsFontChars::Execute(&font);
                    } });
    RegisterWindow({ QStringLiteral("missing_graphic_font"), [] {
                        ChooseReplacementGraphicFont(nullptr, QStringLiteral("Fehlt"), QStringLiteral("Alles Gute"));
                    } });
}
