/*
 * Runs a small modal form that asks how many copies to make, in which direction and at what gap.
 * ExecuteKlonenDlg fetches the one shared form, shows it, and after mrOk has StoreResults copy the
 * controls into the form's result fields, from which the caller's variables are filled. The form
 * outlives the call, so its controls carry the last entries into the next one.
 */
#include "dialogs/layout/dlg_klonen.h"

#include "controls/check_boxes.h"
#include "controls/ext_dlg.h"
#include "controls/image_buttons.h"
#include "controls/modal_results.h"
#include "controls/num_input.h"
#include "dialogs/layout/dlg_feld_basis.h"

#include <QApplication>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <cmath>

TDlgKlonen::TDlgKlonen(QWidget* parent)
    : TForm(parent)
{
    setObjectName(QStringLiteral("DlgKlonen"));
    setWindowTitle(QStringLiteral("Klonen ..."));
    SetPosition(poMainFormCenter);
    auto* rows = new QVBoxLayout(this);
    auto* first = new QHBoxLayout;
    first->addWidget(new QLabel(QStringLiteral("Kopien in"), this));
    IIKopien = new TIntInput(this);
    IIKopien->setObjectName(QStringLiteral("IIKopien"));
    IIKopien->SetMin(1);
    IIKopien->SetMax(9);
    IIKopien->SetValue(1);
    first->addWidget(IIKopien);
    auto* directions = new QVBoxLayout;
    RBHorizontal = new TMyRadioButton(QStringLiteral("horizontaler Richtung"), this);
    RBHorizontal->setObjectName(QStringLiteral("RBHorizontal"));
    RBVertikal = new TMyRadioButton(QStringLiteral("vertikaler Richtung"), this);
    RBVertikal->setObjectName(QStringLiteral("RBVertikal"));
    RBHorizontal->setChecked(true);
    directions->addWidget(RBHorizontal);
    directions->addWidget(RBVertikal);
    first->addLayout(directions);
    first->addWidget(new QLabel(QStringLiteral("erstellen."), this));
    first->addStretch();
    rows->addLayout(first);
    auto* second = new QHBoxLayout;
    second->addWidget(new QLabel(QStringLiteral("Dabei einen Abstand von jeweils "), this));
    FIAbstand = new TFloatInput(this);
    FIAbstand->setObjectName(QStringLiteral("FIAbstand"));
    FIAbstand->SetMin(0);
    FIAbstand->SetMax(50);
    FIAbstand->SetIncrement(1);
    FIAbstand->SetPrecision(1);
    FIAbstand->SetValue(0);
    second->addWidget(FIAbstand);
    second->addWidget(new QLabel(QStringLiteral("mm einhalten."), this));
    second->addStretch();
    rows->addLayout(second);
    const TOkCancelButtons buttons = AddOkCancelRow(rows, this);
    BtnOK = buttons.Ok;
    BtnCancel = buttons.Cancel;
    MsgRangeError = MakeRangeErrorDialog(this, QStringLiteral("Der eingegebene Wert muss"));
    const auto range = [this](QObject*, const QString& minValue, const QString& maxValue, const QString&) {
        MsgRangeError->RunFmt(minValue, maxValue);
    };
    IIKopien->OnRangeError = range;
    FIAbstand->OnRangeError = range;
}

void TDlgKlonen::StoreResults()
{
    Count = IIKopien->Value();
    // The input counts millimetres with one decimal, the result counts tenths: 2.5 becomes 25, and
    // the limits 0 and 50 become 0 and 500. Rounding matters because a product that lands just
    // below a whole number would lose a tenth in a plain cast.
    Distance = int(std::lround(FIAbstand->Value() * 10));
    Horizontal = RBHorizontal->isChecked();
}

TDlgKlonen& KlonenDlg()
{
    static QPointer<TDlgKlonen> dialog;
    // The form is a child of the window that was active at its making and is deleted with it. The
    // QPointer then turns null, so the next call builds a new form with the starting values
    // instead of using a dead one.
    if (!dialog)
        dialog = new TDlgKlonen(QApplication::activeWindow());
    return *dialog;
}

bool ExecuteKlonenDlg(int& count, bool& horizontal, int& distance)
{
    TDlgKlonen& dialog = KlonenDlg();
    // On any other result the caller's variables stay as they were, but what was typed remains in
    // the controls and shows at the next call.
    if (dialog.ShowModal() != mrOk)
        return false;
    dialog.StoreResults();
    count = dialog.Count;
    horizontal = dialog.Horizontal;
    distance = dialog.Distance;
    return true;
}
