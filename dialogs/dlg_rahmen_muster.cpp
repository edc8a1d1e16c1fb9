/*
 * Edits a frame pattern in a modal dialog that lives only as long as one call of Execute.
 * LoadControls copies the caller's record into m_muster, and that copy is assigned back only if
 * the modal run answers mrYes, so closing in another way leaves the caller's record as it was.
 */
#include "dialogs/dlg_rahmen_muster.h"

#include "base/osk_canvas.h"
#include "controls/modal_results.h"
#include "dialogs/dlg_rahmen_muster_shared.h"

#include <QVBoxLayout>

TDlgRahmenMuster::TDlgRahmenMuster(QWidget* parent)
    : TForm(parent)
{
    setObjectName(QStringLiteral("DlgRahmenMuster"));
    setWindowTitle(QStringLiteral("Rahmen-Muster bearbeiten ..."));
    SetPosition(poMainFormCenter);
    SetHelpContext(174);
    auto* rows = new QVBoxLayout(this);
    const TSubDialogButtons buttons = AddSubDialogButtons(this, rows);
    BtnUebernehmen = buttons.Uebernehmen;
    BtnVerwerfen = buttons.Verwerfen;
    BtnHilfe = buttons.Hilfe;
}

TDlgRahmenMuster::~TDlgRahmenMuster() = default;

bool TDlgRahmenMuster::Execute(TRMusterInfo& muster)
{
    TDlgRahmenMuster dialog;
    dialog.LoadControls(muster);
    if (dialog.ShowModal() != mrYes)
        return false;
    muster = dialog.m_muster;
    return true;
}

void TDlgRahmenMuster::LoadControls(const TRMusterInfo& muster)
{
    m_loading = true;
    m_muster = muster;
    m_loading = false;
}
