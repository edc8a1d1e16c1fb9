/*
 * Asks for the number of copies, the printer and the order of the printed sides.
 * ExecuteMengenDruckDlg puts the caller's values into the widgets, shows the window and hands
 * copies and order back only on OK. The printer box and the set-up button instead act at once on
 * the program's printer object, from OskPrinter, and then turn it to the orientation of the sheet.
 * These actions run inside GuardPrinterAction, and the printer list is rebuilt from the printer
 * object after a set-up.
 */
#include "dialogs/printing/quantity_print_dlg.h"

#include "controls/check_boxes.h"
#include "controls/data_combo_box.h"
#include "controls/ext_dlg.h"
#include "controls/image_buttons.h"
#include "controls/modal_results.h"
#include "controls/num_input.h"
#include "controls/panels.h"
#include "dialogs/printing/printer_failure.h"
#include "dialogs/printing/printer_setup.h"
#include "printing/osk_printer.h"
#include "printing/printer_warning.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int MengenDruckHelpContext = 115;

// One runner for the whole program, created on first use and empty until set. It is returned by
// reference so that the setter can assign to it.
TPrinterSetupRunner& SetupRunner()
{
    static TPrinterSetupRunner runner;
    return runner;
}

QLabel* IndentedWrappedLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setIndent(20);
    return label;
}

} // namespace

// The sorted order needs a back side. For twoSided = false and sorted = true the group starts
// disabled with "unsorted" checked, and OK then hands back Sorted = false.
TMengenDruckStart MengenDruckStart(bool twoSided, bool sorted)
{
    return TMengenDruckStart { twoSided, twoSided && sorted };
}

void SetMengenDruckSetupRunner(TPrinterSetupRunner runner)
{
    // Replaces the former runner; an empty function brings back TOskPrinterSetup in
    // BtnEinrichtenClick.
    SetupRunner() = std::move(runner);
}

