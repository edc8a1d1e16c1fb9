/*
 * Builds the closing button row of a small dialog and ties a number input to the dialog's cancel
 * button and range message. A dialog adds the row first, because the wiring needs the cancel
 * button that the row creates. The returned pointers give access only; the buttons get the form as
 * parent.
 */
#include "dialogs/layout/dlg_rahmen_muster_shared.h"

#include "controls/ext_dlg.h"
#include "controls/form.h"
#include "controls/image_buttons.h"
#include "controls/modal_results.h"
#include "controls/num_input.h"

#include <QBoxLayout>

TSubDialogButtons AddSubDialogButtons(TForm* form, QBoxLayout* layout)
{
    TSubDialogButtons buttons;
    auto* row = new QHBoxLayout;
    row->addStretch();
    buttons.Uebernehmen = new TImgButton(bkYes, QStringLiteral("&Übernehmen"), form);
    buttons.Uebernehmen->setObjectName(QStringLiteral("BtnUebernehmen"));
    buttons.Uebernehmen->SetModalResult(mrYes);
    buttons.Uebernehmen->SetDefault(true);
    buttons.Verwerfen = new TImgButton(bkNo, QStringLiteral("&Verwerfen"), form);
    buttons.Verwerfen->setObjectName(QStringLiteral("BtnVerwerfen"));
    buttons.Verwerfen->SetModalResult(mrNo);
    buttons.Verwerfen->SetCancel(true);
    buttons.Hilfe = new TImgButton(bkHelp, QStringLiteral("&Hilfe"), form);
    buttons.Hilfe->setObjectName(QStringLiteral("BtnHilfe"));
    row->addWidget(buttons.Uebernehmen);
    row->addWidget(buttons.Verwerfen);
    row->addWidget(buttons.Hilfe);
    layout->addLayout(row);
    return buttons;
}

void WireSubDialogInput(TCustomInput* input, TImgButton* cancel, TExtDialog* message)
{
    input->SetCancelButton(cancel);
    // The handler keeps a copy of the message pointer, so the message has to live as long as the
    // input can report an error.
    input->OnRangeError = [message](QObject*, const QString& minValue, const QString& maxValue,
                              const QString&) { message->RunFmt(minValue, maxValue); };
}
