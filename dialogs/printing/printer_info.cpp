/*
 * Shows type, landscape rotation, paper size, printable area, resolution and margins of the
 * selected printer for both orientations. FillPrinterInfo switches the printer to each orientation
 * in turn, PrinterInfoPage turns the capabilities into texts, and ShowInfo puts these into the
 * labels. The dialog works on the printer object that OskPrinter() returns, so a choice in the
 * list changes that object, and nothing here sets the former printer back. ShowInfo is run through
 * GuardPrinterAction, so an EPrinter is reported and the dialog carries on.
 */
#include "dialogs/printing/printer_info.h"

#include "base/formatting.h"
#include "base/rounding.h"
#include "controls/data_combo_box.h"
#include "controls/form.h"
#include "controls/image_buttons.h"
#include "controls/labels.h"
#include "controls/panels.h"
#include "dialogs/printing/printer_failure.h"
#include "dialogs/printing/printer_info_dialog.h"
#include "printing/osk_printer.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

QString TechnologyName(int technology)
{
    static const char* const names[] = { "Plotter", "Raster-Anzeige", "Raster-Drucker", "Raster-Camera",
        "Character Stream", "Metafile", "Display File" };
    // The number is the index into the table: 2 gives "Raster-Drucker". A number outside the table
    // gives an empty text instead of a read past its end.
    if (technology < 0 || technology >= int(std::size(names)))
        return QString();
    return QString::fromLatin1(names[technology]);
}

TPrinterInfoPage PrinterInfoPage(const TDeviceCaps& caps)
{
    // A resolution of 0 would divide by zero below, so 1 is the least used for the sizes. The
    // resolution texts still show the value as reported.
    const double resX = qMax(1, caps.ResolutionX);
    const double resY = qMax(1, caps.ResolutionY);
    // Pixels over dots per inch gives inches, times 25.4 millimetres: 4960 pixels at 600 DPI are
    // 209.97 mm, shown as 210 after rounding. Dividing by a double keeps the fraction.
    const double width = caps.PhysicalWidth / resX * 25.4;
    const double height = caps.PhysicalHeight / resY * 25.4;
    const double top = caps.PhysicalOffsetY / resY * 25.4;
    const double left = caps.PhysicalOffsetX / resX * 25.4;
    // From the pixels: the printable size in whole millimetres would put its rounding here.
    const double bottom = (caps.PhysicalHeight - caps.PhysicalOffsetY - caps.PrintableHeight) / resY * 25.4;
    // What remains of the sheet after the left offset and the printable width: 4960 - 100 - 4760
    // leaves 100 pixels, at 600 DPI 4.23 mm.
    const double right = (caps.PhysicalWidth - caps.PhysicalOffsetX - caps.PrintableWidth) / resX * 25.4;
    const QString mm = QStringLiteral("%d mm");
    const QString resolution = QStringLiteral("%d DPI / %5.2f Px/mm");
    const QString margin = QStringLiteral("%5.2f mm");
    TPrinterInfoPage page;
    page.Breite = Format(mm, RoundHalfEven(width));
    page.Hoehe = Format(mm, RoundHalfEven(height));
    page.DruckBreite = Format(mm, caps.PrintableWidthMM);
    page.DruckHoehe = Format(mm, caps.PrintableHeightMM);
    // Dots per inch over 25.4 gives pixels per millimetre: 600 DPI are shown as 23.62 Px/mm.
    page.HAufloesung = Format(resolution, caps.ResolutionX, caps.ResolutionX / 25.4);
    page.VAufloesung = Format(resolution, caps.ResolutionY, caps.ResolutionY / 25.4);
    page.RandOben = Format(margin, top);
    page.RandLinks = Format(margin, left);
    page.RandUnten = Format(margin, bottom);
    page.RandRechts = Format(margin, right);
    return page;
}