TDlgMengenDruck::TDlgMengenDruck(QWidget* owner)
    : TForm(owner)
{
    setWindowTitle(QStringLiteral("Mengendruck:"));
    SetPosition(poMainFormCenter);
    SetHelpContext(MengenDruckHelpContext);
    auto* outer = new QVBoxLayout(this);
    auto* panel = new TOskPanel(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->SetBevelInner(bvRaised);
    panel->SetBevelOuter(bvLowered);
    outer->addWidget(panel);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(10, 10, 10, 10);

    auto* top = new QGridLayout;
    column->addLayout(top);
    Label1 = new QLabel(QStringLiteral("&Anzahl der gewünschten Kopien:"), panel);
    top->addWidget(Label1, 0, 0);
    IIKopien = new TIntInput(panel);
    IIKopien->setObjectName(QStringLiteral("IIKopien"));
    IIKopien->SetMin(1);
    IIKopien->SetMax(100);
    // A start value only: ExecuteMengenDruckDlg overwrites it with the caller's number before the
    // window is shown.
    IIKopien->SetValue(1);
    IIKopien->SetAcceptReturn(false);
    IIKopien->SetAutoRange(false);
    IIKopien->SetSoundOnError(sndNone);
    IIKopien->SetWrap(false);
    IIKopien->setFixedWidth(90);
    // The buddy makes the shortcut in the label's text lead to the input.
    Label1->setBuddy(IIKopien);
    top->addWidget(IIKopien, 0, 1, Qt::AlignLeft);
    Label2 = new QLabel(QStringLiteral("Der Druck erfolgt auf: "), panel);
    top->addWidget(Label2, 1, 0, 1, 2);
    CBPrinter = new TDataComboBox(panel);
    CBPrinter->setObjectName(QStringLiteral("CBPrinter"));
    CBPrinter->SetStyle(csDropDownList);
    CBPrinter->setMinimumWidth(260);
    top->addWidget(CBPrinter, 2, 0);
    BtnEinrichten = new TImgButton(bkCustom, QStringLiteral("Drucker einrichten ..."), panel);
    BtnEinrichten->setObjectName(QStringLiteral("BtnEinrichten"));
    top->addWidget(BtnEinrichten, 2, 1);

    GBSortierung = new TOskGroupBox(QStringLiteral("Art der Sortierung:"), panel);
    GBSortierung->setObjectName(QStringLiteral("GBSortierung"));
    column->addWidget(GBSortierung);
    auto* group = new QVBoxLayout(GBSortierung);
    RBUnsortiert = new TMyRadioButton(GBSortierung);
    RBUnsortiert->setObjectName(QStringLiteral("RBUnsortiert"));
    RBUnsortiert->SetCaption(QStringLiteral("&Unsortiert"));
    RBUnsortiert->SetChecked(true);
    group->addWidget(RBUnsortiert);
    Label3 = IndentedWrappedLabel(
        QStringLiteral("Zunächst wird die Vorderseite in der gewünschten Anzahl und dann erst die "
                       "Rückseite ausgedruckt. Dabei wird - wenn möglich - die \"Kopie-Funktion\" "
                       "des Druckers ausgenutzt."),
        GBSortierung);
    group->addWidget(Label3);
    RBSortiert = new TMyRadioButton(GBSortierung);
    RBSortiert->setObjectName(QStringLiteral("RBSortiert"));
    RBSortiert->SetCaption(QStringLiteral("&Druckreihenfolge: V-R V-R V-R ..."));
    group->addWidget(RBSortiert);
    Label4 = IndentedWrappedLabel(
        QStringLiteral("Da bei dieser Funktion jede Seite für jede Kopie erneut aufbereitet und an den "
                       "Drucker gesendet werden muss, kann dies wesentlich länger dauern als "
                       "\"unsortiert\"."),
        GBSortierung);
    group->addWidget(Label4);
    // Stays disabled unless ExecuteMengenDruckDlg finds the sheet to be two-sided.
    GBSortierung->SetEnabled(false);

    auto* buttons = new QHBoxLayout;
    outer->addLayout(buttons);
    BtnOK = new TImgButton(bkOK, QString(), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnCancel = new TImgButton(bkCancel, QString(), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    ImgButton1 = new TImgButton(bkHelp, QString(), this);
    ImgButton1->setObjectName(QStringLiteral("ImgButton1"));
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    buttons->addWidget(ImgButton1);
    // Set here and not with the other properties of the input, because the button has to exist
    // first.
    IIKopien->SetCancelButton(BtnCancel);
    // A number of copies outside the range is said, not printed.
    MsgRangeError = MakeRangeErrorDialog(this);
    IIKopien->OnRangeError = [this](QObject*, const QString& min, const QString& max, const QString&) {
        MsgRangeError->RunFmt(min, max);
    };

    setTabOrder(IIKopien, CBPrinter);
    setTabOrder(CBPrinter, BtnEinrichten);
    setTabOrder(BtnEinrichten, RBUnsortiert);
    setTabOrder(RBUnsortiert, RBSortiert);
    setTabOrder(RBSortiert, BtnOK);
    setTabOrder(BtnOK, BtnCancel);
    setTabOrder(BtnCancel, ImgButton1);

    // Filled before OnChange is assigned. Otherwise selecting the current printer could run
    // CBPrinterChange, which would orient the printer while Landscape still has its default: the
    // caller sets it only after construction.
    FillPrinters();
    CBPrinter->OnChange = [this](QObject*) { CBPrinterChange(); };
    BtnEinrichten->OnClick = [this](QObject*) { BtnEinrichtenClick(); };
    ImgButton1->OnClick = [this](QObject*) { ShowHelpContext(HelpContext()); };
}

void TDlgMengenDruck::FillPrinters()
{
    TPrinter& printer = OskPrinter();
    CBPrinter->Items().Clear();
    for (const QString& name : printer.GetPrinters())
        CBPrinter->Items().Add(name);
    // The index starts at -1, so if the guarded query fails before assigning it, the box shows the
    // printers with none selected.
    int index = -1;
    GuardPrinterAction([&] { index = printer.GetPrinterIndex(); }, this);
    CBPrinter->SetItemIndex(index);
}

// Turns the current printer to the sheet, 1 for landscape and 0 for portrait. The capabilities are
// refreshed afterwards, since sheet measures depend on the orientation. Both callers first make
// sure that the printer has a device mode.
void TDlgMengenDruck::OrientFromSheet()
{
    TPrinter& printer = OskPrinter();
    printer.SetOrientation(Landscape ? 1 : 0);
    printer.RefreshCapabilities();
}

void TDlgMengenDruck::CBPrinterChange()
{
    const int index = CBPrinter->ItemIndex();
    // Nothing is selected, so the current printer stays.
    if (index < 0)
        return;
    GuardPrinterAction(
        [&] {
            // The printer is switched first, because the warning and the device mode test are
            // meant for the new one. If a step raises, the remaining ones are skipped.
            OskPrinter().SetPrinterIndex(index);
            CallPrinterWarning(false);
            if (OskPrinter().HasDeviceMode())
                OrientFromSheet();
        },
        this);
}

void TDlgMengenDruck::BtnEinrichtenClick()
{
    GuardPrinterAction(
        [&] {
            CallPrinterWarning(true);
            // The result of the set-up is not used: the steps after it also run on Cancel. The
            // orientation is set again because the set-up may have left another printer or another
            // orientation.
            if (SetupRunner())
                SetupRunner()(this);
            else
                TOskPrinterSetup().Execute(OskPrinter(), this);
            CallPrinterWarning(false);
            if (OskPrinter().HasDeviceMode())
                OrientFromSheet();
        },
        this);
    // Outside the guarded action, so that list and selection follow the printer object even when a
    // step of the set-up failed.
    FillPrinters();
}

bool ExecuteMengenDruckDlg(bool TwoSided, bool Landscape, int& Copies, bool& Sorted, QWidget* owner)
{
    TDlgMengenDruck dialog(owner);
    // Must be set before the window is shown, as each change of printer reads it.
    dialog.Landscape = Landscape;
    dialog.IIKopien->SetValue(Copies);
    const TMengenDruckStart start = MengenDruckStart(TwoSided, Sorted);
    dialog.GBSortierung->SetEnabled(start.SortierungEnabled);
    // Both buttons are set explicitly, so the start state does not depend on the one given in the
    // constructor.
    dialog.RBSortiert->SetChecked(start.Sortiert);
    dialog.RBUnsortiert->SetChecked(!start.Sortiert);
    if (dialog.ShowModal() != mrOk)
        return false;
    // Reached only on OK; on any other result the caller's variables have not been touched.
    Copies = dialog.IIKopien->Value();
    Sorted = dialog.RBSortiert->Checked();
    return true;
}
