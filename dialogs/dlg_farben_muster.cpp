/*
 * Edits a colour sequence, its spacing and its oscillating flag in a modal dialog that works on
 * its own copy. Execute builds a fresh dialog, loads the caller's values into its members and
 * stores them back only when the modal run ends with mrYes; with another result the caller's
 * variables stay untouched.
 */
#include "dialogs/dlg_farben_muster.h"

#include "controls/modal_results.h"
#include "dialogs/dlg_rahmen_muster_shared.h"
#include "dialogs/rahmen_muster_core.h"

#include <QVBoxLayout>

#include <cmath>

TDlgFarbenMuster::TDlgFarbenMuster(QWidget* parent)
    : TForm(parent)
{
    setObjectName(QStringLiteral("DlgFarbenMuster"));
    setWindowTitle(QStringLiteral("Verlaufs-Farbmuster bearbeiten ..."));
    SetPosition(poMainFormCenter);
    SetHelpContext(175);
    auto* rows = new QVBoxLayout(this);
    const TSubDialogButtons buttons = AddSubDialogButtons(this, rows);
    BtnUebernehmen = buttons.Uebernehmen;
    BtnVerwerfen = buttons.Verwerfen;
    BtnHilfe = buttons.Hilfe;
}

TDlgFarbenMuster::~TDlgFarbenMuster() = default;

bool TDlgFarbenMuster::Execute(QList<TColor>& farben, int32_t& abstand, bool& oszillierend)
{
    TDlgFarbenMuster dialog;
    dialog.Load(farben, abstand, oszillierend);
    if (dialog.ShowModal() != mrYes)
        return false;
    dialog.Store(farben, abstand, oszillierend);
    return true;
}

void TDlgFarbenMuster::Load(const QList<TColor>& farben, int32_t abstand, bool oszillierend)
{
    m_farben = farben;
    m_abstand = abstand;
    m_oszillierend = oszillierend;
}

void TDlgFarbenMuster::Store(QList<TColor>& farben, int32_t& abstand, bool& oszillierend) const
{
    farben = m_farben;
    abstand = m_abstand;
    oszillierend = m_oszillierend;
}

QList<TColor> TDlgFarbenMuster::PreviewColors() const
{
    // Expanded from the working copy at each call, so there is no cached list to keep in step with
    // the members.
    return ExpandColorSequence(m_farben, m_oszillierend);
}