// Reads the capabilities, then visits both orientations and leaves the printer in the one it had.
// An EPrinter from any of the steps reaches the caller.
TPrinterInfoTexts FillPrinterInfo(TPrinter& printer)
{
    TPrinterInfoTexts texts;
    printer.ReadCapabilities();
    texts.Type = TechnologyName(printer.GetDeviceCaps().Technology);
    texts.Drehung = Format(QStringLiteral("%d°"), printer.GetLandscapeRotation());
    const int kept = printer.GetOrientation();
    // Sets the orientation back on every way out, also when one of the switches below raises. The
    // destructor must not let the error escape: during unwinding a second exception would end the
    // program.
    struct TRestore {
        TPrinter& Printer;
        int Orientation;
        ~TRestore()
        {
            try {
                Printer.SetOrientation(Orientation);
            } catch (const EPrinter&) {
                // the failure that brought us here is the one reported
            }
        }
    } restore { printer, kept };
    // The capabilities are fetched again after each switch, because each page describes the sheet
    // in its own orientation.
    printer.SetOrientation(0);
    texts.Hoch = PrinterInfoPage(printer.GetDeviceCaps());
    printer.SetOrientation(1);
    texts.Quer = PrinterInfoPage(printer.GetDeviceCaps());
    return texts;
}

// ---- dialog -------------------------------------------------------------------------------------

namespace {

// A row of a caption and its value; `spoken` names the caption for a reader where two rows
// share one ("bedruckbar:" below the width and below the height).
TInfoLabel* AddRow(QGridLayout* grid, const QString& caption, QWidget* parent, const char* name,
    const QString& spoken = QString())
{
    // Appends below the rows in use: the printer list sits in row 0 of the head grid, so the type
    // goes to row 1 and the rotation to row 2.
    const int row = grid->rowCount();
    auto* label = new QLabel(caption, parent);
    label->setAccessibleName(spoken);
    grid->addWidget(label, row, 0);
    auto* value = new TInfoLabel(parent);
    value->setObjectName(QString::fromLatin1(name));
    value->setMinimumWidth(130);
    grid->addWidget(value, row, 1);
    return value;
}

} // namespace

TDlgPrinterInfo::TDlgPrinterInfo(QWidget* owner)
    : TForm(owner)
{
    setWindowTitle(QStringLiteral("Informationen des aktuellen Druckers"));
    SetPosition(poMainFormCenter);
    auto* outer = new QVBoxLayout(this);
    auto* panel = new TOskPanel(this);
    outer->addWidget(panel);
    auto* column = new QVBoxLayout(panel);

    auto* head = new QGridLayout;
    column->addLayout(head);
    head->addWidget(new QLabel(QStringLiteral("Drucker:"), panel), 0, 0);
    CBDrucker = new TDataComboBox(panel);
    CBDrucker->setObjectName(QStringLiteral("CBDrucker"));
    CBDrucker->SetStyle(csDropDownList);
    head->addWidget(CBDrucker, 0, 1);
    TxtType = AddRow(head, QStringLiteral("Drucker-Typ:"), panel, "TxtType");
    TxtDrehung = AddRow(head, QStringLiteral("Drehung bei \"Querformat\":"), panel, "TxtDrehung");

    auto* pages = new QHBoxLayout;
    column->addLayout(pages);
    // Builds one orientation's group and stores its value labels in the given struct, which
    // ShowInfo fills later. The prefix keeps the object names of the two pages apart: "TxtH" and
    // "Breite" give "TxtHBreite", the other page has "TxtQBreite".
    auto makePage = [&](const QString& caption, const char* prefix, TPageLabels& labels) {
        auto* group = new TOskGroupBox(caption, panel);
        pages->addWidget(group);
        auto* groupColumn = new QVBoxLayout(group);
        auto* grid = new QGridLayout;
        groupColumn->addLayout(grid);
        const QString p = QString::fromLatin1(prefix);
        // The returned byte array lives until the end of the full expression, which is long enough
        // for AddRow to copy the name. The constData() pointer must not be kept beyond that.
        auto name = [&](const char* rest) { return (p + QString::fromLatin1(rest)).toLatin1(); };
        labels.Breite = AddRow(grid, QStringLiteral("Blatt-Breite:"), group, name("Breite").constData());
        labels.Hoehe = AddRow(grid, QStringLiteral("Blatt-Höhe:"), group, name("Hoehe").constData());
        labels.DruckBreite
            = AddRow(grid, QStringLiteral("bedruckbar:"), group, name("DruckBreite").constData(),
                QStringLiteral("bedruckbare Breite"));
        labels.DruckHoehe
            = AddRow(grid, QStringLiteral("bedruckbar:"), group, name("DruckHoehe").constData(),
                QStringLiteral("bedruckbare Höhe"));
        labels.HAufloesung
            = AddRow(grid, QStringLiteral("Horiz. Auflösung:"), group, name("HAufloesung").constData());
        labels.VAufloesung
            = AddRow(grid, QStringLiteral("Vert. Auflösung:"), group, name("VAufloesung").constData());
        auto* margins = new TOskGroupBox(QStringLiteral("\"nicht bedruckbare\" Bereiche:"), group);
        groupColumn->addWidget(margins);
        auto* marginGrid = new QGridLayout(margins);
        labels.RandOben = AddRow(marginGrid, QStringLiteral("Oben:"), margins, name("RandOben").constData());
        labels.RandLinks
            = AddRow(marginGrid, QStringLiteral("Links:"), margins, name("RandLinks").constData());
        labels.RandUnten
            = AddRow(marginGrid, QStringLiteral("Unten:"), margins, name("RandUnten").constData());
        labels.RandRechts
            = AddRow(marginGrid, QStringLiteral("Rechts:"), margins, name("RandRechts").constData());
    };
    makePage(QStringLiteral(" Hochformat: "), "TxtH", Hoch);
    makePage(QStringLiteral(" Querformat: "), "TxtQ", Quer);

    auto* buttons = new QHBoxLayout;
    outer->addLayout(buttons);
    buttons->addStretch();
    BntOK = new TImgButton(bkOK, QString(), this);
    BntOK->setObjectName(QStringLiteral("BntOK"));
    buttons->addWidget(BntOK);
    buttons->addStretch();

    FillPrinters();
    // Set after the list is filled, so the initial selection cannot reach the handler; the first
    // display is the explicit ShowInfo call that follows.
    CBDrucker->OnChange = [this](QObject*) { CBDruckerChange(); };
    GuardPrinterAction([this] { ShowInfo(); }, this);
}

void TDlgPrinterInfo::FillPrinters()
{
    TPrinter& printer = OskPrinter();
    CBDrucker->Items().Clear();
    // The names are added in the printer's own order, because the row number is later passed to
    // SetPrinterIndex. Sorting or filtering the list would select the wrong printer.
    for (const QString& name : printer.GetPrinters())
        CBDrucker->Items().Add(name);
    // Stays -1, meaning no selection, when the index cannot be read; the guard has then reported
    // the error.
    int index = -1;
    GuardPrinterAction([&] { index = printer.GetPrinterIndex(); }, this);
    CBDrucker->SetItemIndex(index);
}

void TDlgPrinterInfo::ShowInfo()
{
    // All texts are ready before the first label changes, so a failure here leaves the labels as
    // they were.
    const TPrinterInfoTexts texts = FillPrinterInfo(OskPrinter());
    TxtType->SetCaption(texts.Type);
    TxtDrehung->SetCaption(texts.Drehung);
    // Pairs of pointers, so the loop writes to the dialog's own labels and copies no page.
    for (auto [labels, page] : { std::pair { &Hoch, &texts.Hoch }, std::pair { &Quer, &texts.Quer } }) {
        labels->Breite->SetCaption(page->Breite);
        labels->Hoehe->SetCaption(page->Hoehe);
        labels->DruckBreite->SetCaption(page->DruckBreite);
        labels->DruckHoehe->SetCaption(page->DruckHoehe);
        labels->HAufloesung->SetCaption(page->HAufloesung);
        labels->VAufloesung->SetCaption(page->VAufloesung);
        labels->RandOben->SetCaption(page->RandOben);
        labels->RandLinks->SetCaption(page->RandLinks);
        labels->RandUnten->SetCaption(page->RandUnten);
        labels->RandRechts->SetCaption(page->RandRechts);
    }
}

void TDlgPrinterInfo::CBDruckerChange()
{
    const int index = CBDrucker->ItemIndex();
    if (index < 0)
        return;
    // Selecting and reading share one guard: if the selection raises, ShowInfo is skipped and a
    // single error is reported.
    GuardPrinterAction(
        [&] {
            OskPrinter().SetPrinterIndex(index);
            ShowInfo();
        },
        this);
}

bool ExecutePrinterInfoDlg(QWidget* owner)
{
    TDlgPrinterInfo dialog(owner);
    // True only when the dialog was closed with OK; a printer chosen in the list stays selected
    // either way.
    return dialog.ShowModal() == mrOk;
}
